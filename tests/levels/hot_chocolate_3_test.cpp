#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "app/game_state.h"
#include "app/screen_manager.h"
#include "engine/render/sprite.h"
#include "levels/hot_chocolate/hot_chocolate_3.h"
#include "levels/hot_chocolate/hot_chocolate_4.h"
#include "popups/ring_alert_extra.h"
#include "screens/screen_test_support.h"
#include "support/game/hot_chocolate_3_player.h"
#include "support/game/player.h"
#include "support/game/twin_steps.h"

using namespace gleamplate;
using namespace screens_test;
using engine::Rect;
using engine::Vec2;

namespace {

using Step = HotChocolate_3;

using testing_support::Screen;
using testing_support::screenName;

class HotChocolate3Test : public testing_support::CreamServingTest<Step> {
protected:
    HotChocolate3Test() : CreamServingTest(&testing_support::teachHotChocolate3Player, 6) {}

    // Picks the spoon up where it rests and carries it to `to`, letting go there. Returns where the hint pointed
    // once the spoon was in hand.
    Vec2 carrySpoonTo(Vec2 to) { return carrySpoon({to}); }
    // The same, waiting until the step listens again.
    void dragSpoonTo(Vec2 to) {
        carrySpoonTo(to);
        waitForTouches();
    }
};

// --- Entering ---

TEST_P(HotChocolate3Test, TouchesStayOffUntilTheSpoonHasComeDownOverTheLandedBowl) {
    Step& step = open();
    EXPECT_EQ(java->count("showAd"), 1);
    EXPECT_EQ(java->count("loadAdmob"), 1);
    EXPECT_EQ(AdManage, false);
    advance(2);
    pressBack();  // the menu is off while things arrive
    EXPECT_EQ(childOf<RingAlertExtra>(step), nullptr);
    advance(2.05f);
    EXPECT_FALSE(step.acceptsTouches());
    advance(0.2f);
    EXPECT_TRUE(step.acceptsTouches());
    EXPECT_EQ(step.entries(), 1);
    EXPECT_EQ(played("whoo_came.mp3"), 1);
    EXPECT_NEAR(step.bowlBack().position().x, xs(384, 493).x, 0.5f);
    EXPECT_NEAR(step.bowlBack().position().y, xs(384, 493).y, 0.5f);
    const Vec2 cups[] = {xs(140, 335), xs(384, 255), xs(628, 335)};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(step.receiver(i).position().x, cups[i].x, 0.5f) << i;
        EXPECT_NEAR(step.receiver(i).position().y, cups[i].y, 0.5f) << i;
    }
    expectSpoonAt(xs(384, 750), 30);
    expectHintAt(xs(460, 870));
}

// --- Serving ---

TEST_P(HotChocolate3Test, ThePlayerServesThreeCupsByTouchAloneAndNextOpensTheFlavours) {
    ScreenManager::onHotChocolate_3();
    testing_support::Player player(*this);
    // Pictures of every sub-step for a person to look at: each change of what the child may do, and two moments
    // of every animation in between.
    const char* dir = std::getenv("GLEAMPLATE_SCREENSHOT_DIR");
    std::string lastLook;
    int framesSince = 0;
    int shots = 0;
    const std::string size = std::to_string(static_cast<int>(visibleSize.width));
    player.afterMove = [&](engine::Node& layer) {
        if (!dir || !*dir) return;
        const auto& s = static_cast<const Step&>(layer);
        char look[96];
        std::snprintf(look, sizeof look, "t%d-held%d-loaded%d-served%d-entry%d-next%d", s.acceptsTouches(),
                      s.holdsSpoon(), s.spoonLoaded(), s.servedCount(), s.entries(), s.nextOffered());
        framesSince = look == lastLook ? framesSince + 1 : 0;
        lastLook = look;
        if (framesSince == 0 || (s.holdsSpoon() && framesSince == 6) ||
            (!s.acceptsTouches() && (framesSince == 27 || framesSince == 54))) {
            char name[160];
            std::snprintf(name, sizeof name, "%s_%02d_%s_f%d.png", size.c_str(), shots++, look, framesSince);
            keepScreenshot(name);
        }
    };
    ASSERT_TRUE(player.playUntil([] { return running<Step>() && running<Step>()->nextOffered(); }, 60));
    Step& step = *running<Step>();
    EXPECT_EQ(java->count("showAd"), 1);
    EXPECT_EQ(java->count("loadAdmob"), 1);
    EXPECT_EQ(step.state(), 1);
    EXPECT_EQ(step.entries(), 2);
    EXPECT_EQ(step.servedCount(), 3);
    EXPECT_EQ(played("add butter.mp3"), 6);  // three scoops and three tips
    EXPECT_EQ(played("item_selection_1.mp3"), 3);
    EXPECT_EQ(played("tool_back_to_place.mp3"), 0);
    // The cups are lined up for show, bigger, and the big bowl is gone.
    const Vec2 shown[] = {xs(200, 395), xs(384, 660), xs(568, 395)};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(step.receiver(i).position().x, shown[i].x, 0.5f) << i;
        EXPECT_NEAR(step.receiver(i).position().y, shown[i].y, 0.5f) << i;
        EXPECT_NEAR(step.receiver(i).scale(), 1.25f * s_, 1e-4f) << i;
        EXPECT_EQ(step.receiverCream(i).opacity(), 255) << i;
    }
    EXPECT_EQ(step.bowlBack().opacity(), 0);
    EXPECT_EQ(step.bowlCream().opacity(), 0);
    EXPECT_EQ(step.bowlFront().opacity(), 0);
    EXPECT_GT(step.spoonSprite().position().y, visibleSize.height);

    ASSERT_TRUE(player.playUntil([] { return running<HotChocolate_4>() != nullptr; }, 5));
}

TEST_P(HotChocolate3Test, CupsFillInAnyOrderTheSpoonDipsDeeperAndTheHintPointsAtTheLeftmostEmptyCup) {
    Step& step = openAndWaitForTheSpoon();
    struct Serving {
        int cup;
        float hintX, hintY;  // where the hint points once the loaded spoon is picked up
    };
    const Serving servings[] = {{2, 140, 435}, {0, 140, 435}, {1, 384, 355}};
    for (int n = 0; n < 3; ++n) {
        SCOPED_TRACE(n);
        expectPointing(carrySpoonTo(step.scoopTarget()), xs(384, 593));  // an empty spoon is shown the cream
        waitForTouches();
        ASSERT_TRUE(step.spoonLoaded());
        // The spoon rests 25 S lower for every cup already served, and the cream has sunk by 20 per scoop.
        expectSpoonAt(xs(482, 630 - 25.0f * static_cast<float>(n)), 0);
        EXPECT_FLOAT_EQ(step.bowlCream().position().y, 149 - 20.0f * static_cast<float>(n + 1));
        expectHintAt(xs(482, 750));

        const Serving& serving = servings[n];
        expectPointing(carrySpoonTo(step.fillTarget(serving.cup)), xs(serving.hintX, serving.hintY));
        EXPECT_TRUE(step.receiverFilled(serving.cup));
        EXPECT_FALSE(step.acceptsTouches());
        if (n < 2) {
            waitForTouches();
            expectSpoonAt(xs(384, 750), 30);
            expectHintAt(xs(482, 870));
            EXPECT_EQ(step.receiverCream(serving.cup).opacity(), 255);
        }
    }
    EXPECT_EQ(step.state(), 1);
    // From the last tip the step listens again only when it offers Next; the spoon has gone for good.
    ASSERT_TRUE(waitUntil([&] { return step.acceptsTouches(); }, 12));
    EXPECT_TRUE(step.nextOffered());
}

TEST_P(HotChocolate3Test, AFailedDropSendsTheSpoonBackAndServingGoesOn) {
    Step& step = openAndWaitForTheSpoon();
    const Vec2 awayFromEverything = xs(660, 900);
    struct Case {
        const char* what;
        int cupsBefore;  // cups served before the spoon is loaded again, which then rests lower; -1 leaves it empty
        Vec2 rest;
        float rotation;
        Vec2 hint;
    };
    const Case cases[] = {
        {"empty spoon", -1, xs(384, 750), 30, xs(460, 870)},
        {"spoonful after one served cup", 1, xs(482, 630), 0, xs(482, 750)},
        {"spoonful after two served cups", 2, xs(482, 630), 0, xs(482, 750)},
    };
    int drops = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        while (step.servedCount() < c.cupsBefore) {
            if (!step.spoonLoaded()) dragSpoonTo(step.scoopTarget());
            dragSpoonTo(step.fillTarget(step.nextReceiver()));
        }
        if (c.cupsBefore >= 0) dragSpoonTo(step.scoopTarget());
        ASSERT_EQ(step.spoonLoaded(), c.cupsBefore >= 0);
        drag(step.spoonBox().centre(), awayFromEverything, kDragMoves);
        EXPECT_EQ(played("tool_back_to_place.mp3"), ++drops);
        EXPECT_FALSE(step.acceptsTouches());
        EXPECT_FALSE(step.hintShown());
        // The spoon takes 0.7 s to go back, and touches come on when it is there.
        advance(0.65f);
        EXPECT_FALSE(step.acceptsTouches());
        advance(0.1f);
        EXPECT_TRUE(step.acceptsTouches());
        expectSpoonAt(c.rest, c.rotation);
        expectHintAt(c.hint);
        EXPECT_EQ(step.spoonLoaded(), c.cupsBefore >= 0);
        EXPECT_EQ(step.servedCount(), std::max(c.cupsBefore, 0));
    }
    testing_support::Player player(*this);
    ASSERT_TRUE(player.playUntil([&] { return step.nextOffered(); }, 40));
    EXPECT_EQ(played("tool_back_to_place.mp3"), drops);
}

TEST_P(HotChocolate3Test, TheScoopAndTheMiddleCupAnswerWithinThirtyFiveOfTheirCentres) {
    Step& step = openAndWaitForTheSpoon();
    // The probe under the finger is 40 by 40 S, so a circle of 35 S is met while the finger is within 55 S of its
    // centre straight across or up and down; each move here jumps there at once.
    constexpr float kJustIn = 54, kJustOut = 56;
    const Vec2 outside[] = {{kJustOut, 0}, {-kJustOut, 0}, {0, kJustOut}, {0, -kJustOut}};
    struct Target {
        const char* what;
        Vec2 centre;  // canvas (x X, y S)
        std::function<bool()> met;
    };
    const Target targets[] = {
        {"scoop", {482, 630}, [&] { return step.spoonLoaded(); }},
        {"middle cup", {454, 357}, [&] { return step.receiverFilled(1); }},
    };
    for (const Target& t : targets) {
        SCOPED_TRACE(t.what);
        const Vec2 centre = xs(t.centre.x, t.centre.y);
        press(step.spoonBox().centre());
        ASSERT_TRUE(step.holdsSpoon());
        for (Vec2 off : outside) {
            moveFinger(centre + off * s_);
            EXPECT_FALSE(t.met()) << off.x << ", " << off.y;
        }
        moveFinger(centre + Vec2{0, kJustIn} * s_);
        EXPECT_TRUE(t.met());
        release(centre);
        waitForTouches();
    }
}

// --- Keeping the cream in its bowl ---

class CreamClipTest : public HotChocolate3Test {};

TEST_P(CreamClipTest, WhileTheCreamSinksNoneOfItShowsOutsideItsFirstOutlineInTheBowl) {
    Step& step = openAndWaitForTheSpoon();
    testing_support::Shot before = shoot();
    ASSERT_EQ(before.width, static_cast<int>(visibleSize.width));
    const int w = before.width;
    const testing_support::CreamClipWatch watch(step, std::move(before), s_);

    auto check = [&](const char* when, bool sunkFully) {
        SCOPED_TRACE(when);
        const auto [leaks, exposedToLeaks, uncovered, uncoveredChanged] = watch.count(shoot());
        EXPECT_EQ(leaks, 0);
        // Without the still this much cream would lie outside its first outline, so the count above can fail.
        EXPECT_GT(exposedToLeaks, sunkFully ? static_cast<int>(1000 * s_ * s_) : 0);
        // Inside the outline the live cream really sinks: where it has left, the bowl behind it shows.
        if (sunkFully) {
            EXPECT_GT(uncovered, static_cast<int>(1000 * s_ * s_));
            EXPECT_GT(uncoveredChanged, uncovered * 9 / 10);
        }
        if (const char* dir = std::getenv("GLEAMPLATE_SCREENSHOT_DIR"); dir && *dir)
            keepScreenshot(std::string("clip_") + std::to_string(w) + "_" + when + ".png");
    };

    const char* names[3][2] = {
        {"scoop1_sinking", "scoop1_sunk"}, {"scoop2_sinking", "scoop2_sunk"}, {"scoop3_sinking", "scoop3_sunk"}};
    for (int n = 0; n < 3; ++n) {
        if (n > 0) dragSpoonTo(step.fillTarget(step.nextReceiver()));
        drag(step.spoonBox().centre(), step.scoopTarget(), kDragMoves);
        advance(0.9f);  // the cream is on its way down
        check(names[n][0], false);
        advance(0.5f);
        check(names[n][1], n == 2);
        waitForTouches();
    }
    EXPECT_FLOAT_EQ(step.bowlCream().position().y, 89);
}

INSTANTIATE_TEST_SUITE_P(Screens, HotChocolate3Test, ::testing::Values(Screen{768, 1024}, Screen{1080, 2340}),
                         screenName);
INSTANTIATE_TEST_SUITE_P(Screens, CreamClipTest, ::testing::Values(Screen{768, 1024}, Screen{1080, 2340}), screenName);

}  // namespace
