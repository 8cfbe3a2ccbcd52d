#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/game_state.h"
#include "app/screen_manager.h"
#include "engine/render/sprite.h"
#include "levels/toast/toast_level6.h"
#include "levels/toast/toast_level7.h"
#include "screens/screen_test_support.h"
#include "support/game/player.h"
#include "support/game/toast_level6_player.h"
#include "support/game/twin_steps.h"

using namespace gleamplate;
using namespace screens_test;
using engine::Rect;
using engine::Vec2;

namespace {

using Step = Toast_Level6;

constexpr const char* kFlyOff = "maker_cake_fly_on_table.mp3";

using testing_support::Screen;
using testing_support::screenName;

class ToastLevel6Test : public testing_support::CreamServingTest<Step> {
protected:
    ToastLevel6Test() : CreamServingTest(&testing_support::teachToastLevel6Player, 4) {}

    // Picks the spoon up and puts it straight onto `to` in one quick move, so that the scoop or the tip happens
    // on that frame; lets go on the next. Returns where the hint pointed once the spoon was in hand.
    Vec2 flickSpoonTo(Vec2 to) {
        press(step_->spoonBox().centre());
        const Vec2 hint = step_->hintShown() ? step_->hintPosition() : Vec2{-1, -1};
        moveFinger(to);
        release(to);
        return hint;
    }
    // One spoonful from the big bowl (unless the spoon holds one) into the bowl in place, waiting until the next
    // bowl has come.
    void serveOneBowl() {
        if (!step_->spoonLoaded()) {
            carrySpoon({step_->scoopTarget()});
            waitForTouches();
        }
        carrySpoon({step_->fillTarget(step_->nextReceiver())});
        waitForTouches();
    }
};

// --- Entering ---

TEST_P(ToastLevel6Test, TheBigBowlTheFirstSmallBowlAndTheSpoonArriveWithinTwoSeconds) {
    Step& step = open();
    EXPECT_EQ(java->count("showAd"), 1);
    EXPECT_EQ(java->count("loadAdmob"), 1);
    EXPECT_EQ(AdManage, false);
    advance(2.05f);
    EXPECT_FALSE(step.acceptsTouches());
    advance(0.15f);
    EXPECT_TRUE(step.acceptsTouches());
    // The entry, the big bowl, the small bowl and the spoon each come with a whoosh.
    EXPECT_EQ(played("whoo_came.mp3"), 4);
    expectAt(step.bowlBack(), xs(384, 493));
    expectAt(step.bowlFront(), xs(384, 493));
    expectAt(step.receiver(0), xs(384, 255));
    for (int i = 1; i < Step::kBowls; ++i) expectAt(step.receiver(i), xs(-300, 0));
    expectSpoonAt(xs(384, 750), 30);
    expectHintAt(xs(460, 870));
}

// --- Serving ---

TEST_P(ToastLevel6Test, ThePlayerServesSixBowlsByTouchAloneAndNextOpensTheFlavours) {
    ScreenManager::onToast_Level6();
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
        std::snprintf(look, sizeof look, "t%d-held%d-loaded%d-bowl%d-next%d", s.acceptsTouches(), s.holdsSpoon(),
                      s.spoonLoaded(), s.currentBowl(), s.nextOffered());
        framesSince = look == lastLook ? framesSince + 1 : 0;
        lastLook = look;
        if (framesSince == 0 || (s.holdsSpoon() && framesSince == 6) ||
            (!s.acceptsTouches() && (framesSince == 40 || framesSince == 100 || framesSince == 190))) {
            char name[160];
            std::snprintf(name, sizeof name, "%s_%02d_%s_f%d.png", size.c_str(), shots++, look, framesSince);
            keepScreenshot(name);
        }
    };
    ASSERT_TRUE(player.playUntil([] { return running<Step>() && running<Step>()->nextOffered(); }, 90));
    Step& step = *running<Step>();
    step_ = &step;
    EXPECT_EQ(java->count("showAd"), 1);
    EXPECT_EQ(java->count("loadAdmob"), 1);
    EXPECT_EQ(step.currentBowl(), Step::kBowls);
    EXPECT_EQ(step.servedCount(), Step::kBowls);
    EXPECT_EQ(played("add butter.mp3"), 2 * Step::kBowls);  // six scoops and six tips
    EXPECT_EQ(played(kFlyOff), Step::kBowls);
    EXPECT_EQ(played("tool_back_to_place.mp3"), 0);
    // Every bowl went off to the right with its cream; the big bowl stays on the table, the spoon has gone.
    for (int i = 0; i < Step::kBowls; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(step.receiverFilled(i));
        EXPECT_EQ(step.receiverCream(i).opacity(), 255);
        expectAt(step.receiver(i), xs(1200, 235));
    }
    expectAt(step.bowlBack(), xs(384, 493));
    EXPECT_EQ(step.bowlBack().opacity(), 255);
    EXPECT_EQ(step.bowlCream().opacity(), 255);
    EXPECT_FLOAT_EQ(step.bowlCream().position().y, 89);
    EXPECT_GT(step.spoonSprite().position().y, visibleSize.height);

    sound().clearEvents();
    ASSERT_TRUE(player.playUntil([] { return running<Toast_Level7>() != nullptr; }, 5));
    EXPECT_EQ(played("button.mp3"), 1);
    EXPECT_EQ(indexScene, 1);
}

TEST_P(ToastLevel6Test, EachSpoonfulDipsLessDeepAndTheFilledBowlFliesOffAsTheNextJumpsIn) {
    Step& step = openAndWaitForTheSpoon();
    for (int n = 0; n < Step::kBowls; ++n) {
        SCOPED_TRACE(n);
        const float served = static_cast<float>(n);
        expectPointing(carrySpoon({step.scoopTarget()}), xs(384, 593));  // an empty spoon is shown the cream
        waitForTouches();
        ASSERT_TRUE(step.spoonLoaded());
        // The spoon rests 10 S lower for every bowl already served, and the cream has sunk by 10 per scoop.
        expectSpoonAt(xs(482, 630 - 10 * served), 0);
        EXPECT_FLOAT_EQ(step.bowlCream().position().y, 149 - 10 * (served + 1));
        expectHintAt(xs(482, 750));

        // A loaded spoon is shown the bowl in place.
        expectPointing(flickSpoonTo(step.fillTarget(n)), xs(384, 355));
        EXPECT_TRUE(step.receiverFilled(n));
        EXPECT_EQ(step.currentBowl(), n + 1);
        EXPECT_FALSE(step.acceptsTouches());
        if (n == Step::kBowls - 1) break;

        // Touches stay off until the next bowl has landed, 4.95 s after the tip.
        advance(4.85f - 1.0f / 60);
        EXPECT_FALSE(step.acceptsTouches());
        advance(0.2f);
        EXPECT_TRUE(step.acceptsTouches());
        EXPECT_EQ(step.receiverCream(n).opacity(), 255);
        expectAt(step.receiver(n), xs(1200, 235));
        expectAt(step.receiver(n + 1), xs(384, 255));
        expectSpoonAt(xs(384, 750), 30);
        expectHintAt(xs(460, 870));
        // The filled bowl sparkled, was praised and flew off with its sound.
        EXPECT_EQ(played("particle.mp3"), n + 1);
        EXPECT_EQ(played(kFlyOff), n + 1);
    }
    // The last bowl leaves 3 s after its tip with its sound only; then the reveal.
    advance(2.9f - 1.0f / 60);
    EXPECT_EQ(played(kFlyOff), Step::kBowls - 1);
    expectAt(step.receiver(Step::kBowls - 1), xs(384, 255));
    advance(0.2f);
    EXPECT_EQ(played(kFlyOff), Step::kBowls);
    EXPECT_EQ(played("particle.mp3"), Step::kBowls - 1);
    EXPECT_FALSE(step.canPickUp());
    ASSERT_TRUE(waitUntil([&] { return step.acceptsTouches(); }, 4));
    EXPECT_TRUE(step.nextOffered());
    EXPECT_EQ(played("particle.mp3"), Step::kBowls - 1 + 2);  // the ribbons and the firework
}

TEST_P(ToastLevel6Test, AFailedDropSendsTheSpoonBackAndServingGoesOn) {
    Step& step = openAndWaitForTheSpoon();
    struct Case {
        const char* what;
        int bowlsBefore;  // bowls served before the spoon is loaded again; -1 leaves it empty
        Vec2 rest;
        float rotation;
        Vec2 hint;
    };
    const Case cases[] = {
        {"empty spoon", -1, xs(384, 750), 30, xs(460, 870)},
        {"spoonful after one bowl", 1, xs(482, 630), 0, xs(482, 750)},
        {"spoonful after four bowls", 4, xs(482, 630), 0, xs(482, 750)},
    };
    int drops = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        while (step.servedCount() < c.bowlsBefore) serveOneBowl();
        if (c.bowlsBefore >= 0) {
            carrySpoon({step.scoopTarget()});
            waitForTouches();
        }
        ASSERT_EQ(step.spoonLoaded(), c.bowlsBefore >= 0);
        // To the spot where a cup of the hot chocolate would stand, a full spoon over the big bowl and its cream
        // on the way: none of it takes the spoon.
        if (step.spoonLoaded())
            carrySpoon({step.bowlBack().position(), step.scoopTarget(), xs(220, 430)});
        else
            carrySpoon({xs(220, 430)});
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
        EXPECT_EQ(step.spoonLoaded(), c.bowlsBefore >= 0);
        EXPECT_EQ(step.servedCount(), std::max(c.bowlsBefore, 0));
        EXPECT_EQ(step.currentBowl(), std::max(c.bowlsBefore, 0));
    }
    testing_support::Player player(*this);
    ASSERT_TRUE(player.playUntil([&] { return step.nextOffered(); }, 60));
    EXPECT_EQ(played("tool_back_to_place.mp3"), drops);
    EXPECT_EQ(step.servedCount(), Step::kBowls);
}

// --- Keeping the cream in its bowl ---

class ToastCreamClipTest : public ToastLevel6Test {};

TEST_P(ToastCreamClipTest, AsTheCreamSinksOverSixScoopsNoneOfItShowsOutsideItsFirstOutline) {
    Step& step = openAndWaitForTheSpoon();
    testing_support::Shot before = shoot();
    ASSERT_EQ(before.width, static_cast<int>(visibleSize.width));
    const int w = before.width;
    const testing_support::CreamClipWatch watch(step, std::move(before), s_);

    // Counts what changed since the first still, outside the hole and inside it.
    auto check = [&](int scoops) {
        SCOPED_TRACE(scoops);
        const auto [leaks, exposedToLeaks, uncovered, uncoveredChanged] = watch.count(shoot());
        EXPECT_EQ(leaks, 0);
        // Without the still this much cream would lie outside its first outline, so the count above can fail.
        EXPECT_GT(exposedToLeaks, static_cast<int>(500 * scoops * s_ * s_));
        // Inside the outline the live cream really sinks: where it has left, the bowl behind it shows.
        EXPECT_GT(uncovered, static_cast<int>(500 * scoops * s_ * s_));
        EXPECT_GT(uncoveredChanged, uncovered * 9 / 10);
        if (const char* dir = std::getenv("GLEAMPLATE_SCREENSHOT_DIR"); dir && *dir)
            keepScreenshot("clip_" + std::to_string(w) + "_after_" + std::to_string(scoops) + "_scoops.png");
    };

    for (int n = 1; n <= Step::kBowls; ++n) {
        carrySpoon({step.scoopTarget()});
        waitForTouches();
        if (n == 3 || n == Step::kBowls) check(n);
        carrySpoon({step.fillTarget(step.nextReceiver())});
        if (n < Step::kBowls) waitForTouches();
    }
    EXPECT_FLOAT_EQ(step.bowlCream().position().y, 89);
    // The still and the big bowl stay to the end.
    ASSERT_TRUE(waitUntil([&] { return step.nextOffered(); }, 8));
    EXPECT_EQ(step.bowlBack().opacity(), 255);
}

INSTANTIATE_TEST_SUITE_P(Screens, ToastLevel6Test, ::testing::Values(Screen{768, 1024}, Screen{1080, 2340}),
                         screenName);
INSTANTIATE_TEST_SUITE_P(Screens, ToastCreamClipTest, ::testing::Values(Screen{768, 1024}, Screen{1080, 2340}),
                         screenName);

}  // namespace
