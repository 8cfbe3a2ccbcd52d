#include <gtest/gtest.h>

#include "app/game_state.h"
#include "engine/actions/action.h"
#include "engine/audio/recording_audio.h"
#include "engine/core/director.h"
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

// The smallest step: one tool that enters, and a reveal on demand.
class TestStep : public LevelScene {
public:
    TestStep() : LevelScene(describe()) {}

    static StepDescription describe() {
        StepDescription d;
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
                      .aboveEverything = true}};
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
    using LevelScene::DelaySound;
    using LevelScene::DelayTask;
    using LevelScene::homeButton;
    using LevelScene::menuBar;
    using LevelScene::nextButton;
    using LevelScene::sceneBackground;
    using LevelScene::soundButton;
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
