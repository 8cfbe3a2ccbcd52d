/*
 * Runs the frame that the cooking steps share: init() builds background, menu bar, hint hands and
 * step sprites from a StepDescription, then schedules a check for every frame. Touches pass
 * through wrappers that remember the finger before they reach the step's touchBegan, touchMoved
 * and touchEnded. TouchStatus() is the common switch for touch input and menu; pop-ups turn it
 * off, and pollPopupClosed() turns it on again once the global RingIndex reports the closing. A
 * finished step goes through DelayTask() to reveal Next, whose tap leads by way of Next_Wait() to
 * description.following. Sounds and particle effects are looked up by number in the description's
 * tables.
 */
#include "levels/common/level_scene.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "app/admob_helper.h"
#include "app/build_settings.h"
#include "app/game_state.h"
#include "app/screen_manager.h"
#include "app/sound.h"
#include "engine/actions/action.h"
#include "engine/audio/audio.h"
#include "engine/core/director.h"
#include "engine/particles/particle_system.h"
#include "engine/platform/random.h"
#include "engine/render/render_texture.h"
#include "engine/render/sprite.h"
#include "engine/storage/files.h"
#include "engine/storage/settings.h"
#include "engine/widgets/button.h"
#include "engine/widgets/menu.h"
#include "engine/widgets/scroll_view.h"
#include "popups/popup_gate.h"
#include "popups/ring_alert_extra.h"
#include "popups/ring_alert_more_game.h"
#include "screens/my_ads.h"
#include "screens/scene_layers.h"

namespace gleamplate {

using namespace engine;

namespace {

constexpr const char* kMusic = "bg_hc_toast.mp3";
// Reserved number in DelaySound(): it is tested before the table, so a sound entry numbered 99
// would not be reached.
constexpr int kStopAllSounds = 99;
constexpr int kSuccess = 1;
// Effect types such as this one are keys into description.effects, unless the step's
// stepParticle() handles them first. A type with no entry there shows nothing.
constexpr int kFirework = 2;
constexpr int kRibbons = 4;
constexpr int kAlertZ = 101;
// The name in an effect table that stands for one of the five fireworks, drawn at random.
constexpr std::string_view kRandomFirework = "fW_%d.plist";
constexpr unsigned kFireworks = 5;
constexpr const char* kPraise[9] = {"awesome.mp3",           "fabuslous.mp3",    "fantastic.mp3",
                                    "have_so_much_funn.mp3", "impressive.mp3",   "nicework.mp3",
                                    "perfect-04.mp3",        "thank_kindly.mp3", "woderful.mp3"};

}  // namespace

// The visible size is read once here and computeLayout() works from it. Building the scene is left
// to init(), because virtual calls such as addSprites() would not reach the derived step from a
// constructor.
LevelScene::LevelScene(StepDescription d)
    : description(std::move(d)), visibleSize(Director::instance().visibleSize()) {}

LevelScene::~LevelScene() = default;

void LevelScene::playEffect(const char* file, bool loops) { playSound(file, loops); }

// The unlock is read from the stored settings on each call, so a change made there shows at the
// next question.
bool LevelScene::isUnlocked(int item) { return settings().getBool(keys::videoUnlocked(item)); }

// --- The set-up ---

bool LevelScene::init() {
    // The wrappers record the finger before they forward the touch. endGesture() relies on this:
    // it can replay a lift at the last known point even when no real one arrives.
    TouchListener& touches = addTouchListener();
    touches.onBegan = [this](const Touch& t) {
        fingerDown_ = true;
        lastTouch_ = t;
        touchBegan(t);
    };
    touches.onMoved = [this](const Touch& t) {
        lastTouch_ = t;
        touchMoved(t);
    };
    touches.onEnded = [this](const Touch& t) {
        fingerDown_ = false;
        touchEnded(t);
    };
    // Must be set before any call of TouchStatus(), which uses the pointer without a null check.
    touchListener = &touches;

    for (AdCall call : description.ads) {
        switch (call) {
            case AdCall::ShowAd: AdmobHelper::showAd(); break;
            case AdCall::HideAd: AdmobHelper::hideAd(); break;
            case AdCall::LoadAdmob: AdmobHelper::loadAdmob(); break;
            case AdCall::LoadChartBoost: AdmobHelper::loadChartBoost(); break;
        }
    }
    AdManage = description.adManage;
    if (auto banner = MyAds::create()) addChild(banner, kBannerZ, kBannerTag);
    // Zero means that the step has no food of its own; the global FoodIndex then keeps the value
    // an earlier scene gave it.
    if (description.foodIndex != 0) FoodIndex = description.foodIndex;

    // The order matters from here on: the layout scales come first because the builders multiply
    // by them, and the menu precedes SoundChecking(), which may change the sound button's picture.
    computeLayout();
    addBackgrounds();
    if (!description.handsAfterSoundCheck) addHintHands();
    addMenuItem();
    addSprites();
    SoundChecking();
    // With this flag set the hands are created after the sprites, so addSprites() and a
    // ToolEntry() called from it must not use hintHands or pointerHand yet.
    if (description.handsAfterSoundCheck) addHintHands();
    if (description.clip.mask) addClipPair();
    // A gated step starts with its input off, and something later has to call TouchStatus(true).
    // The call needs menuBar, so it stands after addMenuItem().
    if (description.gate) TouchStatus(false);
    switch (description.firstEntry) {
        case FirstEntry::NextFrame: run(sequence([this] { ToolEntry(); })); break;
        case FirstEntry::AfterOneSecond: run(sequence(delay(1), [this] { ToolEntry(); })); break;
        case FirstEntry::ByAddSprites:
        case FirstEntry::None: break;
    }
    // Scheduled last, so that stepCheck() finds the sprites, menu and clip pair already built.
    scheduleChecks();
    return true;
}

// The design canvas is 768 by 1024. A visible size of 1080 by 1920 gives X 1.40625, Y 1.875,
// average 1.640625 and layoutScale 1.40625. Taking the smaller factor lets a picture grow evenly
// without outgrowing either axis.
void LevelScene::computeLayout() {
    layoutScaleX = visibleSize.width / 768;
    layoutScaleY = visibleSize.height / 1024;
    layoutScaleAvg = (layoutScaleX + layoutScaleY) / 2;
    layoutScale = std::min(layoutScaleX, layoutScaleY);
}

void LevelScene::addBackgrounds() {
    auto wall = Sprite::create("hc_scene_bg.png");
    wall->setPosition({384 * layoutScaleX, 512 * layoutScaleY});
    // The wall is stretched separately on each axis to fill the screen, while the table below uses
    // the single layoutScale and keeps its proportions.
    wall->setScale(layoutScaleX, layoutScaleY);
    sceneBackground = wall.get();
    addChild(wall);

    auto table = Sprite::create("hc_scene_bg1.png");
    table->setPosition(atXS(384, description.tableY));
    table->setScale(layoutScale);
    sceneTable = table.get();
    addChild(table);

    if (description.dust) {
        auto dust = ParticleSystem::create("backDustyParticles.plist");
        // The dust is a child of the wall, which is scaled already, so its position is in plain
        // canvas units and must not be multiplied by the layout scales again.
        dust->setPosition({384, 512});
        dust->setGlobalZ(1);
        sceneBackground->addChild(dust);
    }
}

void LevelScene::addHintHands() {
    for (std::size_t i = 0; i < hintHands.size(); ++i) {
        auto hand = Sprite::create("Indication_Hand.png");
        // The first five hands are drawn at 70 percent; the rest, among them pointerHand at index
        // 6, keep the full layout scale.
        hand->setScale(i < 5 ? layoutScale * 0.7f : layoutScale);
        hand->setVisible(false);
        hintHands[i] = hand.get();
        addChild(hand, description.handsZ);
    }
    pointerHand = hintHands[6];
}

void LevelScene::scheduleChecks() {
    scheduleEveryFrame("checkSchedule", [this](float) { checkSchedule(); });
    KeyListener& keys = addKeyListener();
    keys.onReleased = [this](Key k) { onKeyReleased(k); };
}

// The mask is added even when the render texture cannot be created. In that case the function
// returns before setting clipTexture, whose null value makes both drawing functions below return
// at once.
void LevelScene::addClipPair() {
    const ClipPair& c = description.clip;
    auto mask = Sprite::create(c.mask);
    mask->setPosition(atXS(c.canvas.x, c.canvas.y));
    mask->setScale(layoutScale);
    mask->setBlend(kBlendCut);
    clipSource = mask.get();
    addChild(mask, c.maskZ);

    auto still = RenderTexture::create(static_cast<int>(visibleSize.width), static_cast<int>(visibleSize.height));
    if (!still) return;
    still->setPosition({visibleSize.width / 2, visibleSize.height / 2});
    still->setVisible(false);
    clipTexture = still.get();
    addChild(still, c.textureZ);
}

// --- Input ---

void LevelScene::TouchStatus(bool enabled) {
    // An open pop-up keeps the step's input off, whatever a finishing sequence asks for.
    const bool on = enabled && !PopupGate::blocks(*this);
    // Once the step turns its input off it hears no lift, and it has let go of what it held itself.
    if (!on) fingerDown_ = false;
    // Listener and menu bar are switched together, which lets other code read menuBar->isEnabled()
    // as the sign that the step accepts input. The item panel is optional, hence its null check.
    touchListener->setEnabled(on);
    menuBar->setEnabled(on);
    if (itemPanel) {
        itemPanel->setEnabled(on);
        itemPanel->setTouchEnabled(on);
    }
    for (Button* b : categoryButtons) b->setTouchEnabled(on);
}

// Three conditions are needed because completionReveal() enables Next while it is still hidden,
// and TouchStatus() switches the whole bar rather than the single button.
bool LevelScene::nextReady() const {
    return nextButton->isVisible() && nextButton->isEnabled() && menuBar->isEnabled();
}

Vec2 LevelScene::nextButtonCentre() const {
    // The button's box is in the bar's coordinates; the bar's transform turns it into world
    // coordinates before the centre is taken.
    return transformRect(menuBar->nodeToWorld(), nextButton->boundingBox()).centre();
}

// RingIndex is set back to 0 as soon as the closing is seen, so one closing turns the input on
// once and not again on each following frame.
bool LevelScene::pollPopupClosed() {
    if (RingIndex != kPopupClosed) return false;
    RingIndex = 0;
    TouchStatus(true);
    return true;
}

void LevelScene::checkSchedule() {
    // Polled before stepCheck(), so the step's own check already sees the input state that follows
    // a closed pop-up.
    pollPopupClosed();
    stepCheck();
}

// Hands the step a lift at the last recorded point. The flag is cleared first, so a second call
// during the same gesture does nothing.
void LevelScene::endGesture() {
    if (!fingerDown_) return;
    fingerDown_ = false;
    touchEnded(lastTouch_);
}

// Whichever key is released opens the exit alert. The test of the bar ignores keys while input is
// off, for example under an open pop-up.
void LevelScene::onKeyReleased(Key) {
    if (!menuBar->isEnabled()) return;
    // The alert takes the input while a finger may still hold a tool; the step lets go of it now.
    endGesture();
    // endGesture() has to run before this point: TouchStatus(false) clears fingerDown_, after
    // which endGesture() would return without calling touchEnded() and a held tool would stay
    // held.
    playEffect("button.mp3");
    TouchStatus(false);
    AlertIndexEx = kExitAlert;
    PopupGate::open(*this, RingAlertExtra::create(), kAlertZ);
    TouchStatus(false);
}

// Unlike the key handler this sends no touchEnded(); TouchStatus(false) merely forgets the finger.
// A step that calls it in mid-gesture must let go of its tool itself. The globals are set before
// the alert is created because the same alert class also serves as the exit question.
void LevelScene::openVideoOffer(int item) {
    TouchStatus(false);
    requestVideoItemIndex = item;
    AlertIndexEx = kVideoOffer;
    PopupGate::open(*this, RingAlertExtra::create(), kAlertZ);
    TouchStatus(false);
}

// --- The menu bar ---

void LevelScene::addMenuItem() {
    const float row = description.bar.row;
    auto makeButton = [this](const char* picture, void (LevelScene::*action)()) {
        auto item = MenuItem::create(picture, picture, [this, action](MenuItem&) { (this->*action)(); });
        item->setScale(layoutScale);
        return item;
    };
    auto menu = makeButton("BT_Menu.png", &LevelScene::onMenu);
    auto sound = makeButton("BT_Sound.png", &LevelScene::onSound);
    auto home = makeButton("BT_Home.png", &LevelScene::onHome);
    // All three start on one spot. Home and sound are hidden further down and slide out from here
    // when onMenu() opens the bar.
    for (auto* b : {menu.get(), sound.get(), home.get()}) b->setPosition(atXY(68, row));
    menuButton = menu.get();
    soundButton = sound.get();
    homeButton = home.get();

    std::shared_ptr<MenuItem> rightButton;
    if (description.bar.replayInsteadOfMoreGames) {
        rightButton = makeButton("BT_Replay.png", &LevelScene::onReplay);
        // Replay has a fixed height of 960 and does not follow description.bar.row. Just one of
        // replayButton and moreAppsButton is set, depending on the branch.
        rightButton->setPosition(atXY(700, 960));
        replayButton = rightButton.get();
    } else {
        rightButton = makeButton("BT_Level_MoreApps.png", &LevelScene::onMoreGame);
        rightButton->setPosition(atXY(700, row));
        if (const float w = description.bar.wiggleSeconds; w > 0)
            rightButton->run(repeatForever(sequence(rotateTo(w, 8), rotateTo(w, 0), rotateTo(w, -8), rotateTo(w, 0))));
        moreAppsButton = rightButton.get();
    }

    auto next = makeButton("BT_Level_Next.png", &LevelScene::onNextLevel);
    next->setPosition(at(description.bar.next));
    next->setTag(0);
    next->run(repeatForever(sequence(scaleTo(0.5f, 0.95f * layoutScale), scaleTo(0.5f, 1.05f * layoutScale))));
    nextButton = next.get();

    // Both orders put sound and home ahead of menu, whose spot they share while the bar is closed.
    // The flag moves the right-hand button from the end to just before menu.
    std::vector<std::shared_ptr<MenuItem>> order;
    if (description.bar.moreGamesUnderMenu)
        order = {sound, home, rightButton, menu, next};
    else
        order = {sound, home, menu, next, rightButton};
    auto bar = Menu::create(order);
    bar->setPosition({0, 0});
    menuBar = bar.get();
    addChild(bar, description.bar.z);

    homeButton->setVisible(false);
    soundButton->setVisible(false);
    // Next starts both disabled and hidden; the reveal functions, or an effect entry with
    // revealsNext, must undo both.
    nextButton->setEnabled(false);
    nextButton->setVisible(false);
}

// Runs at the end of the menu button's pulse. Home and sound are switched off together in
// onMenu(), so testing one of them is enough.
void LevelScene::enableMenu() {
    if (!soundButton->isEnabled()) {
        homeButton->setEnabled(true);
        soundButton->setEnabled(true);
    }
    menuButton->setEnabled(true);
}

void LevelScene::onMenu() {
    playEffect("button.mp3");
    const float row = description.bar.row;
    if (!menuOpen) {
        homeButton->run(sequence(show(), moveTo(0.2f, atXY(178, row))));
        soundButton->run(sequence(show(), moveTo(0.2f, atXY(288, row))));
    } else {
        homeButton->run(sequence(moveTo(0.2f, atXY(68, row)), hide()));
        soundButton->run(sequence(moveTo(0.2f, atXY(68, row)), hide()));
    }
    homeButton->setEnabled(false);
    soundButton->setEnabled(false);
    menuButton->setEnabled(false);
    // The pulse lasts 0.1 + 0.1 = 0.2 seconds, as long as the slide of home and sound. The buttons
    // therefore take taps again when they have arrived, and a quick second tap cannot reverse a
    // slide halfway.
    menuButton->run(sequence(scaleTo(0.1f, 1.05f * layoutScale), scaleTo(0.1f, layoutScale), [this] { enableMenu(); }));
    menuOpen = !menuOpen;
}

void LevelScene::onHome() {
    // Stopping comes before the click sound, which would otherwise be cut off with the rest.
    stopAllSounds();
    playEffect("button.mp3");
    menuBar->setEnabled(false);
    ScreenManager::onLevelSelect();
}

void LevelScene::onMoreGame() {
    playEffect("button.mp3");
    moreAppsButton->run(sequence(scaleTo(0.2f, 0.9f * layoutScale), scaleTo(0.2f, layoutScale)));
    // Without a connection the tap ends here, with just the click and the pulse, and the input
    // stays on.
    if (!AdmobHelper::isInternetConnected()) return;
    if (isLoadMoreGames) {
        TouchStatus(false);
        AlertIndex_MoreGame = kMoreGamesList;
        PopupGate::open(*this, RingAlert_MoreGame::create(), kMoreGamesZ, kMoreGamesTag);
    } else {
        AdmobHelper::showMoreApps(build::kDeveloperLink);
    }
}

void LevelScene::setButtonPicture(MenuItem& button, const char* picture) { button.setPictures(picture, picture); }

void LevelScene::onSound() {
    soundButton->run(sequence(scaleTo(0.2f, 0.9f * layoutScale), scaleTo(0.2f, layoutScale)));
    playEffect("button.mp3");
    Audio& a = audio();
    if (settings().getBool(keys::kIsSound)) {
        a.pauseMusic();
        a.setEffectsVolume(0);
        setButtonPicture(*soundButton, "BT_Mute.png");
        settings().setBool(keys::kIsSound, false);
    } else {
        a.resumeMusic();
        a.setEffectsVolume(1);
        // Resuming is not enough when the scene was opened muted and no music had been started; in
        // that case the track is started here.
        if (!a.isMusicPlaying()) a.playMusic(files().assetPath(kMusic), true);
        setButtonPicture(*soundButton, "BT_Sound.png");
        settings().setBool(keys::kIsSound, true);
    }
}

// Brings the audio in line with the stored setting on entry. If music is already playing, nothing
// is touched, so the track runs on from step to step; the button was created with the matching
// picture.
void LevelScene::SoundChecking() {
    Audio& a = audio();
    if (settings().getBool(keys::kIsSound)) {
        if (!a.isMusicPlaying()) {
            a.playMusic(files().assetPath(kMusic), true);
            a.setEffectsVolume(1);
            setButtonPicture(*soundButton, "BT_Sound.png");
        }
    } else {
        a.pauseMusic();
        a.setEffectsVolume(0);
        setButtonPicture(*soundButton, "BT_Mute.png");
    }
}

// --- Completion and leaving ---

void LevelScene::DelayTask(int number) {
    if (number == 1) completionReveal();
    if (number == 2) quickReveal();
}

// The ribbons start after 0.5 seconds and Next appears after 1.5. Touches are turned on after Next
// is shown, so the step stays closed to input during the wait if it was closed before.
void LevelScene::completionReveal() {
    nextButton->setEnabled(true);
    nextButton->run(sequence(
        delay(0.5f),
        [this] {
            DelayParticle(kRibbons, sceneBackground, {0, 0});
        },
        delay(1.0f), show(), [this] { DelayParticle(kFirework, nextButton, nextButton->contentSize().centre()); },
        [this] { TouchStatus(true); }, [this] { onFeedBackSound(); }));
}

void LevelScene::quickReveal() {
    nextButton->setEnabled(true);
    nextButton->run(sequence(
        show(), [this] { DelayParticle(kFirework, nextButton, nextButton->contentSize().centre()); },
        [this] { TouchStatus(true); }, [this] { onFeedBackSound(); }));
}

void LevelScene::onNextLevel() {
    stopAllSounds();
    playEffect("button.mp3");
    // Input goes off before the pulse, so a second tap cannot start another departure. The next
    // scene opens after two pulse halves: 0.1 seconds each would make 0.2.
    TouchStatus(false);
    const float d = description.bar.nextPulseSeconds;
    nextButton->run(sequence(scaleTo(d, 0.95f * layoutScale), scaleTo(d, layoutScale), [this] { Next_Wait(1); }));
}

void LevelScene::Next_Wait(int which) {
    // A step without a following scene stays where it is, with its input still off after
    // onNextLevel().
    if (which != 1 || !description.following) return;
    if (description.touchOffBeforeLeaving) TouchStatus(false);
    description.following();
}

// --- Hints, praise, sounds and effects ---

void LevelScene::ArrowMove(Sprite* hand, Vec2 p, int rotation, int kind) {
    hand->setVisible(true);
    // The previous hint must be stopped first, since these movements repeat forever and would pull
    // the hand along with the new one.
    hand->stopAllActions();
    hand->setPosition(p);
    hand->setRotation(static_cast<float>(rotation));
    const float sway = 60 * layoutScaleX;
    switch (kind) {
        case 1:
            hand->run(repeatForever(sequence(moveTo(0.3f, {p.x - sway, p.y}), moveTo(0.3f, p),
                                             moveTo(0.3f, {p.x + sway, p.y}), moveTo(0.3f, p))));
            break;
        case 2:
            hand->run(
                repeatForever(sequence(moveTo(0.2f, {p.x, p.y - 10}), moveTo(0.2f, p), moveTo(0.2f, {p.x, p.y + 10}))));
            break;
        case 3:
            // The stroke ends hidden, waits a second and returns to p unseen, which is why each
            // round begins with show(). With both scales at 1 and p at (500, 700), the hand goes
            // to (400, 600), then to (180, 200).
            hand->run(repeatForever(sequence(show(), moveTo(0.2f, {p.x - 100 * layoutScaleX, p.y - 100 * layoutScale}),
                                             moveTo(1.0f, {p.x - 320 * layoutScaleX, p.y - 500 * layoutScale}), hide(),
                                             delay(1.0f), place(p))));
            break;
        default: break;
    }
}

void LevelScene::onFeedBackSound() { playEffect(kPraise[randomNumber() % 9]); }

void LevelScene::DelaySound(int number) {
    if (number == kStopAllSounds) {
        stopAllSounds();
        return;
    }
    for (const SoundEntry& s : description.sounds)
        if (s.number == number) {
            playEffect(s.file, s.loops);
            return;
        }
}

// The parent must not be null even for effects that hang on the background or the layer, because
// it is dereferenced for stepParticle() first. A true result from there means the step has dealt
// with the effect itself.
void LevelScene::DelayParticle(int type, Node* parent, Vec2 position) {
    if (stepParticle(type, *parent, position)) return;
    // As in the sound table, the first entry of a type is the one that counts.
    const auto found = std::find_if(description.effects.begin(), description.effects.end(),
                                    [type](const EffectEntry& entry) { return entry.type == type; });
    if (found == description.effects.end()) return;
    const EffectEntry* e = &*found;
    if (e->revealsNext) {
        nextButton->setEnabled(true);
        nextButton->setVisible(true);
    }
    if (e->sound) playEffect(e->sound, e->soundLoops);
    // The pattern is compared as a whole name, not formatted. A random number of 13 gives 13 % 5 =
    // 3, hence "fW_3.plist"; the possible numbers run from 0 to 4.
    const std::string name = std::string_view(e->plist) == kRandomFirework
                                 ? "fW_" + std::to_string(randomNumber() % kFireworks) + ".plist"
                                 : std::string(e->plist);
    auto system = ParticleSystem::create(name);
    Node* target = e->parent == EffectParent::Background ? static_cast<Node*>(sceneBackground)
                   : e->parent == EffectParent::Layer    ? static_cast<Node*>(this)
                                                         : parent;
    system->setPosition(e->fixedPosition ? e->position : position);
    system->setRotation(e->rotation);
    if (e->scaleX != 1) system->setScale(e->scaleX, 1);
    if (e->aboveEverything) system->setGlobalZ(1);
    // A finished effect is hidden, not removed; it remains a child of its target.
    if (e->lifetime > 0) system->run(sequence(delay(e->lifetime), hide()));
    target->addChild(system, e->behindParent ? -1 : 0);
    if (e->praiseAfter) onFeedBackSound();
}

// soundVar stays 1 for a second whichever kind is passed, while the sound itself needs kind 1. A
// caller that tests soundVar first can avoid restarting the sound on every touch move.
void LevelScene::soapSound(int kind) {
    soundVar = 1;
    if (kind == 1) playEffect("mixingSpoon.mp3");
    scheduleOnce("soapSound", 1.0f, [this] { changeSoundVarValue(); });
}

void LevelScene::changeSoundVarValue() { soundVar = 0; }

// --- Clipping ---

void LevelScene::GeneratingRenderTexture(std::initializer_list<Node*> snapshot, bool clearFirst) {
    if (!clipTexture) return;
    clipTexture->setVisible(true);
    if (clearFirst)
        clipTexture->beginWithClear({0, 0, 0, 255});
    else
        clipTexture->begin();
    for (Node* n : snapshot)
        if (n) clipTexture->drawNode(*n);
    clipTexture->end();
}

void LevelScene::drawTextureRendering() {
    if (!clipTexture || !clipSource) return;
    // Begins without clearing, so each call cuts further into the picture already held. Alpha-only
    // drawing leaves the colours alone while the mask's cut blend changes the transparency, and it
    // is switched off again so that later snapshots draw in colour.
    clipTexture->begin();
    clipTexture->setAlphaOnly(true);
    // The mask sits behind the wall in the scene, so it is drawn here as if shown.
    const bool shown = clipSource->isVisible();
    clipSource->setVisible(true);
    clipTexture->drawNode(*clipSource);
    clipSource->setVisible(shown);
    clipTexture->setAlphaOnly(false);
    clipTexture->end();
}

}  // namespace gleamplate
