/*
 * Stacks three banners on one spot and decides every 0.1 s whether the strip shows nothing, the
 * platform's banner or one of these three. That choice goes into the sprites' opacity, while their
 * visibility picks one banner out of the three. BannerNo, BannerSec and WhichGame live outside the
 * class, so the overlays of successive scenes carry on a single rotation. A tap reads the same
 * BannerNo and opens the link that goes with it.
 */
#include "screens/my_ads.h"

#include <string>

#include "app/admob_helper.h"
#include "app/build_settings.h"
#include "app/game_state.h"
#include "app/sound.h"
#include "engine/core/director.h"
#include "engine/platform/log.h"
#include "engine/platform/platform.h"
#include "engine/render/sprite.h"

namespace gleamplate {

using namespace engine;

namespace {
constexpr int kTicksPerBanner = 60;  // 0.1 s ticks
constexpr int kOverEverything = 10;
}  // namespace

std::shared_ptr<MyAds> MyAds::create() {
    auto ads = std::make_shared<MyAds>();
    return ads->init() ? ads : nullptr;
}

bool MyAds::init() {
    const Size visible = Director::instance().visibleSize();
    const bool landscape = deviceOrientation == kLandscape;
    // The layout is drawn for 1024 by 768 points, or 768 by 1024 upright. A portrait screen of
    // 1536 by 2048 gives 2 for both factors; where they differ, layoutScale takes the smaller one
    // so that the banners keep their proportions.
    layoutScaleX = visible.width / (landscape ? 1024.0f : 768.0f);
    layoutScaleY = visible.height / (landscape ? 768.0f : 1024.0f);
    layoutScaleAvg = (layoutScaleX + layoutScaleY) / 2;
    layoutScale = std::min(layoutScaleX, layoutScaleY);

    auto strip = Sprite::create(landscape ? "block_landscape.png" : "block_portraint.png");
    strip->setScale(layoutScaleX, layoutScaleY);
    strip->setGlobalZ(kOverEverything);
    strip->setPosition({(landscape ? 512 : 384) * layoutScaleX, 50 * layoutScaleY});
    bannerStrip = strip.get();
    addChild(strip);

    for (int slot = 1; slot <= 3; ++slot) {
        auto banner = Sprite::create("banner_ad_jxq" + std::to_string(slot) + ".png");
        banner->setPosition(bannerStrip->position());
        banner->setScale(layoutScale);
        banner->setGlobalZ(kOverEverything);
        // The index is the slot number itself, so BannerNo can be compared with it directly; entry
        // 0 stays null.
        banners[static_cast<std::size_t>(slot)] = banner.get();
        addChild(banner);
    }
    auto area = Sprite::create("banner_touch.png");
    area->setPosition(bannerStrip->position());
    area->setScale(layoutScale);
    area->setOpacity(0);
    area->setGlobalZ(kOverEverything);
    bannerTouchArea = area.get();
    addChild(area);
    auto getIt = Sprite::create("BT_get_it.png");
    getIt->setPosition({6300, 420});
    // At scale 0 this sprite draws nothing; its opacity serves as the flag that showsOwnBanners
    // and touchBegan read.
    getIt->setScale(0);
    getIt->setGlobalZ(kOverEverything);
    getItSprite = getIt.get();
    bannerTouchArea->addChild(getIt);

    bannerStrip->setVisible(false);
    getItSprite->setOpacity(0);
    for (int slot = 1; slot <= 3; ++slot) banners[static_cast<std::size_t>(slot)]->setOpacity(0);
    // Show the banner that a tap would open, not whichever lies on top.
    showOnly(BannerNo);

    touchListener = &addTouchListener();
    touchListener->onBegan = [this](const Touch& t) { touchBegan(t); };
    touchListener->onMoved = [this](const Touch& t) {
        touchPoint = t.location;
        touchInStrip = bannerStrip->convertToNodeSpace(t.location);
    };
    touchListener->onEnded = [this](const Touch& t) {
        touchPoint = t.location;
        touchInStrip = bannerStrip->convertToNodeSpace(t.location);
        debugLog("Move: X= %f  and  Y=%f", static_cast<double>(touchPoint.x), static_cast<double>(touchPoint.y));
        debugLog("temp: X= %f  and  Y=%f", static_cast<double>(touchInStrip.x), static_cast<double>(touchInStrip.y));
    };
    schedule("checkSchedule", 0.1f, [this](float) { checkSchedule(); });
    // During a fade the other scene's overlay may rotate the banner; the one shown here follows at once.
    scheduleEveryFrame("followBannerNo", [this](float) { showOnly(BannerNo); });
    return true;
}

bool MyAds::showsOwnBanners() const { return getItSprite->opacity() != 0; }

void MyAds::showOnly(int banner) {
    for (int slot = 1; slot <= 3; ++slot) banners[static_cast<std::size_t>(slot)]->setVisible(slot == banner);
}

void MyAds::checkSchedule() {
    auto setOwnOpacity = [this](int o) {
        getItSprite->setOpacity(o);
        for (int slot = 1; slot <= 3; ++slot) banners[static_cast<std::size_t>(slot)]->setOpacity(o);
    };
    // AdManage outranks the other two cases and also halts the rotation, because rotationTick is
    // reached only at the end of this method.
    if (AdManage) {
        bannerStrip->setVisible(false);
        setOwnOpacity(0);
        AdmobHelper::hideAd();
        return;
    }
    bannerStrip->setVisible(true);
    if (AdmobHelper::isInternetConnected() && !IsBannerShow) {
        AdmobHelper::showAd();
        setOwnOpacity(0);
        return;
    }
    AdmobHelper::hideAd();
    // Opacity 255 also makes touchBegan accept taps.
    setOwnOpacity(255);
    rotationTick();
}

void MyAds::rotationTick() {
    // Both scenes of a fade tick; only the running scene's overlay counts, so a banner still stays six seconds.
    if (scene() != Director::instance().runningScene()) return;
    if (++BannerSec != kTicksPerBanner) return;
    BannerSec = 0;
    // WhichGame runs 1, 2, 3 and round again, which gives BannerNo 2, 3, 1. From 3 it drops to 0,
    // becomes 1 and selects banner 2.
    if (WhichGame == 3) WhichGame = 0;
    ++WhichGame;
    BannerNo = WhichGame == 1 ? 2 : WhichGame == 2 ? 3 : 1;
    showOnly(BannerNo);
}

void MyAds::touchBegan(const Touch& touch) {
    touchInStrip = bannerStrip->convertToNodeSpace(touch.location);
    touchPoint = touch.location;
    // The touch area is transparent but still has a box to hit; the opacity test ignores taps
    // while our own banners are off.
    if (!bannerTouchArea->boundingBox().contains(touchPoint) || getItSprite->opacity() == 0) return;
    playSound("button.mp3");
    debugLog("Banner no is %d", BannerNo);
    debugLog(BannerNo == 3 ? "Open Link3" : BannerNo == 2 ? "Open Link 2" : "Open Link 1");
    // The links count from 0, so banner 3 opens entry 2; the range test keeps a BannerNo of 0 from
    // reading entry -1.
    if (BannerNo >= 1 && BannerNo <= 3) platform().openUrl(build::kBannerLinks[BannerNo - 1]);
}

}  // namespace gleamplate
