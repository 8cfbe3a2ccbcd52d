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

// A string member an element must hold; texts shown to the player are cut to what their place can show.
struct Member {
    Member(const char* n) : name(n) {}  // NOLINT(google-explicit-constructor): a list of names reads best
    Member(const char* n, std::size_t letters) : name(n), maxLetters(letters) {}
    std::string name;
    // Longer values keep their first this many letters (code points).
    std::size_t maxLetters = std::numeric_limits<std::size_t>::max();
};

// One document of the cross-promotion service: an object holding an array of objects whose members we want.
struct Request {
    // Path after the host, e.g. "/webservice/api/banner/6".
    std::string path;
    // The name it is saved under in the writable directory.
    std::string fileName;
    std::string tag;
    // The array member to walk, and the string members every element must hold, in the order the rows keep.
    std::string arrayName;
    std::vector<Member> members;
    // Elements past this many are ignored.
    std::size_t maxRows = std::numeric_limits<std::size_t>::max();
    // A longer answer counts as nothing to show; far beyond anything the service sends.
    std::size_t maxBodyBytes = 0;
    // What the debug log says of a good answer: the list's "dump" line, and where it was saved.
    bool logsDump = false;
    bool logsPath = true;
};

enum class Outcome {
    // No answer, or an error status: nothing was written.
    RequestFailed,
    // The answer holds nothing usable (too short, not JSON, not the expected shape, too long, or not sent over
    // https to the end); only an answer that was read has been saved.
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

// Fetches `request` over HTTPS, saves the body and reads the saved file in the background; `done` runs on the
// engine's thread in a later frame unless `owner` (which must be bound to an object) is gone by then.
void fetch(const Request& request, std::weak_ptr<void> owner, std::function<void(const Result&)> done);
// Reads a saved document as `request` describes it, so that every reader treats a bad file the same way.
Result readSaved(const std::string& path, const Request& request);

// What a picture from the service is for; each use has its own bounds on the body and the picture's size.
enum class PictureUse { Poster, GameIcon, NewGameIcon };

// Fetches a picture and decodes it off the engine's thread; `done` gets the texture, or null when the request or
// the decoding failed or the picture is larger than its use allows. It runs on the engine's thread unless `owner`
// (which must be bound to an object) is gone by then. Addresses that are not http or https are never fetched, and
// then `done` never runs. Returns whether a request was sent.
bool fetchPicture(const std::string& url, PictureUse use, std::weak_ptr<void> owner,
                  std::function<void(std::shared_ptr<engine::Texture>)> done);

}  // namespace gleamplate::web_document
