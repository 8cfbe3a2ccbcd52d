/*
 * Plays the title scene from launch on: loading, intro, Play, the exit and social alerts, the Rate
 * and More Games buttons and muting. Time is simulated, so a test advances it and then looks at
 * the scene, the globals, the saved settings, the sounds and the calls to the Java side. Most
 * tests start from readyTitle(), which waits out loading and intro, because taps before that are
 * dropped. Some go on into the recipe choice, since muting and the visit count carry over between
 * scenes.
 */
#include <gtest/gtest.h>

#include "app/build_settings.h"
#include "app/game_state.h"
#include "engine/actions/action.h"
#include "engine/platform/platform.h"
#include "engine/storage/settings.h"
#include "popups/ring_alert_extra.h"
#include "screens/level_select.h"
#include "screens/screen_test_support.h"
#include "screens/splash.h"

using namespace gleamplate;
using namespace screens_test;
using engine::Vec2;

namespace {

// Where the title scene's pictures stand once the intro is over (768 x 1024, every scale 1).
constexpr Vec2 kPlay{366, 550};
constexpr Vec2 kSoundButton{72, 50};
constexpr Vec2 kRateButton{384, 45};
constexpr Vec2 kMoreGamesButton{700, 50};
constexpr Vec2 kInfoButton{70, 970};
// The recipe choice's menu row.
constexpr Vec2 kMenuButton{68, 960};
// This and the next point can be tapped once kMenuButton has unfolded the row.
constexpr Vec2 kFoldedHome{178, 960};
constexpr Vec2 kFoldedSound{288, 960};
// The alert's buttons: its panel is centred and 528 x 460, so (x, y) on the panel is (x + 120, y + 282).
constexpr Vec2 kAlertNo{479, 417};
// On the panel this is (169, 135) and No is (359, 135): 289 - 120 = 169, 479 - 120 = 359 and 417 -
// 282 = 135.
constexpr Vec2 kAlertYes{289, 417};
constexpr Vec2 kSocialClose{595, 703};

class SplashTest : public ScreenTest {
protected:
    // A fatal assertion cannot stand in a function that returns a value, so a null goes back to
    // the caller, which has to assert on it.
    Splash* startTitle() {
        launch();
        Splash* title = running<Splash>();
        EXPECT_NE(title, nullptr);
        return title;
    }
    Splash* readyTitle() {
        Splash* title = startTitle();
        if (title) {
            // The limit leaves room for ten seconds of loading and the intro after it, about 15 s
            // in all.
            EXPECT_TRUE(waitUntil([&] { return title->isPlayEnabled(); }, 20));
        }
        return title;
    }
    // Counts the alerts instead of finding one, so a second alert opened over the first would
    // show.
    int alerts(const Splash& title) const {
        int n = 0;
        for (const auto& c : title.children()) n += dynamic_cast<RingAlertExtra*>(c.get()) != nullptr;
        return n;
    }
    bool soundOn() const { return engine::settings().getBool(keys::kIsSound); }
    std::vector<std::string> urls() const { return static_cast<engine::RecordingPlatform&>(engine::platform()).urls(); }
};

TEST_F(SplashTest, PlayLeadsToTheRecipeChoiceAndHomeBringsBackAFreshTitle) {
    Splash* title = startTitle();
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(indexScene, 0);
    EXPECT_TRUE(AdManage);
    EXPECT_GE(java->count("hideAd"), 1);
    advance(5);
    keepScreenshot("title_loading_50.png");
    ASSERT_TRUE(waitUntil([&] { return title->isPlayEnabled(); }, 10));
    advance(0.5f);
    keepScreenshot("title_intro_end.png");

    tap(kPlay);
    EXPECT_EQ(played("button.mp3"), 1);
    advance(0.9f);
    EXPECT_EQ(running<Splash>(), title);  // the recipe choice starts one second after the tap
    advance(0.2f);
    EXPECT_TRUE(engine::Director::instance().isInTransition());  // and moves in from the top
    ASSERT_TRUE(waitUntil([] { return running<LevelSelect>() != nullptr; }, 0.5f));
    LevelSelect* choice = running<LevelSelect>();
    EXPECT_EQ(indexScene, 1);
    // An early visit shows the scrolling hint, which holds input back for about 3.5 s.
    ASSERT_TRUE(waitUntil([&] { return choice->acceptsInput(); }, 4));
    EXPECT_EQ(engine::settings().getInt(keys::kIsScrollTime), 1);
    advance(0.6f);
    keepScreenshot("recipe_choice.png");

    tap(kMenuButton);
    advance(0.3f);
    tap(kFoldedHome);
    Splash* again = running<Splash>();  // at once, without a transition
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(indexScene, 0);
    // Every visit loads for ten seconds again.
    advance(9.5f);
    EXPECT_FALSE(again->isPlayEnabled());
    tap(kPlay);
    EXPECT_EQ(running<Splash>(), again);
    ASSERT_TRUE(waitUntil([&] { return again->isPlayEnabled(); }, 6));
    tap(kPlay);
    ASSERT_TRUE(waitUntil([] { return running<LevelSelect>() != nullptr; }, 2));
    choice = running<LevelSelect>();
    ASSERT_TRUE(waitUntil([&] { return choice->acceptsInput(); }, 4));
    EXPECT_EQ(engine::settings().getInt(keys::kIsScrollTime), 2);
}

TEST_F(SplashTest, LoadingTakesTenSecondsAtAnyFrameRateAndNothingAnswersUntilTheIntroEnds) {
    // Ten seconds are 600 frames at the first rate and 80 at the second, so a loading time counted
    // in frames would fail one of them.
    for (const float dt : {1.0f / 60, 1.0f / 8}) {
        SCOPED_TRACE(dt);
        sound().clearEvents();
        Splash* title = startTitle();
        ASSERT_NE(title, nullptr);
        advance(5, dt);
        tap(kPlay);
        tap(kSoundButton);
        pressBack();
        RingIndex = kPopupClosed;  // a pop-up that closed during the loading is seen once the intro ends
        // 4.8 - 3/60 is 4.75 s, a whole number of frames at both rates: 285 of 1/60 s and 38 of
        // 1/8 s. With the 5 s above, loading is still short of ten seconds, so the signal must be
        // unread and the intro silent.
        advance(4.8f - 3.0f / 60, dt);
        EXPECT_EQ(RingIndex, kPopupClosed);
        EXPECT_EQ(played("whoo_came.mp3"), 0);  // still loading
        advance(0.5f, dt);
        EXPECT_EQ(played("whoo_came.mp3"), 1);  // the intro has begun
        advance(3.5f, dt);
        EXPECT_EQ(played("popup_open.mp3"), 1);
        EXPECT_EQ(played("whoo_came.mp3"), 3);  // the play sprite spins in
        EXPECT_FALSE(title->isPlayEnabled());
        pressBack();
        tap(kSoundButton);
        tap(kPlay);
        EXPECT_FALSE(title->acceptsInput());
        advance(1, dt);
        EXPECT_TRUE(title->isPlayEnabled());
        // The signal left during loading has been used up, while the early taps and key presses
        // were dropped and not kept for later.
        EXPECT_EQ(RingIndex, 0);
        EXPECT_EQ(alerts(*title), 0);
        EXPECT_TRUE(soundOn());
        EXPECT_EQ(running<Splash>(), title);
        EXPECT_EQ(played("button.mp3"), 0);
    }
}

TEST_F(SplashTest, ExitAlertAnswers) {
    struct Case {
        const char* name;
        bool interstitialReady;
        Vec2 button;
        bool closes;
        bool ends;
        int handedOver;  // "loadAdmob" calls
    };
    // No closes the alert. Yes ends the game when no interstitial is ready; when one is, it hands
    // over to the Java side and leaves the alert up.
    for (const Case& c :
         {Case{"no", false, kAlertNo, true, false, 0}, Case{"yes, nothing to show", false, kAlertYes, false, true, 0},
          Case{"yes, the Java side quits", true, kAlertYes, false, false, 1}}) {
        SCOPED_TRACE(c.name);
        Splash* title = readyTitle();
        ASSERT_NE(title, nullptr);
        java->calls.clear();
        pressBack();
        ASSERT_EQ(alerts(*title), 1);
        EXPECT_EQ(java->count("isAvailAd"), 1);
        EXPECT_FALSE(title->acceptsInput());
        // Set between the key press, which asks the Java side about an interstitial, and the tap,
        // which acts on the answer.
        isAvail = c.interstitialReady;
        tap(c.button);
        advance(0.4f);
        EXPECT_EQ(alerts(*title), c.closes ? 0 : 1);
        EXPECT_EQ(title->acceptsInput(), c.closes);
        EXPECT_EQ(engine::Director::instance().hasEnded(), c.ends);
        EXPECT_EQ(java->count("loadAdmob"), c.handedOver);
        if (c.handedOver) {
            EXPECT_EQ(java->count("setValueForCheckScreen"), 1);
            EXPECT_FALSE(isAvail);
        }
        // An ended director, or one with an alert still up, must not carry over into the next
        // case.
        engine::Director::instance().reset();
    }
}

TEST_F(SplashTest, SocialLinksOpenTheMakersPagesAndCloseBackToTheTitle) {
    Splash* title = readyTitle();
    ASSERT_NE(title, nullptr);
    tap(kInfoButton);
    ASSERT_EQ(alerts(*title), 1);
    advance(1.4f);  // the panel pops in
    // In the same order as the pages below: three in a row 115 apart, and the fourth 105 under the
    // middle one.
    const Vec2 links[] = {{269, 442}, {384, 442}, {499, 442}, {384, 337}};
    const std::string pages[] = {build::kFacebookLink, build::kTwitterLink, build::kYoutubeLink, build::kPrivacyLink};
    for (int i = 0; i < 4; ++i) {
        tap(links[i]);
        advance(0.8f);
        ASSERT_EQ(urls().size(), static_cast<std::size_t>(i + 1));
        EXPECT_EQ(urls().back(), pages[i]);
    }
    EXPECT_EQ(java->count("showMoreApps"), 0);  // the links go to the browser, not to the Java side
    tap(kSocialClose);
    // The alert goes between 1.8 and 2 s after the close tap, and input stays off until it has
    // gone.
    advance(1.8f);
    EXPECT_EQ(alerts(*title), 1);
    EXPECT_FALSE(title->acceptsInput());
    advance(0.2f);
    EXPECT_EQ(alerts(*title), 0);
    EXPECT_TRUE(title->acceptsInput());
}

TEST_F(SplashTest, InputStaysOffUnderAPopupWhateverSignalArrives) {
    Splash* title = readyTitle();
    ASSERT_NE(title, nullptr);
    tap(kInfoButton);
    advance(1.4f);
    // A late closing signal, a poster that reports itself closed and a sequence that ends, all under the alert.
    RingIndex = kPopupClosed;
    isWebPosterLoaded = kPosterClosed;
    // Run as an action, the call comes from inside a frame, as it would at the end of a scene's
    // own sequence.
    title->run(engine::sequence([title] { title->TouchStatus(true); }));
    runFrames(2);
    EXPECT_FALSE(title->acceptsInput());
    tap(kSoundButton);
    pressBack();
    EXPECT_TRUE(soundOn());
    EXPECT_EQ(alerts(*title), 1);

    tap(kSocialClose);
    ASSERT_TRUE(waitUntil([&] { return alerts(*title) == 0; }, 3));
    runFrames(1);
    // The same tap works now, so it was the alert that held it back before.
    tap(kSoundButton);
    EXPECT_FALSE(soundOn());
}

TEST_F(SplashTest, OncePlayIsTappedNothingWakesTheTitleAgain) {
    Splash* title = readyTitle();
    ASSERT_NE(title, nullptr);
    tap(kPlay);
    RingIndex = kPopupClosed;
    isWebPosterLoaded = kPosterClosed;
    title->run(engine::sequence([title] { title->TouchStatus(true); }));
    runFrames(2);
    EXPECT_FALSE(title->acceptsInput());
    tap(kSoundButton);
    pressBack();
    tap(kPlay);
    EXPECT_TRUE(soundOn());
    EXPECT_EQ(alerts(*title), 0);
    // The one click belongs to the first Play tap; the sound button, the key and the second Play
    // tap stayed silent.
    EXPECT_EQ(played("button.mp3"), 1);
    ASSERT_TRUE(waitUntil([] { return running<LevelSelect>() != nullptr; }, 2));
}

TEST_F(SplashTest, RateOpensTheStorePageAndMoreGamesOfflineOnlyClicks) {
    Splash* title = readyTitle();
    ASSERT_NE(title, nullptr);
    tap(kRateButton);
    ASSERT_EQ(java->count("showMoreApps"), 1);
    EXPECT_EQ(lastArgs("showMoreApps"), std::vector<std::string>{build::kStoreLink});
    advance(0.5f);
    tap(kMoreGamesButton);
    EXPECT_EQ(played("button.mp3"), 2);
    EXPECT_EQ(java->count("showMoreApps"), 1);
    EXPECT_TRUE(title->acceptsInput());
}

TEST_F(SplashTest, MutingPausesOnlyTheMusicUntilTheNextSceneAppliesIt) {
    Splash* title = readyTitle();  // the first run switches sound on
    ASSERT_NE(title, nullptr);
    EXPECT_TRUE(sound().musicPath().ends_with("/bg_hc_toast.mp3"));
    EXPECT_TRUE(sound().isMusicPlaying());
    EXPECT_FALSE(sound().isMusicPaused());

    tap(kSoundButton);
    EXPECT_FALSE(soundOn());
    EXPECT_TRUE(sound().isMusicPaused());
    advance(0.5f);
    // This tap is there for its click, whose volume shows that muting left the effects alone.
    tap(kRateButton);
    EXPECT_EQ(lastVolume("button.mp3"), 1.0f);  // effects stay audible on this scene

    tap(kPlay);
    ASSERT_TRUE(waitUntil([] { return running<LevelSelect>() != nullptr; }, 2));
    EXPECT_EQ(engine::audio().effectsVolume(), 0.0f);  // the recipe choice applies the setting
    LevelSelect* choice = running<LevelSelect>();
    ASSERT_TRUE(waitUntil([&] { return choice->acceptsInput(); }, 4));
    tap(kMenuButton);
    advance(0.3f);
    // Taken before the tap, so that the check below sees just the start caused by unmuting.
    const int starts = musicStarts();
    tap(kFoldedSound);
    EXPECT_TRUE(soundOn());
    EXPECT_EQ(musicStarts(), starts + 1);  // from its beginning
    EXPECT_FALSE(sound().isMusicPaused());
    EXPECT_EQ(engine::audio().effectsVolume(), 1.0f);
    advance(0.5f);
    tap(kFoldedSound);
    EXPECT_FALSE(soundOn());
    EXPECT_TRUE(sound().isMusicPaused());
    // Muted again, but the effects keep their volume until the next scene opens, as on the title.
    EXPECT_EQ(engine::audio().effectsVolume(), 1.0f);

    // Going back opens a new title, which applies the saved setting to effects and music.
    pressBack();
    ASSERT_NE(running<Splash>(), nullptr);
    EXPECT_EQ(engine::audio().effectsVolume(), 0.0f);
    EXPECT_TRUE(sound().isMusicPaused());
}

}  // namespace
