#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <set>
#include <string>

#include "app/game_state.h"
#include "app/screen_manager.h"
#include "engine/audio/recording_audio.h"
#include "engine/core/director.h"
#include "engine/core/scene.h"
#include "engine/storage/settings.h"
#include "levels/hot_chocolate/hot_chocolate_2.h"
#include "levels/toast/toast_level4.h"
#include "support/game/game_fixture.h"
#include "support/game/player.h"
#include "support/game/recorded_sound.h"
#include "support/game/step_test.h"
#include "support/game/toast_level4_player.h"

using namespace gleamplate;
using engine::Color;
using engine::Rect;
using engine::Vec2;

namespace {

using Step = Toast_Level4;
using Prop = Step::Prop;

using testing_support::played;
using testing_support::sound;
using testing_support::stopsOfAllEffects;

// What shows at a point of the screen: pale bread, golden toast, the toaster's pink body or the dark of a slot.
bool paleBread(Color c) { return c.r > 235 && c.g > 205 && c.b > 150; }
bool goldenToast(Color c) { return c.r > 200 && c.g > 130 && c.g < 225 && c.b < 140; }
bool toasterPink(Color c) { return c.r > 230 && c.g < 190 && c.b > 150; }
bool slotDark(Color c) { return c.r < 190 && c.g < 90; }

template <class Is>
::testing::AssertionResult shows(Color c, Is is, const char* what) {
    if (is(c)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "expected " << what << ", saw (" << int(c.r) << ", " << int(c.g) << ", "
                                         << int(c.b) << ")";
}

class ToastLevel4Test : public testing_support::StepTest {
protected:
    ToastLevel4Test() : StepTest(testing_support::teachToastLevel4Player) {}
    void SetUp() override {
        StepTest::SetUp();
        FoodIndex = kToast;
    }

    // Enters the step through the scene switcher and waits for the plate to arrive.
    Step* open() {
        ScreenManager::onToast_Level4();
        Step* step = nullptr;
        waitUntil([&] { return (step = running<Step>()) != nullptr; }, 2);
        if (step) waitUntil([step] { return step->acceptsTouches(); }, 3);
        return step;
    }
    // The layout scale S, by the name the checks of this step use.
    float scaleS() const { return scale(); }
    float scaleY() const { return visibleSize.height / 1024; }
    // The design point (x X, y Y) on screen.
    Vec2 atXY(float x, float y) const { return {x * visibleSize.width / 768, y * scaleY()}; }
    static bool near(Vec2 a, Vec2 b, float by = 0.5f) { return std::abs(a.x - b.x) < by && std::abs(a.y - b.y) < by; }
    // The hint hand bobs 10 points up and down about its place.
    static bool bobsAt(Vec2 fingertip, Vec2 at) {
        return std::abs(fingertip.x - at.x) < 0.5f && std::abs(fingertip.y - at.y) <= 10.5f;
    }
    // Where the fingertip of a hand turned upside down at (x, y) points.
    Vec2 downFrom(Vec2 hand) const { return hand + Vec2{30 * scaleS(), -60 * scaleS()}; }
    // Lets the player play until `done` holds.
    void playUntil(const std::function<bool()>& done) {
        testing_support::Player player(*this);
        ASSERT_TRUE(player.playUntil(done, 60));
    }
    // Carries plate slice `index` to the toaster; the slice counts during the moves, before the finger lifts.
    void carryIn(Step& step, int index) {
        const Vec2 from = testing_support::grip(step, index);
        const Vec2 to = step.worldBox(Prop::DropZone).centre();
        press(from);
        ASSERT_EQ(step.held(), Step::kHoldsSlice);
        ASSERT_EQ(step.heldSliceIndex(), index);
        for (int i = 1; i <= 12 && step.held() == Step::kHoldsSlice; ++i) moveFinger(from + (to - from) * (i / 12.0f));
        ASSERT_EQ(step.held(), Step::kHoldsNothing);
        release(to);
    }
    // The points where the slot order shows: the front slot's far half, the front of the body and the part of the
    // front slice that peeps out of its slot.
    Vec2 frontSlot() const { return atXS(378, 376); }
    Vec2 frontOfBody() const { return atXS(378, 300); }
    Vec2 peepingSlice() const { return atXS(378, 415); }
};

class ToastLevel4ScreenTest : public ToastLevel4Test, public testing::WithParamInterface<engine::Size> {
protected:
    ToastLevel4ScreenTest() { visibleSize = GetParam(); }
};

TEST_P(ToastLevel4ScreenTest, PlayerToastsTwoSlicesByTouchesAloneAndNextOpensTheCreamStep) {
    Step* step = open();
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(java->count("showAd"), 1);
    EXPECT_EQ(java->count("loadChartboost"), 1);
    EXPECT_FALSE(AdManage);
    EXPECT_TRUE(near(step->worldBox(Prop::Plate).centre(), atXS(580, 740)));
    EXPECT_EQ(played("whoo_came.mp3"), 1);

    // A picture of every sub-step, the toasting at several moments; the slot order is read off the screen.
    keepScreenshot("1_plate_arrived");
    std::set<std::string> taken;
    auto once = [&](const std::string& name, bool when) {
        if (!when || !taken.insert(name).second) return false;
        keepScreenshot(name);
        return true;
    };
    int lastCount = -1, framesHeld = 0, framesSinceDrop = 0, framesToasting = 0;
    Color slotAfterFirst{}, bodyAfterFirst{}, slotAfterBoth{}, bodyAfterBoth{}, sliceAfterBoth{};
    testing_support::Player player(*this);
    player.afterMove = [&](engine::Node&) {
        const int in = step->slicesIn();
        if (in != lastCount) framesSinceDrop = 0;
        lastCount = in;
        ++framesSinceDrop;
        framesHeld = step->held() == Step::kHoldsNothing ? 0 : framesHeld + 1;
        if (step->state() == Step::kToasting) ++framesToasting;
        const bool still = step->acceptsTouches() && step->held() == Step::kHoldsNothing;
        once("2_first_slice_carried", in == 0 && framesHeld == 3);
        once("3_first_slice_jumping", in == 1 && framesSinceDrop == 25);
        if (once("4_first_slice_in", in == 1 && still)) {
            slotAfterFirst = colourAt(frontSlot());
            bodyAfterFirst = colourAt(frontOfBody());
        }
        once("5_second_slice_carried", in == 1 && framesHeld == 3);
        once("6_second_slice_jumping", in == 2 && framesSinceDrop == 25);
        if (once("7_both_in_lever_next", step->state() == Step::kLeverToSlide && still)) {
            slotAfterBoth = colourAt(frontSlot());
            bodyAfterBoth = colourAt(frontOfBody());
            sliceAfterBoth = colourAt(peepingSlice());
        }
        once("8_lever_sliding", step->held() == Step::kHoldsLever && framesHeld == 4);
        for (int tenths : {5, 25, 45, 67, 78, 85, 97})
            once("9_toasting_" + std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + "s",
                 framesToasting == tenths * 6);
    };
    ASSERT_TRUE(player.playUntil([&] { return step->nextReady(); }, 40));
    keepScreenshot("10_next");

    EXPECT_EQ(step->state(), Step::kToasting);
    EXPECT_EQ(step->slicesIn(), 2);
    for (int i = 0; i < Step::kSlices; ++i) EXPECT_EQ(step->plateSliceTag(i), Step::kInToaster);
    EXPECT_EQ(step->opacityOf(Prop::PlainSlice0), 0);
    EXPECT_EQ(step->opacityOf(Prop::PlainSlice1), 0);
    EXPECT_EQ(step->opacityOf(Prop::ToastedSlice0), 255);
    EXPECT_EQ(step->opacityOf(Prop::ToastedSlice1), 255);
    EXPECT_GT(step->worldBox(Prop::Plate).minX(), visibleSize.width);
    EXPECT_FLOAT_EQ(step->timerPercent(), 100);

    // Each slice went down into its slot: the first hid behind the front and the front slot, the second stands
    // in the front slot and peeps out pale; at the end the same place shows golden toast.
    EXPECT_TRUE(shows(slotAfterFirst, slotDark, "the empty front slot"));
    EXPECT_TRUE(shows(bodyAfterFirst, toasterPink, "the toaster's front"));
    EXPECT_TRUE(shows(slotAfterBoth, paleBread, "the front slice in its slot"));
    EXPECT_TRUE(shows(bodyAfterBoth, toasterPink, "the toaster's front"));
    EXPECT_TRUE(shows(sliceAfterBoth, paleBread, "the pale slice peeping out"));
    EXPECT_TRUE(shows(colourAt(peepingSlice()), goldenToast, "golden toast peeping out"));
    EXPECT_TRUE(shows(colourAt(frontOfBody()), toasterPink, "the toaster's front"));

    tap(step->nextButtonCentre());
    HotChocolate_2* next = nullptr;
    EXPECT_TRUE(waitUntil([&] { return (next = running<HotChocolate_2>()) != nullptr; }, 3));
    EXPECT_EQ(FoodIndex, kToast);
}

// On a tall screen "1500 high by the smaller scale" lies inside the screen; the timer parks 1500 high by the
// screen's own height instead, which is where it always was on a 3:4 screen.
TEST_P(ToastLevel4ScreenTest, TheParkedTimerIsOutOfSightBeforeAndAfterTheToasting) {
    Step* step = open();
    ASSERT_NE(step, nullptr);
    EXPECT_TRUE(near(step->placeOf(Prop::Timer), atXY(384, 1500)));
    EXPECT_GT(step->worldBox(Prop::Timer).minY(), visibleSize.height);

    playUntil([&] { return step->state() == Step::kToasting; });
    ASSERT_TRUE(waitUntil([&] { return near(step->placeOf(Prop::Timer), atXY(384, 920)); }, 1.1f));
    EXPECT_GT(step->worldBox(Prop::Timer).minY(), step->worldBox(Prop::ToasterFront).maxY());
    EXPECT_LT(step->worldBox(Prop::Timer).maxY(), visibleSize.height);
    ASSERT_TRUE(waitUntil([&] { return step->nextReady(); }, 10));
    EXPECT_TRUE(near(step->placeOf(Prop::Timer), atXY(384, 1500)));
    EXPECT_GT(step->worldBox(Prop::Timer).minY(), visibleSize.height);
}

INSTANTIATE_TEST_SUITE_P(Screens, ToastLevel4ScreenTest,
                         testing::Values(engine::Size{768, 1024}, engine::Size{1080, 2340}),
                         [](const testing::TestParamInfo<engine::Size>& size) {
                             return std::to_string(static_cast<int>(size.param.width)) + "x" +
                                    std::to_string(static_cast<int>(size.param.height));
                         });

TEST_F(ToastLevel4Test, EitherSliceMayGoFirstAndTheFirstAlwaysFillsTheBackSlot) {
    for (const int first : {1, 0}) {
        SCOPED_TRACE(testing::Message() << "slice " << first << " first");
        Step* step = open();
        ASSERT_NE(step, nullptr);
        const Vec2 plate = step->placeOf(Prop::Plate);
        EXPECT_TRUE(bobsAt(step->hintFingertip(), downFrom(atXS(580, 900) - Vec2{40 * scaleS(), 0})));

        carryIn(*step, first);
        EXPECT_EQ(step->slicesIn(), 1);
        EXPECT_EQ(step->plateSliceTag(first), Step::kInToaster);
        EXPECT_FALSE(step->shows(first == 0 ? Prop::PlateSlice0 : Prop::PlateSlice1));
        EXPECT_TRUE(step->shows(Prop::PlainSlice0));
        EXPECT_FALSE(step->shows(Prop::PlainSlice1));
        EXPECT_FALSE(step->acceptsTouches());
        EXPECT_EQ(played("tool_back_to_place.mp3"), 0);
        ASSERT_TRUE(waitUntil([&] { return step->acceptsTouches(); }, 1.1f));
        EXPECT_TRUE(near(step->placeOf(Prop::PlainSlice0), atXS(378, 385)));
        EXPECT_TRUE(bobsAt(step->hintFingertip(), downFrom(plate + Vec2{-40 * scaleS(), 160 * scaleS()})));
        EXPECT_EQ(step->state(), Step::kSlicesToPutIn);

        carryIn(*step, 1 - first);
        EXPECT_EQ(step->state(), Step::kLeverToSlide);
        EXPECT_TRUE(step->shows(Prop::PlainSlice1));
        ASSERT_TRUE(waitUntil([&] { return step->acceptsTouches(); }, 1.1f));
        EXPECT_TRUE(near(step->placeOf(Prop::PlainSlice1), atXS(378, 350)));
        EXPECT_TRUE(near(step->placeOf(Prop::Plate), atXS(1500, 740)));
        EXPECT_TRUE(bobsAt(step->hintFingertip(), atXS(390, 215) + Vec2{-30 * scaleS(), 60 * scaleS()}));
    }
}

TEST_F(ToastLevel4Test, AFailedDropGoesBackToThePlateInAQuarterSecondAndCanBeTriedAgain) {
    Step* step = open();
    ASSERT_NE(step, nullptr);
    // Before both slices are in, the slider does not move.
    const Vec2 lever = step->worldBox(Prop::Lever).centre();
    press(lever);
    moveFinger(lever + Vec2{60 * scaleS(), 0});
    EXPECT_EQ(step->held(), Step::kHoldsNothing);
    EXPECT_FLOAT_EQ(step->placeOf(Prop::Lever).x, Step::kLeverRestX);
    release(lever + Vec2{60 * scaleS(), 0});

    const Vec2 home = step->placeOf(Prop::PlateSlice1);
    const int backBefore = played("tool_back_to_place.mp3");
    const int stopsBefore = stopsOfAllEffects();
    press(testing_support::grip(*step, 1));
    ASSERT_EQ(step->held(), Step::kHoldsSlice);
    EXPECT_EQ(played("tool_pick_up.mp3"), 1);
    const Vec2 toaster = step->worldBox(Prop::ToasterFront).centre();
    EXPECT_TRUE(bobsAt(step->hintFingertip(), downFrom(toaster + Vec2{-40 * scaleS(), 190 * scaleS()})));
    // Let go over the table to the right of the toaster.
    const Vec2 away = atXS(650, 640);
    moveFinger(away);
    EXPECT_TRUE(near(step->worldBox(Prop::PlateSlice1).centre(), away));
    release(away);
    EXPECT_EQ(step->held(), Step::kHoldsNothing);
    EXPECT_EQ(played("tool_back_to_place.mp3"), backBefore + 1);
    EXPECT_EQ(stopsOfAllEffects(), stopsBefore + 1);
    EXPECT_FALSE(step->hintShown());
    EXPECT_FALSE(step->acceptsTouches());
    advance(0.2f);
    EXPECT_FALSE(step->acceptsTouches());
    advance(0.07f);
    EXPECT_TRUE(step->acceptsTouches());
    EXPECT_TRUE(near(step->placeOf(Prop::PlateSlice1), home));
    EXPECT_EQ(step->plateSliceTag(1), 1);
    EXPECT_TRUE(step->hintShown());
    EXPECT_EQ(step->slicesIn(), 0);

    // The same slice can be carried in at once.
    carryIn(*step, 1);
    EXPECT_EQ(step->slicesIn(), 1);
    EXPECT_EQ(step->plateSliceTag(1), Step::kInToaster);
    EXPECT_EQ(played("tool_back_to_place.mp3"), backBefore + 1);
}

TEST_F(ToastLevel4Test, TheSliderMovesOnlyAlongItsTravelAndStaysWhereItIsLeft) {
    Step* step = open();
    ASSERT_NE(step, nullptr);
    playUntil([&] { return step->state() == Step::kLeverToSlide && step->acceptsTouches(); });

    auto front = [&](float x, float y = Step::kLeverY) { return step->fromFront({x, y}); };
    press(step->worldBox(Prop::Lever).centre());
    ASSERT_EQ(step->held(), Step::kHoldsLever);
    EXPECT_FALSE(step->hintShown());
    struct Move {
        Vec2 finger;  // in the toaster front's own picture
        float leverX;
    };
    const Move moves[] = {
        {{170, Step::kLeverY}, 170},       // sideways with the finger
        {{100, Step::kLeverY}, 170},       // beyond the near end of the travel: stays
        {{180, Step::kLeverY + 40}, 180},  // the finger's height does not matter
        {{185, Step::kLeverY - 30}, 185},
    };
    for (const Move& m : moves) {
        moveFinger(front(m.finger.x, m.finger.y));
        EXPECT_FLOAT_EQ(step->placeOf(Prop::Lever).x, m.leverX);
        EXPECT_FLOAT_EQ(step->placeOf(Prop::Lever).y, Step::kLeverY);
    }
    // Let go short of the stop: it stays, and nothing else happens.
    release(front(185));
    EXPECT_EQ(step->held(), Step::kHoldsNothing);
    EXPECT_FLOAT_EQ(step->placeOf(Prop::Lever).x, 185);
    EXPECT_EQ(step->state(), Step::kLeverToSlide);
    EXPECT_TRUE(step->acceptsTouches());
    EXPECT_FALSE(step->hintShown());
    EXPECT_EQ(played("tool_back_to_place.mp3"), 0);

    // Taken again, it meets its stop a little further on, while the finger is still down.
    press(step->worldBox(Prop::Lever).centre());
    ASSERT_EQ(step->held(), Step::kHoldsLever);
    moveFinger(front(190));
    EXPECT_EQ(step->state(), Step::kLeverToSlide);
    moveFinger(front(200));
    EXPECT_EQ(step->state(), Step::kToasting);
    EXPECT_EQ(step->held(), Step::kHoldsNothing);
    EXPECT_FALSE(step->acceptsTouches());
    release(front(200));
}

TEST_F(ToastLevel4Test, TheToastingKeepsItsTimetable) {
    Step* step = open();
    ASSERT_NE(step, nullptr);
    playUntil([&] { return step->state() == Step::kToasting; });
    // The toasting began during the player's last move, a frame ago; the finger stays down, unheard.
    float t = 1.0f / 60;
    EXPECT_EQ(played("oven1.mp3"), 1);
    EXPECT_EQ(step->steamSources(), 2);

    struct Check {
        float at;
        const char* what;
        std::function<bool()> holds;
    };
    auto timerAt = [&](float y) { return near(step->placeOf(Prop::Timer), atXY(384, y)); };
    auto toastedAt = [&](Prop p, float y) { return near(step->placeOf(p), atXS(378, y)); };
    const Check checks[] = {
        {0.95f, "the timer still on its way", [&] { return !timerAt(920) && step->timerPercent() == 0; }},
        {1.05f, "the timer in place and filling", [&] { return timerAt(920) && step->timerPercent() > 0; }},
        {4.45f, "the toast still coming", [&] { return step->opacityOf(Prop::ToastedSlice1) < 255; }},
        {4.55f, "the toast fully shown",
         [&] { return step->opacityOf(Prop::ToastedSlice0) == 255 && step->opacityOf(Prop::ToastedSlice1) == 255; }},
        {5.95f, "the pale slices still fading", [&] { return step->opacityOf(Prop::PlainSlice0) > 0; }},
        {6.05f, "the pale slices gone",
         [&] { return step->opacityOf(Prop::PlainSlice0) == 0 && step->opacityOf(Prop::PlainSlice1) == 0; }},
        {7.25f, "still toasting",
         [&] {
             return step->steamSources() == 2 && played("oven_ready.mp3") == 0 &&
                    step->placeOf(Prop::Lever).x > Step::kLeverRestX;
         }},
        {7.35f, "the ding, no steam, the slider back",
         [&] {
             return step->steamSources() == 0 && played("oven_ready.mp3") == 1 &&
                    near(step->placeOf(Prop::Lever), {Step::kLeverRestX, Step::kLeverY});
         }},
        {7.75f, "the toast not yet popping",
         [&] { return toastedAt(Prop::ToastedSlice0, 385) && toastedAt(Prop::ToastedSlice1, 320); }},
        {7.95f, "the bar nearly full", [&] { return step->timerPercent() < 100; }},
        {8.05f, "the bar full", [&] { return step->timerPercent() == 100; }},
        {8.25f, "the toast in the air", [&] { return step->placeOf(Prop::ToastedSlice1).y > atXS(0, 350).y; }},
        {8.45f, "the timer still shown", [&] { return timerAt(920); }},
        {8.85f, "the toast landed",
         [&] { return toastedAt(Prop::ToastedSlice0, 380) && toastedAt(Prop::ToastedSlice1, 335); }},
        {9.05f, "the timer parked again", [&] { return timerAt(1500); }},
        {10.75f, "no Next yet", [&] { return !step->nextReady(); }},
        {10.85f, "Next", [&] { return step->nextReady(); }},
    };
    // Neither touches nor the menu answer until Next shows, 10.8 s after the stop.
    bool offThroughout = true;
    for (const Check& c : checks) {
        while (t < c.at - 0.001f) {
            if (t < 10.75f) offThroughout = offThroughout && !step->acceptsTouches() && !step->menuAnswers();
            runFrames(1);
            t += 1.0f / 60;
        }
        EXPECT_TRUE(c.holds()) << "at " << c.at << " s: " << c.what;
    }
    EXPECT_TRUE(offThroughout);
    EXPECT_TRUE(step->acceptsTouches());
    EXPECT_EQ(played("particle.mp3"), 2);
}

}  // namespace
