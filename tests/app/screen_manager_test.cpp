/*
 * Checks how the screen switcher replaces one scene with another: the transition used, the value
 * of `indexScene`, and whether the texture cache is purged. A picture held only by the cache
 * serves as the probe, since a weak pointer to it expires exactly when the cache lets it go. Each
 * test first sets `indexScene` to the value it does not expect, then switches, and lets time pass
 * only where a transition has to finish before the new layer counts as running.
 */
#include <gtest/gtest.h>

#include <memory>

#include "app/game_state.h"
#include "app/screen_manager.h"
#include "engine/core/director.h"
#include "engine/core/scene.h"
#include "engine/render/texture.h"
#include "engine/render/texture_cache.h"
#include "levels/hot_chocolate/hot_chocolate_1.h"
#include "levels/hot_chocolate/hot_chocolate_2.h"
#include "levels/hot_chocolate/hot_chocolate_3.h"
#include "levels/hot_chocolate/hot_chocolate_4.h"
#include "levels/hot_chocolate/hot_chocolate_5.h"
#include "levels/hot_chocolate/hot_chocolate_6.h"
#include "levels/toast/toast_level1.h"
#include "levels/toast/toast_level2.h"
#include "levels/toast/toast_level3.h"
#include "levels/toast/toast_level4.h"
#include "levels/toast/toast_level6.h"
#include "levels/toast/toast_level7.h"
#include "levels/toast/toast_level8.h"
#include "levels/toast/toast_level9.h"
#include "screens/level_select.h"
#include "screens/screen_test_support.h"
#include "screens/splash.h"
#include "support/game/game_fixture.h"

using namespace gleamplate;
using engine::Director;
using engine::Transition;

namespace {

// A picture that only the social links pop-up shows, so no scene entered here holds it.
constexpr const char* kUnusedPicture = "BT_youtube.png";

// A picture in the cache that nobody holds: it lives until the cache is purged.
std::weak_ptr<engine::Texture> cacheUnusedPicture() { return Director::instance().textures().get(kUnusedPicture); }

// As a template, this gives every layer type its own plain function with the same signature, which
// lets the table below store the check as a function pointer.
template <class Layer>
bool runs() {
    return screens_test::running<Layer>() != nullptr;
}

// The switcher, from a scene already running, as every switch but the launch finds it.
class ScreenManagerTest : public testing_support::GameTest {
protected:
    // The base set-up comes first because the director must be ready before a scene runs. The
    // single frame lets the empty scene become the running one, so the switch under test has
    // something to replace.
    void SetUp() override {
        GameTest::SetUp();
        Director::instance().runScene(engine::Scene::create());
        runFrames(1);
    }
    // A failed assertion here returns from this helper only, not from the calling test, so the
    // caller's remaining checks still run.
    static void expectTransition(Transition::Kind kind, float seconds) {
        ASSERT_TRUE(Director::instance().isInTransition());
        EXPECT_EQ(Director::instance().transition().kind, kind);
        EXPECT_FLOAT_EQ(Director::instance().transition().seconds, seconds);
    }
};

TEST_F(ScreenManagerTest, EachStepSwitchPurgesThenFadesItsOwnStepInOverHalfASecond) {
    struct Switch {
        const char* step;
        void (*open)();
        bool (*entered)();
    };
    const Switch switches[] = {
        {"HotChocolate_1", &ScreenManager::onHotChocolate_1, &runs<HotChocolate_1>},
        {"HotChocolate_2", &ScreenManager::onHotChocolate_2, &runs<HotChocolate_2>},
        {"HotChocolate_3", &ScreenManager::onHotChocolate_3, &runs<HotChocolate_3>},
        {"HotChocolate_4", &ScreenManager::onHotChocolate_4, &runs<HotChocolate_4>},
        {"HotChocolate_5", &ScreenManager::onHotChocolate_5, &runs<HotChocolate_5>},
        {"HotChocolate_6", &ScreenManager::onHotChocolate_6, &runs<HotChocolate_6>},
        {"Toast_Level1", &ScreenManager::onToast_Level1, &runs<Toast_Level1>},
        {"Toast_Level2", &ScreenManager::onToast_Level2, &runs<Toast_Level2>},
        {"Toast_Level3", &ScreenManager::onToast_Level3, &runs<Toast_Level3>},
        {"Toast_Level4", &ScreenManager::onToast_Level4, &runs<Toast_Level4>},
        {"Toast_Level6", &ScreenManager::onToast_Level6, &runs<Toast_Level6>},
        {"Toast_Level7", &ScreenManager::onToast_Level7, &runs<Toast_Level7>},
        {"Toast_Level8", &ScreenManager::onToast_Level8, &runs<Toast_Level8>},
        {"Toast_Level9", &ScreenManager::onToast_Level9, &runs<Toast_Level9>},
    };
    // The switches run one after another without a reset, so each starts from the step that the
    // previous one entered.
    for (const Switch& s : switches) {
        SCOPED_TRACE(s.step);
        indexScene = 0;
        // The shared pointer returned by the cache is gone once this line ends, leaving the cache
        // as the only owner. The assertion after it matters: a picture that failed to load would
        // already be expired and make the purge check pass for nothing.
        const auto unused = cacheUnusedPicture();
        ASSERT_FALSE(unused.expired());
        s.open();
        EXPECT_EQ(indexScene, 1);
        EXPECT_TRUE(unused.expired());
        expectTransition(Transition::Kind::Fade, 0.5f);
        // Slightly longer than the half-second fade, so rounding in the frame times cannot leave
        // the transition unfinished.
        advance(0.55f);
        EXPECT_TRUE(s.entered());
    }
}

// The builder lambda below captures nothing, so it reports through these variables. Their starting
// values, -1 and false, make the test fail if the builder is never called.
int indexWhileBuilt = -1;
bool purgedWhileBuilt = false;
std::weak_ptr<engine::Texture> unusedWhileBuilt;

TEST_F(ScreenManagerTest, AStepIsBuiltOnceIndexSceneIsOneAndThePicturesOfTheLastAreGone) {
    indexScene = 0;
    unusedWhileBuilt = cacheUnusedPicture();
    // The values are read inside the builder because checks made after the call could not show the
    // order. A step reads `indexScene` and loads its pictures while it is built, so both changes
    // have to come before it.
    ScreenManager::enterStep([] {
        indexWhileBuilt = indexScene;
        purgedWhileBuilt = unusedWhileBuilt.expired();
        return engine::Scene::create();
    });
    EXPECT_EQ(indexWhileBuilt, 1);
    EXPECT_TRUE(purgedWhileBuilt);
}

TEST_F(ScreenManagerTest, TheRecipeChoiceMovesInFromTheTopAndKeepsThePictures) {
    indexScene = 0;
    const auto unused = cacheUnusedPicture();
    ScreenManager::onLevelSelect();
    // Unlike the step switches, this one must not purge: the weak pointer still finds its picture
    // after the call.
    EXPECT_FALSE(unused.expired());
    expectTransition(Transition::Kind::MoveInFromTop, 0.5f);
    EXPECT_EQ(indexScene, 1);  // the recipe choice's own set-up
    advance(0.55f);
    EXPECT_TRUE(runs<LevelSelect>());
}

TEST_F(ScreenManagerTest, TheTitleSceneReplacesTheRunningOneAtOnceAfterThePurge) {
    indexScene = 1;
    const auto unused = cacheUnusedPicture();
    // No time is advanced before the checks, so the title layer must already be running when the
    // call returns. Starting `indexScene` at 1 makes the 0 at the end a real change.
    ScreenManager::onSplash();
    EXPECT_TRUE(unused.expired());
    EXPECT_FALSE(Director::instance().isInTransition());
    EXPECT_TRUE(runs<Splash>());
    EXPECT_EQ(indexScene, 0);  // the title scene's own set-up
}

}  // namespace
