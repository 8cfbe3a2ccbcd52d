#include <cxxabi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "app/game_state.h"
#include "engine/core/director.h"
#include "engine/particles/particle_system.h"
#include "engine/render/sprite.h"
#include "engine/render/texture_cache.h"
#include "engine/storage/settings.h"
#include "levels/hot_chocolate/hot_chocolate_2.h"
#include "screens/screen_test_support.h"
#include "support/game/hot_chocolate_2_player.h"
#include "support/game/player.h"

using namespace gleamplate;
using namespace screens_test;
using engine::Rect;
using engine::Vec2;

namespace {

constexpr const char* kPraise[] = {"awesome.mp3",           "fabuslous.mp3",    "fantastic.mp3",
                                   "have_so_much_funn.mp3", "impressive.mp3",   "nicework.mp3",
                                   "perfect-04.mp3",        "thank_kindly.mp3", "woderful.mp3"};

int praises() {
    int n = 0;
    for (const char* p : kPraise) n += played(p);
    return n;
}

// The step on the design tablet and on a tall phone.
class HotChocolate2Test : public ScreenTest, public testing::WithParamInterface<engine::Size> {
protected:
    HotChocolate2Test() { visibleSize = GetParam(); }

    void SetUp() override {
        ScreenTest::SetUp();
        testing_support::teachHotChocolate2Player();
        player = std::make_unique<testing_support::Player>(*this);
        indexScene = 1;  // as the scene switcher leaves it for a step
        engine::settings().setBool(keys::kIsSound, true);
    }

    HotChocolate_2* open(int food = kHotChocolate) {
        FoodIndex = food;
        engine::Director::instance().runScene(HotChocolate_2::createScene());
        step = running<HotChocolate_2>();
        return step;
    }
    // Lets the player play on until `done` holds.
    bool playUntil(const std::function<bool()>& done, float limit = 120) { return player->playUntil(done, limit); }
    // Plays up to the moment the child may pick up the tool of `turn`.
    bool reachTurn(int turn) {
        return playUntil(
            [&] { return step->state() == turn && step->acceptsTouches() && step->held() == HotChocolate_2::kNoTool; });
    }

    float sx() const { return visibleSize.width / 768; }
    float s() const { return std::min(sx(), visibleSize.height / 1024); }
    // The canvas point (x X, y S) on this screen.
    Vec2 canvas(float x, float y) const { return {x * sx(), y * s()}; }
    static bool showing(const engine::Sprite& sprite, const char* picture) {
        return sprite.texture() && sprite.texture() == engine::Director::instance().textures().get(picture);
    }
    std::string screen() const {
        return std::to_string(static_cast<int>(visibleSize.width)) + "x" +
               std::to_string(static_cast<int>(visibleSize.height));
    }
    // Keeps a picture of a moment of the play, once.
    void shoot(const std::string& name) {
        if (shot.insert(name).second) keepScreenshot(screen() + "_" + name + ".png");
    }
    // A point of the bowl's picture (in its own units, from its lower left corner) on the screen.
    Vec2 inBowl(Vec2 local) const { return step->bowl().convertToWorldSpace(local); }
    engine::Color colourAtWorld(Vec2 at) {
        int w = 0, h = 0;
        const auto pixels = screenshot(w, h);
        return colourAt(pixels, w, h, at);
    }
    // Whipped cream is white with a warm tinge; the table's wood behind it is a good deal yellower.
    static bool creamy(engine::Color c) { return c.g >= 230 && c.b >= 222 && c.r - c.b <= 34; }

    // Beats with the spoon held: small circles inside both the bowl's zone and the spoon's stirring area.
    void beat(int moves) {
        const Rect zone = step->zoneBox();
        const Rect area = step->stirArea();
        const float x0 = std::max(zone.minX(), area.minX()), x1 = std::min(zone.maxX(), area.maxX());
        const float y0 = std::max(zone.minY(), area.minY()), y1 = std::min(zone.maxY(), area.maxY());
        const Vec2 c{(x0 + x1) / 2, (y0 + y1) / 2};
        for (int i = 0; i < moves; ++i, ++beatMoves) {
            const float a = 0.9f * static_cast<float>(beatMoves);
            finger = {c.x + 0.3f * (x1 - x0) * std::cos(a), c.y + 0.3f * (y1 - y0) * std::sin(a)};
            moveFinger(finger);
        }
    }
    // Beats until `done` holds; the number of moves it took, or -1 after `limit`.
    int beatUntil(const std::function<bool()>& done, int limit) {
        for (int n = 0; n < limit; ++n) {
            if (done()) return n;
            beat(1);
        }
        return done() ? limit : -1;
    }

    std::unique_ptr<testing_support::Player> player;
    HotChocolate_2* step = nullptr;
    std::set<std::string> shot;
    Vec2 finger;
    int beatMoves = 0;
};

// The name of the running scene's main layer type, once any transition has finished.
std::string runningLayerName() {
    engine::Scene* scene = engine::Director::instance().runningScene();
    if (!scene || scene->children().empty()) return "";
    const engine::Node& layer = *scene->children().back();
    int status = 0;
    char* name = abi::__cxa_demangle(typeid(layer).name(), nullptr, nullptr, &status);
    std::string result = status == 0 ? name : typeid(layer).name();
    std::free(name);
    return result;
}

TEST_P(HotChocolate2Test, TheChildWhipsTheCreamByTouchAlone) {
    ASSERT_NE(open(), nullptr);
    EXPECT_EQ(java->count("showAd"), 1);
    EXPECT_EQ(java->count("loadChartboost"), 1);
    EXPECT_FALSE(AdManage);
    const engine::Color tableBehind = colourAtWorld(canvas(377, 345 - 149 + 258));

    player->afterMove = [&](engine::Node&) {
        using H = HotChocolate_2;
        if (step->acceptsTouches() && step->state() == H::kCartonTurn) shoot("01_bowl_and_carton");
        if (step->held() == H::kCarton) shoot("02_carton_picked_up");
        if (step->carton().rotation() == -90 && step->pouredCream().opacity() > 100) shoot("03_cream_pouring");
        if (step->acceptsTouches() && step->state() == H::kSugarTurn) shoot("04_cream_in_sugar_comes");
        if (step->sugarBag().rotation() == -50 && step->sugarHeap().scale() > 0.8f) shoot("05_sugar_pouring");
        if (step->acceptsTouches() && step->state() == H::kSpoonTurn && step->held() == H::kNoTool)
            shoot("06_spoon_comes");
        if (step->mixture().opacity() > 120 && step->stirStage() == 0) shoot("07_mixing");
        if (step->stirStage() == 1) shoot("08_stage1_beaten");
        if (step->stirStage() == 2) shoot("09_stage2_soft_peaks");
        if (step->stirStage() == 3) shoot("10_stage3_whipped");
        if (step->state() == H::kWhipped && !step->nextShown()) shoot("11_bowl_zooms");
    };
    ASSERT_TRUE(playUntil([&] { return step->nextShown(); }));
    player->afterMove = nullptr;
    advance(1);
    shoot("12_next");

    EXPECT_EQ(step->state(), HotChocolate_2::kWhipped);
    EXPECT_EQ(step->entries(), 4);
    EXPECT_EQ(step->stirStage(), HotChocolate_2::kLastStirStage);
    EXPECT_TRUE(showing(step->mixture(), "hc2_bowl_ani3.png"));
    EXPECT_EQ(step->mixture().opacity(), 255);
    EXPECT_EQ(step->pouredCream().opacity(), 255);
    EXPECT_EQ(step->cartonCream().opacity(), 0);
    EXPECT_EQ(step->sugarHeap().scale(), 1.0f);
    EXPECT_EQ(step->sugarHeap().opacity(), 25);  // 115 moves faded it by 2 each
    EXPECT_FLOAT_EQ(step->bowl().scale(), 1.35f * s());
    EXPECT_FLOAT_EQ(step->bowlRim().scale(), 1.35f * s());
    EXPECT_NEAR(step->bowl().position().x, 384 * sx(), 0.01);
    EXPECT_NEAR(step->bowl().position().y, 475 * visibleSize.height / 1024, 0.01);
    EXPECT_EQ(played("tool_pick_up.mp3"), 3);
    EXPECT_EQ(played("whoo_came.mp3"), 4);
    EXPECT_EQ(played("add butter.mp3"), 1);
    EXPECT_EQ(played("add_powder.mp3"), 1);
    EXPECT_EQ(played("tool_back_to_place.mp3"), 1);  // only the spoon's last release
    EXPECT_GE(played("mixingSpoon.mp3"), 4);
    EXPECT_EQ(praises(), 2);  // the whip's last stage, and Next

    // The whip stands up out of the bowl where the wall showed before, and fills the bowl below the rim.
    const engine::Color aboveRim = colourAtWorld(inBowl({190, 258}));

    EXPECT_FALSE(creamy(tableBehind));
    EXPECT_TRUE(creamy(aboveRim)) << int(aboveRim.r) << "," << int(aboveRim.g) << "," << int(aboveRim.b);
    const engine::Color inside = colourAtWorld(inBowl({190, 90}));
    EXPECT_TRUE(creamy(inside)) << int(inside.r) << "," << int(inside.g) << "," << int(inside.b);
}

TEST_P(HotChocolate2Test, TheSugarStreamFallsFromTheBagOntoTheCreamInTheBowl) {
    ASSERT_NE(open(), nullptr);
    ASSERT_TRUE(playUntil([&] { return step->sugarBag().rotation() == -50; }));
    const engine::ParticleSystem* stream = nullptr;
    for (const auto& c : step->sugarBag().children())
        if (auto* p = dynamic_cast<const engine::ParticleSystem*>(c.get())) stream = p;
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->globalZ(), 1);
    EXPECT_EQ(played("add_powder.mp3"), 1);
    // The grains stay between the rim's sides and never fall below the near edge of the cream's surface.
    const Vec2 left = inBowl({40, 0}), right = inBowl({340, 0});
    const float surface = inBowl({0, 298 - 212}).y;
    int seen = 0;
    for (int frame = 0; frame < 130; ++frame) {
        runFrames(1);
        if (!stream->isVisible()) break;
        for (int i = 0; i < stream->particleCount(); ++i, ++seen) {
            const Vec2 p = stream->particlePosition(i);
            ASSERT_GT(p.x, left.x) << "frame " << frame;
            ASSERT_LT(p.x, right.x) << "frame " << frame;
            ASSERT_GT(p.y, surface) << "frame " << frame;
        }
    }
    EXPECT_GT(seen, 1000);
    // It pours for 2 s and is gone before the bag rights itself.
    EXPECT_FALSE(stream->isVisible());
    EXPECT_EQ(step->sugarBag().rotation(), -50);
}

TEST_P(HotChocolate2Test, AToolLetGoAwayFromTheBowlGoesHomeAndTheHintComesBack) {
    ASSERT_NE(open(), nullptr);
    struct Case {
        const char* name;
        int turn;
        int tool;
        Vec2 home;
        Vec2 hint;
        Vec2 away;  // reached without passing over the bowl
        std::function<Rect()> box;
        std::function<const engine::Sprite&()> sprite;
    };
    const Case cases[] = {
        {"carton",
         HotChocolate_2::kCartonTurn,
         HotChocolate_2::kCarton,
         {355, 792},
         {355, 912},
         {80, 820},
         [&] { return step->cartonBox(); },
         [&]() -> const engine::Sprite& { return step->carton(); }},
        {"sugar bag",
         HotChocolate_2::kSugarTurn,
         HotChocolate_2::kSugarBag,
         {355, 760},
         {355, 912},
         {80, 820},
         [&] { return step->sugarBagBox(); },
         [&]() -> const engine::Sprite& { return step->sugarBag(); }},
        {"spoon",
         HotChocolate_2::kSpoonTurn,
         HotChocolate_2::kSpoon,
         {650, 320},
         {635, 420},
         {740, 620},
         [&] { return step->spoonBox(); },
         [&]() -> const engine::Sprite& { return step->stirringSpoon(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(reachTurn(c.turn));
        const int backs = played("tool_back_to_place.mp3");
        const int pickUps = played("tool_pick_up.mp3");
        const Vec2 from = c.box().centre();
        press(from);
        ASSERT_EQ(step->held(), c.tool);
        EXPECT_EQ(played("tool_pick_up.mp3"), pickUps + 1);
        if (c.tool == HotChocolate_2::kCarton) {
            EXPECT_TRUE(showing(step->carton(), "hc_cream4.png"));
        }
        // The hint moves over the bowl while a tool is held.
        EXPECT_NEAR(step->hintPosition().x, step->zoneBox().centre().x, 0.5);
        const Vec2 away = canvas(c.away.x, c.away.y);
        for (int i = 1; i <= 8; ++i) moveFinger(from + (away - from) * (static_cast<float>(i) / 8));
        release(away);
        EXPECT_EQ(step->held(), HotChocolate_2::kNoTool);
        EXPECT_EQ(played("tool_back_to_place.mp3"), backs + 1);
        EXPECT_FALSE(step->hintShown());
        EXPECT_FALSE(step->acceptsTouches());
        if (c.tool == HotChocolate_2::kCarton) {
            EXPECT_TRUE(showing(step->carton(), "hc_cream1.png"));
        }
        advance(0.6f);
        EXPECT_FALSE(step->acceptsTouches());
        advance(0.2f);
        EXPECT_TRUE(step->acceptsTouches());
        EXPECT_NEAR(c.sprite().position().x, canvas(c.home.x, c.home.y).x, 0.01);
        EXPECT_NEAR(c.sprite().position().y, canvas(c.home.x, c.home.y).y, 0.01);
        ASSERT_TRUE(step->hintShown());
        EXPECT_NEAR(step->hintPosition().x, canvas(c.hint.x, c.hint.y).x, 0.01);
        EXPECT_NEAR(step->hintPosition().y, canvas(c.hint.x, c.hint.y).y, 10.5);  // it bobs by 10
        EXPECT_EQ(step->state(), c.turn);
    }
}

TEST_P(HotChocolate2Test, BeatingThickensTheCreamInMovesAndTurnsItFluffierOnlyEveryTwoSeconds) {
    ASSERT_NE(open(), nullptr);
    ASSERT_TRUE(reachTurn(HotChocolate_2::kSpoonTurn));
    press(step->spoonBox().centre());
    ASSERT_EQ(step->held(), HotChocolate_2::kSpoon);
    EXPECT_TRUE(showing(step->stirringSpoon(), "hc_spoon1.png"));

    // The first move into the bowl is a tick at once: the spoon dips and sounds, the mixture starts to show.
    beat(1);
    EXPECT_TRUE(step->spoonStirring());
    EXPECT_TRUE(showing(step->stirringSpoon(), "hc_spoon2.png"));
    EXPECT_EQ(played("mixingSpoon.mp3"), 1);
    EXPECT_EQ(step->mixture().opacity(), 2);
    EXPECT_EQ(step->sugarHeap().opacity(), 253);

    // 115 moves make it nearly opaque, the next one fully, and still nothing turns before the next tick.
    beat(114);
    EXPECT_EQ(step->mixture().opacity(), 230);
    EXPECT_EQ(step->sugarHeap().opacity(), 25);
    beat(1);
    EXPECT_EQ(step->mixture().opacity(), 255);
    EXPECT_EQ(step->stirStage(), 0);
    EXPECT_EQ(played("mixingSpoon.mp3"), 1);

    // The ticks come 2 s apart; the first picture is the one already shown, the second is the soft peaks.
    const int toFirst = beatUntil([&] { return step->stirStage() == 1; }, 10);
    EXPECT_GE(toFirst, 2);  // 116 frames so far, a tick needs 120
    EXPECT_TRUE(showing(step->mixture(), "hc2_bowl_ani1.png"));
    EXPECT_EQ(played("mixingSpoon.mp3"), 2);
    const int toSecond = beatUntil([&] { return step->stirStage() == 2; }, 200);
    EXPECT_NEAR(toSecond, 120, 2);
    EXPECT_TRUE(showing(step->mixture(), "hc2_bowl_ani2.png"));
    EXPECT_EQ(praises(), 0);
    EXPECT_EQ(played("particle.mp3"), 2);  // the cream and the sugar
    const int toThird = beatUntil([&] { return step->stirStage() == 3; }, 200);
    EXPECT_NEAR(toThird, 120, 2);
    EXPECT_TRUE(showing(step->mixture(), "hc2_bowl_ani3.png"));
    EXPECT_EQ(praises(), 1);
    EXPECT_EQ(played("particle.mp3"), 3);
    EXPECT_EQ(played("mixingSpoon.mp3"), 4);

    // Letting go now ends the step: the spoon leaves, the bowl zooms, and Next shows 2.5 s later.
    release(finger);
    EXPECT_EQ(step->state(), HotChocolate_2::kWhipped);
    EXPECT_TRUE(showing(step->stirringSpoon(), "hc_spoon1.png"));
    EXPECT_EQ(played("tool_back_to_place.mp3"), 1);
    advance(2.4f);
    EXPECT_FALSE(step->nextShown());
    EXPECT_FALSE(step->acceptsTouches());
    advance(0.2f);
    EXPECT_TRUE(step->nextShown());
    EXPECT_EQ(praises(), 2);
}

TEST_P(HotChocolate2Test, ASpoonThatHasBegunBeatingStaysInTheBowlAndKeepsToIt) {
    ASSERT_NE(open(), nullptr);
    ASSERT_TRUE(reachTurn(HotChocolate_2::kSpoonTurn));
    press(step->spoonBox().centre());
    beat(30);
    const Vec2 left = step->stirringSpoon().position();
    release(finger);
    EXPECT_EQ(played("tool_back_to_place.mp3"), 1);
    EXPECT_TRUE(step->acceptsTouches());  // no trip home to wait for
    ASSERT_TRUE(step->hintShown());
    EXPECT_NEAR(step->hintPosition().x, left.x - 15 * s(), 0.01);
    EXPECT_NEAR(step->hintPosition().y, left.y + 100 * s(), 10.5);
    advance(1);
    EXPECT_EQ(step->stirringSpoon().position(), left);

    // Picked up again, it goes on where the mixture was; out of the bowl's rectangle it does not follow.
    press(step->spoonBox().centre());
    ASSERT_EQ(step->held(), HotChocolate_2::kSpoon);
    beat(10);
    EXPECT_EQ(step->mixture().opacity(), 80);
    const Vec2 kept = step->stirringSpoon().position();
    moveFinger(canvas(700, 800));
    EXPECT_EQ(step->stirringSpoon().position(), kept);
    EXPECT_EQ(step->mixture().opacity(), 82);  // the probe left at the spoon still meets the zone
    moveFinger(canvas(300, 450));
    EXPECT_NEAR(step->stirringSpoon().position().x, canvas(300, 450).x, 1);
    EXPECT_NEAR(step->stirringSpoon().position().y, canvas(300, 450).y, 1);
}

TEST_P(HotChocolate2Test, NextLeadsOnToTheChosenRecipesNextStep) {
    struct Case {
        const char* name;
        int food;
    };
    for (const Case& c : {Case{"hot chocolate", kHotChocolate}, Case{"toast", kToast}}) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(open(c.food), nullptr);
        ASSERT_TRUE(playUntil([&] { return step->nextShown(); }));
        sound().clearEvents();
        indexScene = 0;  // the scene switcher sets it again when it opens a step
        tap(step->nextPoint());
        EXPECT_EQ(played("button.mp3"), 1);
        EXPECT_FALSE(step->acceptsTouches());
        advance(1);
        const std::string now = runningLayerName();
        if (c.food == kHotChocolate) {
            EXPECT_EQ(now, "gleamplate::HotChocolate_3");
            EXPECT_EQ(indexScene, 1);
        } else {
            // Toast goes on to its own six bowls, never to the cups.
            EXPECT_EQ(now, "gleamplate::Toast_Level6");
            EXPECT_EQ(indexScene, 1);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, HotChocolate2Test, testing::Values(engine::Size{768, 1024}, engine::Size{1080, 2340}),
                         [](const testing::TestParamInfo<engine::Size>& screen) {
                             return std::to_string(static_cast<int>(screen.param.width)) + "x" +
                                    std::to_string(static_cast<int>(screen.param.height));
                         });

}  // namespace
