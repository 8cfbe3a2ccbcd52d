#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "app/game_state.h"
#include "app/screen_manager.h"
#include "engine/core/director.h"
#include "engine/particles/particle_system.h"
#include "engine/render/sprite.h"
#include "engine/render/texture_cache.h"
#include "engine/storage/settings.h"
#include "engine/widgets/progress_bar.h"
#include "levels/toast/toast_level2.h"
#include "screens/screen_test_support.h"
#include "support/game/player.h"
#include "support/game/toast_level2_player.h"

using namespace gleamplate;
using namespace screens_test;
using engine::Color;
using engine::Rect;
using engine::Vec2;

namespace {

using Step = Toast_Level2;
using Prop = Step::Prop;
using testing_support::stopsOfAllEffects;

constexpr const char* kPraise[] = {"awesome.mp3",           "fabuslous.mp3",    "fantastic.mp3",
                                   "have_so_much_funn.mp3", "impressive.mp3",   "nicework.mp3",
                                   "perfect-04.mp3",        "thank_kindly.mp3", "woderful.mp3"};

int praises() {
    int n = 0;
    for (const char* p : kPraise) n += played(p);
    return n;
}

// Whether effect `file` was last started looping.
bool startedLooping(const std::string& file) {
    bool loops = false;
    for (const auto& e : sound().events())
        if (e.kind == engine::AudioEvent::Kind::PlayEffect && e.path.ends_with("/" + file)) loops = e.loop;
    return loops;
}

bool showing(const engine::Sprite& sprite, const char* picture) {
    return sprite.texture() && sprite.texture() == engine::Director::instance().textures().get(picture);
}

// The steam's particle system: on the tin's front, drawn behind it; null before the steam starts.
const engine::ParticleSystem* steamOf(const Step& step) {
    for (const auto& child : step.trayFront().children())
        if (auto* p = dynamic_cast<const engine::ParticleSystem*>(child.get()); p && p->localZ() == -1) return p;
    return nullptr;
}

// Dough is pale and creamy; the baked crust is golden, with far less blue; the empty oven is a dark plum.
bool pale(Color c) { return c.r > 170 && c.g > 150 && c.b > 115; }
bool golden(Color c) { return c.r > 170 && c.b < 110 && c.r - c.b > 90; }
bool darkInside(Color c) { return c.r < 150 && c.g < 110; }

// The step on the design tablet and on a tall phone.
class ToastLevel2Test : public ScreenTest, public testing::WithParamInterface<engine::Size> {
protected:
    ToastLevel2Test() { visibleSize = GetParam(); }

    void SetUp() override {
        ScreenTest::SetUp();
        testing_support::teachToastLevel2Player();
        player = std::make_unique<testing_support::Player>(*this);
        engine::settings().setBool(keys::kIsSound, true);
    }

    // Enters the step through the scene switcher and waits for the bowl to arrive.
    Step* open() {
        ScreenManager::onToast_Level2();
        waitUntil([&] { return (step = running<Step>()) != nullptr; }, 2);
        if (step) waitUntil([&] { return step->acceptsTouches(); }, 5);
        return step;
    }
    bool playUntil(const std::function<bool()>& done, float limit = 120) { return player->playUntil(done, limit); }
    // Plays up to the moment the child may make the move of `state`.
    bool reach(int state) {
        return playUntil([&] { return step->state() == state && step->acceptsTouches(); });
    }

    float sx() const { return visibleSize.width / 768; }
    float s() const { return std::min(sx(), visibleSize.height / 1024); }
    // The canvas point (x X, y S) on this screen.
    Vec2 canvas(float x, float y) const { return {x * sx(), y * s()}; }
    static bool near(Vec2 a, Vec2 b, float within = 0.5f) {
        return std::abs(a.x - b.x) < within && std::abs(a.y - b.y) < within;
    }
    // The hint bobs up and down by 10 around its place.
    static bool bobsAt(Vec2 hand, Vec2 at) { return std::abs(hand.x - at.x) < 0.5f && std::abs(hand.y - at.y) < 10.5f; }
    std::string screenName() const {
        return std::to_string(static_cast<int>(visibleSize.width)) + "x" +
               std::to_string(static_cast<int>(visibleSize.height));
    }
    // Keeps a picture of a moment of the play, once.
    void shoot(const std::string& name) {
        if (shot.insert(name).second) keepScreenshot(screenName() + "_" + name + ".png");
    }
    Color colourAtWorld(Vec2 at) {
        int w = 0, h = 0;
        const auto pixels = screenshot(w, h);
        return colourAt(pixels, w, h, at);
    }
    // A point of the oven's window (in the oven's own units) on screen: the right of the loaf, clear of its face,
    // its shine and the glass's glints.
    Vec2 throughWindow() const { return step->oven().convertToWorldSpace({364, 266}); }

    std::unique_ptr<testing_support::Player> player;
    Step* step = nullptr;
    std::set<std::string> shot;
};

TEST_P(ToastLevel2Test, TheChildBakesTheLoafByTouchesAlone) {
    ASSERT_NE(open(), nullptr);
    // The step hides the Java side's banner and runs its second interstitial routine; the in-house overlay
    // keeps hiding the banner on every frame after that.
    ASSERT_GE(java->calls.size(), 2u);
    EXPECT_EQ(java->calls[0].method, "hideAd");
    EXPECT_EQ(java->calls[1].method, "loadChartboost");
    EXPECT_EQ(java->count("loadChartboost"), 1);
    EXPECT_EQ(java->count("showAd"), 0);
    EXPECT_TRUE(AdManage);
    EXPECT_EQ(played("whoo_came.mp3"), 1);
    EXPECT_TRUE(near(step->bowl().position(), canvas(595, 400)));
    EXPECT_TRUE(bobsAt(step->hintPosition(), canvas(710, 300)));

    // Screenshots of every sub-step: each waiting moment, each carry, the pour and the bake at three moments.
    player->afterMove = [&](engine::Node&) {
        const int state = step->state();
        if (step->held() == Step::kHoldsBowl && step->bowl().position().x < canvas(585, 0).x) shoot("02_bowl_carried");
        if (step->stream().isVisible()) shoot("03_dough_pours");
        // The carries are taken halfway, when the thing carried is between its place and its target.
        const float tinY = step->tray().position().y;
        if (step->held() == Step::kCarriesTrayIn && tinY > canvas(0, 450).y) shoot("06_tin_carried_in");
        if (state == Step::kTakeOutState && !step->acceptsTouches()) {
            const int loaf = step->loaf().opacity();
            if (loaf > 15) shoot("09_baking_start");
            if (loaf > 127) shoot("10_baking_half");
            if (loaf > 230) shoot("11_baking_end");
        }
        if (step->held() == Step::kCarriesTrayOut && tinY < canvas(0, 500).y) shoot("13_loaf_carried_out");
        if (state == Step::kDoneState && !step->nextReady()) shoot("14_loaf_on_table");
    };
    const std::pair<int, const char*> waits[] = {
        {Step::kPourState, "01_bowl_waits"},   {Step::kOpenDoorState, "04_tap_the_door"},
        {Step::kCarryInState, "05_door_open"}, {Step::kCloseDoorState, "07_tin_inside"},
        {Step::kKnobState, "08_door_shut"},    {Step::kTakeOutState, "12_loaf_ready"},
    };
    for (const auto& [state, name] : waits) {
        ASSERT_TRUE(reach(state)) << name;
        shoot(name);
    }
    ASSERT_TRUE(playUntil([&] { return step->nextReady(); }));
    player->afterMove = nullptr;
    advance(1);
    shoot("15_next");

    EXPECT_EQ(step->state(), Step::kDoneState);
    EXPECT_EQ(step->trayPlace(), Step::kTrayTakenOut);
    EXPECT_EQ(step->doorMark(), Step::kDoorOpenedOnce);
    EXPECT_TRUE(near(step->tray().position(), canvas(384, 175)));
    EXPECT_FLOAT_EQ(step->tray().scaleX(), 0.8f * s());
    EXPECT_FLOAT_EQ(step->tray().scaleY(), 0.8f * s());
    EXPECT_TRUE(showing(step->tray(), "toast_tray1.png"));
    EXPECT_TRUE(showing(step->door(), "toast_oven2.png"));
    EXPECT_EQ(step->dough().opacity(), 0);
    EXPECT_EQ(step->loaf().opacity(), 255);
    EXPECT_FALSE(step->hintShown());
    EXPECT_GT(step->worldBox(Prop::Bowl).minX(), visibleSize.width);  // the bowl left after pouring

    EXPECT_EQ(played("tool_pick_up.mp3"), 3);
    EXPECT_EQ(played("tool_back_to_place.mp3"), 0);
    EXPECT_EQ(played("pour1.mp3"), 1);
    EXPECT_EQ(played("add_batter.mp3"), 1);
    EXPECT_EQ(played("ovenDoorClose.mp3"), 2);
    EXPECT_EQ(played("oven_work1.mp3"), 1);
    EXPECT_EQ(played("oven_ready.mp3"), 1);
    EXPECT_EQ(played("particle.mp3"), 4);  // the dough, the tin in the oven, the ribbons and the firework
    EXPECT_EQ(praises(), 5);               // pour, tin in, door shut, loaf out and Next

    // The loaf lies golden in its tin on the table; the tin's near wall hides its lower part.
    const Color crust = colourAtWorld(step->tray().convertToWorldSpace({400, 190}));
    EXPECT_TRUE(golden(crust)) << int(crust.r) << "," << int(crust.g) << "," << int(crust.b);
    const Color wall = colourAtWorld(step->tray().convertToWorldSpace({330, 80}));
    EXPECT_GE(wall.b + 10, wall.r) << int(wall.r) << "," << int(wall.g) << "," << int(wall.b);

    // Next leaves at once.
    sound().clearEvents();
    tap(step->nextButtonCentre());
    EXPECT_EQ(played("button.mp3"), 1);
    EXPECT_EQ(stopsOfAllEffects(), 1);
    EXPECT_FALSE(step->acceptsTouches());
}

TEST_P(ToastLevel2Test, TheDoughPoursIntoTheTinAndBakesGoldenBehindTheGlass) {
    ASSERT_NE(open(), nullptr);
    // Through the shut door of the empty oven, only its dark inside shows.
    const Color empty = colourAtWorld(throughWindow());
    EXPECT_TRUE(darkInside(empty)) << int(empty.r) << "," << int(empty.g) << "," << int(empty.b);

    // The pour: the stream shows over the tin while the bowl is tipped, then the dough lies in the tin.
    ASSERT_TRUE(playUntil([&] { return step->stream().isVisible(); }));
    EXPECT_FLOAT_EQ(step->bowl().rotation(), -65);
    const Rect stream = [&] {
        const engine::Node* bowl = step->stream().parent();
        return engine::transformRect(bowl->nodeToWorld(), step->stream().boundingBox());
    }();
    const Rect tin = step->worldBox(Prop::Tray);
    EXPECT_GT(stream.minX(), tin.minX());
    EXPECT_LT(stream.maxX(), tin.maxX());
    EXPECT_LT(stream.minY(), tin.maxY());  // it reaches down into the tin
    EXPECT_GT(stream.minY(), tin.minY() + 0.4f * tin.size.height);
    ASSERT_TRUE(reach(Step::kOpenDoorState));
    EXPECT_EQ(step->dough().scale(), 1);
    const Color poured = colourAtWorld(step->tray().convertToWorldSpace({400, 190}));
    EXPECT_TRUE(pale(poured)) << int(poured.r) << "," << int(poured.g) << "," << int(poured.b);

    // In the oven behind the shut door, the pale dough shows through the window.
    ASSERT_TRUE(reach(Step::kKnobState));
    const Color inside = colourAtWorld(throughWindow());
    EXPECT_TRUE(pale(inside)) << int(inside.r) << "," << int(inside.g) << "," << int(inside.b);
    EXPECT_GT(step->door().localZ(), step->tray().localZ());
    EXPECT_GT(step->tray().localZ(), step->oven().localZ());

    // Baked, the loaf behind the glass is golden.
    ASSERT_TRUE(playUntil([&] { return step->loaf().opacity() == 255; }));
    EXPECT_TRUE(showing(step->door(), "toast_oven2.png"));
    const Color baked = colourAtWorld(throughWindow());
    EXPECT_TRUE(golden(baked)) << int(baked.r) << "," << int(baked.g) << "," << int(baked.b);
}

TEST_P(ToastLevel2Test, TheBakeKeepsItsTimetable) {
    ASSERT_NE(open(), nullptr);
    ASSERT_TRUE(reach(Step::kKnobState));
    const Vec2 knob = step->worldBox(Prop::Knob).centre();
    const int stopsBefore = stopsOfAllEffects();
    press(knob);
    float t = 0;
    auto until = [&](float when) {
        while (t < when - 1e-4f) {
            runFrames(1);
            t += 1.0f / 60;
        }
    };
    EXPECT_EQ(step->state(), Step::kTakeOutState);
    EXPECT_TRUE(showing(step->knob(), "toast_oven4.png"));
    EXPECT_TRUE(showing(step->lamp(), "toast_oven6.png"));
    EXPECT_FALSE(step->acceptsTouches());
    EXPECT_FALSE(step->hintShown());
    release(knob);
    t += 1.0f / 60;

    until(0.9f);
    EXPECT_LT(step->timerFrame().position().x, canvas(70, 400).x);
    EXPECT_EQ(step->timerBar().percentage(), 0);
    EXPECT_EQ(steamOf(*step), nullptr);
    EXPECT_EQ(played("oven_work1.mp3"), 0);

    until(1.1f);
    EXPECT_TRUE(near(step->timerFrame().position(), canvas(70, 400)));
    const engine::ParticleSystem* steam = steamOf(*step);
    ASSERT_NE(steam, nullptr);
    EXPECT_TRUE(steam->isVisible());
    EXPECT_EQ(played("oven_work1.mp3"), 1);
    EXPECT_TRUE(startedLooping("oven_work1.mp3"));

    // Nothing the child does reaches the step while it bakes, not even the tin or the back key.
    until(4);
    const int pickUps = played("tool_pick_up.mp3");
    tap(step->worldBox(Prop::Tray).centre());
    t += 2.0f / 60;
    EXPECT_EQ(step->held(), Step::kTurnsKnob);  // not even the knob's own release arrived
    EXPECT_EQ(played("tool_pick_up.mp3"), pickUps);
    pressBack();
    t += 1.0f / 60;
    EXPECT_EQ(AlertIndexEx, 0);

    // The steam rises from the loaf inside the window.
    const Vec2 low = step->oven().convertToWorldSpace({86, 128}), high = step->oven().convertToWorldSpace({470, 338});
    EXPECT_GT(steam->particleCount(), 5);
    for (int i = 0; i < steam->particleCount(); ++i) {
        const Vec2 p = steam->particlePosition(i);
        EXPECT_GT(p.x, low.x);
        EXPECT_LT(p.x, high.x);
        EXPECT_GT(p.y, low.y);
        EXPECT_GT(steam->particleVelocity(i).y, 0);
    }

    until(6);
    EXPECT_NEAR(step->timerBar().percentage(), 50, 1);
    EXPECT_NEAR(step->dough().opacity(), 102, 3);
    EXPECT_NEAR(step->loaf().opacity(), 153, 3);

    until(10.1f);
    EXPECT_EQ(step->dough().opacity(), 0);
    EXPECT_EQ(step->loaf().opacity(), 255);
    EXPECT_TRUE(steam->isVisible());

    until(10.6f);
    EXPECT_FALSE(steam->isVisible());
    EXPECT_EQ(stopsOfAllEffects(), stopsBefore);

    until(11.1f);
    EXPECT_EQ(stopsOfAllEffects(), stopsBefore + 1);
    EXPECT_EQ(step->timerBar().percentage(), 100);
    EXPECT_LT(step->timerFrame().position().x, canvas(70, 400).x);
    EXPECT_EQ(played("oven_ready.mp3"), 0);

    until(11.3f);
    EXPECT_EQ(played("oven_ready.mp3"), 1);

    until(11.6f);
    EXPECT_FALSE(step->acceptsTouches());
    EXPECT_TRUE(showing(step->door(), "toast_oven2.png"));

    until(11.8f);
    EXPECT_TRUE(step->acceptsTouches());
    EXPECT_TRUE(showing(step->door(), "toast_oven3.png"));
    EXPECT_TRUE(showing(step->knob(), "toast_oven5.png"));
    EXPECT_TRUE(showing(step->lamp(), "toast_oven7.png"));
    ASSERT_TRUE(step->hintShown());
    EXPECT_TRUE(bobsAt(step->hintPosition(), canvas(315, 800)));
    // The fingertip points down at the loaf in its tin.
    EXPECT_TRUE(step->worldBox(Prop::Tray).contains(step->hintFingertip()));

    until(12.3f);
    EXPECT_TRUE(near(step->timerFrame().position(), canvas(-100, 400)));
}

TEST_P(ToastLevel2Test, AMissedDropGoesBackInAQuarterSecondAndCanBeTriedAgain) {
    ASSERT_NE(open(), nullptr);
    struct Case {
        const char* name;
        int state;
        Prop item;
        int held;
        Vec2 away;  // reached without touching the target
        Vec2 hint;
        int hintRotation;
        const char* picture;
    };
    const Case cases[] = {
        {"bowl", Step::kPourState, Prop::Bowl, Step::kHoldsBowl, {700, 620}, {710, 300}, 0, "toast_bowl1.png"},
        {"tin in",
         Step::kCarryInState,
         Prop::Tray,
         Step::kCarriesTrayIn,
         {650, 250},
         {384, 300},
         180,
         "toast_tray1.png"},
        {"tin out",
         Step::kTakeOutState,
         Prop::Tray,
         Step::kCarriesTrayOut,
         {620, 800},
         {315, 800},
         180,
         "toast_tray1.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(reach(c.state));
        const engine::Sprite& item = c.item == Prop::Bowl ? step->bowl() : step->tray();
        const Vec2 home = item.position();
        const Vec2 zone = step->worldBox(Prop::OvenZone).centre();
        const int tag = step->trayPlace();
        const int backs = played("tool_back_to_place.mp3");
        const int stops = stopsOfAllEffects();

        const Vec2 from = step->worldBox(c.item).centre();
        press(from);
        ASSERT_EQ(step->held(), c.held);
        const Vec2 away = canvas(c.away.x, c.away.y);
        for (int i = 1; i <= 8; ++i) moveFinger(from + (away - from) * (static_cast<float>(i) / 8));
        EXPECT_TRUE(near(item.position(), away));
        release(away);
        EXPECT_EQ(step->held(), Step::kHoldsNothing);
        EXPECT_EQ(played("tool_back_to_place.mp3"), backs + 1);
        EXPECT_EQ(stopsOfAllEffects(), stops + 1);
        EXPECT_TRUE(showing(item, c.picture));
        EXPECT_FALSE(step->hintShown());
        EXPECT_FALSE(step->acceptsTouches());
        advance(0.2f);
        EXPECT_FALSE(step->acceptsTouches());
        advance(0.07f);
        EXPECT_TRUE(step->acceptsTouches());
        EXPECT_TRUE(near(item.position(), home));
        ASSERT_TRUE(step->hintShown());
        EXPECT_TRUE(bobsAt(step->hintPosition(), canvas(c.hint.x, c.hint.y)));
        EXPECT_FLOAT_EQ(step->hintRotation(), static_cast<float>(c.hintRotation));
        EXPECT_EQ(step->state(), c.state);
        EXPECT_EQ(step->trayPlace(), tag);
        if (c.state == Step::kTakeOutState) {
            // Still small, in its place in the oven, and over the door: the table's zone stays where it was.
            EXPECT_FLOAT_EQ(step->tray().scaleX(), 0.55f * s());
            EXPECT_GT(step->tray().localZ(), step->door().localZ());
            EXPECT_TRUE(near(step->worldBox(Prop::OvenZone).centre(), canvas(384, 215)));
        } else {
            EXPECT_TRUE(near(step->worldBox(Prop::OvenZone).centre(), zone));
        }
        // The next try works.
        ASSERT_TRUE(playUntil([&] { return step->state() > c.state; }));
    }
}

TEST_P(ToastLevel2Test, TouchesOutsideTheWaitedForMoveDoNothing) {
    ASSERT_NE(open(), nullptr);
    struct Case {
        const char* name;
        int state;
        std::function<Vec2()> where;
    };
    const Case cases[] = {
        {"the door before the dough is in", Step::kPourState, [&] { return step->worldBox(Prop::OvenZone).centre(); }},
        {"the knob before the door is shut", Step::kOpenDoorState, [&] { return step->worldBox(Prop::Knob).centre(); }},
        {"the tin before the door is open", Step::kOpenDoorState, [&] { return step->worldBox(Prop::Tray).centre(); }},
        {"the open door before the tin is in", Step::kCarryInState,
         [&] { return step->worldBox(Prop::OvenZone).centre(); }},
        {"the empty table", Step::kKnobState, [&] { return canvas(120, 120); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(reach(c.state));
        const int doorSounds = played("ovenDoorClose.mp3"), pickUps = played("tool_pick_up.mp3");
        const bool doorWasOpen = showing(step->door(), "toast_oven3.png");
        const Vec2 at = c.where();
        const int held = step->held();
        press(at);
        EXPECT_EQ(step->held(), held);
        release(at);
        EXPECT_EQ(step->held(), Step::kHoldsNothing);
        EXPECT_EQ(step->state(), c.state);
        EXPECT_TRUE(step->acceptsTouches());
        EXPECT_EQ(played("ovenDoorClose.mp3"), doorSounds);
        EXPECT_EQ(played("tool_pick_up.mp3"), pickUps);
        EXPECT_EQ(showing(step->door(), "toast_oven3.png"), doorWasOpen);
        EXPECT_TRUE(showing(step->knob(), "toast_oven5.png"));
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, ToastLevel2Test, testing::Values(engine::Size{768, 1024}, engine::Size{1080, 2340}),
                         [](const testing::TestParamInfo<engine::Size>& screen) {
                             return std::to_string(static_cast<int>(screen.param.width)) + "x" +
                                    std::to_string(static_cast<int>(screen.param.height));
                         });

}  // namespace
