/*
 * Plays the hot candy milk step through touches alone and checks its state, sounds, pixels and
 * stored settings. A fixture opens a fresh scene and keeps a pointer to its layer, and a scripted
 * player is then run until some condition on that layer holds. The full playthrough and the jar
 * tests leave most touches to the player, while the drop and timing tests use it only to reach a
 * state and then move the finger themselves. The wanted jar, the screen size and the chosen colour
 * are globals or statics shared with the game, so they must be set before the scene is opened.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/game_state.h"
#include "app/java_callbacks.h"
#include "engine/core/director.h"
#include "engine/storage/settings.h"
#include "levels/hot_chocolate/hot_chocolate_1.h"
#include "popups/ring_alert_extra.h"
#include "screens/screen_test_support.h"
#include "support/game/flavour_colours.h"
#include "support/game/hot_chocolate_1_player.h"
#include "support/game/player.h"

using namespace gleamplate;
using namespace screens_test;
using engine::Color;
using engine::Rect;
using engine::Vec2;

namespace {

using Step = HotChocolate_1;
using Prop = Step::Prop;
using testing_support::HotMilkPlayer;

using testing_support::nearestFlavourShade;

// The limits are strict and loosest for blue, so a slightly warm white such as (240, 232, 220)
// still counts as milk.
bool milkWhite(Color c) { return c.r > 235 && c.g > 228 && c.b > 215; }

struct Screen {
    float width;
    float height;
    int colour;  // the candy jar the child goes for
};

// Test names may hold only letters, digits and underscores, so the sizes are cut to whole numbers:
// 768 by 1024 gives "768x1024".
std::string screenName(const ::testing::TestParamInfo<Screen>& p) {
    return std::to_string(static_cast<int>(p.param.width)) + "x" + std::to_string(static_cast<int>(p.param.height));
}

// Base for the tests of this step; it starts each one with the same wanted jar, sound setting and
// scene index.
class HotChocolate1Test : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        testing_support::teachHotChocolate1Player();
        // A static outlives the test that set it, so it is put back here. Jar 2 has no lock, so no
        // video offer interrupts tests that don't choose a jar.
        HotMilkPlayer::wantedColour = 2;
        engine::settings().setBool(keys::kIsSound, true);
        indexScene = 1;
    }
    // Each call replaces step_, which playTo() and alert() read, so a test that opens the step
    // again must use the newly returned reference.
    Step& open() {
        engine::Director::instance().runScene(Step::createScene());
        step_ = running<Step>();
        EXPECT_NE(step_, nullptr);
        return *step_;
    }
    // Plays until the step waits for `state` and shows where to touch.
    void playTo(int state, testing_support::Player& player) {
        // The state alone would be too early: it moves on at the drop, while the pour that follows
        // still refuses touches.
        ASSERT_TRUE(player.playUntil(
            [&] { return step_->state() == state && step_->acceptsTouches() && step_->hintShown(); }, 60));
    }
    // Looked up afresh on each call, because the popup comes and goes during a test; null means
    // that none is open.
    RingAlertExtra* alert() const { return childOf<RingAlertExtra>(*step_); }

    Step* step_ = nullptr;
};

class HotChocolate1PlayTest : public HotChocolate1Test, public ::testing::WithParamInterface<Screen> {
protected:
    // The size is set in the constructor because the test framework runs it before SetUp().
    HotChocolate1PlayTest() { visibleSize = {GetParam().width, GetParam().height}; }
};

// --- The whole step ---

TEST_P(HotChocolate1PlayTest, TheChildMakesHotCandyMilkByTouchAloneAndTheChosenColourGoesOn) {
    const int colour = GetParam().colour;
    HotMilkPlayer::wantedColour = colour;
    // Starts from a colour other than the wanted one (3 for jars 2 and 6), so the check at the end
    // passes only if the step itself stored the choice.
    HC_Liquid_Color = colour == 3 ? 4 : 3;
    Step& step = open();
    EXPECT_EQ(java->count("showAd"), 1);
    EXPECT_EQ(FoodIndex, kHotChocolate);

    // A picture at every change of what the child may do, and at moments in the middle of the pours and the stir.
    testing_support::Player player(*this);
    const std::string size = std::to_string(static_cast<int>(visibleSize.width));
    std::string lastLook;
    int framesSince = 0, shots = 0;
    bool streamChecked = false, meltChecked = false;
    // The hook holds references to the locals above, so they have to stay alive for as long as the
    // player may call it.
    player.afterMove = [&](engine::Node&) {
        char look[64];
        std::snprintf(look, sizeof look, "s%d-t%d-h%d-held%d-m%d-%d", step.state(), step.acceptsTouches(),
                      step.hintShown(), step.held(), step.meltStage(), step.temperature());
        // Counts the calls since the look last changed. A new look gives 0 and a picture at once;
        // 40 repeats of it give another only if touches are refused.
        framesSince = look == lastLook ? framesSince + 1 : 0;
        lastLook = look;
        const bool midway = !step.acceptsTouches() && (framesSince == 40 || framesSince == 150);
        const bool dragging = step.held() != Step::kHoldsNothing && (framesSince == 6 || framesSince == 60);
        if (framesSince == 0 || midway || dragging) {
            char name[128];
            // The running number puts the pictures in the order of play, and the leading width
            // keeps the two screens' files apart.
            std::snprintf(name, sizeof name, "%s_%02d_%s_f%d.png", size.c_str(), shots++, look, framesSince);
            keepScreenshot(name);
        }
        // Halfway through the milk pour the stream falls into the pan and stops inside it.
        if (!streamChecked && step.state() == Step::kWaitVanilla && !step.acceptsTouches() && framesSince == 150) {
            streamChecked = true;
            int w = 0, h = 0;
            const auto shot = screenshot(w, h);
            bool streamAbove = false, streamOnWall = false;
            // Seven points from 6 left to 6 right of the middle are sampled. One white point is
            // enough to find the stream above, but not one may be white on the pan's front.
            for (float dx = -6; dx <= 6; dx += 2) {
                streamAbove |= milkWhite(colourAt(shot, w, h, step.panPoint({250 + dx, 250})));
                streamOnWall |= milkWhite(colourAt(shot, w, h, step.panPoint({250 + dx, 40})));
            }
            EXPECT_TRUE(streamAbove) << "no milk falls into the pan";
            EXPECT_FALSE(streamOnWall) << "the milk runs down the pan's front";
        }
        // Once melted, the pan holds the chosen colour.
        if (!meltChecked && step.state() == Step::kWaitCool && step.acceptsTouches()) {
            meltChecked = true;
            int w = 0, h = 0;
            const auto shot = screenshot(w, h);
            EXPECT_EQ(nearestFlavourShade(colourAt(shot, w, h, step.panPoint({245, 140}))), colour);
        }
    };
    ASSERT_TRUE(player.playUntil([&] { return step.state() == Step::kFinished && step.nextReady(); }, 120));
    EXPECT_TRUE(streamChecked);
    EXPECT_TRUE(meltChecked);
    EXPECT_EQ(HC_Liquid_Color, colour);
    EXPECT_EQ(step.meltStage(), Step::kMeltedStage);
    EXPECT_EQ(step.temperature(), 0);
    EXPECT_EQ(played("tool_back_to_place.mp3"), 1);  // only the spoon's release after the melt
    EXPECT_EQ(played("beep.mp3"), 12);               // two switches, five plus and five minus
    // The pan has jumped forward, grown by a third, to the middle of the screen.
    const Rect pan = step.worldBox(Prop::Pan);
    // Sizes grow by the smaller of the two screen ratios, positions by each axis's own. On
    // 1080x2340 the scale is 1.40625, so the pan is about 914 wide, centred near (540, 1085).
    const float s = std::min(visibleSize.width / 768, visibleSize.height / 1024);
    EXPECT_NEAR(pan.size.width, 500 * 1.3f * s, 1);
    EXPECT_NEAR(pan.centre().x, 384 * visibleSize.width / 768, 1);
    EXPECT_NEAR(pan.centre().y, 475 * visibleSize.height / 1024, 1);
}

// Both jars are without a lock, so the play is not held up by a video offer. The second screen is
// much taller in proportion, which tells the two ratios apart.
INSTANTIATE_TEST_SUITE_P(Screens, HotChocolate1PlayTest, ::testing::Values(Screen{768, 1024, 2}, Screen{1080, 2340, 6}),
                         screenName);

// --- Drops that miss ---

TEST_F(HotChocolate1Test, ACartonDroppedBesideThePanGoesBackAndCanBePouredAgain) {
    Step& step = open();
    testing_support::Player player(*this);
    playTo(Step::kWaitMilk, player);
    // Taken before the drag, as the place the carton must return to.
    const Rect home = step.worldBox(Prop::Carton);
    const Vec2 beside{home.centre().x + 200, home.centre().y - 40};
    drag(home.centre(), beside, 12);
    // A miss costs only the trip home: the state stays, the return sound plays once, and touches
    // are refused until the carton is back.
    EXPECT_EQ(step.state(), Step::kWaitMilk);
    EXPECT_EQ(played("tool_back_to_place.mp3"), 1);
    EXPECT_FALSE(step.acceptsTouches());
    ASSERT_TRUE(waitUntil([&] { return step.acceptsTouches(); }, 1));
    EXPECT_NEAR(step.worldBox(Prop::Carton).centre().x, home.centre().x, 0.5f);
    EXPECT_NEAR(step.worldBox(Prop::Carton).centre().y, home.centre().y, 0.5f);
    EXPECT_TRUE(step.hintShown());
    ASSERT_TRUE(player.playUntil([&] { return step.state() == Step::kWaitVanilla; }, 5));
}

// --- Locked jars ---

struct Lock {
    int colour;
    // The video item that opens this jar, which is also the number of its badge.
    int item;
};

class HotChocolate1LockTest : public HotChocolate1Test, public ::testing::WithParamInterface<Lock> {};

TEST_P(HotChocolate1LockTest, ALockedJarOffersAVideoAndWorksOnceItHasBeenWatched) {
    const auto [colour, item] = GetParam();
    HotMilkPlayer::wantedColour = colour;
    Step& step = open();
    testing_support::Player player(*this);
    ASSERT_TRUE(player.playUntil([&] { return alert() != nullptr; }, 60));
    EXPECT_EQ(alert()->mode(), kVideoOffer);
    EXPECT_EQ(requestVideoItemIndex, item);
    // Tapping a locked jar chooses nothing; the step still waits for a candy while the offer
    // blocks its touches.
    EXPECT_EQ(step.state(), Step::kWaitCandyChoice);
    EXPECT_FALSE(step.acceptsTouches());
    EXPECT_TRUE(step.badgeShown(item));

    // Yes on the offer plays the video; the Java side then reports it watched.
    const float s = std::min(visibleSize.width / 768, visibleSize.height / 1024);
    // Yes lies 95 units left of and 95 below the point (384, 512), which at scale 1 is (289, 417).
    tap({(384 - 95) * s, (512 - 95) * s});
    EXPECT_EQ(java->count("FaceBook_Reward"), 1);
    // The test makes the Java side's report itself, then runs a frame before looking for its
    // effect.
    gleamplate::callbacks::myCppFunction();
    runFrames(1);
    EXPECT_FALSE(step.badgeShown(item));
    // One video opens one jar, so the other two badges must remain.
    for (int other = 41; other <= 43; ++other) {
        if (other != item) {
            EXPECT_TRUE(step.badgeShown(other)) << other;
        }
    }

    // The same player still wants the same jar. This time it is accepted, and the unchanged video
    // count below shows that no second video was requested.
    ASSERT_TRUE(player.playUntil([&] { return step.state() == Step::kWaitBottleTap; }, 10));
    EXPECT_EQ(HC_Liquid_Color, colour);
    EXPECT_EQ(java->count("FaceBook_Reward"), 1);
}

TEST_F(HotChocolate1Test, AJarWithoutALockIsTakenAtOnceWithoutAVideoOffer) {
    for (int colour : {2, 4, 6}) {
        SCOPED_TRACE(colour);
        HotMilkPlayer::wantedColour = colour;
        Step& step = open();
        testing_support::Player player(*this);
        playTo(Step::kWaitCandyChoice, player);
        // Stops on either outcome, so an unwanted offer is caught by the next check instead of
        // using up the time limit.
        ASSERT_TRUE(player.playUntil([&] { return step.state() != Step::kWaitCandyChoice || alert(); }, 10));
        EXPECT_EQ(alert(), nullptr);
        EXPECT_EQ(step.state(), Step::kWaitBottleTap);
        EXPECT_EQ(HC_Liquid_Color, colour);
    }
}

INSTANTIATE_TEST_SUITE_P(Jars, HotChocolate1LockTest, ::testing::Values(Lock{1, 41}, Lock{3, 42}, Lock{5, 43}),
                         [](const ::testing::TestParamInfo<Lock>& p) {
                             return "jar" + std::to_string(p.param.colour);
                         });

// --- Timings ---

TEST_F(HotChocolate1Test, TheMilkPoursForFourAndAHalfSecondsAndItsSoundStopsWithTheStream) {
    Step& step = open();
    testing_support::Player player(*this);
    playTo(Step::kWaitMilk, player);
    const Vec2 from = step.worldBox(Prop::Carton).centre(), to = step.worldBox(Prop::DropZone).centre();
    press(from);
    // Each move covers a twentieth of the way, and the loop ends as soon as the step takes the
    // drop, perhaps before the finger reaches the target.
    for (int m = 1; step.state() == Step::kWaitMilk && m <= 20; ++m) moveFinger(from + (to - from) * (m / 20.0f));
    ASSERT_EQ(step.state(), Step::kWaitVanilla);  // dropped while the finger is still down
    advance(0.6f);
    EXPECT_EQ(played("pouring_juice.mp3"), 0);
    advance(0.2f);
    EXPECT_EQ(played("pouring_juice.mp3"), 1);
    int pour = 0;
    bool loops = false;
    // The effect's state can only be asked for by its id, so the id is taken from the log of sound
    // events.
    for (const auto& e : sound().events())
        if (e.kind == engine::AudioEvent::Kind::PlayEffect && e.path.ends_with("/pouring_juice.mp3")) {
            pour = e.id;
            loops = e.loop;
        }
    EXPECT_TRUE(loops);
    advance(4.2f);  // 5.0 s after the drop
    EXPECT_EQ(sound().effectState(pour), engine::EffectState::Playing);
    // The checks bracket the pour: its sound starts between 0.6 and 0.8 s after the drop and stops
    // between 5.0 and 5.25 s.
    advance(0.25f);
    EXPECT_EQ(sound().effectState(pour), engine::EffectState::Stopped);
    release(to);
    EXPECT_EQ(played("tool_back_to_place.mp3"), 0);  // the lift after a drop changes nothing
}

TEST_F(HotChocolate1Test, StirringMeltsNothingUntilTheMeltHasFadedInAndThenOneStageATick) {
    Step& step = open();
    testing_support::Player player(*this);
    playTo(Step::kWaitStir, player);
    press(step.worldBox(Prop::Spoon).centre());
    const Vec2 inZone = step.worldBox(Prop::DropZone).centre();  // the zone has moved down into the pan
    // 100 slow moves over more than three ticks: the spoon sounds at every tick, but the melt waits.
    for (int m = 0; m < 100; ++m) {
        // Swinging 8 units to either side makes each call a real movement while the finger stays
        // near the middle of the zone.
        moveFinger({inZone.x + ((m % 2) ? 8.0f : -8.0f), inZone.y});
        runFrames(3);
    }
    EXPECT_TRUE(step.spoonInPan());
    EXPECT_GE(played("mixingSpoon.mp3"), 3);
    EXPECT_EQ(step.meltStage(), 0);
    // Outside the stirring area the spoon stays put, and nothing is counted.
    const Rect spoonBefore = step.worldBox(Prop::Spoon);
    moveFinger({step.stirArea().maxX() + 40, inZone.y});
    EXPECT_EQ(step.worldBox(Prop::Spoon).centre().x, spoonBefore.centre().x);
    // With the 100 moves above, this makes 117 inside the zone, enough to finish the fade.
    for (int m = 0; m < 17; ++m) moveFinger({inZone.x + ((m % 2) ? 8.0f : -8.0f), inZone.y});
    // Faded in: each later tick shows the next picture, and the fourth melts it.
    int wiggle = 0;
    for (int stage = 1; stage <= Step::kMeltedStage; ++stage) {
        ASSERT_TRUE(waitUntil(
            [&] {
                // The condition itself keeps the finger moving while it waits. It asks for the
                // exact stage, so a tick that skipped one would run into the time limit.
                moveFinger({inZone.x + ((++wiggle % 2) ? 8.0f : -8.0f), inZone.y});
                return step.meltStage() == stage;
            },
            2.2f))
            << stage;
    }
    // Reaching the last stage does not end the stirring; the step moves on only when the spoon is
    // let go.
    EXPECT_EQ(step.state(), Step::kWaitStir);
    release(inZone);
    EXPECT_EQ(step.state(), Step::kWaitCool);
}

}  // namespace
