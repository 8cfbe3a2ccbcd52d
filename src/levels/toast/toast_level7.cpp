/*
 * Sets up a flavouring step through the options given to its base class and replaces two of the
 * base's hooks: which flavours are listed, and what happens after the last bowl.
 */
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
    return flavouringDescription(CanvasPoint{700, 950, -110}, &ScreenManager::onToast_Level8, true);
}

std::vector<int> Toast_Level7::listFlavours() {
    // The order is kept in the member as well as returned, and the returned vector is a separate
    // copy.
    flavourOrder = {1, 2, 3, 4, 5, 6};
    debugLog("%d   %d  %d  %d  %d  %d", flavourOrder[0], flavourOrder[1], flavourOrder[2], flavourOrder[3],
             flavourOrder[4], flavourOrder[5]);
    return {flavourOrder.begin(), flavourOrder.end()};
}

// No line-up here: the last bowl leaves like the others, and then Next comes.
void Toast_Level7::lastBowlDone() {
    // Touches go off first, so nothing can be picked up while the last bowl leaves.
    TouchStatus(false);
    sendSpoonAway({});
    // The bowl waits 1 s and jumps for 1 s, so the completion task is sent 2 s after the call,
    // when the bowl has landed.
    bowls[static_cast<std::size_t>(bowlCount() - 1)]->run(
        sequence(delay(1), jumpTo(1, atXS(1200, 335), 200 * layoutScale, 1), [this] { DelayTask(kCompletionReveal); }));
}

}  // namespace gleamplate
