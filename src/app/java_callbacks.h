#pragma once

namespace gleamplate {

// What the Java side reports back. Each may be called from any thread: effects on the game state are handed to
// the engine's thread and happen before its next frame.
namespace callbacks {
void myCppFunction();
void myInternetMessage();
void AvailAd();
void NotAvailAd();
void ShowBannerAd();
void HideBannerAd();
void initGameViaNative();
void endGame();
}  // namespace callbacks

}  // namespace gleamplate
