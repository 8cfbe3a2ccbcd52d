/*
 * Checks the recipe choice from the outside: a stored visit count decides how it opens, and taps,
 * drags and the back key then act on it. Results are read from the running scene, the globals that
 * pass the choice on, the recorded sounds and the calls to the Java side. Sounds and calls pile up
 * over a test, so the looping tests clear them between rounds.
 */
#include <gtest/gtest.h>

#include "app/game_state.h"
#include "engine/storage/settings.h"
#include "popups/ring_alert_extra.h"
#include "screens/level_select.h"
#include "screens/screen_test_support.h"
#include "screens/splash.h"

using namespace gleamplate;
using namespace screens_test;
using engine::Vec2;

namespace {

constexpr Vec2 kMenuButton{68, 960};
// Can be tapped once the menu button has unfolded the row.
constexpr Vec2 kFoldedHome{178, 960};
constexpr Vec2 kMoreGamesButton{700, 960};
// The recipe on show stands in the middle of the table.
constexpr Vec2 kRecipeOnShow{384, 500};

class LevelSelectTest : public ScreenTest {
protected:
    // The count has to be stored before the scene is created, because the hint depends on it.
    // Tests that need input at once pass 5, the first value without a hint.
    LevelSelect* openChoice(int visitsSoFar) {
        engine::settings().setInt(keys::kIsScrollTime, visitsSoFar);
        engine::Director::instance().runScene(LevelSelect::createScene());
        return running<LevelSelect>();
    }
};

TEST_F(LevelSelectTest, TheFirstFiveVisitsShowTheListScrollingOnce) {
    struct Case {
        int visitsSoFar;
        bool hint;
    };
    for (const Case& c : {Case{0, true}, Case{4, true}, Case{5, false}}) {
        SCOPED_TRACE(c.visitsSoFar);
        LevelSelect* choice = openChoice(c.visitsSoFar);
        ASSERT_NE(choice, nullptr);
        EXPECT_EQ(indexScene, 1);
        EXPECT_EQ(java->count("loadAdmob"), 1);
        runFrames(1);
        EXPECT_EQ(choice->acceptsInput(), !c.hint);
        if (c.hint) {
            pressBack();  // the menu bar is off during the hint
            EXPECT_EQ(running<LevelSelect>(), choice);
            // The two advances bracket the end of the hint: input is still off after 3.4 s and on
            // after 3.6 s.
            advance(3.4f);
            EXPECT_FALSE(choice->acceptsInput());
            advance(0.2f);
            EXPECT_TRUE(choice->acceptsInput());
        }
        // 0 becomes 1 and 4 becomes 5, but 5 stays, so the count stops where the hint does.
        EXPECT_EQ(engine::settings().getInt(keys::kIsScrollTime), c.hint ? c.visitsSoFar + 1 : c.visitsSoFar);
        java->calls.clear();
    }
}

TEST_F(LevelSelectTest, ARecipeTapChoosesItAndTheSceneTakesNoMoreInput) {
    struct Case {
        const char* name;
        int pages;  // how far the list is dragged
        int food;
        int opens;
    };
    for (const Case& c :
         {Case{"hot chocolate", 0, kHotChocolate, kOpensHotChocolate}, Case{"toast", 1, kToast, kOpensToast}}) {
        SCOPED_TRACE(c.name);
        sound().clearEvents();
        LevelSelect* choice = openChoice(5);
        ASSERT_NE(choice, nullptr);
        for (int i = 0; i < c.pages; ++i) {
            // Two drags of 650 units to the left move the list on by one page.
            drag({700, 500}, {50, 500});
            drag({700, 500}, {50, 500});
            advance(2);
        }
        tap(kRecipeOnShow);
        EXPECT_EQ(FoodIndex, c.food);
        EXPECT_EQ(loadingScreenTag, c.opens);
        EXPECT_EQ(played("particle.mp3"), 1);
        // A late closing signal must not wake the scene before the step opens.
        RingIndex = kPopupClosed;
        runFrames(2);
        EXPECT_FALSE(choice->acceptsInput());
        // Recipe, key and menu are all tried again; the sound counts show that none of them
        // answered.
        tap(kRecipeOnShow);
        pressBack();
        tap(kMenuButton);
        EXPECT_EQ(played("particle.mp3"), 1);
        EXPECT_EQ(played("button.mp3"), 0);
        EXPECT_EQ(running<LevelSelect>(), choice);
    }
}

TEST_F(LevelSelectTest, HomeAndTheBackKeyGoBackToTheTitleAtOnceWithTheEffectsPlaying) {
    for (const bool byKey : {false, true}) {
        SCOPED_TRACE(byKey ? "back key" : "home button");
        LevelSelect* choice = openChoice(5);
        ASSERT_NE(choice, nullptr);
        runFrames(1);
        sound().clearEvents();
        if (byKey) {
            pressBack();
        } else {
            tap(kMenuButton);
            advance(0.3f);
            tap(kFoldedHome);
        }
        // running() gives null during a transition, so finding the title here proves there was
        // none.
        Splash* title = running<Splash>();
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(indexScene, 0);
        // The back key that left the recipe choice must not also open the title's exit alert.
        EXPECT_EQ(childOf<RingAlertExtra>(*title), nullptr);
        EXPECT_EQ(played("button.mp3"), byKey ? 1 : 2);
        for (const auto& e : sound().events()) EXPECT_NE(e.kind, engine::AudioEvent::Kind::StopAllEffects);
    }
}

TEST_F(LevelSelectTest, MoreGamesOfflineOnlyClicks) {
    LevelSelect* choice = openChoice(5);
    ASSERT_NE(choice, nullptr);
    runFrames(1);
    tap(kMoreGamesButton);
    EXPECT_EQ(played("button.mp3"), 1);
    EXPECT_EQ(java->count("showMoreApps"), 0);
    EXPECT_EQ(java->count("isConnected"), 1);
    EXPECT_TRUE(choice->acceptsInput());
}

}  // namespace
