#include <gtest/gtest.h>

#include <algorithm>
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
#include "levels/toast/toast_level1.h"
#include "support/game/game_fixture.h"
#include "support/game/player.h"
#include "support/game/recorded_sound.h"
#include "support/game/step_test.h"
#include "support/game/toast_level1_player.h"

using namespace gleamplate;
using engine::Rect;
using engine::Vec2;

namespace {

using Step = Toast_Level1;
using Prop = Step::Prop;
using Content = Step::Content;

using testing_support::played;
using testing_support::sound;
using testing_support::stopsOfAllEffects;

class ToastLevel1Test : public testing_support::StepTest {
protected:
    ToastLevel1Test() : StepTest(testing_support::teachToastLevel1Player) {}

    // Enters the step through the scene switcher and waits for the water jug.
    Step* open() {
        ScreenManager::onToast_Level1();
        Step* step = nullptr;
        waitUntil([&] { return (step = running<Step>()) != nullptr; }, 2);
        if (step) waitUntil([step] { return step->acceptsTouches(); }, 5);
        return step;
    }
    static bool near(Vec2 a, Vec2 b) { return std::abs(a.x - b.x) < 0.5f && std::abs(a.y - b.y) < 0.5f; }
    // The hint hand bobs 10 points up and down about its place.
    static bool bobsAt(Vec2 fingertip, Vec2 at) {
        return std::abs(fingertip.x - at.x) < 0.5f && std::abs(fingertip.y - at.y) <= 10.5f;
    }
    // Lets the player play until the tool of `task` waits for a touch.
    void playTo(Step& step, int task) {
        testing_support::Player player(*this);
        ASSERT_TRUE(
            player.playUntil([&] { return step.task() == task && step.acceptsTouches() && step.toolWaiting(); }, 120));
    }
    // Puts the waiting spoon into the bowl and waits until it has settled and strokes may count.
    void spoonIn(Step& step) {
        const Vec2 from = step.worldBox(Prop::Spoon).centre();
        press(from);
        moveFinger(step.worldBox(Prop::Bowl).centre() - step.spoonTipOffset());
        ASSERT_NE(step.spoonPlace(), Step::kSpoonWaiting);
        ASSERT_TRUE(waitUntil([&] { return step.acceptsTouches() && !step.spoonMoving(); }, 2));
    }
    // Where the finger stirs so that the spoon's tip meets the stirring zone, and a second point beside it.
    Vec2 stirPoint(const Step& step, float dx = 0) const {
        return step.worldBox(Prop::StirZone).centre() - step.spoonTipOffset() + Vec2{dx * scale(), 0};
    }
};

class ToastLevel1PlayTest : public ToastLevel1Test, public testing::WithParamInterface<engine::Size> {
protected:
    ToastLevel1PlayTest() { visibleSize = GetParam(); }
};

TEST_P(ToastLevel1PlayTest, PlayerMakesTheDoughByTouchesAlone) {
    FoodIndex = kHotChocolate;
    Step* step = open();
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(FoodIndex, kToast);
    EXPECT_EQ(java->count("showAd"), 1);
    const Rect bowl = step->worldBox(Prop::Bowl);
    const Vec2 above{bowl.centre().x, bowl.maxY() + 12 * scale()};
    const engine::Color tableAbove = colourAt(above);

    // Screenshots of every sub-step: each tool waiting, held and pouring, and every picture of the dough.
    std::set<std::string> taken{"0_water_1_waiting"};
    keepScreenshot("0_water_1_waiting");
    auto once = [&](const std::string& name, bool when) {
        if (when && taken.insert(name).second) keepScreenshot(name);
    };
    const char* names[] = {"water", "sugar", "milk", "yeast", "butter", "stir1", "flour", "stir2", "done"};
    int lastTask = -1;
    int framesSinceDrop = 0;
    // Every grain of a stream stays over the bowl's opening, none falls much below its near rim, and some reach
    // down to the contents.
    bool streamsStayOverTheBowl = true;
    std::set<int> streamsReachingIn;
    testing_support::Player player(*this);
    player.afterMove = [&](engine::Node&) {
        const int task = step->task();
        const std::string name = std::to_string(task) + "_" + names[task];
        if (task != lastTask) framesSinceDrop = 0;
        lastTask = task;
        ++framesSinceDrop;
        once(name + "_1_waiting", step->acceptsTouches() && step->toolWaiting() && step->held() == Step::kHoldsNothing);
        once(name + "_2_held",
             step->held() != Step::kHoldsNothing && task != Step::kFirstStirTask && task != Step::kSecondStirTask);
        // The task moves on at the drop: halfway through the previous tool's pour.
        if (task > 0 && task <= Step::kButterTask + 1)
            once(std::to_string(task - 1) + "_" + names[task - 1] + "_3_pouring", framesSinceDrop == 100);
        if (task == Step::kSecondStirTask) once("6_flour_3_pouring", framesSinceDrop == 110);
        for (int k = 0; k < Step::kStirrings; ++k)
            for (int p = 1; p <= Step::kDoughPictures; ++p)
                once("dough" + std::to_string(k + 1) + "_" + std::to_string(p), step->doughOpacity(k, p) == 255);
        once("5_stir1_mid_stroke", step->strokes(0) == 4 && step->doughWaving(0));
        once("7_stir2_mid_stroke", step->strokes(1) == 7 && step->doughWaving(1));

        const Vec2 centre = step->worldBox(Prop::Bowl).centre();
        for (const Vec2 p : step->streamGrains()) {
            if (std::abs(p.x - centre.x) > 180 * scale() || p.y < centre.y - 60 * scale()) {
                if (streamsStayOverTheBowl)
                    ADD_FAILURE() << "task " << task << ": a grain at (" << p.x << ", " << p.y << ") left the bowl";
                streamsStayOverTheBowl = false;
            }
            if (p.y < centre.y + 60 * scale()) streamsReachingIn.insert(task);
        }
    };
    ASSERT_TRUE(player.playUntil([&] { return step->nextReady(); }, 150));
    keepScreenshot("8_next");

    EXPECT_EQ(step->task(), Step::kFinishedTask);
    EXPECT_EQ(step->strokes(0), Step::kStrokesPerStirring);
    EXPECT_EQ(step->strokes(1), Step::kStrokesPerStirring);
    // Only the smooth dough is left in the bowl.
    for (int k = 0; k < Step::kStirrings; ++k)
        for (int p = 1; p <= Step::kDoughPictures; ++p) {
            SCOPED_TRACE(testing::Message() << "dough " << k << " picture " << p);
            EXPECT_EQ(step->doughOpacity(k, p), k == 1 && p == 5 ? 255 : 0);
        }
    for (Content c : {Content::Water, Content::Sugar, Content::Milk, Content::Yeast, Content::Butter, Content::Flour})
        EXPECT_EQ(step->contentOpacity(c), 0);
    // The five streams (the butter slides in without one) poured into the bowl; the task had moved on by then.
    EXPECT_TRUE(streamsStayOverTheBowl);
    EXPECT_EQ(streamsReachingIn, (std::set<int>{1, 2, 3, 4, 7}));

    // The dough shows in the bowl, golden, and the table just above the bowl is as it was.
    const engine::Color dough = colourAt(bowl.centre() + Vec2{70 * scale(), 30 * scale()});
    EXPECT_GT(dough.r, 220);
    EXPECT_GT(dough.r - dough.b, 40);
    const engine::Color table = colourAt(above);
    EXPECT_NEAR(table.r, tableAbove.r, 16);
    EXPECT_NEAR(table.g, tableAbove.g, 16);
    EXPECT_NEAR(table.b, tableAbove.b, 16);
    EXPECT_EQ(FoodIndex, kToast);
}

INSTANTIATE_TEST_SUITE_P(Screens, ToastLevel1PlayTest,
                         testing::Values(engine::Size{768, 1024}, engine::Size{1080, 2340}),
                         [](const testing::TestParamInfo<engine::Size>& size) {
                             return std::to_string(static_cast<int>(size.param.width)) + "x" +
                                    std::to_string(static_cast<int>(size.param.height));
                         });

TEST_F(ToastLevel1Test, ToolsComeOneAtATimeAndEachDropCountsWhileTheFingerIsDown) {
    Step* step = open();
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(played("whoo_came.mp3"), 1);
    EXPECT_TRUE(near(step->worldBox(Prop::Jug).centre(), atXS(405, 775)));
    EXPECT_TRUE(bobsAt(step->hintFingertip(), atXS(505 - 30, 700 + 60)));
    // A touch on an empty spot of the table takes nothing.
    tap(atXS(100, 300));
    EXPECT_EQ(step->held(), Step::kHoldsNothing);

    press(step->worldBox(Prop::Jug).centre());
    EXPECT_EQ(step->held(), Step::kHoldsJug);
    moveFinger(step->worldBox(Prop::DropZone).centre());
    EXPECT_EQ(step->held(), Step::kHoldsNothing);
    EXPECT_EQ(step->task(), Step::kSugarTask);
    EXPECT_FALSE(step->acceptsTouches());
    release(step->worldBox(Prop::DropZone).centre());
    EXPECT_EQ(played("tool_back_to_place.mp3"), 0);

    // The water pours from 0.75 s, and the sugar is ready 6 s after the drop.
    advance(0.7f);
    EXPECT_EQ(played("pouring_juice.mp3"), 0);
    advance(0.1f);
    EXPECT_EQ(played("pouring_juice.mp3"), 1);
    advance(5.1f);
    EXPECT_FALSE(step->acceptsTouches());
    advance(0.15f);
    EXPECT_TRUE(step->acceptsTouches());
    EXPECT_TRUE(step->toolWaiting());
    EXPECT_FLOAT_EQ(step->contentScale(Content::Water), 1);
    // The jug left towards the right at the height of the drop.
    EXPECT_GT(step->worldBox(Prop::Jug).minX(), visibleSize.width);
    EXPECT_EQ(played("whoo_came.mp3"), 1);
}

TEST_F(ToastLevel1Test, AFailedDropGoesBackInAQuarterSecondAndCanBeTriedAgain) {
    Step* step = open();
    ASSERT_NE(step, nullptr);
    struct Case {
        int task;
        Prop tool;
        Vec2 home;
    };
    const Case cases[] = {
        {Step::kWaterTask, Prop::Jug, atXS(405, 775)},
        {Step::kButterTask, Prop::ButterPlate, atXS(405, 775)},
        {Step::kFlourTask, Prop::Flour, atXS(405, 800)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.task);
        playTo(*step, c.task);
        const int backBefore = played("tool_back_to_place.mp3");
        const int stopsBefore = stopsOfAllEffects();
        press(step->worldBox(c.tool).centre());
        ASSERT_NE(step->held(), Step::kHoldsNothing);
        // Lifted short of the bowl, over the table on the right.
        const Vec2 away = atXS(650, 640);
        moveFinger(away);
        EXPECT_TRUE(near(step->worldBox(c.tool).centre(), away));
        release(away);
        EXPECT_EQ(step->held(), Step::kHoldsNothing);
        EXPECT_EQ(played("tool_back_to_place.mp3"), backBefore + 1);
        EXPECT_EQ(stopsOfAllEffects(), stopsBefore + 1);
        EXPECT_FALSE(step->acceptsTouches());
        advance(0.2f);
        EXPECT_FALSE(step->acceptsTouches());
        advance(0.07f);
        EXPECT_TRUE(step->acceptsTouches());
        EXPECT_TRUE(near(step->worldBox(c.tool).centre(), c.home));
        EXPECT_TRUE(step->hintShown());
        EXPECT_EQ(step->task(), c.task);

        // At once the same tool can be taken and poured.
        press(step->worldBox(c.tool).centre());
        moveFinger(step->worldBox(Prop::DropZone).centre());
        release(step->worldBox(Prop::DropZone).centre());
        EXPECT_GT(step->task(), c.task);
    }
}

TEST_F(ToastLevel1Test, StirringCountsSpacedStrokesAndALiftInMidStirKeepsTheDough) {
    Step* step = open();
    ASSERT_NE(step, nullptr);
    playTo(*step, Step::kFirstStirTask);

    // Let go before it reaches the bowl, the spoon goes back to where it waited.
    const Vec2 waiting = step->worldBox(Prop::Spoon).centre();
    press(waiting);
    ASSERT_EQ(step->held(), Step::kHoldsSpoonFirst);
    moveFinger(waiting + Vec2{0, 40 * scale()});
    release(waiting + Vec2{0, 40 * scale()});
    advance(0.27f);
    EXPECT_TRUE(step->acceptsTouches());
    EXPECT_TRUE(near(step->worldBox(Prop::Spoon).centre(), waiting));
    EXPECT_EQ(step->spoonPlace(), Step::kSpoonWaiting);

    spoonIn(*step);
    EXPECT_EQ(step->spoonPlace(), Step::kSpoonInForFirst);
    EXPECT_TRUE(near(step->worldBox(Prop::Spoon).centre(), atXS(384, 450)));

    // A finger that keeps moving over the dough counts a stroke at most every 0.6 s, the first 1.5 s after the drop.
    std::vector<int> strokeFrames;
    int frame = 30;  // the moves so far since the drop (the spoon settled in 0.5 s)
    for (; frame < 600 && step->strokes(0) < 3; ++frame) {
        const int before = step->strokes(0);
        moveFinger(stirPoint(*step, frame % 2 ? 6 : -6));
        if (step->strokes(0) != before) strokeFrames.push_back(frame);
    }
    ASSERT_EQ(strokeFrames.size(), 3u);
    EXPECT_GE(strokeFrames[0], 89);
    for (std::size_t i = 1; i < strokeFrames.size(); ++i) EXPECT_GE(strokeFrames[i] - strokeFrames[i - 1], 36);
    // Holding still counts nothing, while the dough turns towards its second picture.
    advance(0.8f);
    EXPECT_EQ(step->strokes(0), 3);
    EXPECT_TRUE(step->doughWaving(0));
    EXPECT_GT(step->doughOpacity(0, 1), 0);
    EXPECT_LT(step->doughOpacity(0, 2), 255);

    // Lifting at the third stroke finishes the turn to the second picture at once and stills the dough.
    release(stirPoint(*step));
    EXPECT_EQ(played("tool_back_to_place.mp3"), 2);
    EXPECT_EQ(step->doughOpacity(0, 1), 0);
    EXPECT_EQ(step->doughOpacity(0, 2), 255);
    EXPECT_FALSE(step->doughWaving(0));
    ASSERT_TRUE(waitUntil([&] { return step->acceptsTouches(); }, 1));
    EXPECT_TRUE(near(step->worldBox(Prop::Spoon).centre(), atXS(384, 450)));
    EXPECT_TRUE(bobsAt(step->hintFingertip(), atXS(284 + 30, 500 - 60)));
    EXPECT_EQ(step->strokes(0), 3);

    // Taken up again, the spoon goes on from the third stroke until the batter is done and the flour comes.
    press(step->worldBox(Prop::Spoon).centre());
    ASSERT_EQ(step->held(), Step::kHoldsSpoonFirst);
    for (int i = 0; i < 900 && step->held() == Step::kHoldsSpoonFirst; ++i)
        moveFinger(stirPoint(*step, i % 2 ? 6 : -6));
    EXPECT_EQ(step->strokes(0), Step::kStrokesPerStirring);
    EXPECT_EQ(step->task(), Step::kFlourTask);
    EXPECT_EQ(step->doughOpacity(0, 5), 255);
    EXPECT_EQ(step->doughOpacity(0, 4), 0);
    EXPECT_FALSE(step->acceptsTouches());
    release(stirPoint(*step));
    EXPECT_EQ(played("tool_back_to_place.mp3"), 2);
    ASSERT_TRUE(waitUntil([&] { return step->acceptsTouches() && step->toolWaiting(); }, 4));
    EXPECT_TRUE(near(step->worldBox(Prop::Flour).centre(), atXS(405, 800)));
}

}  // namespace
