/*
 * Holds the state that screens share as plain globals, with the values they have at process start,
 * and builds numbered settings keys. Resetting puts the mutable globals back to those values, so a
 * game can be started again within one process. Stored settings are not touched by it.
 */
#include "app/game_state.h"

#include "app/build_settings.h"
#include "engine/render/texture.h"

namespace gleamplate {

int RingIndex = 0;
int AlertIndexEx = 0;
int AlertIndex = 0;
int AlertIndex_MoreGame = 0;
int indexScene = 0;
int FoodIndex = kHotChocolate;
int loadingScreenTag = 0;
int requestVideoItemIndex = 1;
int HC_Liquid_Color = 3;
std::array<int, 3> HC_Top_Flavour = {4, 5, 6};
std::array<int, 6> T_Top_Flavour = {1, 1, 1, 1, 1, 1};
bool AdManage = false;
bool IsBannerShow = false;
bool isAvail = false;
bool isLoadMoreGames = false;
int isLoadedAllImageFromServer = 0;
int deviceOrientation = 0;
bool isSplash = true;
int isWebPosterLoaded = kPosterSeen;
bool isNewGameTextureLoaded = false;
std::shared_ptr<engine::Texture> webNewGameTexture;
std::string webIconLink_Stable;
std::array<std::string, kMoreGamesSlots> webStrIconURL1;
std::string webPosterURL;
std::string webPosterGameLink;
std::array<std::string, kMoreGamesSlots> webStrIconURL;
std::array<std::string, kMoreGamesSlots> webStrMoregameURL;
std::array<std::string, kMoreGamesSlots> webStrName;
std::array<std::shared_ptr<engine::Texture>, kMoreGamesSlots> webTexture;
const int CallCount = 16;
int BannerNo = 1;
int BannerSec = 0;
int WhichGame = 0;
// Both names point to the same activity class, so the online check and the advertisement calls
// reach one Java class.
const char* const AppActivityClassName = build::kActivityClass;
const char* const InternetClassName = build::kActivityClass;

// Repeats the initial values above by hand: a new global or a changed default must be entered in
// both places, or a restarted game differs from a fresh one.
void resetGameState() {
    RingIndex = 0;
    AlertIndexEx = 0;
    AlertIndex = 0;
    AlertIndex_MoreGame = 0;
    indexScene = 0;
    FoodIndex = kHotChocolate;
    loadingScreenTag = 0;
    requestVideoItemIndex = 1;
    HC_Liquid_Color = 3;
    HC_Top_Flavour = {4, 5, 6};
    T_Top_Flavour = {1, 1, 1, 1, 1, 1};
    AdManage = false;
    IsBannerShow = false;
    isAvail = false;
    isLoadMoreGames = false;
    isLoadedAllImageFromServer = 0;
    deviceOrientation = 0;
    isSplash = true;
    isWebPosterLoaded = kPosterSeen;
    isNewGameTextureLoaded = false;
    webNewGameTexture.reset();
    webIconLink_Stable.clear();
    webPosterURL.clear();
    webPosterGameLink.clear();
    // Pointers make the loop clear the globals themselves, not copies; the braced list needs all
    // four arrays to have one type.
    for (auto* list : {&webStrIconURL1, &webStrIconURL, &webStrMoregameURL, &webStrName})
        for (auto& s : *list) s.clear();
    for (auto& t : webTexture) t.reset();
    BannerNo = 1;
    BannerSec = 0;
    WhichGame = 0;
}

namespace keys {
std::string posterCached(int slot) { return "isWebPosterLoadedInCache" + std::to_string(slot); }
std::string posterGameLink(int slot) { return "webPosterGameLink" + std::to_string(slot); }
// Item 3 gives "V4VC_PlayVideo3", which each launch sets to false.
std::string videoUnlocked(int item) { return "V4VC_PlayVideo" + std::to_string(item); }
}  // namespace keys

}  // namespace gleamplate
