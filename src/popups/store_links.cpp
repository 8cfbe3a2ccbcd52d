#include "popups/store_links.h"

#include "app/admob_helper.h"
#include "engine/platform/log.h"
#include "engine/platform/platform.h"

namespace gleamplate::store_links {

void keepWebLinks(std::span<std::string> links, const char* from) {
    std::size_t cleared = 0;
    for (std::string& link : links) {
        if (engine::isWebUrl(link)) continue;
        link.clear();
        ++cleared;
    }
    // The links themselves stay out of the log: they come from outside and may be of any length or content.
    if (cleared > 0)
        engine::log("%zu of %zu store links of the %s are not web addresses and open nothing", cleared, links.size(),
                    from);
}

bool open(const std::string& link) {
    if (!engine::isWebUrl(link)) return false;
    AdmobHelper::showMoreApps(link);
    return true;
}

}  // namespace gleamplate::store_links
