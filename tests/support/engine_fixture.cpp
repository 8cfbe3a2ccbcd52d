/*
 * Keeps one engine window alive across tests and gives each test its own services around it. SetUp
 * opens the window when there is none or the wanted size changed, then sets up files, settings,
 * sound, platform and random numbers for this test; TearDown empties the director and removes the
 * data folder. Touches and keys are pushed as SDL events, which reach the engine when a following
 * frame pumps the queue.
 */
#include "support/engine_fixture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdlib>
#include <memory>

#include "engine/audio/audio.h"
#include "engine/audio/recording_audio.h"
#include "engine/core/director.h"
#include "engine/platform/application.h"
#include "engine/platform/log.h"
#include "engine/platform/platform.h"
#include "engine/platform/random.h"
#include "engine/render/renderer.h"
#include "engine/render/texture_cache.h"
#include "engine/storage/files.h"
#include "engine/storage/settings.h"

namespace testing_support {

namespace {

// The window outlives every test of the binary. It is made after the director, so that it is also closed
// before the director goes away at exit.
std::unique_ptr<engine::Application>& window() {
    engine::Director::instance();
    static std::unique_ptr<engine::Application> app;
    return app;
}
// Size the current window was opened with; SetUp reopens the window when a test wants another.
engine::Size openedSize;

}  // namespace

std::string EngineTest::fixture(const std::string& name) { return std::string(GLEAMPLATE_TEST_ASSETS) + "/" + name; }

engine::Application& EngineTest::app() { return *window(); }

void EngineTest::SetUp() {
    // The last argument 0 keeps a driver already set in the environment. Both are set before the
    // window opens, since SDL reads them when it starts video and audio.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    dataDir_ =
        std::filesystem::temp_directory_path() / ("gleamplate-test-" + std::to_string(::getpid()) + "-" +
                                                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an earlier run with the same process id and test name may have left.
    std::filesystem::remove_all(dataDir_);
    std::filesystem::create_directories(dataDir_);

    if (window() && !(openedSize == visibleSize)) {
        window()->close();
        window().reset();
    }
    if (!window()) {
        window() = std::make_unique<engine::Application>();
        engine::AppConfig config;
        config.visible = visibleSize;
        config.hidden = true;
        config.fitDisplay = false;
        config.assetRoot = assetRoot;
        config.dataDir = dataDir_.string() + "/";
        std::string error;
        ASSERT_TRUE(window()->open(config, error)) << error;
        openedSize = visibleSize;
    }
    // Done for a reused window too, whose config still names an earlier test's folder.
    engine::files().setAssetRoot(assetRoot);
    engine::files().setWritableDir(dataDir_.string() + "/");
    engine::settings().open(engine::files().writableDir() + "settings.json");
    engine::setAudio(std::make_unique<engine::RecordingAudio>());
    engine::setPlatform(std::make_unique<engine::RecordingPlatform>());
    engine::seedRandom(20261230);
    engine::setMissingAssetHandler([](std::string_view name) { ADD_FAILURE() << "missing asset: " << name; });
    engine::Director::instance().reset();
}

void EngineTest::TearDown() {
    // The reset comes before the purge, so that textures it lets go of can count as unused.
    engine::Director::instance().reset();
    engine::Director::instance().textures().purgeUnused();
    engine::setMissingAssetHandler(nullptr);
    // The settings file lies in the data folder, so it is flushed before the folder goes.
    engine::settings().flush();
    std::error_code ec;
    std::filesystem::remove_all(dataDir_, ec);
}

void EngineTest::runFrames(int count, float dt, bool draw) {
    for (int i = 0; i < count; ++i) {
        window()->pumpEvents(nullptr);
        engine::Director::instance().frame(dt, draw);
    }
}

void EngineTest::advance(float seconds, float dt) {
    // The small margin stops float rounding from adding a frame: 0.5 s at a dt of 0.25 runs two
    // frames. A part frame rounds up, so 0.3 s also runs two. `dt` must be above zero or the loop
    // never ends.
    for (float t = 0; t < seconds - 1e-6f; t += dt) runFrames(1, dt);
}

bool EngineTest::waitUntil(const std::function<bool()>& condition, float limit, float dt) {
    // Checked before the first frame, so a condition that already holds costs none. A limit of 1
    // with a dt of 0.5 runs up to three frames, then checks a last time.
    for (float t = 0; t <= limit; t += dt) {
        if (condition()) return true;
        runFrames(1, dt);
    }
    return condition();
}

void EngineTest::pushMouse(std::uint32_t type, engine::Vec2 at) {
    // World point to window pixel: the inverse of what the window does with a real mouse.
    int winW = 0, winH = 0;
    SDL_GetWindowSize(window()->window(), &winW, &winH);
    // The visible area is scaled to fit and centred, and y is flipped because window pixels count
    // from the top. With 768x1024 in a 1536x1024 window, s is 1, ox 384 and oy 0, so (100, 200)
    // becomes pixel (484, 824).
    const float s =
        std::min(static_cast<float>(winW) / visibleSize.width, static_cast<float>(winH) / visibleSize.height);
    const float ox = (static_cast<float>(winW) - visibleSize.width * s) / 2;
    const float oy = (static_cast<float>(winH) - visibleSize.height * s) / 2;
    SDL_Event e{};
    e.type = type;
    const int x = static_cast<int>(std::lround(ox + at.x * s));
    const int y = static_cast<int>(std::lround(oy + (visibleSize.height - at.y) * s));
    if (type == SDL_MOUSEMOTION) {
        e.motion.windowID = SDL_GetWindowID(window()->window());
        e.motion.x = x;
        e.motion.y = y;
        e.motion.state = SDL_BUTTON_LMASK;
    } else {
        e.button.windowID = SDL_GetWindowID(window()->window());
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        e.button.x = x;
        e.button.y = y;
    }
    SDL_PushEvent(&e);
}

void EngineTest::press(engine::Vec2 at) {
    pushMouse(SDL_MOUSEBUTTONDOWN, at);
    runFrames(1);
}

void EngineTest::moveFinger(engine::Vec2 at) {
    pushMouse(SDL_MOUSEMOTION, at);
    runFrames(1);
}

void EngineTest::release(engine::Vec2 at) {
    pushMouse(SDL_MOUSEBUTTONUP, at);
    runFrames(1);
}

void EngineTest::tap(engine::Vec2 at) {
    press(at);
    release(at);
}

void EngineTest::drag(engine::Vec2 from, engine::Vec2 to, int steps) {
    press(from);
    for (int i = 1; i <= steps; ++i) {
        // Counting from 1 makes the last move land on `to`: four steps give 0.25, 0.5, 0.75 and 1.
        const float f = static_cast<float>(i) / static_cast<float>(steps);
        moveFinger(from + (to - from) * f);
    }
    release(to);
}

void EngineTest::pressBack() {
    SDL_Event e{};
    e.type = SDL_KEYUP;
    e.key.windowID = SDL_GetWindowID(window()->window());
    e.key.keysym.sym = SDLK_ESCAPE;
    e.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
    SDL_PushEvent(&e);
    runFrames(1);
}

std::vector<std::uint8_t> EngineTest::screenshot(int& width, int& height) {
    auto& r = window()->renderer();
    window()->pumpEvents(nullptr);
    r.beginFrame();
    engine::Director::instance().drawScene();
    auto pixels = r.readPixels(width, height);
    r.endFrame();
    return pixels;
}

void EngineTest::saveScreenshot(const std::string& path) {
    int w = 0, h = 0;
    auto pixels = screenshot(w, h);
    // The surface borrows `pixels` without copying, so the vector must outlive it. On
    // little-endian machines ABGR8888 means bytes in the order R, G, B, A.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_ABGR8888);
    IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
}

engine::Color EngineTest::pixel(const std::vector<std::uint8_t>& rgba, int width, int x, int y) {
    // Four bytes a pixel and no row padding: x 2, y 1 at width 768 gives index 3080. Both x and y
    // must lie inside the picture.
    const std::size_t i =
        (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
    return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
}

}  // namespace testing_support
