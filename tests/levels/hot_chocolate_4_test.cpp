/*
 * Drives the flavouring step with simulated touches and checks what it shows, plays and stores,
 * from choosing a bottle through pouring and stirring to the next bowl. One fixture opens the step
 * and finds its pop-up, and a class derived from it repeats the full playthrough on two screen
 * sizes. Chosen flavours are read back from the global HC_Top_Flavour, one entry per bowl, and the
 * locks are followed by their item numbers 44 and 45. The tests move time on themselves, so what a
 * check sees depends on the touches, advances and waits that come before it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>
#include <string>
#include <vector>

#include "app/game_state.h"
#include "app/java_callbacks.h"
#include "app/screen_manager.h"
#include "engine/audio/recording_audio.h"
#include "engine/core/director.h"
#include "engine/core/scene.h"
#include "levels/hot_chocolate/hot_chocolate_4.h"
#include "popups/ring_alert_extra.h"
#include "support/game/flavour_colours.h"
#include "support/game/game_fixture.h"
#include "support/game/hot_chocolate_4_player.h"
#include "support/game/player.h"
#include "support/game/recorded_sound.h"
#include "support/game/twin_steps.h"

using namespace gleamplate;
using engine::Rect;
using engine::Vec2;

namespace {

using Step = HotChocolate_4;

using testing_support::nearestFlavour;

using testing_support::played;
using testing_support::sound;

class HotChocolate4Test : public testing_support::FlavouringTest<Step> {
protected:
    // Hands the base fixture the function that teaches the automatic player this step, and the
    // screen manager call that belongs to the step.
    HotChocolate4Test()
        : FlavouringTest(&testing_support::teachHotChocolate4Player, &ScreenManager::onHotChocolate_4) {}

    // Looks through the step's direct children and returns the first offer, or null when none is
    // open. The step keeps ownership, so callers ask again after a wait instead of holding on to
    // the pointer.
    RingAlertExtra* alert(const Step& step) const {
        for (const auto& c : step.children())
            if (auto* a = dynamic_cast<RingAlertExtra*>(c.get())) return a;
        return nullptr;
    }
    // The answers of the video offer, which stands in the middle of the screen.
    Vec2 offerYes() const { return {visibleSize.width / 2 - 95 * scale(), visibleSize.height / 2 - 95 * scale()}; }
    // Mirrors the other answer across the vertical middle line. Both sit 95 * scale() below the
    // centre, because y grows upwards here.
    Vec2 offerNo() const { return {visibleSize.width / 2 + 95 * scale(), visibleSize.height / 2 - 95 * scale()}; }
    // Takes a point in screen coordinates, with y counted from the bottom, and reads the pixel
    // there from a fresh screenshot. Image rows count from the top, hence the flip: at ratio 1 and
    // a height of 1024, y = 100 is row 923.
    engine::Color colourAt(Vec2 at) {
        int w = 0, h = 0;
        const auto rgba = screenshot(w, h);
        // The ratio comes from the widths and serves both axes, so the picture must have the same
        // proportions as the visible area.
        const float s = static_cast<float>(w) / visibleSize.width;
        return pixel(rgba, w, static_cast<int>(at.x * s), h - 1 - static_cast<int>(at.y * s));
    }
    // Chooses the flavour of list place 1 (never locked) and pours it, then waits for the spoon.
    void pourFirstFreeFlavour(Step& step) {
        tapBottle(step, 1);
        pour(step);
    }
};

// Separate from the plain fixture so that the playthrough alone runs once per screen size.
class HotChocolate4PlayTest : public HotChocolate4Test, public testing::WithParamInterface<engine::Size> {
protected:
    // The size is set while the fixture is being built, before the test body opens the step, so
    // the step is laid out for it.
    HotChocolate4PlayTest() { visibleSize = GetParam(); }
};

TEST_P(HotChocolate4PlayTest, PlayerFinishesTheStepByTouchesAlone) {
    Step* step = open();
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(java->count("showAd"), 1);
    EXPECT_EQ(java->count("loadChartboost"), 1);
    keepScreenshot("1_list_in");

    // Screenshots of every sub-step of the first bowl, the later bowls' arrival and the line-up.
    std::set<std::string> taken;
    // Starts at -1 so that the first counted frame is number 0; the picture at 150 is therefore
    // taken on the 151st such frame.
    int framesSincePour = -1;
    int framesHeld = 0;
    int bowlEntries = 1;
    // Takes each named picture at most once. The condition is tested before the name is inserted,
    // so a frame that does not qualify leaves the name free for a later one.
    auto once = [&](const std::string& name, bool when) {
        if (when && taken.insert(name).second) keepScreenshot(name);
    };
    testing_support::Player player(*this);
    // Watches the step while the player works and changes nothing in it. It captures the counters
    // above by reference, so they have to outlive the player's run.
    player.afterMove = [&](engine::Node&) {
        const int bowl = step->currentBowl();
        const bool first = bowl == 0;
        once("2_flavour_chosen", first && step->pourBottleWaiting());
        if (first && step->toolHeld() == Step::kBottleHeld) ++framesHeld;
        once("3_bottle_dragged", first && framesHeld == 4);
        // With a flavour chosen, touches off and no spoon yet, the step is busy with the bottle;
        // these frames time the picture taken in mid-pour.
        if (first && step->flavourChosen() && !step->takesTouches() && !step->spoonShown()) ++framesSincePour;
        once("4_mid_pour", first && framesSincePour == 150);
        once("5_spoon_in", first && step->spoonShown() && step->takesTouches() && step->toolHeld() < 0);
        once("6_mid_stir_turning", first && step->mixOpacity(0) >= 120);
        once("7_mid_stir_stage2", first && step->mixStage(0) == 2);
        once("8_stirred", first && step->mixStage(0) == Step::kLastStage);
        // Bowl indexes 1 and 2 are the later arrivals, and index 3 means that the three bowls are
        // done. Taking the maximum counts an arrival once, however many frames it is seen for.
        if (bowl > 0 && bowl < 3 && step->takesTouches() && !step->flavourChosen()) {
            once("9_bowl" + std::to_string(bowl + 1) + "_in", true);
            bowlEntries = std::max(bowlEntries, bowl + 1);
        }
        once("10_line_up", bowl == 3 && step->bowlBox(0).centre().x < visibleSize.width / 2);
    };
    ASSERT_TRUE(player.playUntil([&] { return step->nextShown(); }, 150));
    keepScreenshot("11_next");
    EXPECT_EQ(bowlEntries, 3);

    // The player takes the free bottles from the left, one per bowl; each bowl keeps what was poured into it.
    const std::array<int, 3> poured{step->flavourAt(1), step->flavourAt(3), step->flavourAt(4)};
    // Places 0 and 2 carry the locks, which leaves 1, 3 and 4 of the five for the three bowls, in
    // that order.
    EXPECT_EQ(HC_Top_Flavour, poured);
    const std::array<Vec2, 3> lined{Vec2{140, 415}, Vec2{384, 285}, Vec2{628, 415}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const Vec2 centre = step->bowlBox(i).centre();
        // x stretches with the screen width while y follows scale(). On the 1080 wide screen the
        // first bowl's 140 becomes 140 * 1080 / 768, about 196.9.
        EXPECT_NEAR(centre.x, lined[static_cast<std::size_t>(i)].x * visibleSize.width / 768, 1);
        EXPECT_NEAR(centre.y, lined[static_cast<std::size_t>(i)].y * scale(), 1);
        EXPECT_EQ(step->mixStage(i), Step::kLastStage);
        // The melted mix of that flavour fills the bowl above its front.
        EXPECT_EQ(nearestFlavour(colourAt(inBowl(*step, i, {110, 150}))), poured[static_cast<std::size_t>(i)]);
    }
    EXPECT_EQ(played("particle.mp3"), 3 + 2);  // one success per bowl, then the ribbons and the firework
}

INSTANTIATE_TEST_SUITE_P(Screens, HotChocolate4PlayTest,
                         testing::Values(engine::Size{768, 1024}, engine::Size{1080, 2340}),
                         [](const testing::TestParamInfo<engine::Size>& size) {
                             // GoogleTest needs a distinct name for each size, made of letters,
                             // digits and underscores; the first one becomes 768x1024.
                             return std::to_string(static_cast<int>(size.param.width)) + "x" +
                                    std::to_string(static_cast<int>(size.param.height));
                         });

TEST_F(HotChocolate4Test, FlavourListLeavesOutTheDrinksCandyColour) {
    for (int colour = 1; colour <= 6; ++colour) {
        SCOPED_TRACE(colour);
        // Set before the scene is created, so that the list built for this scene can take the
        // drink's colour into account.
        HC_Liquid_Color = colour;
        engine::Director::instance().runScene(Step::createScene());
        Step* step = running();
        ASSERT_NE(step, nullptr);
        ASSERT_EQ(step->listSize(), 5);
        // A set drops duplicates, so the comparison below also proves that no flavour is listed
        // twice. For colour 3 the five places must hold exactly 1, 2, 4, 5 and 6.
        std::set<int> listed;
        for (int p = 0; p < 5; ++p) listed.insert(step->flavourAt(p));
        std::set<int> others{1, 2, 3, 4, 5, 6};
        others.erase(colour);
        EXPECT_EQ(listed, others);
        // The locks sit on the first and third bottles, whatever flavours they hold.
        EXPECT_EQ(step->lockedItemAt(0), 44);
        EXPECT_EQ(step->lockedItemAt(2), 45);
        EXPECT_TRUE(step->badgeShown(44));
        EXPECT_TRUE(step->badgeShown(45));
    }
}

TEST_F(HotChocolate4Test, ADroppedBottleGoesBackWithItsFlavourAndCanBePouredAgain) {
    Step* step = open();
    ASSERT_NE(step, nullptr);
    tapBottle(*step, 1);
    ASSERT_TRUE(step->pourBottleWaiting());
    // The flavour is kept at the tap, before anything is poured.
    EXPECT_EQ(HC_Top_Flavour[0], step->flavourAt(1));
    EXPECT_TRUE(step->isMarked(1));

    // Remembered before the drag, as the place the bottle has to come back to.
    const Vec2 home = step->pourBottleBox().centre();
    press(home);
    moveFinger({home.x, home.y + 200 * scale()});
    moveFinger({visibleSize.width - 20, visibleSize.height - 20});
    release({visibleSize.width - 20, visibleSize.height - 20});
    EXPECT_EQ(played("tool_back_to_place.mp3"), 1);
    EXPECT_FALSE(step->takesTouches());
    // The bottle takes 0.7 s to go back, and touches come on when it is there.
    advance(0.65f);
    EXPECT_FALSE(step->takesTouches());
    advance(0.1f);
    EXPECT_TRUE(step->takesTouches());
    EXPECT_NEAR(step->pourBottleBox().centre().x, home.x, 0.5f);
    EXPECT_NEAR(step->pourBottleBox().centre().y, home.y, 0.5f);
    EXPECT_EQ(HC_Top_Flavour[0], step->flavourAt(1));

    testing_support::Player player(*this);
    // The player carries on from the bottle already waiting. Reaching bowl 1 shows that the failed
    // drop did not block the pour, and entry 0 must still hold the first choice.
    ASSERT_TRUE(player.playUntil([&] { return step->currentBowl() == 1; }, 40));
    EXPECT_EQ(HC_Top_Flavour[0], step->flavourAt(1));
}

TEST_F(HotChocolate4Test, ASpoonLetGoBeforeStirringCanAlwaysBeTakenAgain) {
    Step* step = open();
    ASSERT_NE(step, nullptr);
    pourFirstFreeFlavour(*step);
    const Vec2 home = step->spoonBox().centre();
    const Rect list = step->listFrame();

    struct Case {
        const char* where;
        Vec2 at;
    };
    // Each place lies over something else or at the screen's edge, where a spoon left lying could
    // be hard to take up again.
    const Case cases[] = {
        {"over the flavour list", list.centre()},
        {"over the menu button", {68 * visibleSize.width / 768, 950 * visibleSize.height / 1024}},
        {"in the top right corner", {visibleSize.width - 5, visibleSize.height - 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        press(step->spoonBox().centre());
        ASSERT_EQ(step->toolHeld(), Step::kSpoonHeld);
        moveFinger(c.at);
        release(c.at);
        // Waits for both conditions, since the position checks below need a spoon that has come to
        // rest.
        ASSERT_TRUE(waitUntil([&] { return step->takesTouches() && !step->spoonMoving(); }, 2));
        EXPECT_NEAR(step->spoonBox().centre().x, home.x, 0.5f);
        EXPECT_NEAR(step->spoonBox().centre().y, home.y, 0.5f);
        // Pressed where it lies, it is in the hand again, and the list under it was never touched.
        press(step->spoonBox().centre());
        EXPECT_EQ(step->toolHeld(), Step::kSpoonHeld);
        release(step->spoonBox().centre());
        ASSERT_TRUE(waitUntil([&] { return step->takesTouches() && !step->spoonMoving(); }, 2));
    }
    EXPECT_EQ(step->mixStage(0), 0);
    EXPECT_EQ(step->creamOpacity(0), 255);
    EXPECT_FALSE(step->isMarked(0));

    // Once stirring has begun, a spoon let go stays over the bowl and is taken up again where it is.
    press(step->spoonBox().centre());
    // Read after the spoon is pressed, because the zone moves when the spoon is taken up.
    const Vec2 z = step->zoneBox().centre();
    const Vec2 a{z.x + 30 * scale(), z.y + 10 * scale()};
    // Alternates between two points 8 apart so that each call really moves the finger. The last
    // round, i = 5, ends on a, which is where the finger is then lifted.
    for (int i = 0; i < 6; ++i) moveFinger(i % 2 ? a : Vec2{a.x + 8, a.y});
    release(a);
    ASSERT_TRUE(waitUntil([&] { return step->takesTouches(); }, 2));
    const Vec2 left = step->spoonBox().centre();
    EXPECT_TRUE(step->stirArea().contains(left));
    advance(1);
    // Compared exactly, without the half-unit tolerance used above: for a whole second the spoon
    // must not move at all.
    EXPECT_EQ(step->spoonBox().centre(), left);
    press(left);
    EXPECT_EQ(step->toolHeld(), Step::kSpoonHeld);
    release(left);
}

TEST_F(HotChocolate4Test, ALockedFlavourOpensTheOfferAndWorksOnceItsVideoIsWatched) {
    Step* step = open();
    ASSERT_NE(step, nullptr);
    // Noted before the first tap, to be compared with the stored flavour once the bottle has been
    // unlocked.
    const int locked = step->flavourAt(0);
    tapBottle(*step, 0);
    RingAlertExtra* offer = alert(*step);
    ASSERT_NE(offer, nullptr);
    EXPECT_EQ(offer->mode(), kVideoOffer);
    EXPECT_EQ(requestVideoItemIndex, 44);
    EXPECT_FALSE(step->isMarked(0));
    EXPECT_FALSE(step->flavourChosen());
    EXPECT_FALSE(step->takesTouches());
    advance(0.5f);
    keepScreenshot("12_offer");

    tap(offerYes());
    EXPECT_EQ(java->count("FaceBook_Reward"), 1);
    ASSERT_TRUE(waitUntil([&] { return alert(*step) == nullptr && step->takesTouches(); }, 2));
    // The offer itself unlocks nothing: until the video is reported watched, the bottle asks again.
    EXPECT_TRUE(step->badgeShown(44));
    tapBottle(*step, 0);
    ASSERT_NE(alert(*step), nullptr);
    advance(0.5f);
    tap(offerNo());
    ASSERT_TRUE(waitUntil([&] { return alert(*step) == nullptr && step->takesTouches(); }, 2));

    // The callback takes no argument, so the item it unlocks has to come from state set earlier.
    // Afterwards the badge of item 44 is gone while that of 45 stays, so one video opens one
    // bottle.
    callbacks::myCppFunction();
    runFrames(1);
    EXPECT_FALSE(step->badgeShown(44));
    EXPECT_TRUE(step->badgeShown(45));
    tapBottle(*step, 0);
    EXPECT_EQ(alert(*step), nullptr);
    EXPECT_TRUE(step->isMarked(0));
    EXPECT_EQ(HC_Top_Flavour[0], locked);

    testing_support::Player player(*this);
    ASSERT_TRUE(player.playUntil([&] { return step->currentBowl() == 1; }, 40));
    EXPECT_EQ(HC_Top_Flavour[0], locked);
}

TEST_F(HotChocolate4Test, PourTakesFiveDropsAndStirringCountsMovesBeforeItsFourStages) {
    Step* step = open();
    ASSERT_NE(step, nullptr);
    tapBottle(*step, 1);
    press(step->pourBottleBox().centre());
    moveFinger(step->zoneBox().centre());  // the drop counts at once, before the finger lifts
    EXPECT_FALSE(step->takesTouches());
    release(step->zoneBox().centre());
    advance(4.9f);
    EXPECT_EQ(played("Water_drop.mp3"), 4);
    advance(1.0f);
    EXPECT_EQ(played("Water_drop.mp3"), 4);  // the fifth drop falls silently
    // The advances since the hit now add up to 4.9 + 1.0 + 1.6 = 7.5 s, just short of the spoon's
    // arrival; the next 0.1 s goes past it.
    advance(1.6f);
    EXPECT_FALSE(step->takesTouches());
    advance(0.1f);
    EXPECT_TRUE(step->takesTouches());  // the spoon is in place 7.55 s after the hit

    // Every move over the bowl turns the cream a little; the stages follow only once it has fully turned.
    press(step->spoonBox().centre());  // the bowl's zone moves under the spoon's reach
    const Vec2 z = step->zoneBox().centre();
    const Vec2 a{z.x + 20 * scale(), z.y + 5 * scale()};
    const Vec2 b{a.x + 6, a.y};
    // Each move adds 2 to the mix and takes 2 from the cream: 115 moves give 230 and leave 255 -
    // 230 = 25. The loop ends on a, so the move to b after it is a real one.
    for (int i = 1; i <= 115; ++i) moveFinger(i % 2 ? a : b);
    EXPECT_EQ(step->mixOpacity(0), 230);
    EXPECT_EQ(step->creamOpacity(0), 25);
    EXPECT_EQ(step->mixStage(0), 0);
    moveFinger(b);
    // The 116th move goes straight from 230 to 255 instead of 232, and the cream drops from 25 to
    // 0 with it.
    EXPECT_EQ(step->mixOpacity(0), 255);
    EXPECT_EQ(step->creamOpacity(0), 0);

    const int praiseBefore = played("particle.mp3");
    std::vector<int> stageFrames;
    // The limit of 300 moves makes a stage that never comes fail the count below instead of
    // looping forever.
    for (int frame = 0; frame < 300 && step->mixStage(0) < Step::kLastStage; ++frame) {
        const int before = step->mixStage(0);
        moveFinger(frame % 2 ? a : b);
        // Notes the move at which the stage changed. Two stages taken in a single move would leave
        // just one entry.
        if (step->mixStage(0) != before) stageFrames.push_back(frame);
    }
    ASSERT_EQ(stageFrames.size(), 4u);
    // Compares each change with the one before it, so successive stages must lie at least 9 moves
    // apart; how long the first one takes is not checked.
    for (std::size_t i = 1; i < stageFrames.size(); ++i) EXPECT_GE(stageFrames[i] - stageFrames[i - 1], 9);
    EXPECT_EQ(played("particle.mp3"), praiseBefore + 1);
    for (int i = 0; i < 30; ++i) moveFinger(i % 2 ? a : b);
    EXPECT_EQ(played("particle.mp3"), praiseBefore + 1);  // once per bowl

    release(b);
    // Checked right after the finger lifts, with no time advanced in between. The new bowl starts
    // without a flavour and needs a choice of its own.
    EXPECT_EQ(step->currentBowl(), 1);
    EXPECT_FALSE(step->flavourChosen());
}

}  // namespace
