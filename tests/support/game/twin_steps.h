#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "app/game_state.h"
#include "engine/core/director.h"
#include "engine/core/geometry.h"
#include "engine/render/sprite.h"
#include "engine/render/texture_cache.h"
#include "engine/storage/settings.h"
#include "popups/ring_alert_extra.h"
#include "screens/screen_test_support.h"
#include "support/game/player.h"
#include "support/game/step_test.h"

namespace gleamplate {
class CreamServingStep;
}  // namespace gleamplate

// What the tests of a hot chocolate step and of its toast twin share: the two steps run on one body, so they are
// watched in the same way.
namespace testing_support {

// The box of `node` in the world.
engine::Rect worldBox(const engine::Node& node);

// True while `sprite` shows `picture`.
inline bool shows(const engine::Sprite& sprite, const std::string& picture) {
    return sprite.texture() && sprite.texture() == engine::Director::instance().textures().get(picture);
}

// How far apart two colours are, channel by channel, alpha left out.
int difference(engine::Color a, engine::Color b);

// A picture as RGBA rows with the top row first.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

// Reads a picture file; an empty image when it cannot be read.
Image load(const std::string& path);

// Pixels of a screen, top row first.
struct Shot {
    std::vector<std::uint8_t> rgba;
    int width = 0;
    int height = 0;
    std::size_t at(int x, int y) const {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x);
    }
};

// Watches the big bowl of a cream-serving step while its cream sinks: compared with the first still, nothing may
// change outside the hole in the shape of the cream's first place, while inside it the bowl shows where the cream
// has left. What moves on its own (the spoon, the hand, the receivers, every particle) is left out.
class CreamClipWatch {
public:
    struct Counts {
        int leaks = 0;             // changed pixels outside the hole
        int exposedToLeaks = 0;    // pixels outside the hole that the sunk cream covers, so a leak could show
        int uncovered = 0;         // pixels inside the hole that the cream has left
        int uncoveredChanged = 0;  // of those, how many changed
    };

    // Takes the first still `before` of `step`, whose layout scale is `scale`; the cream may sink by 60 units.
    CreamClipWatch(const gleamplate::CreamServingStep& step, Shot before, float scale);
    // Counts what changed in `now` since the first still.
    Counts count(const Shot& now) const;

private:
    // The alpha of the cream picture drawn where the big bowl's cream is now, screen-sized, top row first.
    std::vector<std::uint8_t> creamMask() const;
    // Marks, in screen pixels, what moves over the bowl on its own as it stands now.
    void markMovingThings(std::vector<bool>& moving) const;

    const gleamplate::CreamServingStep& step_;
    Shot before_;
    std::vector<std::uint8_t> firstPlace_;
    // The hole, grown by two pixels: along its soft edge the still and the live bowl blend.
    std::vector<bool> nearHole_;
    std::vector<bool> movingBefore_;
    int x0_ = 0, x1_ = 0, top_ = 0, bottom_ = 0;
};

// A screen the twin steps are played on.
struct Screen {
    float width;
    float height;
};

// A screen's part of a test's name, such as "768x1024".
std::string screenName(const ::testing::TestParamInfo<Screen>& p);

// The fixture of the two cream-serving steps: the step opened at once on the screen of the test's parameter, the
// spoon carried by touches, and where the spoon and the hint stand.
template <class Step>
class CreamServingTest : public screens_test::ScreenTest, public ::testing::WithParamInterface<Screen> {
protected:
    static constexpr int kDragMoves = 12;
    // The hint hand bobs by 10 up and down around its place.
    static constexpr float kBob = 10.5f;

    // `teach` teaches the player the step; the spoon is down and touches are on within `arrival` seconds.
    CreamServingTest(void (*teach)(), float arrival) : teach_(teach), arrival_(arrival) {
        visibleSize = {GetParam().width, GetParam().height};
    }

    void SetUp() override {
        ScreenTest::SetUp();
        teach_();
        engine::settings().setBool(gleamplate::keys::kIsSound, true);
        gleamplate::indexScene = 1;
        x_ = visibleSize.width / 768;
        s_ = std::min(x_, visibleSize.height / 1024);
    }

    // Opens the step at once, so that its clock starts with the next frame.
    Step& open() {
        engine::Director::instance().runScene(Step::createScene());
        step_ = screens_test::running<Step>();
        EXPECT_NE(step_, nullptr);
        return *step_;
    }
    Step& openAndWaitForTheSpoon() {
        Step& s = open();
        EXPECT_TRUE(waitUntil([&] { return s.acceptsTouches(); }, arrival_));
        return s;
    }

    // The canvas point (x X, y S).
    engine::Vec2 xs(float x, float y) const { return {x * x_, y * s_}; }

    // Picks the spoon up where it rests and carries it along `path`, letting go at its end. Returns where the
    // hint pointed once the spoon was in hand.
    engine::Vec2 carrySpoon(std::initializer_list<engine::Vec2> path) {
        engine::Vec2 from = step_->spoonBox().centre();
        press(from);
        const engine::Vec2 hint = step_->hintShown() ? step_->hintPosition() : engine::Vec2{-1, -1};
        for (engine::Vec2 to : path) {
            for (int m = 1; m <= kDragMoves; ++m)
                moveFinger(from + (to - from) * (static_cast<float>(m) / static_cast<float>(kDragMoves)));
            from = to;
        }
        release(from);
        return hint;
    }
    void waitForTouches(float limit = 8) {
        ASSERT_TRUE(waitUntil([this] { return step_->acceptsTouches(); }, limit));
    }

    void expectAt(const engine::Node& node, engine::Vec2 at) {
        EXPECT_NEAR(node.position().x, at.x, 0.5f);
        EXPECT_NEAR(node.position().y, at.y, 0.5f);
    }
    void expectSpoonAt(engine::Vec2 at, float rotation) {
        expectAt(step_->spoonSprite(), at);
        EXPECT_NEAR(step_->spoonSprite().rotation(), rotation, 0.01f);
    }
    void expectHintAt(engine::Vec2 at) {
        ASSERT_TRUE(step_->hintShown());
        expectPointing(step_->hintPosition(), at);
    }
    static void expectPointing(engine::Vec2 hint, engine::Vec2 at) {
        EXPECT_NEAR(hint.x, at.x, 0.5f);
        EXPECT_NEAR(hint.y, at.y, kBob);
    }

    // The screen as it is now.
    Shot shoot() {
        Shot p;
        p.rgba = screenshot(p.width, p.height);
        return p;
    }

    float x_ = 1;
    float s_ = 1;
    Step* step_ = nullptr;

private:
    void (*teach_)();
    float arrival_;
};

// The fixture of the two flavouring steps: the step entered through the scene switcher, its bottles tapped and
// poured by touches.
template <class Step>
class FlavouringTest : public StepTest {
protected:
    // `enter` opens the step through the scene switcher.
    FlavouringTest(void (*teach)(), void (*enter)()) : StepTest(teach), enter_(enter) {}

    // Enters the step through the scene switcher and waits for its list of flavours.
    Step* open() {
        enter_();
        Step* step = running();
        if (step) waitUntil([step] { return step->takesTouches() && step->listAtRest(); }, 5);
        return step;
    }
    template <class Layer = Step>
    static Layer* running() {
        return screens_test::running<Layer>();
    }
    // A point of bowl `i`'s own picture (220 x 184), in the world.
    engine::Vec2 inBowl(const Step& step, int i, engine::Vec2 local) const {
        const engine::Rect box = step.bowlBox(i);
        return box.origin + local * (box.size.width / 220);
    }
    void tapBottle(const Step& step, int place) { tap(step.bottleBox(place).centre()); }
    // Drags the waiting big bottle onto the bowl in one move and waits for the spoon.
    void pour(Step& step) {
        press(step.pourBottleBox().centre());
        moveFinger(step.zoneBox().centre());
        release(step.zoneBox().centre());
        ASSERT_TRUE(waitUntil([&] { return step.takesTouches() && step.spoonShown() && !step.spoonMoving(); }, 10));
    }

private:
    void (*enter_)();
};

// The fixture of the two last steps, which decorate the dish and then drink or eat it.
template <class Step>
class DecoratingTest : public StepTest {
protected:
    using StepTest::StepTest;

    // Enters the step through `enter`, a call of the scene switcher, and waits until it runs.
    Step* openThrough(void (*enter)()) {
        enter();
        Step* step = nullptr;
        waitUntil([&] { return (step = screens_test::running<Step>()) != nullptr; }, 3);
        return step;
    }
    bool playUntil(const std::function<bool()>& done, float limit = 60) {
        Player player(*this);
        return player.playUntil(done, limit);
    }
    // Taps the exit alert's close button (its place on the alert, 528 x 460, scaled to the screen).
    void closeExitAlert() {
        const engine::Vec2 centre{384 * visibleSize.width / 768, 512 * visibleSize.height / 1024};
        tap(centre + engine::Vec2{487 - 264, 400 - 230} * scale());
        advance(0.4f);
    }
    // The pop-up alerts open over the step.
    int alerts(const Step& step) const {
        int n = 0;
        for (const auto& c : step.children()) n += dynamic_cast<gleamplate::RingAlertExtra*>(c.get()) != nullptr;
        return n;
    }
};

}  // namespace testing_support
