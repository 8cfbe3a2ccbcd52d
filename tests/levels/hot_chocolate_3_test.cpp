#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/game_state.h"
#include "app/screen_manager.h"
#include "engine/core/director.h"
#include "engine/particles/particle_system.h"
#include "engine/render/render_texture.h"
#include "engine/render/sprite.h"
#include "engine/storage/settings.h"
#include "levels/hot_chocolate/hot_chocolate_3.h"
#include "levels/hot_chocolate/hot_chocolate_4.h"
#include "popups/ring_alert_extra.h"
#include "screens/screen_test_support.h"
#include "support/game/hot_chocolate_3_player.h"
#include "support/game/player.h"

using namespace gleamplate;
using namespace screens_test;
using engine::Rect;
using engine::Vec2;

namespace {

using Step = HotChocolate_3;

struct Screen {
    float width;
    float height;
};

constexpr int kDragMoves = 12;
// The hint hand bobs by 10 up and down around its place.
constexpr float kBob = 10.5f;

std::string screenName(const ::testing::TestParamInfo<Screen>& p) {
    return std::to_string(static_cast<int>(p.param.width)) + "x" + std::to_string(static_cast<int>(p.param.height));
}

Rect worldBox(const engine::Node& node) { return transformRect(node.parent()->nodeToWorld(), node.boundingBox()); }

class HotChocolate3Test : public ScreenTest, public ::testing::WithParamInterface<Screen> {
protected:
    HotChocolate3Test() { visibleSize = {GetParam().width, GetParam().height}; }

    void SetUp() override {
        ScreenTest::SetUp();
        testing_support::teachHotChocolate3Player();
        engine::settings().setBool(keys::kIsSound, true);
        indexScene = 1;
        x_ = visibleSize.width / 768;
        s_ = std::min(x_, visibleSize.height / 1024);
    }

    // Opens the step at once, so that its clock starts with the next frame.
    Step& open() {
        engine::Director::instance().runScene(Step::createScene());
        step_ = running<Step>();
        EXPECT_NE(step_, nullptr);
        return *step_;
    }
    Step& openAndWaitForTheSpoon() {
        Step& s = open();
        EXPECT_TRUE(waitUntil([&] { return s.acceptsTouches(); }, 6));
        return s;
    }

    // The canvas point (x X, y S).
    Vec2 xs(float x, float y) const { return {x * x_, y * s_}; }

    // Picks the spoon up where it rests and carries it to `to`, letting go there. Returns where the hint pointed
    // once the spoon was in hand.
    Vec2 carrySpoonTo(Vec2 to) {
        const Vec2 from = step_->spoonBox().centre();
        press(from);
        const Vec2 hint = step_->hintShown() ? step_->hintPosition() : Vec2{-1, -1};
        for (int m = 1; m <= kDragMoves; ++m)
            moveFinger(from + (to - from) * (static_cast<float>(m) / static_cast<float>(kDragMoves)));
        release(to);
        return hint;
    }
    // The same, waiting until the step listens again.
    void dragSpoonTo(Vec2 to) {
        carrySpoonTo(to);
        waitForTouches();
    }
    void waitForTouches() {
        ASSERT_TRUE(waitUntil([this] { return step_->acceptsTouches(); }, 8));
    }

    void expectSpoonAt(Vec2 at, float rotation) {
        EXPECT_NEAR(step_->spoonSprite().position().x, at.x, 0.5f);
        EXPECT_NEAR(step_->spoonSprite().position().y, at.y, 0.5f);
        EXPECT_NEAR(step_->spoonSprite().rotation(), rotation, 0.01f);
    }
    void expectHintAt(Vec2 at) {
        ASSERT_TRUE(step_->hintShown());
        expectPointing(step_->hintPosition(), at);
    }
    static void expectPointing(Vec2 hint, Vec2 at) {
        EXPECT_NEAR(hint.x, at.x, 0.5f);
        EXPECT_NEAR(hint.y, at.y, kBob);
    }

    float x_ = 1;
    float s_ = 1;
    Step* step_ = nullptr;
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
        advance(0.75f);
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

// --- Keeping the cream in its bowl ---

// Pixels of a screen, top row first, and what the clip test needs to know about them.
struct Shot {
    std::vector<std::uint8_t> rgba;
    int width = 0;
    int height = 0;
    std::size_t at(int x, int y) const {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x);
    }
};

class CreamClipTest : public HotChocolate3Test {
protected:
    Shot shoot() {
        Shot p;
        p.rgba = screenshot(p.width, p.height);
        return p;
    }

    // The alpha of the bowl's cream picture drawn where `cream` is, screen-sized, top row first.
    std::vector<std::uint8_t> creamMask(const engine::Sprite& cream) {
        auto still =
            engine::RenderTexture::create(static_cast<int>(visibleSize.width), static_cast<int>(visibleSize.height));
        auto copy = engine::Sprite::create("hc2_bowl_ani3.png");
        copy->setPosition(cream.convertToWorldSpace(cream.contentSize().centre()));
        copy->setScale(cream.nodeToWorld().a);
        still->beginWithClear(engine::kTransparent);
        still->drawNode(*copy);
        still->end();
        int w = 0, h = 0;
        const auto rgba = still->readPixels(w, h);
        std::vector<std::uint8_t> alpha(rgba.size() / 4);
        for (std::size_t i = 0; i < alpha.size(); ++i) alpha[i] = rgba[i * 4 + 3];
        return alpha;
    }

    // Marks what moves on its own over the bowl (the spoon, the hand, the cups and their cream, the dust
    // drifting over the kitchen) as it stands now, in screen pixels.
    void markMovingThings(std::vector<bool>& moving, int width, int height) const {
        auto markBox = [&](Rect r) {
            const int x0 = std::max(0, static_cast<int>(r.minX()) - 3),
                      x1 = std::min(width - 1, static_cast<int>(r.maxX()) + 3);
            const int y0 = std::max(0, static_cast<int>(r.minY()) - 3),
                      y1 = std::min(height - 1, static_cast<int>(r.maxY()) + 3);
            for (int y = y0; y <= y1; ++y)
                for (int x = x0; x <= x1; ++x)
                    moving[static_cast<std::size_t>(height - 1 - y) * static_cast<std::size_t>(width) +
                           static_cast<std::size_t>(x)] = true;
        };
        markBox(step_->spoonBox());
        if (step_->hintShown()) markBox(step_->hintBox());
        for (int i = 0; i < step_->receiverCount(); ++i) markBox(worldBox(step_->receiver(i)));
        const float mote = 20 * std::max(visibleSize.width / 768, visibleSize.height / 1024);
        std::vector<const engine::Node*> open{step_};
        while (!open.empty()) {
            const engine::Node* n = open.back();
            open.pop_back();
            for (const auto& c : n->children()) open.push_back(c.get());
            if (const auto* dust = dynamic_cast<const engine::ParticleSystem*>(n))
                for (int i = 0; i < dust->particleCount(); ++i) {
                    const Vec2 p = dust->particlePosition(i);
                    markBox({{p.x - mote, p.y - mote}, {2 * mote, 2 * mote}});
                }
        }
    }
};

TEST_P(CreamClipTest, WhileTheCreamSinksNoneOfItShowsOutsideItsFirstOutlineInTheBowl) {
    Step& step = openAndWaitForTheSpoon();
    const Shot before = shoot();
    ASSERT_EQ(before.width, static_cast<int>(visibleSize.width));
    const int w = before.width, h = before.height;
    const std::vector<std::uint8_t> firstPlace = creamMask(step.bowlCream());
    // The hole, grown by two pixels: along its soft edge the still and the live bowl blend.
    std::vector<bool> nearHole(firstPlace.size(), false);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (firstPlace[before.at(x, y)] > 8)
                for (int dy = -2; dy <= 2; ++dy)
                    for (int dx = -2; dx <= 2; ++dx)
                        if (x + dx >= 0 && x + dx < w && y + dy >= 0 && y + dy < h)
                            nearHole[before.at(x + dx, y + dy)] = true;
    std::vector<bool> movingBefore(firstPlace.size(), false);
    markMovingThings(movingBefore, w, h);
    // Everywhere the cream could be drawn while it sinks by 60 units.
    const Rect creamBox = worldBox(step.bowlCream());
    const int x0 = std::max(0, static_cast<int>(creamBox.minX())),
              x1 = std::min(w - 1, static_cast<int>(creamBox.maxX()));
    const int top = std::max(0, h - 1 - static_cast<int>(creamBox.maxY()));
    const int bottom = std::min(h - 1, h - 1 - static_cast<int>(creamBox.minY() - 60 * s_) + 1);

    auto check = [&](const char* when, bool sunkFully) {
        SCOPED_TRACE(when);
        const Shot now = shoot();
        const std::vector<std::uint8_t> sunk = creamMask(step.bowlCream());
        std::vector<bool> moving = movingBefore;
        markMovingThings(moving, w, h);
        int leaks = 0, exposedToLeaks = 0, uncovered = 0, uncoveredChanged = 0;
        for (int y = top; y <= bottom; ++y)
            for (int x = x0; x <= x1; ++x) {
                const std::size_t i = before.at(x, y);
                if (moving[i]) continue;
                int diff = 0;
                for (int k = 0; k < 3; ++k)
                    diff = std::max(diff, std::abs(now.rgba[i * 4 + k] - before.rgba[i * 4 + k]));
                const bool changed = diff > 6;
                if (!nearHole[i]) {
                    leaks += changed;
                    exposedToLeaks += sunk[i] > 128;
                } else if (firstPlace[i] > 250 && sunk[i] < 8) {
                    ++uncovered;
                    uncoveredChanged += changed;
                }
            }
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
