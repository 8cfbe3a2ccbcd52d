#include <gtest/gtest.h>

#include "app/game_state.h"
#include "engine/core/director.h"
#include "engine/core/scene.h"
#include "engine/platform/platform.h"
#include "engine/render/sprite.h"
#include "engine/render/texture_cache.h"
#include "screens/my_ads.h"
#include "support/game/game_fixture.h"

using namespace gleamplate;

namespace {

class MyAdsTest : public testing_support::GameTest {
protected:
    MyAds* open() {
        auto scene = engine::Scene::create();
        auto ads = MyAds::create();
        MyAds* raw = ads.get();
        scene->addChild(ads, 105, 500);
        engine::Director::instance().runScene(scene);
        return raw;
    }
    // The banner that can be seen, 1 to 3, or 0.
    static int shownBanner(const MyAds& ads) {
        int shown = 0;
        for (const auto& c : ads.children()) {
            auto* s = dynamic_cast<const engine::Sprite*>(c.get());
            for (int slot = 1; slot <= 3; ++slot)
                if (s && s->isVisible() && s->opacity() > 0 && s->texture() &&
                    s->texture() ==
                        engine::Director::instance().textures().get("banner_ad_jxq" + std::to_string(slot) + ".png"))
                    shown = slot;
        }
        return shown;
    }
    const std::vector<std::string>& links() {
        return static_cast<engine::RecordingPlatform&>(engine::platform()).urls();
    }
};

TEST_F(MyAdsTest, ThreeStatesFollowTheGlobalsAtEveryTick) {
    struct Case {
        bool adManage, online, bannerHidden;
        bool ownBanners;
        const char* javaCall;
    };
    for (const Case& c : {Case{true, true, true, false, "hideAd"}, Case{false, true, false, false, "showAd"},
                          Case{false, true, true, true, "hideAd"}, Case{false, false, false, true, "hideAd"}}) {
        AdManage = c.adManage;
        java->online = c.online;
        IsBannerShow = c.bannerHidden;
        java->calls.clear();
        MyAds* ads = open();
        advance(0.35f);
        EXPECT_EQ(ads->showsOwnBanners(), c.ownBanners) << c.adManage << c.online << c.bannerHidden;
        EXPECT_EQ(java->count(c.javaCall), 3) << "asked at every 0.1 s tick";
        EXPECT_EQ(shownBanner(*ads) != 0, c.ownBanners);
    }
}

TEST_F(MyAdsTest, OwnBannersRotateEverySixSecondsAndATapOpensTheOneShown) {
    MyAds* ads = open();
    advance(0.25f);
    EXPECT_EQ(shownBanner(*ads), 1);  // the banner a tap would open, from the start
    // Each banner's picture names its game; the default link of that banner names the same game.
    const char* const gameOfBanner[] = {"", "sprinkle-donut-shop", "bubble-duck-bath", "popsicle-pals"};
    tap({384, 50});
    ASSERT_EQ(links().size(), 1u);
    EXPECT_NE(links()[0].find(gameOfBanner[1]), std::string::npos) << links()[0];

    std::vector<int> order;
    for (int i = 0; i < 4; ++i) {
        advance(6.0f);
        order.push_back(shownBanner(*ads));
        EXPECT_EQ(BannerNo, order.back());
        tap({384, 50});
        EXPECT_NE(links().back().find(gameOfBanner[order.back()]), std::string::npos) << links().back();
    }
    EXPECT_EQ(order, (std::vector<int>{2, 3, 1, 2}));
}

// Both scenes of a fade carry an overlay and both tick: the outgoing one rotates, and the incoming one shows the
// banner that a tap then opens; the fade's ticks count once, so that banner still stays six seconds.
TEST_F(MyAdsTest, AcrossAFadeBothOverlaysShowTheBannerThatATapOpens) {
    MyAds* outgoing = open();
    advance(0.05f);
    BannerSec = 59;  // the outgoing overlay rotates on its next tick, early in the fade
    auto scene = engine::Scene::create();
    auto ads = MyAds::create();
    MyAds* incoming = ads.get();
    scene->addChild(ads, 105, 500);
    engine::Director::instance().replaceScene(scene, engine::Transition::fade(0.5f));
    ASSERT_TRUE(waitUntil([] { return BannerNo == 2; }, 0.2f));
    advance(0.1f);  // the incoming overlay's first tick makes its banners opaque
    ASSERT_TRUE(engine::Director::instance().isInTransition());
    EXPECT_EQ(shownBanner(*outgoing), 2);
    EXPECT_EQ(shownBanner(*incoming), 2);

    advance(5.65f);
    EXPECT_EQ(BannerNo, 2);
    EXPECT_EQ(shownBanner(*incoming), 2);
    tap({384, 50});
    ASSERT_FALSE(links().empty());
    EXPECT_NE(links().back().find("bubble-duck-bath"), std::string::npos);
    advance(0.4f);
    EXPECT_EQ(BannerNo, 3);
    EXPECT_EQ(shownBanner(*incoming), 3);
}

TEST_F(MyAdsTest, ANewOverlayShowsTheBannerThatATapWouldOpen) {
    BannerNo = 3;
    MyAds* ads = open();
    advance(0.15f);
    EXPECT_EQ(shownBanner(*ads), 3);
    java->online = true;  // the network's banner is in use: taps do nothing
    IsBannerShow = false;
    advance(0.15f);
    const auto before = links().size();
    tap({384, 50});
    EXPECT_EQ(links().size(), before);
}

}  // namespace
