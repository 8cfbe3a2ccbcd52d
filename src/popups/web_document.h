#pragma once

#include <cstddef>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Texture;
}

namespace gleamplate::web_document {

// One document of the cross-promotion service: an object holding an array of objects whose members we want.
struct Request {
    // Path after the host, e.g. "/webservice/api/banner/6".
    std::string path;
    // The name it is saved under in the writable directory.
    std::string fileName;
    std::string tag;
    // The array member to walk, and the string members every element must hold, in the order the rows keep.
    std::string arrayName;
    std::vector<std::string> members;
    // Elements past this many are ignored.
    std::size_t maxRows = std::numeric_limits<std::size_t>::max();
    // What the debug log says of a good answer: the list's "dump" line, and where it was saved.
    bool logsDump = false;
    bool logsPath = true;
};

enum class Outcome {
    // No answer, or an error status: nothing was written.
    RequestFailed,
    // The answer was saved and read, but holds nothing usable (too short, not JSON, or not the expected shape).
    NothingToShow,
    Read,
};

struct Result {
    Outcome outcome = Outcome::RequestFailed;
    // One row per element, the members in the order asked for; only filled when `outcome` is Read.
    std::vector<std::vector<std::string>> rows;
    // Where the document was (or would have been) saved.
    std::string documentPath;
};

// Points the client at another host (and port) than the built-in one; empty goes back to the built-in host.
void setHostOverride(std::string host);
// The host documents are fetched from: the override, else the build's host.
std::string host();

// Fetches `request` over HTTPS, saves the body and reads the saved file; `done` runs on the engine's thread
// unless `owner` is gone by then.
void fetch(const Request& request, std::weak_ptr<void> owner, std::function<void(const Result&)> done);
// Reads a saved document as `request` describes it, so that every reader treats a bad file the same way.
Result readSaved(const std::string& path, const Request& request);

// Fetches and decodes a picture; `done` gets the texture, or null when the request or the decoding failed.
// Addresses that are not http or https are never fetched, and then `done` never runs. Returns whether a request
// was sent.
bool fetchPicture(const std::string& url, std::weak_ptr<void> owner,
                  std::function<void(std::shared_ptr<engine::Texture>)> done);

}  // namespace gleamplate::web_document
