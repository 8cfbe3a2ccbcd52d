#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "app/game_state.h"
#include "engine/actions/action.h"
#include "engine/audio/recording_audio.h"
#include "engine/core/director.h"
#include "engine/platform/log.h"
#include "engine/render/sprite.h"
#include "engine/storage/settings.h"
#include "engine/widgets/menu.h"
#include "levels/common/level_scene.h"
#include "popups/ring_alert_extra.h"
#include "support/game/game_fixture.h"
#include "support/game/recorded_sound.h"

using namespace gleamplate;
using engine::Vec2;

namespace {

using testing_support::played;
using testing_support::sound;

int followed = 0;
constexpr int kLongNamedEffect = 6;
constexpr const char* kLongParticleName = "a_particle_file_with_a_name_longer_than_forty.plist";

// The smallest step: one tool that enters, and a reveal on demand.
class TestStep : public LevelScene {
public:
    TestStep() : LevelScene(describe()) {}

    static StepDescription describe() {
        StepDescription d{.bar = kFirstStepsMenuBar};
        d.ads = {AdCall::ShowAd, AdCall::LoadChartBoost};
        d.following = [] { ++followed; };
        d.sounds = {{6, "pour1.mp3", true}};
        d.effects = {{.type = 1, .plist = "success.plist", .aboveEverything = true},
                     {.type = 2, .plist = "fW_%d.plist", .aboveEverything = true},
                     {.type = 4,
                      .plist = "ribbon_fall.plist",
                      .parent = EffectParent::Background,
                      .fixedPosition = true,
                      .position = {384, 1024},
                      .aboveEverything = true},
                     // A second entry of a type is never used; a long file name reaches the loader whole.
                     {.type = 1, .plist = "success.plist", .parent = EffectParent::Layer, .sound = "pour1.mp3"},
                     {.type = kLongNamedEffect, .plist = kLongParticleName}};
        return d;
    }
    static std::shared_ptr<engine::Scene> createScene() { return createSceneOf<TestStep>(); }

    void addSprites() override {}
    void ToolEntry() override {
        ++entries;
        TouchStatus(true);
    }
    void touchBegan(const engine::Touch&) override { ++touches; }
    void touchEnded(const engine::Touch& t) override {
        ++lifts;
        liftedAt = t.location;
    }

    void openVideoOfferFor(int item) { openVideoOffer(item); }

    int entries = 0;
    int touches = 0;
    int lifts = 0;
    engine::Vec2 liftedAt;
    using LevelScene::ArrowMove;
    using LevelScene::DelayParticle;
    using LevelScene::DelaySound;
    using LevelScene::DelayTask;
    using LevelScene::homeButton;
    using LevelScene::layoutScale;
    using LevelScene::layoutScaleAvg;
    using LevelScene::layoutScaleX;
    using LevelScene::layoutScaleY;
    using LevelScene::menuBar;
    using LevelScene::menuButton;
    using LevelScene::nextButton;
    using LevelScene::pointerHand;
    using LevelScene::sceneBackground;
    using LevelScene::sceneTable;
    using LevelScene::soapSound;
    using LevelScene::soundButton;
    using LevelScene::soundVar;
    friend class LevelSceneTest;
};

class LevelSceneTest : public testing_support::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        followed = 0;
        indexScene = 1;  // as the scene switcher leaves it for a step
        engine::settings().setBool(keys::kIsSound, true);
        auto scene = TestStep::createScene();
        step = static_cast<TestStep*>(scene->children().back().get());
        engine::Director::instance().runScene(scene);
    }
    RingAlertExtra* alert() const {
        for (const auto& c : step->children())
            if (auto* a = dynamic_cast<RingAlertExtra*>(c.get())) return a;
        return nullptr;
    }
    int alerts() const {
        int n = 0;
        for (const auto& c : step->children()) n += dynamic_cast<RingAlertExtra*>(c.get()) != nullptr;
        return n;
    }
    TestStep* step = nullptr;
};

TEST_F(LevelSceneTest, InputStaysOffUntilTheFirstEntryAndBackOpensOneExitAlert) {
    EXPECT_EQ(java->count("showAd"), 1);
    EXPECT_EQ(java->count("loadChartboost"), 1);
    EXPECT_FALSE(step->menuBar->isEnabled());
    pressBack();  // the first frame runs the entry; the key came with it, while input was still off
    EXPECT_EQ(step->entries, 1);
    runFrames(1);
    pressBack();
    ASSERT_EQ(alerts(), 1);
    const RingAlertExtra* opened = alert();
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->mode(), kExitAlert);
    pressBack();
    EXPECT_EQ(alerts(), 1);
}

TEST_F(LevelSceneTest, AnOpenAlertKeepsTheStepsInputOffUntilItCloses) {
    runFrames(2);
    pressBack();
    ASSERT_NE(alert(), nullptr);
    // A scripted sequence that ends, and a stray closing signal, while the alert is up.
    step->run(engine::sequence([this] { step->TouchStatus(true); }));
    RingIndex = kPopupClosed;
    runFrames(2);
    EXPECT_FALSE(step->menuBar->isEnabled());
    pressBack();
    EXPECT_EQ(alerts(), 1);
    tap({300, 300});
    EXPECT_EQ(step->touches, 0);

    tap({607, 682});  // the alert's close button
    advance(0.4f);
    EXPECT_EQ(alerts(), 0);
    EXPECT_TRUE(step->menuBar->isEnabled());
    tap({300, 300});
    EXPECT_EQ(step->touches, 1);
}

TEST_F(LevelSceneTest, BackInMidGestureLiftsTheFingerForTheStepOnce) {
    runFrames(2);
    press({300, 300});
    moveFinger({320, 310});
    pressBack();
    ASSERT_NE(alert(), nullptr);
    // The step let go where the finger was, and hears nothing more of that finger.
    EXPECT_EQ(step->lifts, 1);
    EXPECT_EQ(step->liftedAt, (engine::Vec2{320, 310}));
    release({330, 320});
    EXPECT_EQ(step->lifts, 1);

    tap({607, 682});  // the alert's close button
    advance(0.4f);
    ASSERT_EQ(alert(), nullptr);
    pressBack();  // with no finger down there is nothing to lift
    EXPECT_EQ(step->lifts, 1);
}

TEST_F(LevelSceneTest, MenuFoldsOutAndSoundSwitchesAcrossTheProcess) {
    runFrames(2);
    tap({68, 950});
    EXPECT_TRUE(step->homeButton->isVisible());
    tap({288, 950});  // during the fold nothing reacts
    EXPECT_TRUE(engine::settings().getBool(keys::kIsSound));
    advance(0.3f);
    tap({288, 950});
    EXPECT_FALSE(engine::settings().getBool(keys::kIsSound));
    EXPECT_TRUE(sound().isMusicPaused());
    EXPECT_EQ(engine::audio().effectsVolume(), 0.0f);
    advance(0.5f);
    tap({288, 950});
    EXPECT_TRUE(engine::settings().getBool(keys::kIsSound));
    EXPECT_FALSE(sound().isMusicPaused());
    EXPECT_EQ(engine::audio().effectsVolume(), 1.0f);
}

TEST_F(LevelSceneTest, CompletionRevealShowsNextAfterItsRibbonsAndNextLeavesOnce) {
    runFrames(2);
    step->TouchStatus(false);
    step->DelaySound(6);
    step->DelayTask(1);
    advance(1.0f);
    EXPECT_FALSE(step->nextButton->isVisible());
    EXPECT_EQ(step->sceneBackground->children().size(), 2u);  // dust and the ribbons
    advance(0.6f);
    EXPECT_TRUE(step->nextButton->isVisible());
    EXPECT_TRUE(step->menuBar->isEnabled());
    const Vec2 next = step->nextButton->position();
    tap(next);
    tap(next);
    pressBack();
    advance(0.5f);
    EXPECT_EQ(followed, 1);
    EXPECT_EQ(alerts(), 0);
    EXPECT_EQ(sound().effectState(1), engine::EffectState::Stopped);  // the looping pour stopped
}

TEST_F(LevelSceneTest, EffectsGoWhereTheirTableSaysAndAnUnknownTypeMakesNothing) {
    runFrames(2);
    const auto before = played("particle.mp3");
    const std::size_t onBackground = step->sceneBackground->children().size();
    // The ribbons fall from the top of the wall whatever parent and place they are handed.
    step->DelayParticle(4, step->nextButton, {5, 5});
    ASSERT_EQ(step->sceneBackground->children().size(), onBackground + 1);
    const engine::Node& ribbons = *step->sceneBackground->children().back();
    EXPECT_EQ(ribbons.position(), (Vec2{384, 1024}));
    EXPECT_EQ(ribbons.globalZ(), 1);
    // A firework sits where it is asked to, on the node it is given.
    const Vec2 centre = step->nextButton->contentSize().centre();
    const std::size_t onNext = step->nextButton->children().size();
    step->DelayParticle(2, step->nextButton, centre);
    ASSERT_EQ(step->nextButton->children().size(), onNext + 1);
    EXPECT_EQ(step->nextButton->children().back()->position(), centre);
    EXPECT_EQ(played("particle.mp3"), before + 2);

    // Neither a type nor a number that the step's tables lack does anything.
    const std::size_t heard = sound().events().size();
    step->DelayParticle(3, step->nextButton, centre);
    step->DelaySound(0);
    EXPECT_EQ(step->nextButton->children().size(), onNext + 1);
    EXPECT_EQ(sound().events().size(), heard);
}

TEST_F(LevelSceneTest, AnEffectTakesTheFirstEntryOfItsTypeAndItsWholeFileName) {
    runFrames(2);
    const std::size_t onLayer = step->children().size();
    const std::size_t onNext = step->nextButton->children().size();
    const auto sparkles = played("particle.mp3");
    step->DelayParticle(1, step->nextButton, {5, 5});
    EXPECT_EQ(step->nextButton->children().size(), onNext + 1);
    EXPECT_EQ(step->children().size(), onLayer);
    EXPECT_EQ(played("particle.mp3"), sparkles + 1);
    EXPECT_EQ(played("pour1.mp3"), 0);

    std::vector<std::string> missing;
    const auto before = engine::setMissingAssetHandler([&](std::string_view name) { missing.emplace_back(name); });
    step->DelayParticle(kLongNamedEffect, step->nextButton, {5, 5});
    engine::setMissingAssetHandler(before);
    EXPECT_EQ(missing, std::vector<std::string>{kLongParticleName});
}

TEST_F(LevelSceneTest, TheStirringSoundIsGuardedForOneSecond) {
    runFrames(2);
    step->soapSound(1);
    EXPECT_EQ(step->soundVar, 1);
    EXPECT_EQ(played("mixingSpoon.mp3"), 1);
    advance(0.9f);
    EXPECT_EQ(step->soundVar, 1);
    advance(0.2f);
    EXPECT_EQ(step->soundVar, 0);
    EXPECT_EQ(played("mixingSpoon.mp3"), 1);
}

// Screens of other shapes and sizes than the canvas: x spreads with the width, rows follow the height, and sprites
// keep their proportions with the smaller factor.
struct Screen {
    engine::Size size;
    float x;
    float y;
    float s;
};

class ScreenLevelSceneTest : public LevelSceneTest, public testing::WithParamInterface<Screen> {
public:
    ScreenLevelSceneTest() { visibleSize = GetParam().size; }
};

INSTANTIATE_TEST_SUITE_P(Shapes, ScreenLevelSceneTest,
                         testing::Values(Screen{{1024, 1024}, 1024.0f / 768, 1, 1}, Screen{{768, 1280}, 1, 1.25f, 1},
                                         Screen{{1536, 2048}, 2, 2, 2}),
                         [](const testing::TestParamInfo<Screen>& shape) {
                             return std::to_string(static_cast<int>(shape.param.size.width)) + "x" +
                                    std::to_string(static_cast<int>(shape.param.size.height));
                         });

void expectAt(const engine::Node& node, Vec2 expected) {
    EXPECT_NEAR(node.position().x, expected.x, 1e-3f);
    EXPECT_NEAR(node.position().y, expected.y, 1e-3f);
}

TEST_P(ScreenLevelSceneTest, TheKitchenAndTheBarFollowTheirFactors) {
    const auto [size, x, y, s] = GetParam();
    EXPECT_FLOAT_EQ(step->layoutScaleX, x);
    EXPECT_FLOAT_EQ(step->layoutScaleY, y);
    EXPECT_FLOAT_EQ(step->layoutScale, s);
    EXPECT_FLOAT_EQ(step->layoutScaleAvg, (x + y) / 2);
    expectAt(*step->sceneBackground, {384 * x, 512 * y});
    EXPECT_FLOAT_EQ(step->sceneBackground->scaleX(), x);
    EXPECT_FLOAT_EQ(step->sceneBackground->scaleY(), y);
    expectAt(*step->sceneTable, {384 * x, 426 * s});
    EXPECT_FLOAT_EQ(step->sceneTable->scaleY(), s);
    expectAt(*step->menuButton, {68 * x, 950 * y});
    EXPECT_FLOAT_EQ(step->menuButton->scaleX(), s);
    expectAt(*step->nextButton, {700 * x, 950 * y - 110 * s});
}

TEST_P(ScreenLevelSceneTest, TheHandSwingsWithTheWidthBobsTenUnitsAndEachCallReplacesTheLastMotion) {
    runFrames(2);
    const float x = GetParam().x;
    const float sc = GetParam().s;
    struct Case {
        int kind;
        float after;
        Vec2 offset;
        bool visible;
        float slack = 1.5f;
    };
    const Case cases[] = {
        {1, 0.3f, {-60 * x, 0}, true},
        {1, 0.9f, {60 * x, 0}, true},
        {2, 0.2f, {0, -10}, true},
        {2, 0.6f, {0, 10}, true},
        {3, 0.2f, {-100 * x, -100 * sc}, true},
        {3, 1.3f, {-320 * x, -500 * sc}, false},  // swiped and hidden, waiting
        // Back at the start and half way into the next swipe, give or take the frame the repeat begins on.
        {3, 2.3f, {-50 * x, -50 * sc}, true, 12 * x},
        {0, 0.5f, {0, 0}, true},
    };
    const Vec2 at{400, 500};
    constexpr float kFrame = 1.0f / 60;
    engine::Sprite* hand = step->pointerHand;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " after " << c.after << " s");
        // The hand is still moving from the case before; the new call takes over at once.
        step->ArrowMove(hand, at, 180, c.kind);
        EXPECT_EQ(hand->position(), at);
        EXPECT_FLOAT_EQ(hand->rotation(), 180);
        advance(c.after + kFrame);  // a motion starts on the frame after it is asked for
        EXPECT_NEAR(hand->position().x, at.x + c.offset.x, c.slack);
        EXPECT_NEAR(hand->position().y, at.y + c.offset.y, c.slack);
        EXPECT_EQ(hand->isVisible(), c.visible);
    }
}

}  // namespace

namespace {

TEST_F(LevelSceneTest, ExitAlertRatesAsOftenAsAskedAndNotNowLeavesForTheRecipeChoice) {
    runFrames(2);
    pressBack();
    ASSERT_NE(alert(), nullptr);
    advance(0.5f);
    // The panel (528 x 460) stands at the centre: its rate button at (359, 135) and not-now at (169, 135).
    tap({120 + 359, 282 + 135});
    tap({120 + 359, 282 + 135});
    EXPECT_EQ(java->count("showMoreApps"), 2);
    EXPECT_NE(alert(), nullptr);
    tap({120 + 169, 282 + 135});
    EXPECT_TRUE(engine::Director::instance().isInTransition());  // the recipe choice moves in
    advance(0.6f);
    EXPECT_EQ(AlertIndexEx, 0);
}

TEST_F(LevelSceneTest, VideoOfferNoClosesWithoutAskingForAVideo) {
    runFrames(2);
    step->run(engine::sequence([this] { step->openVideoOfferFor(44); }));
    runFrames(2);
    ASSERT_NE(alert(), nullptr);
    EXPECT_EQ(requestVideoItemIndex, 44);
    advance(0.5f);
    tap({120 + 359, 282 + 135});  // no
    tap({120 + 169, 282 + 135});  // a second answer within the close delay does nothing
    advance(0.4f);
    EXPECT_EQ(alert(), nullptr);
    EXPECT_EQ(java->count("FaceBook_Reward"), 0);
    EXPECT_TRUE(step->menuBar->isEnabled());
}

}  // namespace
