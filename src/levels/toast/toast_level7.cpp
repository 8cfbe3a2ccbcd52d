#include "levels/toast/toast_level7.h"

#include "app/game_state.h"
#include "app/screen_manager.h"
#include "engine/actions/action.h"
#include "engine/core/scene.h"
#include "engine/platform/log.h"
#include "engine/render/sprite.h"

namespace gleamplate {

using namespace engine;

namespace {

constexpr int kCompletionReveal = 1;

}  // namespace

Toast_Level7::Toast_Level7()
    : FlavouringStep(describe(), {.chosenFlavours = T_Top_Flavour,
                                  .listWidth = 1300,
                                  .lockedBottles = {},
                                  .eachFlavourOnce = true,
                                  .firstBowlWhooshes = true,
                                  .wobbleSound = "yogurt.mp3",
                                  .stageSeconds = 0.1f}) {}

std::shared_ptr<Scene> Toast_Level7::createScene() { return createSceneOf<Toast_Level7>(); }

StepDescription Toast_Level7::describe() {
    StepDescription d{.bar = {.row = 950.0f,
                              .wiggleSeconds = 0.3f,
                              .next = CanvasPoint{700, 950, -110},
                              .z = 15,
                              .moreGamesUnderMenu = false,
                              .replayInsteadOfMoreGames = false,
                              .nextPulseSeconds = 0.1f}};
    d.ads = {AdCall::ShowAd, AdCall::LoadChartBoost};
    d.adManage = false;
    // The still-and-hole pair of the serving step, kept though this step never draws it.
    d.clip = {.mask = "hc2_bowl_ani3.png", .canvas = {384, 493}, .maskZ = -1, .textureZ = 10};
    d.firstEntry = FirstEntry::NextFrame;
    d.following = ScreenManager::onToast_Level8;
    d.touchOffBeforeLeaving = true;
    d.sounds = {
        {1, "popup_open.mp3"},       {2, "pop_up_close.mp3"}, {3, "whoo_came.mp3"},  {4, "add_powder.mp3", true},
        {5, "item_selection_1.mp3"}, {6, "pour1.mp3", true},  {7, "add butter.mp3"}, {8, "pouring_juice.mp3", true},
        {9, "stir the batter.mp3"},  {10, "pour.mp3"}};
    d.effects = {
        shared_effects::success(),
        shared_effects::firework(),
        shared_effects::ribbons(),
        {.type = 8, .plist = "Color_Particle.plist", .sound = "add_powder.mp3", .rotation = 50, .lifetime = 2}};
    return d;
}

std::vector<int> Toast_Level7::listFlavours() {
    flavourOrder = {1, 2, 3, 4, 5, 6};
    debugLog("%d   %d  %d  %d  %d  %d", flavourOrder[0], flavourOrder[1], flavourOrder[2], flavourOrder[3],
             flavourOrder[4], flavourOrder[5]);
    return {flavourOrder.begin(), flavourOrder.end()};
}

// No line-up here: the last bowl leaves like the others, and then Next comes.
void Toast_Level7::lastBowlDone() {
    TouchStatus(false);
    sendSpoonAway({});
    bowls[static_cast<std::size_t>(bowlCount() - 1)]->run(
        sequence(delay(1), jumpTo(1, atXS(1200, 335), 200 * layoutScale, 1), [this] { DelayTask(kCompletionReveal); }));
}

}  // namespace gleamplate
