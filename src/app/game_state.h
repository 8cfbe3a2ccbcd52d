#pragma once

#include <array>
#include <atomic>
#include <memory>
#include <string>

namespace engine {
class Texture;
}

// What outlives a scene. These are plain globals on purpose: every scene, pop-up and the Java bridge share them,
// and a scene switch carries nothing else from one scene to the next. All but the two flags that the Java side
// reports are touched on the engine's thread only; those two are written there too, by posted callbacks.
namespace gleamplate {

// --- Pop-up handshake and modes ---
inline constexpr int kPopupClosed = 20;
inline constexpr int kExitAlert = 51;
inline constexpr int kVideoOffer = 52;
inline constexpr int kSocialLinks = 53;
inline constexpr int kMoreGamesList = 200;
inline constexpr int kTitlePoster = 201;
inline constexpr int kCachedPoster = 202;

// --- Recipes ---
inline constexpr int kHotChocolate = 1;
inline constexpr int kToast = 2;
inline constexpr int kOpensHotChocolate = 11;
inline constexpr int kOpensToast = 21;

// --- Orientation ---
inline constexpr int kLandscape = 1;
inline constexpr int kPortrait = 2;

// --- Web poster life ---
inline constexpr int kPosterShowing = 1;
inline constexpr int kPosterClosed = 2;
inline constexpr int kPosterSeen = 3;

inline constexpr int kMoreGamesSlots = 100;

extern int RingIndex;
extern int AlertIndexEx;
extern int AlertIndex;
extern int AlertIndex_MoreGame;
extern int indexScene;
extern int FoodIndex;
extern int loadingScreenTag;
extern int requestVideoItemIndex;
extern int HC_Liquid_Color;
extern std::array<int, 3> HC_Top_Flavour;
extern std::array<int, 6> T_Top_Flavour;
extern bool AdManage;
extern bool IsBannerShow;
extern bool isAvail;
extern bool isLoadMoreGames;
extern int isLoadedAllImageFromServer;
extern int deviceOrientation;
extern bool isSplash;
extern int isWebPosterLoaded;
extern bool isNewGameTextureLoaded;
extern std::shared_ptr<engine::Texture> webNewGameTexture;
extern std::string webIconLink_Stable;
extern std::array<std::string, kMoreGamesSlots> webStrIconURL1;
extern std::string webPosterURL;
extern std::string webPosterGameLink;
extern std::array<std::string, kMoreGamesSlots> webStrIconURL;
extern std::array<std::string, kMoreGamesSlots> webStrMoregameURL;
extern std::array<std::string, kMoreGamesSlots> webStrName;
extern std::array<std::shared_ptr<engine::Texture>, kMoreGamesSlots> webTexture;
extern const int CallCount;
extern int BannerNo;
extern int BannerSec;
extern int WhichGame;
extern const char* const AppActivityClassName;
extern const char* const InternetClassName;

// Puts every global back as a new process has it. Tests use it between games.
void resetGameState();

// --- Settings keys ---
namespace keys {
inline constexpr const char* kIsFirstTime = "isFirstTime";
inline constexpr const char* kIsSound = "isSound";
inline constexpr const char* kPosterTurnIndex = "getPosterTurnIndex";
inline constexpr const char* kLastPosterWas = "lastPosterWas";
inline constexpr const char* kIsScrollTime = "isScrollTime";
// The keys that hold a number.
std::string posterCached(int slot);
std::string posterGameLink(int slot);
std::string videoUnlocked(int item);
}  // namespace keys

// The number of rewarded-video items that each launch locks again.
inline constexpr int kLockedItemKeys = 125;

}  // namespace gleamplate
