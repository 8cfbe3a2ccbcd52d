/*
 * Fetches JSON documents and pictures over the network and hands on only what passed the checks
 * here. A document's body is saved to a file and then read back by readSaved, so a fresh answer
 * and an old saved copy go through the same reader. The HTTP answer is sorted first, then saving
 * and parsing run in the background, and the owner's weak pointer decides at the end whether the
 * caller still gets the result. Pictures skip the file: their body goes straight to the decoder
 * with the limits of their use.
 */
#include "popups/web_document.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include "app/build_settings.h"
#include "engine/core/background.h"
#include "engine/core/director.h"
#include "engine/network/http_client.h"
#include "engine/platform/log.h"
#include "engine/platform/platform.h"
#include "engine/render/picture_decoder.h"
#include "engine/render/texture.h"
#include "engine/render/texture_cache.h"
#include "engine/storage/files.h"

namespace gleamplate::web_document {

namespace {

// Fewer bytes than this cannot hold anything to show ("{}" is two).
constexpr std::size_t kShortestDocument = 3;

// The static is built on the first call, so it does not depend on the order in which other files'
// globals are set up.
std::string& hostOverride() {
    static std::string h;
    return h;
}

// What each use of a web picture accepts: a few times the size it is shown at, which no real picture nears.
struct PictureLimits {
    // The body limit goes to the HTTP client and the bounds go to the decoder, so a small body
    // that would unpack into a huge picture is held back too.
    std::size_t maxBodyBytes;
    engine::PictureBounds bounds;
};

// One MiB is 1 << 20 = 1048576 bytes. The casts make the products come out as size_t, the poster's
// being 2048 * 2048 = 4194304.
PictureLimits limitsFor(PictureUse use) {
    constexpr std::size_t kMiB = std::size_t{1} << 20;
    switch (use) {
        case PictureUse::Poster: return {8 * kMiB, {2048, std::size_t{2048} * 2048}};
        case PictureUse::GameIcon:
        case PictureUse::NewGameIcon: return {kMiB, {512, std::size_t{512} * 512}};
    }
    // The switch names every enumerator, so only a value forced into the enum gets here.
    return {0, {}};
}

// The first `letters` code points of UTF-8 `text`, never splitting one.
std::string firstLetters(const char* text, std::size_t length, std::size_t letters) {
    // Stops at the first byte of the letter that is one too many. For "né!" (bytes 6e c3 a9 21)
    // and two letters, it breaks at index 3 and keeps three bytes.
    std::size_t end = 0;
    for (std::size_t seen = 0; end < length; ++end) {
        // In UTF-8 a byte of the form 10xxxxxx continues a letter; any other byte starts one.
        const bool startsLetter = (static_cast<unsigned char>(text[end]) & 0xc0) != 0x80;
        // Because of the &&, `seen` counts starting bytes only. It is compared before it grows, so
        // a limit of 0 breaks at once and gives an empty string.
        if (startsLetter && seen++ == letters) break;
    }
    return {text, end};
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

// Each check makes the next step possible, and each failure returns NothingToShow without rows.
// RequestFailed never comes from here.
Result readSaved(const std::string& path, const Request& request) {
    const auto bytes = engine::Files::readAll(path);
    if (!bytes || bytes->size() < kShortestDocument) return nothing(path);

    // Iterative parsing keeps an absurdly deep answer from running the stack out.
    rapidjson::Document doc;
    // The length is passed because the bytes of a file do not end in a zero.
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
    // FindMember may only be called on an object, and its result may only be read when it is not
    // MemberEnd; hence the order of these checks.
    const auto list = doc.FindMember(request.arrayName.c_str());
    if (list == doc.MemberEnd() || !list->value.IsArray()) {
        engine::log("web document %s: no array \"%s\"", request.fileName.c_str(), request.arrayName.c_str());
        return nothing(path);
    }

    // Everything is collected first, so that one bad element leaves every global as it was.
    Result result;
    result.documentPath = path;
    for (const auto& element : list->value.GetArray()) {
        // This comes before the element is looked at, so a bad element past the limit spoils
        // nothing: with maxRows 16, the 17th is never checked.
        if (result.rows.size() >= request.maxRows) break;
        if (!element.IsObject()) {
            // Every earlier element added one row, so the number of rows is also the index of this
            // element.
            engine::log("web document %s: element %zu is not an object", request.fileName.c_str(), result.rows.size());
            return nothing(path);
        }
        std::vector<std::string> row;
        for (const Member& member : request.members) {
            // A member that is null or a number counts as missing, and the whole document is then
            // dropped.
            const auto m = element.FindMember(member.name.c_str());
            if (m == element.MemberEnd() || !m->value.IsString()) {
                engine::log("web document %s: element %zu lacks the string \"%s\"", request.fileName.c_str(),
                            result.rows.size(), member.name.c_str());
                return nothing(path);
            }
            row.push_back(firstLetters(m->value.GetString(), m->value.GetStringLength(), member.maxLetters));
        }
        result.rows.push_back(std::move(row));
    }
    // An empty array gets here too, so Read may come with no rows and callers must check before
    // they index.
    result.outcome = Outcome::Read;
    return result;
}

void fetch(const Request& request, std::weak_ptr<void> owner, std::function<void(const Result&)> done) {
    const std::string url = "https://" + host() + request.path;
    const engine::RequestOptions options{request.maxBodyBytes, true};
    // Copied before `owner` is moved into the client. A moved-from weak pointer counts as expired,
    // and `done` would then never run.
    const std::weak_ptr<void> keep = owner;
    engine::http().get(
        url, request.tag, std::move(owner),
        [request, keep, done = std::move(done)](const engine::HttpResponse& response) {
            const std::string path = engine::files().writableDir() + request.fileName;
            // Tested ahead of `succeeded`, so that a refused answer is reported as NothingToShow
            // and not as RequestFailed.
            if (response.refused) {
                engine::log("web document %s: %s; nothing to show", request.fileName.c_str(),
                            response.errorBuffer.c_str());
                done(nothing(path));
                return;
            }
            if (!response.succeeded) {
                engine::debugLog("onHttpRequestCompleted - Response code: %lu",
                                 static_cast<unsigned long>(response.responseCode));
                engine::debugLog("onHttpRequestCompleted - Response failed");
                engine::debugLog("onHttpRequestCompleted - Error buffer: %s", response.errorBuffer.c_str());
                // A new Result already says RequestFailed, so only the path is filled in.
                Result failed;
                failed.documentPath = path;
                done(failed);
                return;
            }
            if (request.logsDump) engine::debugLog("Http Test, dump data: ");
            engine::debugLog("\n");
            if (request.logsPath) engine::debugLog("Path= %s", path.c_str());
            // Saving waits for the disk and reading a long answer takes a while: both happen in the background, and
            // the result comes back in a later frame.
            engine::inBackground<Result>(
                [request, path, body = response.body] {
                    // The answer is read back from the saved file; when it cannot be saved, the old file stays
                    // whole and this answer shows nothing.
                    if (!engine::Files::writeAtomically(path, body)) {
                        engine::log("web document %s: cannot be saved", request.fileName.c_str());
                        return nothing(path);
                    }
                    return readSaved(path, request);
                },
                [keep, done](Result& result) {
                    // The owner may have gone while the file was written and read, so it is
                    // checked again before `done` touches it.
                    if (!keep.expired()) done(result);
                });
        },
        options);
}

bool fetchPicture(const std::string& url, PictureUse use, std::weak_ptr<void> owner,
                  std::function<void(std::shared_ptr<engine::Texture>)> done) {
    engine::debugLog("%s", url.c_str());
    if (!engine::isWebUrl(url)) {
        engine::log("web picture not fetched: \"%s\" is not a web address", url.c_str());
        return false;
    }
    const PictureLimits limits = limitsFor(use);
    const std::weak_ptr<void> keep = owner;
    engine::http().get(
        url, "", std::move(owner),
        [url, limits, keep, done = std::move(done)](const engine::HttpResponse& response) {
            if (!response.succeeded) {
                // Only refused answers are logged; for other failures the null texture is the only
                // sign.
                if (response.refused) engine::log("web picture %s: %s", url.c_str(), response.errorBuffer.c_str());
                done(nullptr);
                return;
            }
            engine::Director::instance().textures().decodeLater(
                response.body, limits.bounds, [url, limits, keep, done](std::shared_ptr<engine::Texture> texture) {
                    // Decoding ends some time after the answer came, so the owner is checked
                    // again; without one the texture is simply dropped.
                    if (keep.expired()) return;
                    if (!texture)
                        engine::log("web picture %s: not a PNG or JPEG of at most %d x %d pixels", url.c_str(),
                                    limits.bounds.maxSide, limits.bounds.maxSide);
                    // Runs for a null texture as well, so a caller that fetches pictures one after
                    // another can go on to the next.
                    done(std::move(texture));
                });
        },
        engine::RequestOptions{limits.maxBodyBytes, false});
    return true;
}

}  // namespace gleamplate::web_document
