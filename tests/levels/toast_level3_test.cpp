#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "app/game_state.h"
#include "app/screen_manager.h"
#include "engine/audio/recording_audio.h"
#include "engine/core/director.h"
#include "engine/core/scene.h"
#include "engine/storage/settings.h"
#include "levels/toast/toast_level3.h"
#include "levels/toast/toast_level4.h"
#include "support/game/game_fixture.h"
#include "support/game/player.h"
#include "support/game/recorded_sound.h"
#include "support/game/step_test.h"
#include "support/game/toast_level3_player.h"

using namespace gleamplate;
using engine::Color;
using engine::Rect;
using engine::Vec2;

namespace {

using Step = Toast_Level3;
using Prop = Step::Prop;

// The ten cuts on the design canvas: where the blade comes down, where the knife waits, where the cut zone stands
// and how deep the knife goes.
constexpr float kCutX[Step::kSlices] = {465, 415, 365, 320, 275, 235, 195, 165, 135, 115};
constexpr float kKnifeX[Step::kSlices] = {595, 545, 495, 450, 405, 365, 325, 295, 265, 245};
constexpr float kZoneX[Step::kSlices] = {450, 405, 360, 320, 280, 245, 210, 180, 150, 125};
constexpr float kDepth[Step::kSlices] = {160, 160, 185, 185, 205, 205, 205, 205, 150, 150};
// Where the loaf stands on the board, and how far each slice slides.
constexpr float kLoafBottomY = 300;
float slideOf(int k) { return static_cast<float>(180 - 15 * k); }

using testing_support::played;
using testing_support::sound;

// What shows at a point of the screen: the golden crust of the loaf, or the steel of the blade.
bool crust(Color c) { return c.r > 190 && c.r - c.b > 100; }
bool steel(Color c) { return c.g > 150 && c.b >= c.r; }

template <class Is>
::testing::AssertionResult shows(Color c, Is is, const char* what) {
    if (is(c)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "expected " << what << ", saw (" << int(c.r) << ", " << int(c.g) << ", "
                                         << int(c.b) << ")";
}

class ToastLevel3Test : public testing_support::StepTest {
protected:
    ToastLevel3Test() : StepTest(testing_support::teachToastLevel3Player) {}

    // Enters the step through the scene switcher and waits for its fade to end.
    Step* open() {
        ScreenManager::onToast_Level3();
        Step* step = nullptr;
        waitUntil([&] { return (step = running<Step>()) != nullptr; }, 2);
        return step;
    }
    float scaleX() const { return visibleSize.width / 768; }
    static bool near(float a, float b) { return std::abs(a - b) < 0.5f; }
    // Grips the knife by its handle and pulls it down a little each frame until it starts cutting.
    void pullUntilItCuts(Step& step) {
        Vec2 finger = step.knifeGrip();
        press(finger);
        ASSERT_EQ(step.held(), Step::kHoldsKnife);
        for (int i = 0; i < 100 && step.held() == Step::kHoldsKnife; ++i) {
            finger = finger - Vec2{0, 4 * scale()};
            moveFinger(finger);
        }
        ASSERT_EQ(step.held(), Step::kHoldsNothing);
        EXPECT_FALSE(step.acceptsTouches());
        release(finger);
    }
};

class ToastLevel3PlayTest : public ToastLevel3Test, public testing::WithParamInterface<engine::Size> {
protected:
    ToastLevel3PlayTest() { visibleSize = GetParam(); }
};

TEST_P(ToastLevel3PlayTest, PlayerSlicesTheLoafByTouchesAloneAndNextLeadsToTheToaster) {
    Step* step = open();
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(java->count("hideAd"), 1);
    EXPECT_EQ(java->count("loadAdmob"), 1);
    EXPECT_TRUE(AdManage);
    // No first entry: the knife can be taken at once.
    EXPECT_TRUE(step->acceptsTouches());
    EXPECT_TRUE(step->sliceShown(0));
    for (int i = 1; i < Step::kSlices; ++i) EXPECT_FALSE(step->sliceShown(i));

    // Screenshots of every cut: the knife waiting, deep in the loaf, and the slice gone to the right.
    std::set<std::string> taken;
    auto once = [&](const std::string& name, bool when) {
        if (when && taken.insert(name).second) keepScreenshot(name);
    };
    bool handEverShown = false;
    int framesOfSparkle = 0;
    testing_support::Player player(*this);
    player.afterMove = [&](engine::Node&) {
        handEverShown = handEverShown || step->hintShown();
        if (played("particle.mp3") > 0) ++framesOfSparkle;
        once("sparkle", framesOfSparkle == 20);
        const int cuts = played("knife_cut.mp3");
        const std::string n = std::to_string(cuts);
        once("cut" + std::to_string(cuts + 1) + "_1_ready",
             cuts < Step::kSlices && step->acceptsTouches() && !step->knifeMoving());
        if (cuts == 0) return;
        const int k = cuts - 1;
        once("cut" + n + "_2_halfway", step->knifeGrip().y < (360 + kDepth[k]) / 2 * scale());
        once("cut" + n + "_3_deep", step->knifeGrip().y < kDepth[k] * scale() + 0.5f);
        once("cut" + n + "_4_apart",
             step->sliceBox(k).minX() >= step->worldBox(Prop::Overlay).minX() + slideOf(k) * scaleX() - 0.5f);
    };
    ASSERT_TRUE(player.playUntil([&] { return step->nextReady(); }, 120));
    keepScreenshot("done");

    EXPECT_FALSE(handEverShown);
    EXPECT_EQ(played("knife_cut.mp3"), Step::kSlices);
    EXPECT_EQ(step->task(), Step::kSlices - 1);
    // The ten slices fan out to the right, each 15 left of the one before; the knife has gone.
    const Rect rest = step->worldBox(Prop::Overlay);
    for (int k = 0; k < Step::kSlices; ++k) {
        SCOPED_TRACE(k);
        EXPECT_TRUE(step->sliceShown(k));
        EXPECT_TRUE(near(step->sliceBox(k).minX(), rest.minX() + slideOf(k) * scaleX()));
        EXPECT_TRUE(near(step->sliceBox(k).minY(), rest.minY()));
    }
    EXPECT_GT(step->worldBox(Prop::Knife).minX(), visibleSize.width);
    // The board's sparkle, the ribbons and the firework.
    EXPECT_EQ(played("particle.mp3"), 3);

    ASSERT_TRUE(player.playUntil([] { return running<Toast_Level4>() != nullptr; }, 5));
}

// At every cut the blade goes down into the loaf exactly along the cut: it shows over the slice and is hidden by the
// rest of the loaf. Then the slice parts there: the rest ends at the cut and the slice starts where it slid to.
TEST_P(ToastLevel3PlayTest, TheBladeGoesInAlongTheCutAndTheSlicePartsThere) {
    Step* step = open();
    ASSERT_NE(step, nullptr);
    int w = 0, h = 0;
    for (int k = 0; k < Step::kSlices; ++k) {
        SCOPED_TRACE(k);
        EXPECT_TRUE(near(step->knifeGrip().x, kKnifeX[k] * scaleX()));
        EXPECT_TRUE(near(step->knifeGrip().y, (k == 0 ? 360 : 400) * scale()));
        EXPECT_TRUE(near(step->worldBox(Prop::DropZone).centre().x, kZoneX[k] * scaleX()));
        pullUntilItCuts(*step);
        ASSERT_FALSE(testing::Test::HasFatalFailure());

        // Just before the knife is at its deepest and the slice starts to slide.
        advance(1.2f);
        const float cut = kCutX[k] * scaleX();
        const float blade = (kDepth[k] + 170) * scale();
        auto rgba = screenshot(w, h);
        EXPECT_TRUE(shows(colourAt(rgba, w, h, {cut - 6 * scale(), blade}), crust, "the loaf left of the cut"));
        EXPECT_TRUE(shows(colourAt(rgba, w, h, {cut + 6 * scale(), blade}), steel, "the blade right of the cut"));

        // Once the knife has hopped on, the slice stands apart; both near the board, where the knife never is.
        advance(1.1f);
        const float low = (kLoafBottomY + 12) * scale();
        const float slid = cut + slideOf(k) * scaleX();
        rgba = screenshot(w, h);
        EXPECT_TRUE(shows(colourAt(rgba, w, h, {cut - 5 * scale(), low}), crust, "the rest of the loaf"));
        EXPECT_FALSE(crust(colourAt(rgba, w, h, {cut + 5 * scale(), low})));
        EXPECT_FALSE(crust(colourAt(rgba, w, h, {slid - 14 * scale(), low})));
        EXPECT_TRUE(shows(colourAt(rgba, w, h, {slid + 5 * scale(), low}), crust, "the slice"));
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, ToastLevel3PlayTest,
                         testing::Values(engine::Size{768, 1024}, engine::Size{1080, 2340}),
                         [](const testing::TestParamInfo<engine::Size>& size) {
                             return std::to_string(static_cast<int>(size.param.width)) + "x" +
                                    std::to_string(static_cast<int>(size.param.height));
                         });

TEST_F(ToastLevel3Test, APullThatStopsShortLeavesTheKnifeThereAndTheNextPullCuts) {
    Step* step = open();
    ASSERT_NE(step, nullptr);
    pullUntilItCuts(*step);
    EXPECT_EQ(played("knife_cut.mp3"), 0);
    advance(0.27f);
    EXPECT_EQ(played("knife_cut.mp3"), 1);
    // The knife is back in hand 2.25 s after the cut began, one hop to the left and up.
    advance(1.9f);
    EXPECT_FALSE(step->acceptsTouches());
    ASSERT_TRUE(waitUntil([&] { return step->acceptsTouches(); }, 0.15f));
    EXPECT_EQ(step->task(), 1);
    EXPECT_TRUE(step->sliceShown(1));
    const Vec2 waiting = atXS(545, 400);
    EXPECT_TRUE(near(step->knifeGrip().x, waiting.x) && near(step->knifeGrip().y, waiting.y));

    // A finger that did not start on the knife moves nothing.
    press(atXS(700, 150));
    moveFinger(atXS(650, 100));
    release(atXS(650, 100));
    EXPECT_TRUE(near(step->knifeGrip().x, waiting.x) && near(step->knifeGrip().y, waiting.y));

    // Gripped and pulled down and sideways, short of the cut: the knife goes down only, and stays there.
    press(waiting);
    ASSERT_EQ(step->held(), Step::kHoldsKnife);
    const Vec2 shortOf = waiting + Vec2{-60 * scale(), -40 * scale()};
    moveFinger(shortOf);
    EXPECT_TRUE(near(step->knifeGrip().x, waiting.x) && near(step->knifeGrip().y, shortOf.y));
    release(shortOf);
    EXPECT_EQ(step->held(), Step::kHoldsNothing);
    advance(0.5f);
    EXPECT_TRUE(step->acceptsTouches());
    EXPECT_EQ(played("knife_cut.mp3"), 1);
    EXPECT_TRUE(near(step->knifeGrip().y, shortOf.y));
    EXPECT_TRUE(near(step->worldBox(Prop::DropZone).centre().x, kZoneX[1] * scaleX()));

    // Taken again where it stopped, it cuts once the blade reaches the zone.
    pullUntilItCuts(*step);
    EXPECT_TRUE(near(step->worldBox(Prop::DropZone).centre().x, kZoneX[2] * scaleX()));
}

TEST_F(ToastLevel3Test, AFlingThatCarriesTheKnifePastTheCutInOneMoveStillCuts) {
    Step* step = open();
    ASSERT_NE(step, nullptr);
    const Vec2 grip = step->knifeGrip();
    press(grip);
    ASSERT_EQ(step->held(), Step::kHoldsKnife);
    // One move from the grip to the foot of the screen: the blade passes the cut between two touches.
    moveFinger({grip.x, 0});
    EXPECT_EQ(step->held(), Step::kHoldsNothing);
    EXPECT_FALSE(step->acceptsTouches());
    release({grip.x, 0});
    advance(0.3f);
    EXPECT_EQ(played("knife_cut.mp3"), 1);
}

TEST_F(ToastLevel3Test, AKnifePulledUpToTheTopStaysWithinReachAndStillCuts) {
    Step* step = open();
    ASSERT_NE(step, nullptr);
    const Vec2 grip = step->knifeGrip();
    press(grip);
    ASSERT_EQ(step->held(), Step::kHoldsKnife);
    // Up under the menu bar and off the top of the screen: the grip stays below the buttons.
    const Vec2 top{grip.x, visibleSize.height - 2};
    moveFinger(top);
    release(top);
    const Vec2 within = step->knifeGrip();
    EXPECT_TRUE(near(within.y, 760 * scale()));
    // Gripped there again, it is pulled down through the cut.
    press(within);
    ASSERT_EQ(step->held(), Step::kHoldsKnife);
    moveFinger({within.x, 0});
    release({within.x, 0});
    advance(0.3f);
    EXPECT_EQ(played("knife_cut.mp3"), 1);
}

TEST_F(ToastLevel3Test, AfterTheTenthCutTheKnifeLeavesAndNextShowsSixSecondsLater) {
    Step* step = open();
    ASSERT_NE(step, nullptr);
    for (int k = 0; k < Step::kSlices - 1; ++k) {
        pullUntilItCuts(*step);
        ASSERT_TRUE(waitUntil([&] { return step->acceptsTouches(); }, 2.5f));
    }
    pullUntilItCuts(*step);
    advance(5.9f);
    EXPECT_FALSE(step->nextReady());
    EXPECT_GT(step->worldBox(Prop::Knife).minX(), visibleSize.width);
    ASSERT_TRUE(waitUntil([&] { return step->nextReady(); }, 0.2f));
    EXPECT_EQ(step->task(), Step::kSlices - 1);
    // With the knife gone, nothing more can be cut.
    press(atXS(595, 360));
    moveFinger(atXS(595, 200));
    release(atXS(595, 200));
    EXPECT_EQ(played("knife_cut.mp3"), Step::kSlices);
}

}  // namespace
