#pragma once

#include <span>
#include <string>

namespace gleamplate::store_links {

// Clears every link of `links` that is not an http or https address, so that its game counts as having no link,
// and logs one line for the lot when any was cleared. `from` names the document in that line.
void keepWebLinks(std::span<std::string> links, const char* from);
// Opens `link` through the Java side's store call when it is an http or https address; false when it is not.
bool open(const std::string& link);

}  // namespace gleamplate::store_links
