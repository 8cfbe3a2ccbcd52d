#include "popups/web_document.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include "app/build_settings.h"
#include "engine/core/director.h"
#include "engine/network/http_client.h"
#include "engine/platform/log.h"
#include "engine/render/texture.h"
#include "engine/storage/files.h"

namespace gleamplate::web_document {

namespace {

// Fewer bytes than this cannot hold anything to show ("{}" is two).
constexpr std::size_t kShortestDocument = 3;

std::string& hostOverride() {
    static std::string h;
    return h;
}

Result nothing(std::string path) {
    Result r;
    r.outcome = Outcome::NothingToShow;
    r.documentPath = std::move(path);
    return r;
}

}  // namespace

void setHostOverride(std::string h) { hostOverride() = std::move(h); }

std::string host() { return hostOverride().empty() ? std::string(build::kWebServiceHost) : hostOverride(); }

Result readSaved(const std::string& path, const Request& request) {
    const auto bytes = engine::Files::readAll(path);
    if (!bytes || bytes->size() < kShortestDocument) return nothing(path);

    // Iterative parsing keeps an absurdly deep answer from running the stack out.
    rapidjson::Document doc;
    doc.Parse<rapidjson::kParseIterativeFlag>(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    if (doc.HasParseError()) {
        engine::log("web document %s: not JSON (%s at %zu)", request.fileName.c_str(),
                    rapidjson::GetParseError_En(doc.GetParseError()), doc.GetErrorOffset());
        return nothing(path);
    }
    if (!doc.IsObject()) {
        engine::log("web document %s: not an object", request.fileName.c_str());
        return nothing(path);
    }
    const auto list = doc.FindMember(request.arrayName.c_str());
    if (list == doc.MemberEnd() || !list->value.IsArray()) {
        engine::log("web document %s: no array \"%s\"", request.fileName.c_str(), request.arrayName.c_str());
        return nothing(path);
    }

    // Everything is collected first, so that one bad element leaves every global as it was.
    Result result;
    result.documentPath = path;
    for (const auto& element : list->value.GetArray()) {
        if (result.rows.size() >= request.maxRows) break;
        if (!element.IsObject()) {
            engine::log("web document %s: element %zu is not an object", request.fileName.c_str(), result.rows.size());
            return nothing(path);
        }
        std::vector<std::string> row;
        for (const std::string& name : request.members) {
            const auto m = element.FindMember(name.c_str());
            if (m == element.MemberEnd() || !m->value.IsString()) {
                engine::log("web document %s: element %zu lacks the string \"%s\"", request.fileName.c_str(),
                            result.rows.size(), name.c_str());
                return nothing(path);
            }
            row.emplace_back(m->value.GetString(), m->value.GetStringLength());
        }
        result.rows.push_back(std::move(row));
    }
    result.outcome = Outcome::Read;
    return result;
}

void fetch(const Request& request, std::weak_ptr<void> owner, std::function<void(const Result&)> done) {
    const std::string url = "https://" + host() + request.path;
    engine::http().get(
        url, request.tag, std::move(owner), [request, done = std::move(done)](const engine::HttpResponse& response) {
            const std::string path = engine::files().writableDir() + request.fileName;
            if (!response.succeeded) {
                engine::debugLog("onHttpRequestCompleted - Response code: %lu",
                                 static_cast<unsigned long>(response.responseCode));
                engine::debugLog("onHttpRequestCompleted - Response failed");
                engine::debugLog("onHttpRequestCompleted - Error buffer: %s", response.errorBuffer.c_str());
                Result failed;
                failed.documentPath = path;
                done(failed);
                return;
            }
            if (request.logsDump) engine::debugLog("Http Test, dump data: ");
            engine::debugLog("\n");
            if (request.logsPath) engine::debugLog("Path= %s", path.c_str());
            // The answer is read back from the saved file; when it cannot be saved, the old file stays whole and
            // this answer shows nothing.
            if (!engine::Files::writeAtomically(path, response.body)) {
                engine::log("web document %s: cannot be saved", request.fileName.c_str());
                done(nothing(path));
                return;
            }
            done(readSaved(path, request));
        });
}

bool fetchPicture(const std::string& url, std::weak_ptr<void> owner,
                  std::function<void(std::shared_ptr<engine::Texture>)> done) {
    engine::debugLog("%s", url.c_str());
    if (!url.starts_with("http://") && !url.starts_with("https://")) {
        engine::log("web picture not fetched: \"%s\" is not a web address", url.c_str());
        return false;
    }
    engine::http().get(url, "", std::move(owner), [done = std::move(done)](const engine::HttpResponse& response) {
        if (!response.succeeded) {
            done(nullptr);
            return;
        }
        engine::Renderer* renderer = engine::Director::instance().renderer();
        std::shared_ptr<engine::Texture> texture =
            renderer ? engine::Texture::decode(*renderer, response.body) : nullptr;
        if (!texture) engine::log("web picture does not decode (%zu bytes)", response.body.size());
        done(std::move(texture));
    });
    return true;
}

}  // namespace gleamplate::web_document
