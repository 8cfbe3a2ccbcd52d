/*
 * Prepares a step's test and converts between design units, scene points and screenshot pixels.
 * Screenshots are read by scaling a scene point to pixels and flipping its y.
 */
#include "support/game/step_test.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "app/game_state.h"
#include "engine/storage/settings.h"

namespace testing_support {

void StepTest::SetUp() {
    GameTest::SetUp();
    teach_();
    engine::settings().setBool(gleamplate::keys::kIsSound, true);
}

float StepTest::scale() const { return std::min(visibleSize.width / 768, visibleSize.height / 1024); }

// x stretches with the width while y keeps the uniform scale: on a 1536 by 1024 screen (100, 100)
// becomes (200, 100).
engine::Vec2 StepTest::atXS(float x, float y) const { return {x * visibleSize.width / 768, y * scale()}; }

engine::Color StepTest::colourAt(const std::vector<std::uint8_t>& rgba, int w, int h, engine::Vec2 at) const {
    const float s = static_cast<float>(w) / visibleSize.width;
    // Pixel rows count from the top, so scene y 0 falls on row h - 1.
    return pixel(rgba, w, static_cast<int>(at.x * s), h - 1 - static_cast<int>(at.y * s));
}

engine::Color StepTest::colourAt(engine::Vec2 at) {
    int w = 0, h = 0;
    const auto rgba = screenshot(w, h);
    return colourAt(rgba, w, h, at);
}

void StepTest::keepScreenshot(const std::string& name) {
    const char* dir = std::getenv("GLEAMPLATE_SCREENSHOT_DIR");
    // Unset or empty means no picture is kept.
    if (!dir || !*dir) return;
    std::filesystem::create_directories(dir);
    const std::string size = std::to_string(static_cast<int>(visibleSize.width)) + "x" +
                             std::to_string(static_cast<int>(visibleSize.height));
    saveScreenshot((std::filesystem::path(dir) / (size + "_" + name + ".png")).string());
}

}  // namespace testing_support
