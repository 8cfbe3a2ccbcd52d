/*
 * Shows the recipes in a sideways list and turns a tap on one into a scene change a second later.
 * The tap stores the choice in the globals FoodIndex and loadingScreenTag, and Next_Wait picks the
 * next scene from the latter. Input comes back only through TouchStatus, which refuses while a
 * pop-up is up or once `leaving_` is set. The early visits run a scroll hint with input off, and
 * checkSchedule returns the input when RingIndex reports a closed pop-up. A small menu slides the
 * home and sound buttons in and out.
 */
#include "screens/level_select.h"

#include <string>

#include "app/admob_helper.h"
#include "app/build_settings.h"
#include "app/game_state.h"
#include "app/screen_manager.h"
#include "app/sound.h"
#include "engine/actions/action.h"
#include "engine/core/director.h"
#include "engine/particles/particle_system.h"
#include "engine/platform/log.h"
#include "engine/render/sprite.h"
#include "engine/storage/settings.h"
#include "engine/widgets/button.h"
#include "engine/widgets/menu.h"
#include "engine/widgets/scroll_view.h"
#include "popups/popup_gate.h"
#include "popups/ring_alert_more_game.h"
#include "screens/my_ads.h"
#include "screens/scene_layers.h"
#include "screens/splash.h"

namespace gleamplate {

using namespace engine;

namespace {
constexpr int kMenuZ = 16;
constexpr int kRecipeZ = 10;
constexpr int kHintVisits = 5;
constexpr float kMenuRow = 960;
}  // namespace

std::shared_ptr<engine::Scene> LevelSelect::createScene() { return sceneOf<LevelSelect>(); }

std::shared_ptr<LevelSelect> LevelSelect::create() {
    auto layer = std::make_shared<LevelSelect>();
    return layer->init() ? layer : nullptr;
}

bool LevelSelect::init() {
    indexScene = 1;
    visibleSize = Director::instance().visibleSize();

    touchListener = &addTouchListener();
    touchListener->onBegan = [this](const Touch& t) {
        touchPoint = t.location;
        debugLog("began: X= %f  and  Y=%f", static_cast<double>(touchPoint.x), static_cast<double>(touchPoint.y));
    };
    touchListener->onMoved = [this](const Touch& t) {
        touchPoint = t.location;
        debugLog("Move: X= %f  and  Y=%f", static_cast<double>(touchPoint.x), static_cast<double>(touchPoint.y));
    };
    touchListener->onEnded = [](const Touch&) {};

    AdmobHelper::hideAd();
    AdmobHelper::loadAdmob();
    AdManage = true;
    if (auto banner = MyAds::create()) addChild(banner, kBannerZ, kBannerTag);

    // The factors have to be set before addRecipeList and addMenuItem, which place and scale
    // everything with them.
    layoutScaleX = visibleSize.width / 768;
    layoutScaleY = visibleSize.height / 1024;
    layoutScaleAvg = (layoutScaleX + layoutScaleY) / 2;
    layoutScale = std::min(layoutScaleX, layoutScaleY);

    auto background = Sprite::create("selection_bg.png");
    background->setPosition(at(384, 512));
    background->setScale(layoutScaleX, layoutScaleY);
    sceneBackground = background.get();
    addChild(background, 0);
    auto table = Sprite::create("selection_table.png");
    // The height uses the smaller factor, as the recipe buttons do, so the two keep their distance
    // on tall screens. At 1080 x 1920 the table is at 388.125 and the buttons at 703.125, a gap of
    // 224 * 1.40625 = 315.
    table->setPosition({384 * layoutScaleX, 276 * layoutScale});
    table->setScale(layoutScale);
    sceneTable = table.get();
    addChild(table, 0);

    addRecipeList();
    addMenuItem();
    // Needs the sound button, so it has to follow addMenuItem.
    SoundChecking();
    scheduleEveryFrame("checkSchedule", [this](float) { checkSchedule(); });

    // The first five visits show once that the list scrolls sideways.
    if (settings().getInt(keys::kIsScrollTime) < kHintVisits) {
        // Off for the whole hint, so the player's finger does not fight the scrolling.
        // CallIntertial sends the list back after two seconds and arranges for the input to
        // return.
        TouchStatus(false);
        recipeList->scrollToRight(2);
        scheduleOnce("CallIntertial", 2, [this] { CallIntertial(); });
    }
    KeyListener& keys = addKeyListener();
    keys.onReleased = [this](Key k) { onKeyReleased(k); };
    return true;
}

// `recipe` counts from 1 while the array counts from 0, and the index is not checked. The box
// starts as the button's unscaled size; the transform adds its scale and the current scroll
// position.
engine::Rect LevelSelect::recipeButtonBox(int recipe) const {
    const engine::Button* b = recipeButtons[static_cast<std::size_t>(recipe - 1)];
    return engine::transformRect(b->nodeToWorld(), {{0, 0}, b->contentSize()});
}

void LevelSelect::addRecipeList() {
    // The view is 800 units wide and its content 1600, so it scrolls by one page of 800.
    auto list = ScrollView::create(ScrollView::Direction::Horizontal, {800 * layoutScaleX, 1000 * layoutScaleY});
    list->setPosition({0, 0});
    list->setTouchEnabled(true);
    list->setBounce(true);
    list->setInnerSize({1600 * layoutScaleX, 1001 * layoutScaleY});
    recipeList = list.get();
    addChild(list, 0);

    for (std::size_t i = 0; i < recipeButtons.size(); ++i) {
        const int recipe = static_cast<int>(i) + 1;
        auto button = Button::create("BT_Level_" + std::to_string(recipe) + ".png");
        button->setScale(layoutScale);
        // touchbtn1 tells the recipes apart by this tag, which also matches the number in the
        // picture's name.
        button->setTag(recipe);
        // Buttons stand one page apart, at 384 and then 1184. With the list scrolled fully right,
        // the second shows at 1184 - 800 = 384, where the first one was.
        button->setPosition({(384 + 800 * static_cast<float>(i)) * layoutScaleX, 500 * layoutScale});
        button->setOnClick([this](Button& b) { touchbtn1(b); });
        button->setZoomScale(0.01f);
        recipeButtons[i] = button.get();
        recipeList->innerContainer().addChild(button, kRecipeZ);
    }
}

void LevelSelect::addMenuItem() {
    auto makeButton = [this](const char* picture, void (LevelSelect::*action)(), Vec2 place) {
        auto item = MenuItem::create(picture, picture, [this, action](MenuItem&) { (this->*action)(); });
        item->setScale(layoutScale);
        item->setPosition(place);
        return item;
    };
    // Menu, sound and home share one place: the last two wait there hidden until onMenu slides
    // them out.
    auto menu = makeButton("BT_Menu.png", &LevelSelect::onMenu, at(68, kMenuRow));
    auto sound = makeButton("BT_Sound.png", &LevelSelect::onSound, at(68, kMenuRow));
    auto home = makeButton("BT_Home.png", &LevelSelect::onHome, at(68, kMenuRow));
    auto more = makeButton("BT_Level_MoreApps.png", &LevelSelect::onMoreGame, at(700, kMenuRow));
    // One swing takes 1.2 seconds and changes only the rotation, so the scaling pulse in
    // onMoreGame can run on top of it.
    more->run(repeatForever(sequence(rotateTo(0.3f, 8), rotateTo(0.3f, 0), rotateTo(0.3f, -8), rotateTo(0.3f, 0))));
    menuButton = menu.get();
    soundButton = sound.get();
    homeButton = home.get();
    moreAppsButton = more.get();
    soundButton->setVisible(false);
    homeButton->setVisible(false);

    auto bar = Menu::create({sound, home, more, menu});
    bar->setPosition({0, 0});
    menuBar = bar.get();
    addChild(bar, kMenuZ);
}

void LevelSelect::SoundChecking() { menu_sound::check(*soundButton); }

void LevelSelect::CallIntertial() {
    // A visit is counted when the hint turns back, not when it starts. Once the count goes from 4
    // to 5, the next visit skips the hint.
    settings().setInt(keys::kIsScrollTime, settings().getInt(keys::kIsScrollTime) + 1);
    recipeList->scrollToLeft(2);
    // Touches return half a second before the list comes to rest.
    scheduleOnce("hintOver", 1.5f, [this] { TouchStatus(true); });
}

// --- Input ---

void LevelSelect::TouchStatus(bool on) {
    // Nothing here clears `leaving_`, so after a recipe or the way back is chosen no late timer or
    // closing pop-up can wake the scene.
    on = on && !leaving_ && !PopupGate::blocks(*this);
    touchListener->setEnabled(on);
    menuBar->setEnabled(on);
    recipeList->setEnabled(on);
    recipeList->setTouchEnabled(on);
}

// All four switches must be on. backToTitle turns off only the menu, and that alone makes this
// false.
bool LevelSelect::acceptsInput() const {
    return touchListener->isEnabled() && menuBar->isEnabled() && recipeList->isEnabled() &&
           recipeList->isTouchEnabled();
}

void LevelSelect::checkSchedule() {
    if (RingIndex != kPopupClosed) return;
    // Cleared so that the closing is acted on once and not in every later frame.
    RingIndex = 0;
    TouchStatus(true);
}

void LevelSelect::touchbtn1(Button& item) {
    playSound("particle.mp3");
    // Any tag other than kHotChocolate leads to the toast recipe.
    if (item.tag() == kHotChocolate) {
        FoodIndex = kHotChocolate;
        loadingScreenTag = kOpensHotChocolate;
    } else {
        FoodIndex = kToast;
        loadingScreenTag = kOpensToast;
    }
    auto stars = ParticleSystem::create("success.plist");
    // The stars are a child of the button, so their place is given in its own coordinates and they
    // move along with it.
    stars->setPosition(item.contentSize().centre());
    stars->setGlobalZ(1);
    recipeParticles = stars.get();
    item.addChild(stars);
    // Switching the touches off is not enough: during the one-second wait another caller could ask
    // for them again, and the flag makes TouchStatus refuse.
    leaving_ = true;
    TouchStatus(false);
    scheduleOnce("Next_Wait", 1, [this] { Next_Wait(); });
}

void LevelSelect::Next_Wait() {
    if (loadingScreenTag == kOpensHotChocolate)
        ScreenManager::onHotChocolate_1();
    else if (loadingScreenTag == kOpensToast)
        ScreenManager::onToast_Level1();
}

void LevelSelect::onKeyReleased(Key) {
    // Whichever key is released leads back to the title. The menu's state is the guard: it is off
    // during the hint, under a pop-up and once the scene is being left.
    if (!menuBar->isEnabled()) return;
    backToTitle();
}

// --- The menu bar ---

void LevelSelect::onMenu() {
    playSound("button.mp3");
    if (!menuOpen) {
        // Opening shows a button before it moves, and closing hides it after it has moved, so the
        // slide is seen both ways. The places are 110 units apart: 68, 178, 288.
        homeButton->run(sequence(show(), moveTo(0.2f, at(178, kMenuRow))));
        soundButton->run(sequence(show(), moveTo(0.2f, at(288, kMenuRow))));
    } else {
        homeButton->run(sequence(moveTo(0.2f, at(68, kMenuRow)), hide()));
        soundButton->run(sequence(moveTo(0.2f, at(68, kMenuRow)), hide()));
    }
    // All three stay off until enableMenu runs after 0.1 + 0.1 seconds, just as long as the slide.
    // A quick second tap thus cannot flip `menuOpen` halfway.
    homeButton->setEnabled(false);
    soundButton->setEnabled(false);
    menuButton->setEnabled(false);
    menuButton->run(sequence(scaleTo(0.1f, 1.05f * layoutScale), scaleTo(0.1f, layoutScale), [this] { enableMenu(); }));
    menuOpen = !menuOpen;
}

void LevelSelect::enableMenu() {
    // Home and sound are switched off together, so looking at one of them is enough.
    if (!soundButton->isEnabled()) {
        homeButton->setEnabled(true);
        soundButton->setEnabled(true);
    }
    menuButton->setEnabled(true);
}

void LevelSelect::onSound() {
    soundButton->run(sequence(scaleTo(0.2f, 0.9f * layoutScale), scaleTo(0.2f, layoutScale)));
    // Comes before the toggle, so the click is played under the setting that held until now.
    playSound("button.mp3");
    menu_sound::toggle(*soundButton);
}

void LevelSelect::onHome() { backToTitle(); }

void LevelSelect::backToTitle() {
    // Effects go on into the title scene; only the cooking steps' home button silences them.
    playSound("button.mp3");
    leaving_ = true;
    // Also makes onKeyReleased ignore further keys, so the title scene is asked for once.
    menuBar->setEnabled(false);
    ScreenManager::onSplash();
}

void LevelSelect::onMoreGame() {
    playSound("button.mp3");
    moreAppsButton->run(sequence(scaleTo(0.2f, 0.9f * layoutScale), scaleTo(0.2f, layoutScale)));
    // Without a connection the tap only clicks and pulses.
    if (AdmobHelper::isInternetConnected()) openMoreGamesOnline();
}

// The more-games list, or the developer page until the list has been opened on the title scene.
void LevelSelect::openMoreGamesOnline() {
    if (!isLoadMoreGames) {
        AdmobHelper::showMoreApps(build::kDeveloperLink);
        return;
    }
    TouchStatus(false);
    // The list reads this global while it is being created, so it is set before the call below.
    AlertIndex_MoreGame = kMoreGamesList;
    PopupGate::open(*this, RingAlert_MoreGame::create(), kMoreGamesZ, kMoreGamesTag);
}

}  // namespace gleamplate
