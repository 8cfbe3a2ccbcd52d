/*
 * Turns calls from the Java side into changes of the game's globals. Callbacks that write a flag
 * or setting, or end the game, pass a lambda to onEngineThread(), so they may return before the
 * effect has happened. The ad message and the ad helper's start touch no global here and run
 * directly on the caller's thread.
 */
#include "app/java_callbacks.h"

#include "app/admob_helper.h"
#include "app/build_settings.h"
#include "app/game_state.h"
#include "engine/core/director.h"
#include "engine/platform/platform.h"
#include "engine/storage/settings.h"

namespace gleamplate::callbacks {

namespace {
// The lambda may outlive the call that posted it, so it must not capture the caller's locals by
// reference.
void onEngineThread(std::function<void()> fn) { engine::Director::instance().post(std::move(fn)); }
}  // namespace

void myCppFunction() {
    // The item is read when the effect runs, on the engine's thread, where taps write it.
    onEngineThread([] { engine::settings().setBool(keys::videoUnlocked(requestVideoItemIndex), true); });
}

void myInternetMessage() { engine::platform().showMessage("No Ad to show", ""); }

void AvailAd() {
    onEngineThread([] { isAvail = true; });
}

void NotAvailAd() {
    onEngineThread([] { isAvail = false; });
}

void ShowBannerAd() {
    onEngineThread([] { IsBannerShow = false; });
}

void HideBannerAd() {
    onEngineThread([] { IsBannerShow = true; });
}

void initGameViaNative() { AdmobHelper::loadApp(build::kApplicationKey, "", ""); }

void endGame() {
    onEngineThread([] { engine::Director::instance().end(); });
}

}  // namespace gleamplate::callbacks
