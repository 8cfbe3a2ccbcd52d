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
#include "levels/toast/toast_level6.h"
#include "levels/toast/toast_level7.h"
#include "screens/screen_test_support.h"
#include "support/game/player.h"
#include "support/game/toast_level6_player.h"

using namespace gleamplate;
using namespace screens_test;
using engine::Rect;
using engine::Vec2;

namespace {

using Step = Toast_Level6;

struct Screen {
    float width;
    float height;
};

constexpr int kDragMoves = 12;
// The hint hand bobs by 10 up and down around its place.
constexpr float kBob = 10.5f;
constexpr const char* kFlyOff = "maker_cake_fly_on_table.mp3";

std::string screenName(const ::testing::TestParamInfo<Screen>& p) {
    return std::to_string(static_cast<int>(p.param.width)) + "x" + std::to_string(static_cast<int>(p.param.height));
}

Rect worldBox(const engine::Node& node) { return transformRect(node.parent()->nodeToWorld(), node.boundingBox()); }

class ToastLevel6Test : public ScreenTest, public ::testing::WithParamInterface<Screen> {
protected:
    ToastLevel6Test() { visibleSize = {GetParam().width, GetParam().height}; }

    void SetUp() override {
        ScreenTest::SetUp();
        testing_support::teachToastLevel6Player();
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
        EXPECT_TRUE(waitUntil([&] { return s.acceptsTouches(); }, 4));
        return s;
    }

    // The canvas point (x X, y S).
    Vec2 xs(float x, float y) const { return {x * x_, y * s_}; }

    // Picks the spoon up where it rests and carries it along `path`, letting go at its end. Returns where the
    // hint pointed once the spoon was in hand.
    Vec2 carrySpoon(std::initializer_list<Vec2> path) {
        Vec2 from = step_->spoonBox().centre();
        press(from);
        const Vec2 hint = step_->hintShown() ? step_->hintPosition() : Vec2{-1, -1};
        for (Vec2 to : path) {
            for (int m = 1; m <= kDragMoves; ++m)
                moveFinger(from + (to - from) * (static_cast<float>(m) / static_cast<float>(kDragMoves)));
            from = to;
        }
        release(from);
        return hint;
    }
    // Picks the spoon up and puts it straight onto `to` in one quick move, so that the scoop or the tip happens
    // on that frame; lets go on the next. Returns where the hint pointed once the spoon was in hand.
    Vec2 flickSpoonTo(Vec2 to) {
        press(step_->spoonBox().centre());
        const Vec2 hint = step_->hintShown() ? step_->hintPosition() : Vec2{-1, -1};
        moveFinger(to);
        release(to);
        return hint;
    }
    void waitForTouches(float limit = 8) {
        ASSERT_TRUE(waitUntil([this] { return step_->acceptsTouches(); }, limit));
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

    void expectAt(const engine::Node& node, Vec2 at) {
        EXPECT_NEAR(node.position().x, at.x, 0.5f);
        EXPECT_NEAR(node.position().y, at.y, 0.5f);
    }
    void expectSpoonAt(Vec2 at, float rotation) {
        expectAt(step_->spoonSprite(), at);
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
        advance(0.75f);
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

// Pixels of a screen, top row first.
struct Shot {
    std::vector<std::uint8_t> rgba;
    int width = 0;
    int height = 0;
    std::size_t at(int x, int y) const {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x);
    }
};

class ToastCreamClipTest : public ToastLevel6Test {
protected:
    Shot shoot() {
        Shot p;
        p.rgba = screenshot(p.width, p.height);
        return p;
    }

    // The alpha of the cream picture drawn where the big bowl's cream is now, screen-sized, top row first.
    std::vector<std::uint8_t> creamMask() {
        const engine::Sprite& cream = step_->bowlCream();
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

    // Marks, in screen pixels, what moves over the bowl on its own: the spoon, the hand, the small bowls, and
    // every particle (the kitchen's dust, a bowl's sparkles).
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
            if (const auto* particles = dynamic_cast<const engine::ParticleSystem*>(n))
                for (int i = 0; i < particles->particleCount(); ++i) {
                    const Vec2 p = particles->particlePosition(i);
                    markBox({{p.x - mote, p.y - mote}, {2 * mote, 2 * mote}});
                }
        }
    }
};

TEST_P(ToastCreamClipTest, AsTheCreamSinksOverSixScoopsNoneOfItShowsOutsideItsFirstOutline) {
    Step& step = openAndWaitForTheSpoon();
    const Shot before = shoot();
    ASSERT_EQ(before.width, static_cast<int>(visibleSize.width));
    const int w = before.width, h = before.height;
    const std::vector<std::uint8_t> firstPlace = creamMask();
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

    // Counts what changed since the first still, outside the hole and inside it.
    auto check = [&](int scoops) {
        SCOPED_TRACE(scoops);
        const Shot now = shoot();
        const std::vector<std::uint8_t> sunk = creamMask();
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
