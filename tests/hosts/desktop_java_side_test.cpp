#include <gtest/gtest.h>

#include "app/admob_helper.h"
#include "app/game_state.h"
#include "app/java_side.h"
#include "engine/platform/platform.h"
#include "engine/storage/settings.h"
#include "hosts/desktop/desktop_java_side.h"
#include "support/game/game_fixture.h"

using namespace gleamplate;

namespace {

class DesktopJavaSideTest : public testing_support::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        setJavaSide(std::make_unique<DesktopJavaSide>(std::chrono::milliseconds(20)));
    }
    engine::RecordingPlatform& recorded() { return static_cast<engine::RecordingPlatform&>(engine::platform()); }
};

TEST_F(DesktopJavaSideTest, BannerIsHiddenAndNoInterstitialIsReady) {
    IsBannerShow = false;
    isAvail = true;
    AdmobHelper::showAd();
    AdmobHelper::isAvailAd();
    runFrames(1);
    EXPECT_TRUE(IsBannerShow);  // the game's own banners take over
    EXPECT_FALSE(isAvail);
}

TEST_F(DesktopJavaSideTest, RewardedVideoCountsAsWatchedAMomentLater) {
    requestVideoItemIndex = 12;
    AdmobHelper::FaceBook_Reward();
    runFrames(1);
    EXPECT_FALSE(engine::settings().getBool(keys::videoUnlocked(12)));
    // The "video" plays on a thread of its own; its report reaches the game on a later frame.
    for (int i = 0; i < 500 && !engine::settings().getBool(keys::videoUnlocked(12)); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        runFrames(1);
    }
    EXPECT_TRUE(engine::settings().getBool(keys::videoUnlocked(12)));
}

TEST_F(DesktopJavaSideTest, LinksGoToTheBrowserAndTheSharedPictureToTheViewer) {
    AdmobHelper::showMoreApps("https://example.com/store/cobaltfern");
    AdmobHelper::ShareImageJNI();
    EXPECT_EQ(recorded().urls(), (std::vector<std::string>{"https://example.com/store/cobaltfern"}));
    ASSERT_EQ(recorded().files().size(), 1u);
    EXPECT_TRUE(recorded().files()[0].ends_with("/RenderedImage.jpg"));
    // This build has no web service host, so the game is offline.
    EXPECT_FALSE(AdmobHelper::isInternetConnected());
}

}  // namespace
