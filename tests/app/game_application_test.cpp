/*
 * Runs whole launches of the game through the shared fixture and checks what each one leaves in
 * the settings, the orientation, the audio and the callback state. Settings outlive a launch, so
 * several tests call `launch()` twice or change a setting first to tell a first-run default from a
 * value written every time. Reports from Java arrive on another thread and take effect only when
 * `runFrames` gives the engine a frame, which is why those tests check both before and after it.
 */
#include <gtest/gtest.h>

#include <thread>

#include "app/admob_helper.h"
#include "app/game_state.h"
#include "app/java_callbacks.h"
#include "app/screen_manager.h"
#include "engine/audio/recording_audio.h"
#include "engine/core/director.h"
#include "engine/storage/settings.h"
#include "support/game/game_fixture.h"

using namespace gleamplate;

namespace {

class LaunchTest : public testing_support::GameTest {
protected:
    // The cast is unchecked, so it relies on the fixture having installed a `RecordingAudio` as
    // the engine's audio.
    engine::RecordingAudio& sound() { return static_cast<engine::RecordingAudio&>(engine::audio()); }
};

TEST_F(LaunchTest, FirstLaunchWritesTheFirstRunSettingsAndASecondLeavesThemAsThePlayerLeftThem) {
    engine::Settings& s = engine::settings();
    launch();
    EXPECT_EQ(s.getInt(keys::kPosterTurnIndex), 1);
    EXPECT_TRUE(s.getBool(keys::kIsSound));
    EXPECT_TRUE(s.getBool(keys::kIsFirstTime));
    ASSERT_NE(engine::Director::instance().runningScene(), nullptr);  // the title scene runs first

    // Both values differ from the first-run ones (1 and true), so a second launch that wrote its
    // defaults again would show up below.
    s.setInt(keys::kPosterTurnIndex, 4);
    s.setBool(keys::kIsSound, false);
    launch();
    EXPECT_EQ(s.getInt(keys::kPosterTurnIndex), 4);
    EXPECT_FALSE(s.getBool(keys::kIsSound));
}

TEST_F(LaunchTest, EveryLaunchLocksTheRewardedItemsAgainButNoOthers) {
    engine::Settings& s = engine::settings();
    // The last two items sit on either side of the limit: 125 is locked again at launch, while 126
    // keeps its unlock.
    for (int item : {1, 45, 125, 126}) s.setBool(keys::videoUnlocked(item), true);
    launch();
    for (int item : {1, 45, 125}) EXPECT_FALSE(s.getBool(keys::videoUnlocked(item))) << item;
    EXPECT_TRUE(s.getBool(keys::videoUnlocked(126)));
}

TEST_F(LaunchTest, OrientationFollowsTheVisibleAreasShape) {
    launch();
    EXPECT_EQ(deviceOrientation, kPortrait);  // 768 x 1024
    struct Case {
        engine::Size size;
        int orientation;
    };
    // The square case fixes the tie: landscape needs a width greater than the height, so 800 x 800
    // counts as portrait.
    for (const Case& c : {Case{{1024, 768}, kLandscape}, Case{{800, 800}, kPortrait}}) {
        engine::Director::instance().setVisibleSize(c.size);
        launch();
        EXPECT_EQ(deviceOrientation, c.orientation);
    }
    // The director is one shared instance, so the size set in the loop is put back before the test
    // ends.
    engine::Director::instance().setVisibleSize(visibleSize);
}

TEST_F(LaunchTest, ForegroundFollowsTheSoundSettingAndLeavesEffectsPaused) {
    launch();
    auto& audio = sound();
    const int effect = audio.playEffect("pour.mp3", true);

    game->didEnterBackground();
    EXPECT_EQ(audio.effectState(effect), engine::EffectState::Paused);
    game->willEnterForeground();  // sound on, no music yet: it starts
    EXPECT_TRUE(audio.isMusicPlaying());
    EXPECT_FALSE(audio.isMusicPaused());
    EXPECT_EQ(audio.effectState(effect), engine::EffectState::Paused);
    // A restarted track would also be playing and not paused, so only the number of PlayMusic
    // events can tell a resume from a restart.
    const auto starts = std::count_if(audio.events().begin(), audio.events().end(),
                                      [](const auto& e) { return e.kind == engine::AudioEvent::Kind::PlayMusic; });

    game->didEnterBackground();
    game->willEnterForeground();  // music was playing (paused): resumed, not restarted
    EXPECT_EQ(std::count_if(audio.events().begin(), audio.events().end(),
                            [](const auto& e) { return e.kind == engine::AudioEvent::Kind::PlayMusic; }),
              starts);
    EXPECT_FALSE(audio.isMusicPaused());

    // With the setting off, the music that going to the background paused must still be paused
    // after the return.
    engine::settings().setBool(keys::kIsSound, false);
    game->didEnterBackground();
    game->willEnterForeground();
    EXPECT_TRUE(audio.isMusicPaused());
}

TEST_F(LaunchTest, CallbacksFromAnotherThreadChangeStateOnTheEngineThreadOnly) {
    launch();
    requestVideoItemIndex = 7;
    std::thread javaThread([] {
        callbacks::myCppFunction();
        callbacks::HideBannerAd();
        callbacks::ShowBannerAd();
        callbacks::AvailAd();
    });
    // Joining first means all four calls have returned, so the unchanged values below show that
    // the work was queued and not merely late.
    javaThread.join();
    // Nothing has changed until the engine's next frame.
    EXPECT_FALSE(engine::settings().getBool(keys::videoUnlocked(7)));
    EXPECT_FALSE(isAvail);
    // The index changes after the callback but before the frame. Item 9 is unlocked and 7 is not,
    // so the queued work reads the index when it runs, not when it was posted.
    requestVideoItemIndex = 9;  // the item asked for last is the one unlocked
    runFrames(1);
    EXPECT_TRUE(engine::settings().getBool(keys::videoUnlocked(9)));
    EXPECT_FALSE(engine::settings().getBool(keys::videoUnlocked(7)));
    EXPECT_FALSE(IsBannerShow);  // hidden, then shown again
    EXPECT_TRUE(isAvail);

    std::thread([] { callbacks::endGame(); }).join();
    EXPECT_FALSE(engine::Director::instance().hasEnded());
    runFrames(1);
    EXPECT_TRUE(engine::Director::instance().hasEnded());
}

TEST_F(LaunchTest, ReportsTheLastRunDidNotTakeDoNotReachTheNextRun) {
    launch();
    std::thread([] {
        callbacks::AvailAd();
        callbacks::endGame();
    }).join();
    // The reset has to drop the two queued reports. If they survived, the next run's first frame
    // would end the game and set `isAvail`.
    engine::Director::instance().reset();  // the run ends before its next frame
    launch();
    runFrames(1);
    EXPECT_FALSE(engine::Director::instance().hasEnded());
    EXPECT_FALSE(isAvail);
}

TEST_F(LaunchTest, WrappersCallTheActivityClassWithTheirSignatures) {
    AdmobHelper::showMoreApps("https://example.com/a");
    AdmobHelper::setValueForCheckScreen("closeApp");
    AdmobHelper::loadApp("0badcafe", "", "");
    java->online = true;
    EXPECT_TRUE(AdmobHelper::isInternetConnected());
    java->online = false;
    EXPECT_FALSE(AdmobHelper::isInternetConnected());
    // Three plain calls and two connection checks make five, so index 3 is the first connection
    // check. The assertion stops the test before a shorter list could be indexed.
    ASSERT_EQ(java->calls.size(), 5u);
    EXPECT_EQ(java->calls[0].signature, "(Ljava/lang/String;)V");
    EXPECT_EQ(java->calls[0].args, (std::vector<std::string>{"https://example.com/a"}));
    EXPECT_EQ(java->calls[2].signature, "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V");
    EXPECT_EQ(java->calls[3].method, "isConnected");
    EXPECT_EQ(java->calls[3].signature, "()Z");
    for (const auto& c : java->calls) EXPECT_EQ(c.className, AppActivityClassName);
}

}  // namespace
