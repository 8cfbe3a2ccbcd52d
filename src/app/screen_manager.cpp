// The only file that knows every scene.
#include "app/screen_manager.h"

#include "app/game_state.h"
#include "engine/core/director.h"
#include "engine/core/scene.h"
#include "engine/render/texture_cache.h"
#include "levels/hot_chocolate/hot_chocolate_1.h"
#include "levels/hot_chocolate/hot_chocolate_2.h"
#include "levels/hot_chocolate/hot_chocolate_3.h"
#include "levels/hot_chocolate/hot_chocolate_4.h"
#include "levels/hot_chocolate/hot_chocolate_5.h"
#include "levels/hot_chocolate/hot_chocolate_6.h"
#include "levels/toast/toast_level1.h"
#include "levels/toast/toast_level2.h"
#include "levels/toast/toast_level3.h"
#include "levels/toast/toast_level4.h"
#include "levels/toast/toast_level6.h"
#include "levels/toast/toast_level7.h"
#include "levels/toast/toast_level8.h"
#include "levels/toast/toast_level9.h"
#include "screens/last_screen.h"
#include "screens/level_select.h"
#include "screens/splash.h"

namespace gleamplate {

namespace {

void purgeUnusedPictures() { engine::Director::instance().textures().purgeUnused(); }

}  // namespace

// Every cooking step passes through here. The order matters: `indexScene` is 1 before build()
// runs, so code that the new scene runs while it is made already sees it, and the purge is over
// before the scene loads its pictures.
void ScreenManager::enterStep(std::shared_ptr<engine::Scene> (*build)()) {
    indexScene = 1;
    purgeUnusedPictures();
    // When build() returns null the running scene stays on, but `indexScene` has been set and the
    // purge done by then.
    if (auto scene = build()) engine::Director::instance().replaceScene(scene, engine::Transition::fade(0.5f));
}

// Unlike enterStep(), this takes a finished scene, so the purge runs after the scene was made. It
// leaves `indexScene` alone and doesn't check for null.
void ScreenManager::goToScene(std::shared_ptr<engine::Scene> scene) {
    purgeUnusedPictures();
    engine::Director& director = engine::Director::instance();
    // At the launch there is no scene to replace, so the first one has to go through runScene().
    if (director.runningScene())
        director.replaceScene(std::move(scene));
    else
        director.runScene(std::move(scene));
}

void ScreenManager::onSplash() { goToScene(Splash::createScene()); }

// The recipe choice slides in from the top; it sets `indexScene` itself, and no picture is purged.
void ScreenManager::onLevelSelect() {
    // A null scene leaves the current one on show.
    if (auto scene = LevelSelect::createScene())
        engine::Director::instance().replaceScene(scene, engine::Transition::moveInFromTop(0.5f));
}
// The steps pass the address of createScene, not its result, so that the scene is made inside
// enterStep(), after its preparations. Calling createScene() here would turn that order round.
void ScreenManager::onHotChocolate_1() { enterStep(&HotChocolate_1::createScene); }
void ScreenManager::onHotChocolate_2() { enterStep(&HotChocolate_2::createScene); }
void ScreenManager::onHotChocolate_3() { enterStep(&HotChocolate_3::createScene); }
void ScreenManager::onHotChocolate_4() { enterStep(&HotChocolate_4::createScene); }
void ScreenManager::onHotChocolate_5() { enterStep(&HotChocolate_5::createScene); }
void ScreenManager::onHotChocolate_6() { enterStep(&HotChocolate_6::createScene); }
void ScreenManager::onToast_Level1() { enterStep(&Toast_Level1::createScene); }
void ScreenManager::onToast_Level2() { enterStep(&Toast_Level2::createScene); }
void ScreenManager::onToast_Level3() { enterStep(&Toast_Level3::createScene); }
void ScreenManager::onToast_Level4() { enterStep(&Toast_Level4::createScene); }
// The toast numbers go from 4 straight to 6.
void ScreenManager::onToast_Level6() { enterStep(&Toast_Level6::createScene); }
void ScreenManager::onToast_Level7() { enterStep(&Toast_Level7::createScene); }
void ScreenManager::onToast_Level8() { enterStep(&Toast_Level8::createScene); }
void ScreenManager::onToast_Level9() { enterStep(&Toast_Level9::createScene); }

// Goes round enterStep(), so `indexScene` keeps the value of the step before and no picture is
// purged.
void ScreenManager::onLastScreen(float fadeSeconds) {
    if (auto scene = LastScreen::createScene())
        engine::Director::instance().replaceScene(scene, engine::Transition::fade(fadeSeconds));
}

}  // namespace gleamplate
