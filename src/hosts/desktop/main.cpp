// The desktop host: opens the window and stands in for the phone's side of the game.
#include <SDL.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "app/game.h"
#include "app/java_side.h"
#include "app/version.h"
#include "engine/audio/audio.h"
#include "engine/audio/mixer_audio.h"
#include "engine/platform/application.h"
#include "engine/platform/log.h"
#include "engine/storage/files.h"
#include "hosts/desktop/desktop_java_side.h"

namespace {

constexpr const char* kUsage =
    "Usage: gleamplate [--size WxH] [--data-dir DIR]\n"
    "\n"
    "  --size WxH      the visible area in points (default 768x1024)\n"
    "  --data-dir DIR  where the game keeps its settings and pictures\n"
    "                  (default: the user's data folder)\n"
    "  --help          show this help\n"
    "  --version       show the version\n"
    "\n"
    "The mouse or a touch screen is the finger; Escape is the back key.\n";

struct Options {
    engine::Size size{768, 1024};
    std::string dataDir;
    bool help = false;
    bool version = false;
};

// Splits at the first lower-case x, so "800x600" gives 800 and 600, while "1x2x3" fails on the
// text left after the 2. `size` is written only on success.
bool parseSize(std::string_view text, engine::Size& size) {
    const auto x = text.find('x');
    if (x == std::string_view::npos) return false;
    const std::string w(text.substr(0, x)), h(text.substr(x + 1));
    char* end = nullptr;
    const long width = std::strtol(w.c_str(), &end, 10);
    // strtol stops at the first character it cannot use, so anything left at `end` is an error. An
    // empty part leaves nothing there either, hence the separate check.
    if (w.empty() || *end) return false;
    const long height = std::strtol(h.c_str(), &end, 10);
    if (h.empty() || *end) return false;
    // Also turns away numbers too large for a long, which strtol returns as LONG_MAX or LONG_MIN.
    if (width < 64 || height < 64 || width > 8192 || height > 8192) return false;
    size = {static_cast<float>(width), static_cast<float>(height)};
    return true;
}

// Returns an error line, or an empty string.
std::string parse(int argc, char** argv, Options& o) {
    // Reads on after --help or --version, so a bad option behind them is still an error. When an
    // option is repeated, the last value wins.
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            o.help = true;
        } else if (arg == "--version") {
            o.version = true;
        } else if (arg == "--size" || arg == "--data-dir") {
            if (i + 1 >= argc) return std::string(arg) + " needs a value";
            const std::string_view value = argv[++i];
            if (arg == "--size" && !parseSize(value, o.size))
                return "--size wants WxH, each from 64 to 8192, for example 768x1024";
            if (arg == "--data-dir") o.dataDir = value;
        } else {
            return "unknown option '" + std::string(arg) + "' (try --help)";
        }
    }
    return {};
}

// SDL creates the folder if needed and returns a path that ends in a separator; the string must go
// back through SDL_free.
std::string defaultDataDir() {
    char* pref = SDL_GetPrefPath("cobaltfern", "gleamplate");
    if (!pref) return {};
    std::string dir = pref;
    SDL_free(pref);
    return dir;
}

std::string assetRoot() {
    char* base = SDL_GetBasePath();
    // The base path already ends in a separator. Without one, the assets are looked for relative
    // to the working directory.
    std::string root = base ? std::string(base) + "assets" : "assets";
    if (base) SDL_free(base);
    return root;
}

}  // namespace

// Returns 2 for a bad command line, 1 when the setup fails, and otherwise the code from the run.
int main(int argc, char** argv) {
    Options options;
    if (const std::string error = parse(argc, argv, options); !error.empty()) {
        std::fprintf(stderr, "gleamplate: %s\n", error.c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (options.version) {
        std::printf("gleamplate %s\n", gleamplate::kVersion);
        return 0;
    }
    engine::setDebugLogEnabled(engine::debugLogEnabledFromEnvironment());

    engine::AppConfig config;
    config.visible = options.size;
    config.assetRoot = assetRoot();
    config.dataDir = options.dataDir.empty() ? defaultDataDir() : options.dataDir;
    // The message takes its reason from errno, so no other call should come between this check and
    // the report.
    if (!engine::Files::isUsableDirectory(config.dataDir)) {
        std::fprintf(stderr, "gleamplate: cannot use '%s' as the data folder: %s\n", config.dataDir.c_str(),
                     std::strerror(errno));
        return 1;
    }
    if (!gleamplate::assetsPresent(config.assetRoot)) {
        std::fprintf(stderr, "gleamplate: the game's assets are missing from '%s'; build them first\n",
                     config.assetRoot.c_str());
        return 1;
    }

    // The game is made before the window opens, because it supplies the surface attributes the
    // window is opened with.
    auto game = gleamplate::createGame();
    config.surface = game->surfaceAttributes();
    engine::Application app;
    std::string error;
    if (!app.open(config, error)) {
        std::fprintf(stderr, "gleamplate: %s\n", error.c_str());
        return 1;
    }
    engine::setAudio(std::make_unique<engine::MixerAudio>());
    gleamplate::setJavaSide(std::make_unique<gleamplate::DesktopJavaSide>());
    const int code = app.run(*game);
    // Taken down in the reverse of the setup: the game goes while the Java side and the audio are
    // still installed, and the application closes after both are gone.
    game.reset();
    gleamplate::setJavaSide(nullptr);
    engine::setAudio(nullptr);
    app.close();
    return code;
}
