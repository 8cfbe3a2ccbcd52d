#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>
#include <vector>

#include "app/game_state.h"
#include "app/screen_manager.h"
#include "engine/audio/recording_audio.h"
#include "engine/core/director.h"
#include "engine/core/scene.h"
#include "engine/render/sprite.h"
#include "engine/widgets/button.h"
#include "levels/toast/toast_level7.h"
#include "levels/toast/toast_level8.h"
#include "support/game/flavour_colours.h"
#include "support/game/game_fixture.h"
#include "support/game/player.h"
#include "support/game/recorded_sound.h"
#include "support/game/toast_level7_player.h"
#include "support/game/twin_steps.h"

using namespace gleamplate;
using engine::Rect;
using engine::Vec2;

namespace {

using Step = Toast_Level7;

constexpr int kBowls = 6;

using testing_support::nearestFlavour;

using testing_support::played;
using testing_support::sound;

// How many lock badges of a rewarded video stand anywhere below `node`.
int lockBadges(const engine::Node& node) {
    const auto* picture = dynamic_cast<const engine::Sprite*>(&node);
    if (const auto* button = dynamic_cast<const engine::Button*>(&node)) picture = button->shownPicture();
    int n = picture && testing_support::shows(*picture, "video_btn.png") ? 1 : 0;
    for (const auto& child : node.children()) n += lockBadges(*child);
    return n;
}

class ToastLevel7Test : public testing_support::FlavouringTest<Step> {
protected:
    ToastLevel7Test() : FlavouringTest(&testing_support::teachToastLevel7Player, &ScreenManager::onToast_Level7) {}

    // The design point (x X, y S) on screen.
    Vec2 xs(float x, float y) const { return {x * visibleSize.width / 768, y * scale()}; }
    // The mean colour on screen between two points of bowl `i`'s picture, so that a glint or a bubble of the
    // glossy mix does not decide it.
    engine::Color meanColourIn(const Step& step, int i, Vec2 low, Vec2 high) {
        int w = 0, h = 0;
        const auto rgba = screenshot(w, h);
        const float s = static_cast<float>(w) / visibleSize.width;
        const Vec2 a = inBowl(step, i, low) * s;
        const Vec2 b = inBowl(step, i, high) * s;
        int sum[3] = {0, 0, 0};
        int n = 0;
        for (int y = static_cast<int>(a.y); y <= static_cast<int>(b.y); ++y)
            for (int x = static_cast<int>(a.x); x <= static_cast<int>(b.x); ++x) {
                const engine::Color c = pixel(rgba, w, x, h - 1 - y);
                sum[0] += c.r;
                sum[1] += c.g;
                sum[2] += c.b;
                ++n;
            }
        if (n == 0) return {};
        return {static_cast<std::uint8_t>(sum[0] / n), static_cast<std::uint8_t>(sum[1] / n),
                static_cast<std::uint8_t>(sum[2] / n), 255};
    }
    // Takes up the spoon and stirs over the bowl, a move a frame, until the mix is done. Returns the frames (counted
    // from the first move) at which its stage went up; the finger stays down.
    std::vector<int> stirToTheEnd(const Step& step) {
        press(step.spoonBox().centre());
        const Vec2 z = step.zoneBox().centre();
        const Vec2 a{z.x + 20 * scale(), z.y + 5 * scale()};
        const Vec2 b{a.x + 6, a.y};
        std::vector<int> stageFrames;
        const int bowl = step.currentBowl();
        for (int frame = 0; frame < 600 && step.mixStage(bowl) < Step::kLastStage; ++frame) {
            const int before = step.mixStage(bowl);
            moveFinger(frame % 2 ? a : b);
            if (step.mixStage(bowl) != before) stageFrames.push_back(frame);
        }
        lastStir_ = b;
        return stageFrames;
    }

    Vec2 lastStir_;
};

class ToastLevel7PlayTest : public ToastLevel7Test, public testing::WithParamInterface<engine::Size> {
protected:
    ToastLevel7PlayTest() { visibleSize = GetParam(); }
};

TEST_P(ToastLevel7PlayTest, PlayerFlavoursSixBowlsByTouchesAlone) {
    Step* step = open();
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(java->count("showAd"), 1);
    EXPECT_EQ(java->count("loadChartboost"), 1);
    EXPECT_EQ(AdManage, false);
    keepScreenshot("01_list_in");

    // Screenshots of every sub-step of the first bowl, of each later bowl's arrival and of the end; and the colour
    // of each done bowl once the spoon has left it, just before the bowl leaves too.
    std::set<std::string> taken;
    int framesSincePour = -1;
    int framesHeld = 0;
    int doneBowls = 0;
    int framesSinceDone = 0;
    std::array<int, kBowls> mixColour{};
    auto once = [&](const std::string& name, bool when) {
        if (when && taken.insert(name).second) keepScreenshot(name);
    };
    testing_support::Player player(*this);
    player.afterMove = [&](engine::Node&) {
        const int bowl = step->currentBowl();
        const bool first = bowl == 0;
        once("02_flavour_chosen", first && step->pourBottleWaiting());
        if (first && step->toolHeld() == Step::kBottleHeld) ++framesHeld;
        once("03_bottle_dragged", first && framesHeld == 4);
        if (first && step->flavourChosen() && !step->takesTouches() && !step->spoonShown()) ++framesSincePour;
        once("04_mid_pour", first && framesSincePour == 150);
        once("05_spoon_in", first && step->spoonShown() && step->takesTouches() && step->toolHeld() < 0);
        once("06_mid_stir_turning", first && step->mixOpacity(0) >= 120);
        once("07_mid_stir_stage2", first && step->mixStage(0) == 2);
        if (bowl < kBowls && step->mixStage(bowl) == Step::kLastStage)
            once("08_bowl" + std::to_string(bowl + 1) + "_stirred", true);
        framesSinceDone = bowl == doneBowls ? framesSinceDone + 1 : 0;
        doneBowls = bowl;
        if (bowl > 0 && framesSinceDone == 54) {
            once("08_bowl" + std::to_string(bowl) + "_spoon_gone", true);
            mixColour[static_cast<std::size_t>(bowl - 1)] =
                nearestFlavour(meanColourIn(*step, bowl - 1, {80, 115}, {140, 140}));
        }
        if (bowl > 0 && bowl < kBowls && step->takesTouches() && !step->flavourChosen())
            once("09_bowl" + std::to_string(bowl + 1) + "_in", true);
        once("10_last_bowl_leaving",
             bowl == kBowls && step->bowlBox(kBowls - 1).minX() < visibleSize.width && !step->spoonShown());
    };
    ASSERT_TRUE(player.playUntil([&] { return step->nextShown() && step->takesTouches(); }, 240));
    keepScreenshot("11_next");

    // The player takes the bottles from the left, each once; every bowl got its own flavour.
    EXPECT_EQ(T_Top_Flavour, (std::array<int, 6>{1, 2, 3, 4, 5, 6}));
    for (int i = 0; i < kBowls; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(step->isMarked(i));
        EXPECT_EQ(step->mixStage(i), Step::kLastStage);
        EXPECT_EQ(mixColour[static_cast<std::size_t>(i)], i + 1);
        // No line-up: every bowl has gone off to the right.
        EXPECT_NEAR(step->bowlBox(i).centre().x, xs(1200, 335).x, 1);
        EXPECT_NEAR(step->bowlBox(i).centre().y, xs(1200, 335).y, 1);
    }
    EXPECT_FALSE(step->spoonShown());
    EXPECT_GT(played("yogurt.mp3"), 0);
    EXPECT_EQ(played("mixingSpoon.mp3"), 0);
    EXPECT_EQ(played("whoo_came.mp3"), 1 + 2 * (kBowls - 1));  // the first bowl in, then one out and one in
    EXPECT_EQ(played("particle.mp3"), kBowls + 2);             // one success per bowl, then ribbons and firework
    EXPECT_EQ(played("tool_back_to_place.mp3"), kBowls);       // the spoon let go once each bowl is done
    const Vec2 next = step->nextBox().centre();
    EXPECT_NEAR(next.x, 700 * visibleSize.width / 768, 1);
    EXPECT_NEAR(next.y, 950 * visibleSize.height / 1024 - 110 * scale(), 1);
}

INSTANTIATE_TEST_SUITE_P(Screens, ToastLevel7PlayTest,
                         testing::Values(engine::Size{768, 1024}, engine::Size{1080, 2340}),
                         [](const testing::TestParamInfo<engine::Size>& size) {
                             return std::to_string(static_cast<int>(size.param.width)) + "x" +
                                    std::to_string(static_cast<int>(size.param.height));
                         });

TEST_F(ToastLevel7Test, TheListHoldsAllSixFlavoursInOrderNoneLockedWhateverTheDrinksColour) {
    for (int colour = 1; colour <= 6; ++colour) {
        SCOPED_TRACE(colour);
        HC_Liquid_Color = colour;
        engine::Director::instance().runScene(Step::createScene());
        Step* step = running();
        ASSERT_NE(step, nullptr);
        ASSERT_EQ(step->listSize(), kBowls);
        EXPECT_EQ(step->bowlCount(), kBowls);
        for (int p = 0; p < kBowls; ++p) EXPECT_EQ(step->flavourAt(p), p + 1);
        EXPECT_EQ(lockBadges(*step), 0);
    }
}

TEST_F(ToastLevel7Test, TheFirstBowlComesInWithAWhooshAndAUsedBottleCannotBeChosenAgain) {
    Step* step = open();
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(played("whoo_came.mp3"), 1);
    tapBottle(*step, 0);
    ASSERT_TRUE(step->flavourChosen());
    EXPECT_EQ(T_Top_Flavour[0], 1);  // kept at the tap, before anything is poured
    EXPECT_TRUE(step->isMarked(0));

    testing_support::Player player(*this);
    ASSERT_TRUE(
        player.playUntil([&] { return step->currentBowl() == 1 && step->takesTouches() && step->listAtRest(); }, 40));
    sound().clearEvents();
    tapBottle(*step, 0);
    EXPECT_EQ(played("button.mp3"), 0);
    EXPECT_FALSE(step->flavourChosen());
    EXPECT_EQ(T_Top_Flavour[1], 1);  // as it started

    tapBottle(*step, 2);
    EXPECT_EQ(played("button.mp3"), 1);
    EXPECT_TRUE(step->flavourChosen());
    EXPECT_EQ(T_Top_Flavour[1], 3);
    EXPECT_TRUE(step->isMarked(0));
    EXPECT_FALSE(step->isMarked(1));
    EXPECT_TRUE(step->isMarked(2));
    // The used bottles stay out of use through the pour, when the step's touches go off and on again.
    pour(*step);
    tapBottle(*step, 0);
    tapBottle(*step, 2);
    EXPECT_EQ(played("button.mp3"), 1);
}

TEST_F(ToastLevel7Test, ADroppedBottleOrSpoonGoesBackAndTheBowlCanStillBeFinished) {
    Step* step = open();
    ASSERT_NE(step, nullptr);
    tapBottle(*step, 0);
    ASSERT_TRUE(step->pourBottleWaiting());
    const Vec2 bottleHome = step->pourBottleBox().centre();
    const Vec2 corner{visibleSize.width - 20, visibleSize.height - 20};
    drag(bottleHome, corner, 8);
    EXPECT_EQ(played("tool_back_to_place.mp3"), 1);
    EXPECT_FALSE(step->takesTouches());
    // The bottle takes 0.7 s to go back, and touches come on when it is there.
    advance(0.65f);
    EXPECT_FALSE(step->takesTouches());
    advance(0.1f);
    EXPECT_TRUE(step->takesTouches());
    EXPECT_NEAR(step->pourBottleBox().centre().x, bottleHome.x, 0.5f);
    EXPECT_NEAR(step->pourBottleBox().centre().y, bottleHome.y, 0.5f);
    EXPECT_TRUE(step->pourBottleWaiting());
    EXPECT_EQ(T_Top_Flavour[0], 1);

    pour(*step);
    const Vec2 spoonHome = step->spoonBox().centre();
    drag(spoonHome, step->listFrame().centre(), 8);
    EXPECT_EQ(played("tool_back_to_place.mp3"), 2);
    ASSERT_TRUE(waitUntil([&] { return step->takesTouches() && !step->spoonMoving(); }, 2));
    EXPECT_NEAR(step->spoonBox().centre().x, spoonHome.x, 0.5f);
    EXPECT_NEAR(step->spoonBox().centre().y, spoonHome.y, 0.5f);
    EXPECT_EQ(step->mixStage(0), 0);
    EXPECT_EQ(step->creamOpacity(0), 255);

    testing_support::Player player(*this);
    ASSERT_TRUE(player.playUntil([&] { return step->currentBowl() == 1; }, 40));
    EXPECT_EQ(T_Top_Flavour[0], 1);
}

TEST_F(ToastLevel7Test, StirringHumsWithYogurtAndItsStagesComeAtMostEveryTenthOfASecond) {
    Step* step = open();
    ASSERT_NE(step, nullptr);
    tapBottle(*step, 3);
    pour(*step);
    const std::vector<int> stages = stirToTheEnd(*step);
    ASSERT_EQ(stages.size(), 4u);
    // The moves of one frame each come faster than the stages may, so the gaps show the throttle: six frames of
    // 1/60 s, not the nine of the hot chocolate.
    for (std::size_t i = 1; i < stages.size(); ++i) {
        EXPECT_GE(stages[i] - stages[i - 1], 6);
        EXPECT_LT(stages[i] - stages[i - 1], 9);
    }
    EXPECT_GT(played("yogurt.mp3"), 1);
    EXPECT_EQ(played("mixingSpoon.mp3"), 0);
    EXPECT_EQ(played("particle.mp3"), 1);
    release(lastStir_);
    EXPECT_EQ(step->currentBowl(), 1);
}

TEST_F(ToastLevel7Test, AfterTheSixthBowlItLeavesTooAndNextShowsThreeAndAHalfSecondsLater) {
    Step* step = open();
    ASSERT_NE(step, nullptr);
    testing_support::Player player(*this);
    ASSERT_TRUE(player.playUntil(
        [&] {
            return step->currentBowl() == kBowls - 1 && step->spoonShown() && step->takesTouches() &&
                   !step->spoonMoving() && step->toolHeld() == Step::kNothingHeld;
        },
        200));
    ASSERT_EQ(stirToTheEnd(*step).size(), 4u);
    release(lastStir_);
    EXPECT_EQ(step->currentBowl(), kBowls);
    EXPECT_FALSE(step->takesTouches());
    advance(3.4f);
    EXPECT_FALSE(step->nextShown());
    EXPECT_FALSE(step->takesTouches());
    advance(0.15f);
    EXPECT_TRUE(step->nextShown());
    EXPECT_TRUE(step->takesTouches());
    for (int i = 0; i < kBowls; ++i) EXPECT_GT(step->bowlBox(i).minX(), visibleSize.width) << i;
    EXPECT_FALSE(step->spoonShown());
    EXPECT_EQ(T_Top_Flavour, (std::array<int, 6>{1, 2, 3, 4, 5, 6}));

    // Next switches the step's touches off and leads on to spreading the cream.
    sound().clearEvents();
    tap(step->nextBox().centre());
    EXPECT_EQ(played("button.mp3"), 1);
    EXPECT_FALSE(step->takesTouches());
    EXPECT_TRUE(waitUntil([] { return running<Toast_Level8>() != nullptr; }, 2));
    EXPECT_EQ(indexScene, 1);
}

}  // namespace
