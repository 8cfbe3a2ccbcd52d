/*
 * Feeds FlavouringStep its bottle list and closes the step after the last bowl. listFlavours puts
 * HC_Liquid_Color in entry 0 of flavourOrder, lets makeSomeRandomPictureToSprite fill the other
 * five entries, and hands back just those five. lastBowlDone then moves the bowls on a fixed
 * timetable that ends by queuing the completion reveal.
 */
#include "levels/hot_chocolate/hot_chocolate_4.h"

#include "app/game_state.h"
#include "app/screen_manager.h"
#include "engine/actions/action.h"
#include "engine/core/scene.h"
#include "engine/platform/log.h"
#include "engine/platform/random.h"
#include "engine/render/sprite.h"

namespace gleamplate {

using namespace engine;

namespace {

constexpr int kWhoosh = 3;
constexpr int kCompletionReveal = 1;
constexpr int kFlavours = 6;

}  // namespace

HotChocolate_4::HotChocolate_4()
    : FlavouringStep(describe(), {.chosenFlavours = HC_Top_Flavour,
                                  .listWidth = 1100,
                                  .lockedBottles = {{0, kFirstLockedItem}, {2, kSecondLockedItem}}}) {}

std::shared_ptr<Scene> HotChocolate_4::createScene() { return createSceneOf<HotChocolate_4>(); }

StepDescription HotChocolate_4::describe() {
    return flavouringDescription(CanvasPoint{700, 0, 260}, &ScreenManager::onHotChocolate_5, false);
}

std::vector<int> HotChocolate_4::listFlavours() {
    flavourOrder[0] = HC_Liquid_Color;
    orderCount = 1;
    makeSomeRandomPictureToSprite();
    debugLog("%d   %d  %d  %d  %d  %d", flavourOrder[0], flavourOrder[1], flavourOrder[2], flavourOrder[3],
             flavourOrder[4], flavourOrder[5]);
    return {flavourOrder.begin() + 1, flavourOrder.end()};
}

void HotChocolate_4::makeSomeRandomPictureToSprite() {
    // Drawing again on a repeat gives every order of the five other flavours the same chance.
    while (orderCount < kFlavours) {
        // The draw is 1 to 6, so the zeros in entries not yet filled never count as taken. With a
        // drink colour of 3, a draw of 3 is skipped, and a first draw of 5 goes into entry 1.
        const int r = static_cast<int>(randomNumber() % kFlavours) + 1;
        bool taken = false;
        for (int f : flavourOrder) taken = taken || f == r;
        if (taken) continue;
        flavourOrder[static_cast<std::size_t>(orderCount)] = r;
        debugLog("imageIndex[%d]=%d", orderCount, r);
        ++orderCount;
    }
}

// The three bowls come back and stand in a row, the middle one in front, for the next step to use.
void HotChocolate_4::lastBowlDone() {
    TouchStatus(false);
    sendSpoonAway({});
    Sprite* left = bowls[0];
    Sprite* middle = bowls[1];
    Sprite* right = bowls[2];
    middle->setLocalZ(1);
    left->setLocalZ(2);
    right->setLocalZ(3);
    // The right bowl hops out to x 1200 first and comes back last. The middle one moves from 3 to
    // 3.7 s, the left from 3.7 to 4.4 s and the right from 4.4 to 5.1 s, so the reveal waits for
    // all three.
    right->run(sequence(
        delay(1), jumpTo(1, atXS(1200, 335), 200 * layoutScale, 1), delay(2.4f), [this] { DelaySound(kWhoosh); },
        jumpTo(0.7f, atXS(628, 415), 150 * layoutScaleY, 1), [this] { DelayTask(kCompletionReveal); }));
    middle->run(sequence(
        delay(3), [this] { DelaySound(kWhoosh); }, moveTo(0.7f, atXS(384, 285))));
    left->run(sequence(
        delay(3.7f), [this] { DelaySound(kWhoosh); }, jumpTo(0.7f, atXS(140, 415), 150 * layoutScaleY, 1)));
}

}  // namespace gleamplate
