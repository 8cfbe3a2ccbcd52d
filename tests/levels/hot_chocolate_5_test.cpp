#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "app/game_state.h"
#include "app/screen_manager.h"
#include "engine/audio/recording_audio.h"
#include "engine/core/director.h"
#include "engine/core/scene.h"
#include "engine/render/sprite.h"
#include "engine/render/texture_cache.h"
#include "engine/storage/settings.h"
#include "levels/hot_chocolate/hot_chocolate_5.h"
#include "support/game/flavour_colours.h"
#include "support/game/game_fixture.h"
#include "support/game/hot_chocolate_5_player.h"
#include "support/game/player.h"
#include "support/game/recorded_sound.h"
#include "support/game/step_test.h"

using namespace gleamplate;
using engine::Rect;
using engine::Vec2;

namespace {

using Step = HotChocolate_5;

using testing_support::nearestFlavour;
using testing_support::squaredDistance;

std::string named(const char* pattern, int a, int b = 0) {
    char name[64];
    std::snprintf(name, sizeof name, pattern, a, b);
    return name;
}

bool shows(const engine::Sprite& sprite, const std::string& picture) {
    return sprite.texture() && sprite.texture() == engine::Director::instance().textures().get(picture);
}

using testing_support::played;
using testing_support::sound;

class HotChocolate5Test : public testing_support::StepTest {
protected:
    HotChocolate5Test() : StepTest(testing_support::teachHotChocolate5Player) {}
    void TearDown() override {
        testing_support::teachHotChocolate5Player();
        StepTest::TearDown();
    }

    // Enters the step through the scene switcher, with the drink's colour and bowls as the earlier steps left them.
    Step* open(int colour, std::array<int, 3> flavours) {
        HC_Liquid_Color = colour;
        HC_Top_Flavour = flavours;
        ScreenManager::onHotChocolate_5();
        Step* step = nullptr;
        waitUntil([&] { return (step = running<Step>()) != nullptr; }, 3);
        return step;
    }
    // A design-canvas point as the step places it, (x X, y S).
    Vec2 canvas(float x, float y) const { return {x * visibleSize.width / 768, y * scale()}; }
    // A point of the mug's picture (362 x 378, from its lower left corner) where the mug stands, in the world.
    Vec2 inMug(Vec2 local) const { return canvas(396, 355) + (local - Vec2{181, 189}) * scale(); }
    // A point of a 110 x 90 spoonful's picture, or of a 280 x 260 tier, given from the top left as drawn.
    Vec2 inPicture(const engine::Sprite& s, Vec2 drawn) const {
        const Rect box = s.boundingBox();
        const float k = box.size.width / s.contentSize().width;
        return {box.minX() + drawn.x * k, box.maxY() - drawn.y * k};
    }
    // Plays on with the player until `done` holds.
    bool playUntil(const std::function<bool()>& done, float limit = 60) {
        testing_support::Player player(*this);
        return player.playUntil(done, limit);
    }
};

// --- The whole step by touches, on a tablet and on a tall phone ---

struct Drink {
    engine::Size screen;
    int colour;
    std::array<int, 3> flavours;
};

class HotChocolate5PlayTest : public HotChocolate5Test, public testing::WithParamInterface<Drink> {
protected:
    HotChocolate5PlayTest() { visibleSize = GetParam().screen; }
};

TEST_P(HotChocolate5PlayTest, TouchesAloneFinishTheDrinkWithTheChosenColourAndFlavours) {
    const Drink drink = GetParam();
    Step* step = open(drink.colour, drink.flavours);
    ASSERT_NE(step, nullptr);

    std::set<std::string> kept;
    auto once = [&](const std::string& name, bool now) {
        if (now && kept.insert(name).second) keepScreenshot(name);
    };
    std::array<int, 3> layered{};  // the flavour seen in each spoonful once all three lie in the mug
    testing_support::Player player(*this);
    player.afterMove = [&](engine::Node&) {
        once("01_mug_landed", step->liquidShown() && step->entry() == Step::kPouring && !step->panWaiting());
        once("02_pan_ready", step->panWaiting());
        once("03_mid_pour", step->streamShown() && step->liquidPosition().y >= canvas(357, 165).y);
        once("04_bowls_and_spoon", step->spoonWaiting() && step->layersPoured() == 0 && !step->spoonHasCream());
        once("05_spoon_held", step->holdsTool() && step->entry() == Step::kSpooning);
        once("06_first_cream_taken", step->spoonWaiting() && step->spoonHasCream() && step->layersPoured() == 0);
        once("07_first_layer_mid_pour",
             step->layersPoured() == 1 && step->creamLayer(1).opacity() > 100 && step->creamLayer(1).opacity() < 200);
        once("08_second_layer", step->layersPoured() == 2 && step->spoonWaiting());
        if (step->entry() == Step::kStirring && layered[0] == 0) {
            int w = 0, h = 0;
            const auto rgba = screenshot(w, h);
            const std::array<Vec2, 3> insides{Vec2{35, 55}, Vec2{40, 55}, Vec2{75, 55}};
            for (int i = 1; i <= 3; ++i)
                layered[static_cast<std::size_t>(i - 1)] = nearestFlavour(
                    colourAt(rgba, w, h, inPicture(step->creamLayer(i), insides[static_cast<std::size_t>(i - 1)])));
            keepScreenshot("09_three_layers");
        }
        once("10_stick_ready", step->stickWaiting());
        once("11_mid_stir",
             step->holdsTool() && step->entry() == Step::kStirring && step->creamLayer(1).opacity() <= 130);
    };
    ASSERT_TRUE(player.playUntil([&] { return step->nextShown(); }, 90));
    keepScreenshot("12_next_shown");

    // The spoonfuls lay in the mug in their bowls' flavours; stirred, each tier shows its bowl's flavour.
    EXPECT_EQ(layered, drink.flavours);
    int w = 0, h = 0;
    const auto rgba = screenshot(w, h);
    const std::array<Vec2, 3> tierInsides{Vec2{70, 225}, Vec2{200, 130}, Vec2{150, 80}};
    for (int i = 1; i <= 3; ++i) {
        const auto k = static_cast<std::size_t>(i - 1);
        EXPECT_EQ(step->creamLayer(i).opacity(), 0);
        EXPECT_EQ(step->stirredTier(i).opacity(), 255);
        EXPECT_EQ(nearestFlavour(colourAt(rgba, w, h, inPicture(step->stirredTier(i), tierInsides[k]))),
                  drink.flavours[k])
            << "tier " << i;
    }
    // The chocolate below them has the candy colour of the first step.
    EXPECT_EQ(nearestFlavour(colourAt(rgba, w, h, inMug({230, 150}))), drink.colour);
    EXPECT_EQ(nearestFlavour(colourAt(rgba, w, h, inMug({90, 90}))), drink.colour);
    EXPECT_GE(played("pouring_juice.mp3"), 1);
    EXPECT_EQ(played("add butter.mp3"), 6);  // three dips and three spoonfuls into the mug
    EXPECT_GE(played("yogurt.mp3"), 2);
}

INSTANTIATE_TEST_SUITE_P(Screens, HotChocolate5PlayTest,
                         testing::Values(Drink{{768, 1024}, 2, {5, 1, 4}}, Drink{{1080, 2340}, 5, {6, 3, 3}}),
                         [](const testing::TestParamInfo<Drink>& drink) {
                             return std::to_string(static_cast<int>(drink.param.screen.width)) + "x" +
                                    std::to_string(static_cast<int>(drink.param.screen.height));
                         });

// --- The chocolate stays inside the mug ---

class HotChocolate5ClipTest : public HotChocolate5Test, public testing::WithParamInterface<engine::Size> {
protected:
    HotChocolate5ClipTest() { visibleSize = GetParam(); }
};

TEST_P(HotChocolate5ClipTest, TheChocolateIsOnlyEverSeenInsideTheMug) {
    Step* step = open(2, {4, 5, 6});
    ASSERT_NE(step, nullptr);
    // Points of the table just outside the mug's outline that the chocolate passes on its way up, in the mug's
    // picture from its lower left corner: under the thick base, where no banner strip hides them (on a tall phone
    // the strip reaches up to the mug), and beside its rounded corners, where its shadow falls once it has landed.
    std::vector<Vec2> underBase;
    for (Vec2 p : {Vec2{141, -25}, Vec2{60, -30}, Vec2{220, -45}, Vec2{141, -55}})
        if (inMug(p).y > 100 * visibleSize.height / 1024 + 2) underBase.push_back(p);
    const std::vector<Vec2> besideCorners{{20, 8}, {262, 8}, {20, 30}, {262, 30}};
    auto sample = [&](const std::vector<Vec2>& points) {
        int w = 0, h = 0;
        const auto rgba = screenshot(w, h);
        std::vector<engine::Color> seen;
        for (Vec2 p : points) seen.push_back(colourAt(rgba, w, h, inMug(p)));
        return seen;
    };
    auto sameAs = [](const std::vector<engine::Color>& a, const std::vector<engine::Color>& b) {
        for (std::size_t i = 0; i < a.size(); ++i)
            if (squaredDistance(a[i], b[i]) > 3 * 6 * 6) return false;
        return true;
    };

    // The table under the mug in the last frame before it lands, with the chocolate still hidden.
    std::vector<engine::Color> table;
    while (!step->liquidShown()) {
        table = sample(underBase);
        runFrames(1);
    }
    EXPECT_NEAR(step->mugBox().centre().x, canvas(396, 355).x, 1);
    EXPECT_NEAR(step->mugBox().centre().y, canvas(396, 355).y, 1);
    // Once it has landed the chocolate waits right there, under the mug, and is covered.
    const float waitingTop = step->liquidPosition().y + 135 * scale();
    EXPECT_LT(waitingTop, step->mugBox().minY());
    for (Vec2 p : underBase) EXPECT_LT(inMug(p).y, waitingTop);
    EXPECT_TRUE(sameAs(sample(underBase), table));
    const std::vector<engine::Color> corners = sample(besideCorners);
    keepScreenshot("clip_1_before_pour");

    ASSERT_TRUE(waitUntil([&] { return step->panWaiting(); }, 5));
    const Vec2 middle = inMug({141, 60});
    const engine::Color emptyMug = colourAt(middle);
    tap(step->panBox().centre());
    ASSERT_TRUE(waitUntil([&] { return step->streamShown(); }, 2));
    int frames = 0;
    while (step->streamShown()) {
        EXPECT_TRUE(sameAs(sample(underBase), table)) << "frame " << frames << " of the pour";
        EXPECT_TRUE(sameAs(sample(besideCorners), corners)) << "frame " << frames << " of the pour";
        if (frames == 150) keepScreenshot("clip_2_mid_pour");
        runFrames(3);
        frames += 3;
    }
    EXPECT_GT(frames, 200);
    // Meanwhile it has risen into the mug.
    const engine::Color filled = colourAt(middle);
    EXPECT_GT(squaredDistance(filled, emptyMug), 40 * 40);
    EXPECT_EQ(nearestFlavour(filled), 2);
}

INSTANTIATE_TEST_SUITE_P(Screens, HotChocolate5ClipTest,
                         testing::Values(engine::Size{768, 1024}, engine::Size{1080, 2340}),
                         [](const testing::TestParamInfo<engine::Size>& size) {
                             return std::to_string(static_cast<int>(size.param.width)) + "x" +
                                    std::to_string(static_cast<int>(size.param.height));
                         });

// --- Layers in pouring order, tiers in bowl order ---

class BowlsThreeOneTwo : public testing_support::HotChocolate5Player {
public:
    BowlsThreeOneTwo() : HotChocolate5Player({3, 1, 2}) {}
};

TEST_F(HotChocolate5Test, SpoonfulsLieInPouringOrderWhileTheStirredTiersFollowTheBowls) {
    testing_support::Player::teach<Step, BowlsThreeOneTwo>();
    Step* step = open(3, {4, 5, 6});
    ASSERT_NE(step, nullptr);
    ASSERT_TRUE(playUntil([&] { return step->entry() == Step::kStirring; }));
    // Layer 1 lies on the left, 3 on the right: bowls 3, 1 and 2 in the order they were spooned.
    const std::array<int, 3> poured{6, 4, 5};
    for (int i = 1; i <= 3; ++i) {
        EXPECT_TRUE(shows(step->creamLayer(i), named("hc_cream_4_%d.png", poured[static_cast<std::size_t>(i - 1)])))
            << "layer " << i;
        EXPECT_TRUE(shows(step->stirredTier(i), named("hc4_cream%d_%d.png", i, 3 + i))) << "tier " << i;
    }
    EXPECT_LT(step->creamLayer(1).position().x, step->creamLayer(2).position().x);
    EXPECT_LT(step->creamLayer(2).position().x, step->creamLayer(3).position().x);
}

// --- Touches that do nothing ---

TEST_F(HotChocolate5Test, ThePanTakesNoTapBeforeItsHintShows) {
    Step* step = open(6, {1, 2, 3});
    ASSERT_NE(step, nullptr);
    ASSERT_TRUE(waitUntil([&] { return step->entry() == Step::kPouring; }, 2));
    // Most of the way in, with its middle on the screen.
    advance(0.8f);
    ASSERT_FALSE(step->panWaiting());
    ASSERT_LT(step->panBox().centre().x, visibleSize.width);
    tap(step->panBox().centre());
    // Touches are on from the start, yet the pan coming in ignores them.
    EXPECT_TRUE(step->takesTouches());
    ASSERT_TRUE(waitUntil([&] { return step->panWaiting(); }, 2));
    advance(1);
    EXPECT_FALSE(step->streamShown());
    EXPECT_TRUE(step->panWaiting());
    EXPECT_TRUE(step->hintHand(1).isVisible());
}

// --- Failed drops ---

TEST_F(HotChocolate5Test, ToolsLetGoWithoutADropGoBackAndThePlayGoesOn) {
    Step* step = open(1, {2, 3, 4});
    ASSERT_NE(step, nullptr);
    ASSERT_TRUE(playUntil([&] { return step->spoonWaiting(); }));
    const Vec2 rest = canvas(632, 557);
    ASSERT_NEAR(step->spoonPosition().x, rest.x, 1);

    // The empty spoon dropped right on the mug.
    const Vec2 mug = step->glassZoneBox().centre();
    press(step->spoonBox().centre());
    drag(step->spoonBox().centre(), mug);
    release(mug);
    EXPECT_EQ(step->layersPoured(), 0);
    EXPECT_FALSE(step->takesTouches());
    ASSERT_TRUE(waitUntil([&] { return step->spoonWaiting() && step->takesTouches(); }, 2));
    EXPECT_NEAR(step->spoonPosition().x, rest.x, 1);
    EXPECT_NEAR(step->spoonPosition().y, rest.y, 1);
    EXPECT_FALSE(step->spoonHasCream());
    EXPECT_TRUE(step->hintHand(1).isVisible());

    // Full of cream from bowl 2, dropped far from the mug: it goes back beside bowl 2.
    press(step->spoonBox().centre());
    drag(step->spoonBox().centre(), step->bowlZoneBox(2).centre() + step->spoonReach());
    ASSERT_TRUE(step->spoonHasCream());
    release(step->bowlZoneBox(2).centre() + step->spoonReach());
    ASSERT_TRUE(waitUntil([&] { return step->spoonWaiting() && step->takesTouches(); }, 3));
    press(step->spoonBox().centre());
    drag(step->spoonBox().centre(), canvas(700, 700));
    release(canvas(700, 700));
    ASSERT_TRUE(waitUntil([&] { return step->spoonWaiting() && step->takesTouches(); }, 2));
    EXPECT_TRUE(step->spoonHasCream());
    EXPECT_EQ(step->layersPoured(), 0);
    EXPECT_NEAR(step->spoonPosition().x, canvas(463, 884).x, 1);
    EXPECT_NEAR(step->spoonPosition().y, canvas(463, 884).y, 1);
    EXPECT_TRUE(step->hintHand(3).isVisible());

    // The stick let go in the middle of stirring goes back into the mug; the cream stays as far as it got.
    ASSERT_TRUE(playUntil([&] { return step->stickWaiting(); }));
    const Rect area = step->stirArea();
    press(step->stickBox().centre());
    for (int i = 0; i < 60; ++i) moveFinger(area.centre() + Vec2{(i % 2 ? 30.0f : -30.0f) * scale(), 0});
    const int faded = step->creamLayer(1).opacity();
    EXPECT_LT(faded, 255);
    EXPECT_GT(faded, 0);
    release(area.centre());
    ASSERT_TRUE(waitUntil([&] { return step->stickWaiting() && step->takesTouches(); }, 2));
    EXPECT_NEAR(step->stickPosition().x, canvas(379, 579).x, 1);
    EXPECT_NEAR(step->stickPosition().y, canvas(379, 579).y, 1);
    EXPECT_EQ(step->creamLayer(1).opacity(), faded);
    EXPECT_EQ(step->stirredTier(1).opacity(), 255 - faded);

    ASSERT_TRUE(playUntil([&] { return step->nextShown(); }));
}

// --- Stirring ---

TEST_F(HotChocolate5Test, StirringCountsMovesAtMostOneATenthOfASecond) {
    Step* step = open(4, {1, 2, 3});
    ASSERT_NE(step, nullptr);
    ASSERT_TRUE(playUntil([&] { return step->stickWaiting(); }));
    const int yogurt = played("yogurt.mp3");
    const Rect area = step->stirArea();
    press(step->stickBox().centre());

    // A finger held still stirs nothing.
    advance(2);
    EXPECT_EQ(step->creamLayer(2).opacity(), 255);
    EXPECT_EQ(played("yogurt.mp3"), yogurt);

    // Sixty moves in a second count no more than ten or eleven times (the tenth of a second spans six or seven
    // frames), each fading the spoonfuls by 5; the stirring sound comes at the first move and 0.76 s later.
    for (int i = 0; i < 60; ++i) moveFinger(area.centre() + Vec2{(i % 2 ? 20.0f : -20.0f) * scale(), 0});
    const int ticks = (255 - step->creamLayer(2).opacity()) / 5;
    EXPECT_GE(ticks, 8);
    EXPECT_LE(ticks, 11);
    EXPECT_EQ(step->stirredTier(3).opacity(), 5 * ticks);
    EXPECT_EQ(played("yogurt.mp3") - yogurt, 2);

    // Outside the area the stick stays where it was, yet the moves still count while it touches the mug.
    const Vec2 before = step->stickPosition();
    for (int i = 0; i < 12; ++i) moveFinger({area.maxX() + 40 * scale(), area.centre().y + (i % 2) * 4});
    EXPECT_EQ(step->stickPosition().x, before.x);
    EXPECT_EQ(step->stickPosition().y, before.y);
    EXPECT_LT(step->creamLayer(2).opacity(), 255 - 5 * ticks);
}

}  // namespace
