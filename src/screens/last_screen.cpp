/*
 * Builds the closing scene: the saved picture of the dish spins in above four buttons, and a saved
 * poster or an ad is asked for shortly after. TouchStatus switches the touch listener and the menu
 * together, but PopupGate can refuse to switch them on. To open a pop-up, the scene turns its
 * input off and passes the pop-up to the gate; checkSchedule then watches RingIndex each frame and
 * gives the input back once it reads as closed. Sharing first draws the scene into the picture
 * file and only then calls the Java side.
 */
#include "screens/last_screen.h"

#include "app/admob_helper.h"
#include "app/build_settings.h"
#include "app/game_state.h"
#include "app/screen_manager.h"
#include "app/sound.h"
#include "engine/actions/action.h"
#include "engine/core/director.h"
#include "engine/platform/log.h"
#include "engine/render/render_texture.h"
#include "engine/render/sprite.h"
#include "engine/render/texture_cache.h"
#include "engine/storage/files.h"
#include "engine/storage/settings.h"
#include "engine/widgets/menu.h"
#include "popups/popup_gate.h"
#include "popups/ring_alert.h"
#include "popups/ring_alert_more_game.h"
#include "screens/my_ads.h"
#include "screens/scene_layers.h"

namespace gleamplate {

using namespace engine;

namespace {
// Read by init and overwritten by GenerateImage when the player shares.
constexpr const char* kPictureFile = "RenderedImage.jpg";
constexpr int kMenuZ = 15;
constexpr int kOpenStorePage = 0;
// Longer than the half second the frame takes to spin in, so the promotion does not cut into it.
constexpr float kPosterDelay = 0.8f;
constexpr int kPosterZ = 102;
constexpr int kPosterTag = 102;
}  // namespace

std::shared_ptr<engine::Scene> LastScreen::createScene() { return sceneOf<LastScreen>(); }

std::shared_ptr<LastScreen> LastScreen::create() {
    auto layer = std::make_shared<LastScreen>();
    return layer->init() ? layer : nullptr;
}

// Positions are written for a 768 x 1024 layout and scaled to the screen. At 1080 x 1920 the
// factors are 1.40625 and 1.875; the buttons use the smaller one for both sides, so they keep
// their shape.
bool LastScreen::init() {
    indexScene = 1;
    const Size visible = Director::instance().visibleSize();
    layoutScaleX = visible.width / 768;
    layoutScaleY = visible.height / 1024;
    layoutScale = std::min(layoutScaleX, layoutScaleY);

    AdmobHelper::hideAd();
    AdManage = true;
    if (auto banner = MyAds::create()) addChild(banner, kBannerZ, kBannerTag);

    auto background = Sprite::create("splash_bg.png");
    background->setPosition({384 * layoutScaleX, 512 * layoutScaleY});
    background->setScale(layoutScaleX, layoutScaleY);
    sceneBackground = background.get();
    addChild(background);

    touchListener = &addTouchListener();
    touchListener->onBegan = [](const Touch& t) {
        debugLog("End: X= %f  and  Y=%f", static_cast<double>(t.location.x), static_cast<double>(t.location.y));
    };
    touchListener->onMoved = [](const Touch& t) {
        debugLog("Move: X= %f  and  Y=%f", static_cast<double>(t.location.x), static_cast<double>(t.location.y));
    };
    touchListener->onEnded = [](const Touch&) {};

    // Decoded afresh every time: the last step has just rewritten the file. A missing or damaged picture leaves
    // the frame empty, and the scene works as usual.
    std::shared_ptr<Texture> picture =
        Director::instance().textures().loadUncached(files().writableDir() + kPictureFile);
    if (!picture) log("no picture of the dish in %s", kPictureFile);

    auto frame = Sprite::create("whiteFrame.png");
    frame->setPosition({384 * layoutScaleX, 512 * layoutScaleY});
    // Starts at nothing, because the scaleTo below grows it to full size.
    frame->setScale(0, 0);
    // The members are plain pointers; the scene's tree keeps the sprites alive after the local
    // shared pointers are gone.
    pictureFrame = frame.get();
    addChild(frame);

    auto dish = Sprite::create("whiteFrame.png");
    // Not multiplied by the layout factors: the dish is a child of the frame, whose own scale
    // already applies them.
    dish->setPosition({384, 512});
    dish->setTexture(std::move(picture));
    dishPicture = dish.get();
    pictureFrame->addChild(dish, -1);

    // Turning and growing share the same half second and end at 95% of the layout scale.
    pictureFrame->run(together(rotateBy(0.5f, 360), scaleTo(0.5f, 0.95f * layoutScaleX, 0.95f * layoutScaleY)));

    auto title = Sprite::create("loading_title.png");
    title->setPosition({384, 840});
    title->setScale(0.55f);
    // As a child of the dish, the title turns and grows with it and appears in the shared picture.
    dishPicture->addChild(title);

    addMenu();
    scheduleOnce("CallIntertial", kPosterDelay, [this] { CallIntertial(); });
    scheduleEveryFrame("checkSchedule", [this](float) { checkSchedule(); });
    return true;
}

void LastScreen::addMenu() {
    // The x values are layout units, 120 apart; 204 and 564 lie equally far from 384, so the row
    // is centred.
    auto makeButton = [this](const char* picture, void (LastScreen::*action)(), float x) {
        auto item = MenuItem::create(picture, picture, [this, action](MenuItem&) { (this->*action)(); });
        item->setScale(layoutScale);
        item->setPosition({x * layoutScaleX, 60 * layoutScaleY});
        return item;
    };
    auto more = makeButton("BT_Level_MoreApps.png", &LastScreen::onMoreGame, 204);
    auto home = makeButton("BT_Home.png", &LastScreen::onHome, 324);
    auto share = makeButton("BT_Share.png", &LastScreen::onFacebook, 444);
    auto rate = makeButton("BT_Rate.png", &LastScreen::onSaveToGallery, 564);
    moreAppsButton = more.get();
    homeButton = home.get();
    shareButton = share.get();
    rateButton = rate.get();

    auto bar = Menu::create({home, more, rate, share});
    bar->setPosition({0, 0});
    menuBar = bar.get();
    addChild(bar, kMenuZ);
}

// --- Input ---

void LastScreen::TouchStatus(bool on) {
    // Switching off always works, while switching on is dropped when the gate blocks. Callers may
    // therefore ask for input without checking for a pop-up.
    on = on && !PopupGate::blocks(*this);
    touchListener->setEnabled(on);
    menuBar->setEnabled(on);
}

bool LastScreen::acceptsInput() const { return touchListener->isEnabled() && menuBar->isEnabled(); }

void LastScreen::checkSchedule() {
    if (RingIndex != kPopupClosed) return;
    // Cleared so that one closing is handled once. Otherwise each later frame would switch the
    // input on again, undoing for example the menu lock in onHome.
    RingIndex = 0;
    TouchStatus(true);
}

void LastScreen::CallIntertial() {
    const int slot = settings().getInt(keys::kLastPosterWas);
    // The flag only says that a copy was saved. If the copy turns out unusable, showCachedPoster
    // falls back to the same ad call as below.
    if (settings().getBool(keys::posterCached(slot)))
        showCachedPoster(slot);
    else
        AdmobHelper::loadChartBoost();
}

void LastScreen::pulse(MenuItem& item) {
    // Both targets are absolute, so a second tap during a pulse cannot leave the button shrunken.
    item.run(sequence(scaleTo(0.2f, 0.9f * layoutScale), scaleTo(0.2f, layoutScale)));
}

// --- Buttons ---

void LastScreen::onMoreGame() {
    playSound("button.mp3");
    pulse(*moreAppsButton);
    if (AdmobHelper::isInternetConnected()) openMoreGamesOnline();
}

void LastScreen::onHome() {
    playSound("button.mp3");
    pulse(*homeButton);
    // Keeps further taps from asking for the scene change again.
    menuBar->setEnabled(false);
    ScreenManager::onLevelSelect();
}

void LastScreen::onSaveToGallery() {
    playSound("button.mp3");
    // Taps during the pulse only click: the store page opens once per pulse.
    if (!rateButton->runsNoAction()) return;
    // The callback is the last step, so the store page opens 0.4 seconds after the tap, when the
    // pulse is over.
    rateButton->run(
        sequence(scaleTo(0.2f, 0.9f * layoutScale), scaleTo(0.2f, layoutScale), [this] { DelayTask(kOpenStorePage); }));
}

void LastScreen::DelayTask(int n) {
    if (n == kOpenStorePage) AdmobHelper::showMoreApps(build::kStoreLink);
}

void LastScreen::onFacebook() {
    playSound("button.mp3");
    pulse(*shareButton);
    // The file has to be written before enableShare runs, since ShareImageJNI is given no picture
    // or path.
    GenerateImage();
    scheduleOnce("enableShare", 0.01f, [this] { enableShare(); });
}

void LastScreen::GenerateImage() {
    Scene* whole = scene();
    // Both early returns come before the menu is hidden, so no path leaves it invisible.
    if (!whole) return;
    const Size visible = Director::instance().visibleSize();
    auto shot = RenderTexture::create(static_cast<int>(visible.width), static_cast<int>(visible.height));
    if (!shot) return;
    // The shared picture is the dish in its frame on the background, without the buttons.
    menuBar->setVisible(false);
    shot->begin();
    shot->drawNode(*whole);
    shot->end();
    if (!shot->saveToFile(files().writableDir() + kPictureFile, ImageFormat::Jpeg))
        log("could not save the picture to share");
    // Shown again within the same call, so the player never sees a frame without the buttons.
    menuBar->setVisible(true);
}

void LastScreen::enableShare() {
    TouchStatus(true);
    AdmobHelper::ShareImageJNI();
}

// --- The cross-promotion's additions ---

// The web poster that was closed last, from the copy saved as slot `slot`.
void LastScreen::showCachedPoster(int slot) {
    // create() takes no argument; the global tells it which pop-up to build, so it must be set
    // first.
    AlertIndex = kCachedPoster;
    auto poster = RingAlert::create();
    if (!poster) {
        // A saved poster that is gone or broken counts as none.
        AlertIndex = 0;
        debugLog("no usable saved poster %d", slot);
        AdmobHelper::loadChartBoost();
        return;
    }
    // Input goes off only once the poster exists, so the fallback above leaves the scene usable.
    TouchStatus(false);
    PopupGate::open(*this, std::move(poster), kPosterZ, kPosterTag);
}
// The more-games list, or the developer page until the list has been opened on the title scene.
void LastScreen::openMoreGamesOnline() {
    if (!isLoadMoreGames) {
        AdmobHelper::showMoreApps(build::kDeveloperLink);
        return;
    }
    TouchStatus(false);
    // Must come before create(), which expects this value in the global.
    AlertIndex_MoreGame = kMoreGamesList;
    PopupGate::open(*this, RingAlert_MoreGame::create(), kMoreGamesZ, kMoreGamesTag);
}

}  // namespace gleamplate
