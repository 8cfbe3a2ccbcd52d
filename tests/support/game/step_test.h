#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/geometry.h"
#include "screens/screen_test_support.h"
#include "support/game/game_fixture.h"

namespace testing_support {

// The game's fixture for a step that runs through the scene switcher: the player taught the step, the sound on,
// the screen read back in design units, and pictures kept under the screen's size.
class StepTest : public GameTest {
protected:
    // `teach` teaches the player the step.
    explicit StepTest(void (*teach)()) : teach_(teach) {}

    void SetUp() override;

    // The main layer of the running scene when it is of type Layer and no transition runs, else null.
    template <class Layer>
    static Layer* running() {
        return screens_test::running<Layer>();
    }
    // The layout scale S, the smaller of the two screen ratios.
    float scale() const;
    // The design point (x X, y S) on screen.
    engine::Vec2 atXS(float x, float y) const;
    // The colour at world point `at` of a screenshot of `w` by `h` pixels (y up, as in the scene).
    engine::Color colourAt(const std::vector<std::uint8_t>& rgba, int w, int h, engine::Vec2 at) const;
    // The colour at world point `at` on the screen as it is now.
    engine::Color colourAt(engine::Vec2 at);
    // Keeps a picture of the screen for a person to look at, when GLEAMPLATE_SCREENSHOT_DIR names a folder.
    void keepScreenshot(const std::string& name);

private:
    void (*teach_)();
};

}  // namespace testing_support
