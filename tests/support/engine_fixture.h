#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/geometry.h"

namespace engine {
class Application;
class Scene;
}  // namespace engine

namespace testing_support {

// Drives the real engine in a hidden window: a simulated clock, a seeded random source, a temporary data folder,
// recorded sounds and links, and touches that travel the same path as a finger on the window.
class EngineTest : public ::testing::Test {
public:
    void SetUp() override;
    void TearDown() override;

    // The visible area for this test; override before SetUp runs by setting it in the constructor.
    engine::Size visibleSize{768, 1024};
    // Engine tests load their pictures from the fixtures; game tests point this at the built assets.
    std::string assetRoot = GLEAMPLATE_TEST_ASSETS;
    std::filesystem::path dataDir() const { return dataDir_; }
    static std::string fixture(const std::string& name);

    // Runs frames of `dt` seconds. Drawing costs time, so it happens only when asked.
    void runFrames(int count, float dt = 1.0f / 60, bool draw = false);
    // Runs frames until `seconds` of game time have passed.
    void advance(float seconds, float dt = 1.0f / 60);
    // Runs frames until `condition` holds or `limit` seconds of game time pass. True when it held.
    bool waitUntil(const std::function<bool()>& condition, float limit = 30, float dt = 1.0f / 60);

    // Touches at world points, through the window's event queue. Each runs one frame.
    void press(engine::Vec2 at);
    void moveFinger(engine::Vec2 at);
    void release(engine::Vec2 at);
    void tap(engine::Vec2 at);
    // Drags in `steps` moves, a frame each.
    void drag(engine::Vec2 from, engine::Vec2 to, int steps = 10);
    void pressBack();

    // Draws one frame and returns its pixels as RGBA rows, top row first.
    std::vector<std::uint8_t> screenshot(int& width, int& height);
    void saveScreenshot(const std::string& path);
    static engine::Color pixel(const std::vector<std::uint8_t>& rgba, int width, int x, int y);

    engine::Application& app();

private:
    void pushMouse(std::uint32_t type, engine::Vec2 at);
    std::filesystem::path dataDir_;
};

}  // namespace testing_support
