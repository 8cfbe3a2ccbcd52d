/*
 * Runs the title scene from its loading bar to the tap on play. init builds everything at once,
 * with the moving parts off screen, faded or shrunk, and switches input off. updateLines fills the
 * bar and then calls startIntro, whose timed sequences bring the parts in and end in PlayEnable,
 * the point where input first comes on. From then on TouchStatus decides about input, and
 * checkSchedule watches shared flags each frame to learn that a pop-up or poster has closed. With
 * a connection, init also opens a web poster, fetches the more-games list and asks for the
 * new-game badge's icon.
 */
#include "screens/splash.h"

#include "app/admob_helper.h"
#include "app/build_settings.h"
#include "app/game_state.h"
#include "app/screen_manager.h"
#include "app/sound.h"
#include "engine/actions/action.h"
#include "engine/audio/audio.h"
#include "engine/core/director.h"
#include "engine/particles/particle_system.h"
#include "engine/platform/log.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "engine/render/wave_grid.h"
#include "engine/storage/files.h"
#include "engine/storage/settings.h"
#include "engine/widgets/menu.h"
#include "engine/widgets/progress_bar.h"
#include "popups/popup_gate.h"
#include "popups/ring_alert.h"
#include "popups/ring_alert_extra.h"
#include "popups/ring_alert_more_game.h"
#include "popups/store_links.h"
#include "popups/web_document.h"
#include "screens/my_ads.h"
#include "screens/scene_layers.h"

namespace gleamplate {

using namespace engine;

namespace {

constexpr const char* kMusic = "bg_hc_toast.mp3";
constexpr int kWhoosh = 1;
constexpr int kPopupSound = 2;
constexpr int kTitleZ = 10;
constexpr int kPlayZ = 11;
constexpr int kBadgeZ = 14;
// Above the title (10), the play button (11) and the badge (14), so the loading screen hides all
// three until it is removed.
constexpr int kLoadingZ = 15;
// The new game is one element of two links.
constexpr std::size_t kNewGameDocumentBytes = 64 * 1024;
constexpr int kExitAlertZ = 101;
// touchBegan finds the poster by this tag to take it away when play is tapped.
constexpr int kPosterTag = 102;
constexpr int kPosterZ = 102;
// The icon fills the badge's window.
constexpr float kBadgeIconScale = 1.0784314f;
// A saved list this short cannot name sixteen games.
constexpr std::size_t kShortestMoreGamesFile = 15;
constexpr int kSocialLinksZ = 105;
constexpr int kPlayParticlesZ = 50;
constexpr int kTapParticlesZ = 500;
// The tables below have one entry more than this, because slots count from 1 and entry 0 is left
// blank.
constexpr int kSparkles = 10;
constexpr float kTickSeconds = 0.01f;
// At 0.1 percent per tick and 0.01 s per tick, the bar needs 1000 ticks.
constexpr float kPercentPerTick = 0.1f;

// Where each sparkle starts and ends its run over the title picture, in the picture's own points.
constexpr Vec2 kSparkleStart[kSparkles + 1] = {{},         {315, 290}, {105, 298}, {395, 297}, {206, 287}, {41, 242},
                                               {490, 292}, {416, 314}, {235, 286}, {532, 279}, {146, 280}};
// Heights grow upwards, so sparkle 1 falls from 290 to 87 while drifting 18 points to the right.
constexpr Vec2 kSparkleEnd[kSparkles + 1] = {{},         {333, 87},  {111, 269}, {397, 88},  {235, 90}, {42, 185},
                                             {499, 114}, {419, 290}, {226, 175}, {536, 170}, {133, 145}};

// Swings to one side, upright, to the other side and upright again, 0.3 s each, so one round takes
// 1.2 s. The angles are absolute, so the node does not drift however long it runs.
Action rocking(float there, float back) {
    return repeatForever(sequence(rotateTo(0.3f, there), rotateTo(0.3f, 0), rotateTo(0.3f, back), rotateTo(0.3f, 0)));
}

void showSoundPicture(MenuItem& button, bool on) {
    const char* picture = on ? "BT_Sound.png" : "BT_Mute.png";
    button.setPictures(picture, picture);
}

}  // namespace

// --- The menu scenes' sound switch ---

void menu_sound::check(MenuItem& button) {
    // With sound on and music already playing, nothing is touched: the music is not restarted when
    // a menu scene is entered again, and the button keeps the picture it was created with.
    Audio& a = audio();
    if (!settings().getBool(keys::kIsSound)) {
        a.pauseMusic();
        a.setEffectsVolume(0);
        showSoundPicture(button, false);
    } else if (!a.isMusicPlaying()) {
        a.playMusic(files().assetPath(kMusic), true);
        a.setEffectsVolume(1);
        showSoundPicture(button, true);
    }
}

// The stored setting, not the state of the player, decides the direction of the switch. It is
// rewritten last, and the next call of check goes by it.
void menu_sound::toggle(MenuItem& button) {
    Audio& a = audio();
    if (!settings().getBool(keys::kIsSound)) {
        a.playMusic(files().assetPath(kMusic), true);
        a.setEffectsVolume(1);
        showSoundPicture(button, true);
        settings().setBool(keys::kIsSound, true);
    } else {
        a.pauseMusic();
        showSoundPicture(button, false);
        settings().setBool(keys::kIsSound, false);
    }
}

// --- Set-up ---

std::shared_ptr<engine::Scene> Splash::createScene() { return sceneOf<Splash>(); }

// init runs only after make_shared has taken ownership. addNewGameBadge, which init can reach,
// calls weak_from_this, and that would yield an empty pointer from within a constructor.
std::shared_ptr<Splash> Splash::create() {
    auto layer = std::make_shared<Splash>();
    return layer->init() ? layer : nullptr;
}

bool Splash::init() {
    indexScene = 0;
    visibleSize = Director::instance().visibleSize();
    // The layout is drawn for 768 by 1024 points. A 1080 by 1920 screen gives 1.40625 across and
    // 1.875 up; the background stretches by both, while most other pictures use the smaller,
    // 1.40625, and keep their shape.
    layoutScaleX = visibleSize.width / 768;
    layoutScaleY = visibleSize.height / 1024;
    layoutScaleAvg = (layoutScaleX + layoutScaleY) / 2;
    layoutScale = std::min(layoutScaleX, layoutScaleY);

    AdmobHelper::hideAd();
    // MyAds reads this on each of its ticks and hides both kinds of banner while it is true, so
    // the title scene shows none. The hideAd call before it takes down a banner left by the
    // previous scene without waiting for the first tick.
    AdManage = true;
    if (auto banner = MyAds::create()) addChild(banner, kBannerZ, kBannerTag);

    auto background = Sprite::create("splash_bg.png");
    background->setPosition(at(384, 512));
    background->setScale(layoutScaleX, layoutScaleY);
    sceneBackground = background.get();
    addChild(background, 0);

    auto title = Sprite::create("title.png");
    // Above the top edge, which lies at 1024 in layout points; startIntro lowers it to 830.
    title->setPosition(at(400, 1500));
    title->setScale(layoutScale);
    titleSprite = title.get();
    addChild(title, kTitleZ);

    for (int slot = 1; slot <= kSparkles; ++slot) {
        const auto i = static_cast<std::size_t>(slot);
        sparkleStart[i] = kSparkleStart[i];
        sparkleEnd[i] = kSparkleEnd[i];
        auto sparkle = Sprite::create("splash_s" + std::to_string(slot) + ".png");
        // No at() here: the sparkles are children of the title, so their places are in its own
        // points and follow its moves and pulses.
        sparkle->setPosition(sparkleStart[i]);
        sparkle->setOpacity(0);
        sparkles[i] = sparkle.get();
        titleSprite->addChild(sparkle);
    }

    // The decorations wait off screen for the intro: right, left and below.
    auto right = Sprite::create("splash_item_1.png");
    right->setPosition(at(1500, 453));
    auto left = Sprite::create("splash_item_2.png");
    left->setPosition(at(-500, 400));
    auto bowl = Sprite::create("splash_item3_1.png");
    bowl->setPosition(at(600, -500));
    for (auto* s : {right.get(), left.get(), bowl.get()}) s->setScale(layoutScale);
    rightDecoration = right.get();
    leftDecoration = left.get();
    bowlDecoration = bowl.get();
    addChild(right, 0);
    addChild(left, 0);
    addChild(bowl, 0);

    // Only the bowl's contents ripple; its rim stays still above them.
    auto grid = WaveGrid::create();
    waveGrid = grid.get();
    auto water = Sprite::create("splash_item3_3.png");
    water->setPosition({157, 115});
    bowlWater = water.get();
    grid->addChild(water);
    bowlDecoration->addChild(grid, 0);
    auto rim = Sprite::create("splash_item3_2.png");
    rim->setPosition({158, 109});
    bowlFront = rim.get();
    bowlDecoration->addChild(rim, 1);
    // The waves start at once and again every 60 s for as long as the grid lives.
    waveGrid->run(repeatForever(sequence([this] { waveGrid->runWaves(60, 50, 30, 35, 15); }, delay(60))));

    touchListener = &addTouchListener();
    touchListener->onBegan = [this](const Touch& t) { touchBegan(t); };
    touchListener->onMoved = [this](const Touch& t) { touchMoved(t); };
    touchListener->onEnded = [](const Touch&) {};

    // The order matters. SoundChecking may change the picture of the sound button, and
    // ForMoreAlert may call TouchStatus, which needs both the touch listener and the menu bar to
    // exist.
    addMenuItem();
    SoundChecking();
    Generatebird();
    ForMoreAlert();

    // Must be set before requestNewGameIconWeb, because addNewGameBadge places the badge here.
    badgePosition = at(685, 650);
    debugLog("method called");
    if (AdmobHelper::isInternetConnected()) openWebPoster();
    requestNewGameIconWeb();

    // Loading and intro run without input; PlayEnable switches it on.
    TouchStatus(false);
    KeyListener& keys = addKeyListener();
    keys.onReleased = [this](Key k) { onKeyReleased(k); };
    scheduleEveryFrame("checkSchedule", [this](float) { checkSchedule(); });
    return true;
}

engine::Rect Splash::playButtonBox() const {
    // The box goes through the node's full transform, so it follows the play button's pulse and
    // turn at the moment of the call.
    return engine::transformRect(playSprite->nodeToWorld(), {{0, 0}, playSprite->contentSize()});
}

void Splash::addMenuItem() {
    auto play = Sprite::create("play_btn.png");
    play->setPosition(at(366, 550));
    // At scale 0 the button is invisible until startIntro lets it grow.
    play->setScale(0);
    playSprite = play.get();
    addChild(play, kPlayZ);
    auto tip = Sprite::create("play_btn1.png");
    tip->setPosition({80, 0});
    // The anchor at the middle of the lower edge makes the tip rock about its foot instead of its
    // centre.
    tip->setAnchor({0.5f, 0});
    tip->run(rocking(6, -9));
    playTip = tip.get();
    playSprite->addChild(tip);

    auto makeButton = [this](const char* picture, void (Splash::*action)(), Vec2 place) {
        // The menu item calls back through a plain `this`, so it must not outlive the layer; the
        // menu bar is a child of this layer.
        auto item = MenuItem::create(picture, picture, [this, action](MenuItem&) { (this->*action)(); });
        item->setScale(layoutScale);
        item->setPosition(place);
        return item;
    };
    // The first three wait below the screen for the intro.
    auto sound = makeButton("BT_Sound.png", &Splash::onSound, at(72, -200));
    auto more = makeButton("BT_Level_MoreApps.png", &Splash::onMoreGame, at(700, -200));
    auto rate = makeButton("BT_splash_rateus.png", &Splash::onRateUs, at(384, -200));
    auto info = makeButton("BT_info.png", &Splash::onSocial, at(70, 970));
    // This button already stands in its place and fades in during the intro instead of moving in.
    info->setOpacity(0);
    soundButton = sound.get();
    moreAppsButton = more.get();
    rateButton = rate.get();
    infoButton = info.get();
    rateButton->run(
        repeatForever(sequence(scaleTo(0.5f, 0.96f * layoutScale), scaleTo(0.2f, 0.9f * layoutScale, layoutScale))));

    auto bar = Menu::create({sound, more, rate, info});
    bar->setPosition({0, 0});
    menuBar = bar.get();
    addChild(bar, 0);
}

void Splash::SoundChecking() { menu_sound::check(*soundButton); }

void Splash::ForMoreAlert() {
    if (AdmobHelper::isInternetConnected()) prefetchMoreGames();
}

void Splash::requestNewGameIconWeb() {
    // The badge only ever shows an icon that the web service sent during this run.
    if (isNewGameTextureLoaded || AdmobHelper::isInternetConnected()) addNewGameBadge();
}

// --- Loading bar ---

void Splash::Generatebird() {
    auto overlay = Layer::create();
    loadingOverlay = overlay.get();
    addChild(overlay, kLoadingZ);

    auto back = Sprite::create("loading_bg.png");
    back->setPosition(at(384, 512));
    back->setScale(layoutScaleX, layoutScaleY);
    overlay->addChild(back);
    auto rays = Sprite::create("loading_rays.png");
    rays->setPosition(at(384, 645));
    rays->setScale(layoutScale);
    rays->run(repeatForever(rotateBy(5, 360)));
    overlay->addChild(rays);
    auto title = Sprite::create("loading_title.png");
    title->setPosition(at(381, 660));
    title->setScale(0.5f * layoutScale);
    title->run(bounceOut(scaleTo(1.5f, layoutScale)));
    overlay->addChild(title);
    auto barBack = Sprite::create("loading_bar_back.png");
    barBack->setPosition(at(384, 250));
    barBack->setScale(layoutScaleX, layoutScaleY);
    overlay->addChild(barBack);

    auto bar = ProgressBar::create("loadnig_line_inside.png");
    // The fill is pinned to the left edge and changes along x only, so the bar grows to the right
    // at full height.
    bar->setMidpoint({0, 1});
    bar->setChangeRate({1, 0});
    bar->setPosition({243, 23});
    bar->setPercentage(0);
    loadingBar = bar.get();
    barBack->addChild(bar);

    // Ticks, not elapsed time, fill the bar: a slow frame runs every tick it missed, so it always takes 10 s.
    schedule("updateLines", kTickSeconds, [this](float) { updateLines(); });
}

void Splash::updateLines() {
    // Null once the bar has filled, so a further tick cannot start the intro a second time.
    if (!loadingBar) return;
    if (loadingBar->percentage() < 100) {
        ++loadTicks;
        // Computed from the tick count instead of adding 0.1 to the last value, so rounding errors
        // do not pile up: tick 999 gives 99.9 and tick 1000 gives 100.
        loadingBar->setPercentage(static_cast<float>(loadTicks) * kPercentPerTick);
    }
    if (loadingBar->percentage() < 100) return;
    // Both members are cleared before the overlay goes, because the bar is inside it and neither
    // pointer may be used afterwards. The local copy is what still reaches the overlay.
    loadingBar = nullptr;
    Node* overlay = loadingOverlay;
    loadingOverlay = nullptr;
    overlay->removeFromParent();
    unschedule("updateLines");
    startIntro();
}

// --- Intro ---

void Splash::startIntro() {
    DelaySound(kWhoosh);
    leftDecoration->run(moveTo(0.75f, at(210, 400)));
    rightDecoration->run(moveTo(0.75f, at(645, 453)));
    // Rocking changes the angle only, so it can run beside the later move that brings the button
    // up.
    soundButton->run(rocking(8, -8));
    moreAppsButton->run(rocking(8, -8));

    // The intro as a timeline in seconds: the bowl rises from 1 to 1.5, the title drops from 1.5
    // to 2 and hops twice until 3, the info button fades in from 2 to 3, the lower buttons rise
    // from 2.5 to 3.5, and play grows from 3.5 to 4.5.
    bowlDecoration->run(sequence(delay(1), bounceOut(moveTo(0.5f, at(600, 225)))));
    titleSprite->run(sequence(delay(1.5f), moveTo(0.5f, at(400, 830)), jumpBy(1, {0, 0}, 50, 2)));
    infoButton->run(sequence(delay(2), fadeTo(1, 255)));
    soundButton->run(sequence(delay(2.5f), bounceOut(moveTo(1, at(72, 50)))));
    moreAppsButton->run(sequence(delay(2.5f), bounceOut(moveTo(1, at(700, 50)))));
    rateButton->run(sequence(delay(2.5f), bounceOut(moveTo(1, at(384, 45)))));
    playSprite->run(
        sequence(delay(3.5f), show(), together(scaleTo(1, layoutScale), rotateBy(1, 360), moveTo(1, at(366, 550)))));

    // The delays add up, so these steps fall at 1, 2.1, 3.5, 4 and 4.5 s. The first sound meets
    // the rising bowl and the one at 3.5 s meets the play button; a change to a delay above needs
    // the matching change here.
    run(sequence(
        delay(1), [this] { DelaySound(kPopupSound); }, delay(1.1f), [this] { DelaySound(kWhoosh); }, delay(1.4f),
        [this] { DelaySound(kWhoosh); }, delay(0.5f), [this] { StartAction(); }, delay(0.5f),
        [this] {
            // Play has just finished growing at 4.5 s. An earlier start of the pulse below would
            // have two actions setting the same scale.
            PlayEnable();
            playSprite->run(
                repeatForever(sequence(scaleTo(0.5f, layoutScale, 0.9f * layoutScale),
                                       scaleTo(0.2f, 0.9f * layoutScale, layoutScale), scaleTo(0.2f, layoutScale))));
        }));
}

void Splash::DelaySound(int n) {
    if (n == kWhoosh) playSound("whoo_came.mp3");
    if (n == kPopupSound) playSound("popup_open.mp3");
}

// Called at 4 s, a second after the title's last hop, so the pulse starts on a title at rest.
void Splash::StartAction() {
    titleSprite->run(
        repeatForever(sequence(scaleTo(0.5f, layoutScale, 0.97f * layoutScale),
                               scaleTo(0.5f, 0.97f * layoutScale, layoutScale), scaleTo(0.5f, layoutScale))));
    for (int slot = 1; slot <= kSparkles; ++slot) {
        const auto i = static_cast<std::size_t>(slot);
        // One round takes 4.7 s: fade in 0.2, run 2, rest 1, fade out 0.5, pause 1. The jump back
        // to the start comes after the fade-out, so it is not seen.
        sparkles[i]->run(repeatForever(sequence(fadeTo(0.2f, 255), moveTo(2, sparkleEnd[i]), delay(1), fadeTo(0.5f, 0),
                                                place(sparkleStart[i]), delay(1))));
        // A separate endless action, so the swing keeps its own 1 s rhythm beside the 4.7 s run.
        sparkles[i]->run(repeatForever(sequence(rotateTo(0.5f, -15), rotateTo(0.5f, 15))));
    }
}

void Splash::PlayEnable() {
    // Tells checkSchedule that the intro is over. If a pop-up makes TouchStatus refuse the call
    // below, the closing of that pop-up switches input on later.
    playEnabled = true;
    TouchStatus(true);
    auto stars = ParticleSystem::create("giftShopSuccessStars-1.plist");
    stars->setPosition(playSprite->contentSize().centre());
    playEnableParticles = stars.get();
    playSprite->addChild(stars, kPlayParticlesZ);
}

// --- Input ---

void Splash::TouchStatus(bool on) {
    // Neither a finishing sequence nor a late signal may wake the scene under a pop-up or once it leaves.
    on = on && !leaving_ && !PopupGate::blocks(*this);
    // The listener serves the play button and the badge, the menu bar its four buttons. They
    // change together, so other methods can test the menu bar alone to learn whether input is on.
    touchListener->setEnabled(on);
    menuBar->setEnabled(on);
}

bool Splash::acceptsInput() const { return touchListener->isEnabled() && menuBar->isEnabled(); }

void Splash::checkSchedule() {
    // Resetting RingIndex makes each closing count once. A pop-up that closes before the intro
    // ends leaves the signal standing until playEnabled is true.
    if (RingIndex == kPopupClosed && playEnabled) {
        RingIndex = 0;
        TouchStatus(true);
    }
    if (isWebPosterLoaded == kPosterShowing) {
        // Asks first, so input is switched off once and not on every frame of the poster's stay.
        if (menuBar->isEnabled()) TouchStatus(false);
    } else if (isWebPosterLoaded == kPosterClosed) {
        // Moves on from closed at once, so this branch runs a single time per poster. During the
        // intro it leaves input off, and PlayEnable turns it on.
        isWebPosterLoaded = kPosterSeen;
        if (playEnabled && !menuBar->isEnabled()) TouchStatus(true);
    }
}

void Splash::touchBegan(const Touch& touch) {
    touchPoint = touch.location;
    debugLog("began: X= %f  and  Y=%f", static_cast<double>(touchPoint.x), static_cast<double>(touchPoint.y));
    if (playSprite->boundingBox().contains(touchPoint)) {
        // From here on a new-game picture that arrives late is dropped by the callback in
        // addNewGameBadge.
        isSplash = false;
        // The poster may still be waiting unseen for its picture; removing it keeps it from
        // appearing during the last second of the scene.
        if (Node* poster = childByTag(kPosterTag)) removeChild(poster, true);
        // Makes TouchStatus turn every later request for input into a refusal, so a second tap
        // cannot schedule another departure.
        leaving_ = true;
        TouchStatus(false);
        playSound("button.mp3");
        auto stars = ParticleSystem::create("fW_Yellow.plist");
        stars->setPosition(playSprite->contentSize().centre());
        playTapParticles = stars.get();
        playSprite->addChild(stars, kTapParticlesZ);
        playSprite->run(sequence(delay(0.2f), scaleTo(0.2f, 1.1f * layoutScale), scaleTo(0.2f, layoutScale)));
        // The press animation lasts 0.6 s, so it finishes before the scene changes.
        scheduleOnce("Next_Wait", 1, [this] { Next_Wait(); });
    }
    // newGameBadge is null when the scene began with neither a held icon nor a connection, so it
    // is tested before use.
    if (isNewGameTextureLoaded && playEnabled && newGameBadge && newGameBadge->isVisible() &&
        newGameBadge->boundingBox().contains(touchPoint)) {
        playSound("button.mp3");
        store_links::open(webIconLink_Stable);
    }
}

void Splash::touchMoved(const Touch& touch) {
    touchPoint = touch.location;
    debugLog("Move: X= %f  and  Y=%f", static_cast<double>(touchPoint.x), static_cast<double>(touchPoint.y));
}

void Splash::Next_Wait() { ScreenManager::onLevelSelect(); }

void Splash::onKeyReleased(Key) {
    // The parameter has no name: every key does the same. Keys are ignored during the intro and
    // while a pop-up has input switched off.
    if (!menuBar->isEnabled() || !playEnabled) return;
    AdmobHelper::isAvailAd();
    playSound("button.mp3");
    TouchStatus(false);
    // The exit question and the social links use the same pop-up class, and its create takes no
    // argument; this value is what tells them apart, so it is set first.
    AlertIndexEx = kExitAlert;
    PopupGate::open(*this, RingAlertExtra::create(), kExitAlertZ);
}

// --- Buttons ---

void Splash::onSound() {
    soundButton->run(sequence(scaleTo(0.2f, 0.9f * layoutScale), scaleTo(0.2f, layoutScale)));
    // Played before the switch, so the click goes out under the setting that the tap is about to
    // change.
    playSound("button.mp3");
    menu_sound::toggle(*soundButton);
}

void Splash::onMoreGame() {
    playSound("button.mp3");
    moreAppsButton->run(sequence(scaleTo(0.2f, 0.9f * layoutScale), scaleTo(0.2f, layoutScale)));
    // Offline, the tap gives just its sound and its pulse.
    if (AdmobHelper::isInternetConnected()) openMoreGamesOnline();
}

void Splash::onRateUs() {
    rateButton->run(sequence(scaleTo(0.2f, 1.05f * layoutScale), scaleTo(0.2f, layoutScale)));
    playSound("button.mp3");
    AdmobHelper::showMoreApps(build::kStoreLink);
}

void Splash::onSocial() {
    infoButton->run(sequence(scaleTo(0.2f, 1.05f * layoutScale), scaleTo(0.2f, layoutScale)));
    playSound("button.mp3");
    // Input comes back through checkSchedule once RingIndex reports the closing.
    TouchStatus(false);
    AlertIndexEx = kSocialLinks;
    PopupGate::open(*this, RingAlertExtra::create(), kSocialLinksZ);
}

// --- The online build's additions ---

// The web poster pop-up of the current slot; it stays invisible until its poster has arrived.
void Splash::openWebPoster() {
    // No poster exists yet on this visit, whatever an earlier one left behind.
    if (isWebPosterLoaded == kPosterShowing) isWebPosterLoaded = kPosterSeen;
    // The new-game picture is accepted only while this is true, and init calls this method before
    // it asks for that picture.
    isSplash = true;
    AlertIndex = kTitlePoster;
    PopupGate::open(*this, RingAlert::create(), kPosterZ, kPosterTag);
    debugLog("web poster");
}
// The hidden more-games list that fetches the list and its icons ahead of need; once they are held for the run
// there is nothing left to fetch.
void Splash::prefetchMoreGames() {
    if (isLoadedAllImageFromServer == 1) return;
    TouchStatus(false);
    AlertIndex_MoreGame = kMoreGamesList;
    auto list = RingAlert_MoreGame::create();
    if (!list) return;
    // Far off screen and at scale 0, the list can do its fetching without being seen.
    list->setPosition({50000, 6000});
    list->setScale(0);
    PopupGate::open(*this, std::move(list), kMoreGamesZ, kMoreGamesTag);
}

// The list once all its icons are held, else the developer page.
void Splash::openMoreGamesOnline() {
    moreGamesPath = files().writableDir() + "moregame.json";
    const auto saved = Files::readAll(moreGamesPath);
    // A missing file, one of 15 bytes or less, or icons not yet all held lead to the developer
    // page, so the list does not open half filled.
    if (!saved || saved->size() <= kShortestMoreGamesFile || isLoadedAllImageFromServer != 1) {
        AdmobHelper::showMoreApps(build::kDeveloperLink);
        return;
    }
    isLoadMoreGames = true;
    TouchStatus(false);
    AlertIndex_MoreGame = kMoreGamesList;
    PopupGate::open(*this, RingAlert_MoreGame::create(), kMoreGamesZ, kMoreGamesTag);
}
// The pulsing new-game badge at `badgePosition`, hidden until its icon is held: the one fetched earlier in this
// run, or the one that the new-game document names.
void Splash::addNewGameBadge() {
    auto badge = Sprite::create("web_New_Game_Frame.png");
    badge->setScale(layoutScale);
    badge->setPosition(badgePosition);
    badge->run(repeatForever(sequence(scaleTo(0.25f, 0.95f * layoutScale), scaleTo(0.25f, layoutScale))));
    newGameBadge = badge.get();
    addChild(badge, kBadgeZ);

    const Size size = newGameBadge->contentSize();
    auto icon = Sprite::create("web_new_game_icon.png");
    icon->setPosition({size.width / 2, size.height / 2 + 13});
    icon->setScale(kBadgeIconScale);
    newGameIcon = icon.get();
    // Negative orders draw behind the parent: the icon shows through the frame from -1 and the
    // rays turn behind both from -2.
    newGameBadge->addChild(icon, -1);

    auto rays = Sprite::create("web_rays.png");
    rays->setPosition(size.centre());
    rays->run(repeatForever(rotateBy(4, 360)));
    newGameBadge->addChild(rays, -2);
    newGameBadge->setVisible(false);

    // A held icon needs no request, so the badge shows at once and the method ends here.
    if (isNewGameTextureLoaded) {
        newGameBadge->setVisible(true);
        newGameIcon->setTexture(webNewGameTexture);
        return;
    }
    if (!AdmobHelper::isInternetConnected()) return;

    web_document::Request request;
    request.path = "/webservice/api/singlegame/6";
    request.fileName = "singlegame.json";
    request.arrayName = "singlegame";
    // The order fixes the columns of each row: 0 is the icon's address, 1 the store link.
    request.members = {"icon", "ituneslink"};
    request.maxBodyBytes = kNewGameDocumentBytes;
    request.logsPath = false;
    // An answer may arrive after the layer is gone. The callbacks test this weak pointer before
    // they touch any member through `this`.
    std::weak_ptr<Node> self = weak_from_this();
    web_document::fetch(request, weak_from_this(), [this, self](const web_document::Result& result) {
        // A replaced scene lingers until the end of its last frame; its answers are dropped as if it were gone.
        if (self.expired() || !isRunning() || result.outcome != web_document::Outcome::Read) return;
        // The last element wins.
        for (std::size_t i = 0; i < result.rows.size(); ++i) {
            webStrIconURL1[1] = result.rows[i][0];
            webIconLink_Stable = result.rows[i][1];
            debugLog("URL Value icon is%zu: %s", i, webStrIconURL1[1].c_str());
        }
        if (!result.rows.empty()) store_links::keepWebLinks({&webIconLink_Stable, 1}, "new-game badge");
        web_document::fetchPicture(webStrIconURL1[1], web_document::PictureUse::NewGameIcon, self,
                                   [this, self](std::shared_ptr<Texture> texture) {
                                       // isSplash turns false at the tap on play, so a picture
                                       // that comes during the departure is ignored; so is a
                                       // failed one, which arrives as null.
                                       if (self.expired() || !isRunning() || !texture || !isSplash) return;
                                       newGameBadge->setVisible(true);
                                       newGameIcon->setTexture(texture);
                                       // The move empties `texture`, so it must follow setTexture.
                                       // The copy kept here outlasts the scene and lets the next
                                       // visit show the badge without fetching.
                                       webNewGameTexture = std::move(texture);
                                       isNewGameTextureLoaded = true;
                                   });
    });
}

}  // namespace gleamplate
