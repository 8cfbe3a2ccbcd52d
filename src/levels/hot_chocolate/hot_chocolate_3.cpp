/*
 * Fills in the three-cup details of CreamServingStep: where the cups start and land, which cup may
 * take a spoonful, and what follows each tipping. ToolEntry runs first to bring in the bowl, cups
 * and spoon, and again to show the filled cups off. That second run is started by the action
 * afterTipping returns for the last cup, while filled moves stepState on so that canPickUp turns
 * false.
 */
#include "levels/hot_chocolate/hot_chocolate_3.h"

#include "app/screen_manager.h"
#include "engine/render/render_texture.h"
#include "engine/render/sprite.h"

namespace gleamplate {

using namespace engine;

namespace {

ServingPlan threeCups() {
    ServingPlan p;
    p.receiverStarts = {{-300, 315}, {-300, 235}, {1100, 315}};
    p.dipStepPerFill = 25;
    p.creamSinkPerScoop = 20;
    return p;
}

}  // namespace

HotChocolate_3::HotChocolate_3()
    : CreamServingStep(servingDescription(&ScreenManager::onHotChocolate_4, true), threeCups()) {}

std::shared_ptr<Scene> HotChocolate_3::createScene() { return createSceneOf<HotChocolate_3>(); }

void HotChocolate_3::addSprites() {
    CreamServingStep::addSprites();
    fillPoints = {atXS(220, 430), atXS(454, 357), atXS(697, 440)};
}

void HotChocolate_3::ToolEntry() {
    ++entryCount;
    DelaySound(kWhoosh);
    if (entryCount == kStartEntry) {
        bringBigBowl(false);
        bringCups();
        bringSpoon(3.1f, false);
    } else if (entryCount == kShowEntry) {
        showCupsOff();
    }
}

// The cups arrive one after another while the bowl lands: the middle one slides in under it, the outer two hop.
void HotChocolate_3::bringCups() {
    const float hop = 150 * layoutScaleY;
    receivers[kMiddleCup]->run(sequence(delay(1), moveTo(0.7f, atXS(384, 255))));
    receivers[kLeftCup]->run(sequence(delay(1.7f), jumpTo(0.7f, atXS(140, 335), hop, 1)));
    receivers[kRightCup]->run(sequence(delay(2.4f), jumpTo(0.7f, atXS(628, 335), hop, 1)));
}

int HotChocolate_3::nextReceiver() const {
    for (int cup = 0; cup < receiverCount(); ++cup)
        if (!receiverFilled(cup)) return cup;
    return -1;
}

// Filled cups are skipped, so a cup can't take a second spoonful. If the probe meets two empty
// cups the lower index wins; -1 means it meets none.
int HotChocolate_3::receiverUnder(const Rect& probe) const {
    for (int cup = 0; cup < receiverCount(); ++cup)
        if (!receiverFilled(cup) && meetsCircle(probe, fillPoint(cup))) return cup;
    return -1;
}

Action HotChocolate_3::afterTipping(int, bool last) {
    // After the last cup the spoon leaves and the next entry starts without turning touches on
    // here; after the others the spoon parks first, then touches return.
    if (last) return sequence(spoonLeaves(), [this] { ToolEntry(); });
    return sequence(parkSpoon(), showHintAt(482, 870), [this] { TouchStatus(true); });
}

void HotChocolate_3::filled(int, bool last) {
    if (last) stepState = kAllServed;
}

Action HotChocolate_3::cupToShow(float x, float y) const {
    return together(scaleTo(0.7f, 1.25f * layoutScale), jumpTo(0.7f, atXS(x, y), 150 * layoutScaleY, 1));
}

// The filled cups hop up into a row for show while the big bowl fades away.
void HotChocolate_3::showCupsOff() {
    receivers[kMiddleCup]->run(sequence(delay(1), cupToShow(384, 660), [this] { DelaySound(kItemSelection); }));
    receivers[kLeftCup]->run(sequence(delay(1.7f), cupToShow(200, 395), [this] { DelaySound(kItemSelection); }));
    // The outer cups land at 2.4 s and the middle one at 1.7 s, so the reveal queued here comes
    // once all three have arrived.
    receivers[kRightCup]->run(sequence(
        delay(1.7f), cupToShow(568, 395), [this] { DelaySound(kItemSelection); }, [this] { DelayTask(kReveal); }));
    for (Sprite* bowlPart : {nodeBigBowlBack, bigBowlFront, bigBowlCream}) bowlPart->run(fadeTo(1, 0));
    if (clipTexture) clipTexture->run(sequence(fadeTo(1, 0), hide()));
}

}  // namespace gleamplate
