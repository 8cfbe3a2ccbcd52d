/*
 * Shows messages and opens addresses or files through one replaceable Platform object, reached by
 * platform() and swapped by setPlatform(). The SDL version checks web addresses with isWebUrl()
 * before passing them to its launcher, a function that returns true on success, and logs what it
 * could not do. The recording version keeps the requests in memory instead.
 */
#include "engine/platform/platform.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>

#include "engine/platform/log.h"

namespace engine {

namespace {

bool startsWithNoCase(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), s.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
           });
}

// Made on first use, so platform() has an object even when nobody called setPlatform().
std::unique_ptr<Platform>& current() {
    static std::unique_ptr<Platform> p = std::make_unique<SdlPlatform>();
    return p;
}

}  // namespace

bool isWebUrl(std::string_view url, bool secureOnly) {
    std::string_view rest;
    if (startsWithNoCase(url, "https://")) {
        rest = url.substr(8);
    } else if (!secureOnly && startsWithNoCase(url, "http://")) {
        rest = url.substr(7);
    } else {
        return false;
    }
    // The browser gets the address as one argument; blanks and control characters have no business in it.
    const bool clean = std::all_of(url.begin(), url.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u > 0x20 && u != 0x7f;
    });
    return clean && !rest.empty() && rest.front() != '/';
}

SdlPlatform::SdlPlatform() : SdlPlatform([](const std::string& url) { return SDL_OpenURL(url.c_str()) == 0; }) {}

SdlPlatform::SdlPlatform(Launcher launcher) : launcher_(std::move(launcher)) {}

void SdlPlatform::showMessage(std::string_view title, std::string_view text) {
    const std::string t(title);
    const std::string m(text);
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, t.c_str(), m.c_str(), nullptr) != 0) {
        // Without a display the message would be lost; the log keeps it.
        log("%s: %s (no message box: %s)", t.c_str(), m.c_str(), SDL_GetError());
    }
}

void SdlPlatform::openUrl(std::string_view url) {
    const std::string u(url);
    if (!isWebUrl(url)) {
        log("not opening '%s': only http and https addresses are opened", u.c_str());
        return;
    }
    if (!launcher_(u)) log("could not open '%s': %s", u.c_str(), SDL_GetError());
}

// Skips isWebUrl(), which would refuse the file scheme. A space, 0x20, is split into its high and
// low four bits and becomes "%20".
void SdlPlatform::openFile(const std::string& path) {
    // A file address, with every byte outside the plain set escaped so the path stays one path.
    std::string url = "file://";
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (const unsigned char c : path) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            url += static_cast<char>(c);
        } else {
            url += '%';
            url += kHex[c >> 4];
            url += kHex[c & 15];
        }
    }
    if (!launcher_(url)) log("could not open '%s': %s", path.c_str(), SDL_GetError());
}

void RecordingPlatform::showMessage(std::string_view title, std::string_view text) {
    messages_.push_back({std::string(title), std::string(text)});
}

// Keeps its own copy, without checking it, so addresses that SdlPlatform refuses are recorded too.
void RecordingPlatform::openUrl(std::string_view url) { urls_.emplace_back(url); }

Platform& platform() { return *current(); }

// Null brings back the SDL version. The old object is destroyed here, so references taken from
// platform() earlier must not be used afterwards.
void setPlatform(std::unique_ptr<Platform> p) { current() = p ? std::move(p) : std::make_unique<SdlPlatform>(); }

}  // namespace engine
