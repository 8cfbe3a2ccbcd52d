/*
 * Lets the player drag a spoon to carry cream from the big bowl into the receivers. A touch picks
 * the spoon up, its movement leads to a scoop or a fill depending on the load, and letting go
 * without either sends the spoon back. The spoon's tag holds whether it is loaded and heldTool
 * whether a finger has it; both change at once, while running actions catch up on screen. Touches
 * are therefore off during those actions, and whatever ends them has to switch touches on again.
 */
#include "levels/common/cream_serving_step.h"

#include <algorithm>

#include "engine/platform/log.h"
#include "engine/render/render_texture.h"
#include "engine/render/sprite.h"
#include "engine/widgets/menu.h"

namespace gleamplate {

using namespace engine;

namespace {

// The still is set up at z 10 in servingDescription: the bowl's back with its cream lies below it,
// and the rim, the receivers and the spoon stand above it.
constexpr int kBackZ = 0;
constexpr int kFrontZ = 11;
constexpr int kHintTurn = 180;
constexpr int kHintBob = 2;
// The pick-up turn runs under this tag, so that a scoop or a return can take the spoon's rotation over.
constexpr int kPickUpTurnTag = 31;

}  // namespace

CreamServingStep::CreamServingStep(StepDescription d, ServingPlan p) : LevelScene(std::move(d)), plan(std::move(p)) {}

StepDescription CreamServingStep::servingDescription(void (*following)(), bool touchOffBeforeLeaving) {
    StepDescription d{.bar = {.row = 950.0f,
                              .wiggleSeconds = 0.3f,
                              .next = CanvasPoint{700, 950, -110},
                              .z = 15,
                              .moreGamesUnderMenu = false,
                              .replayInsteadOfMoreGames = false,
                              .nextPulseSeconds = 0.1f}};
    d.ads = {AdCall::ShowAd, AdCall::LoadAdmob};
    // The mask is the cream's own picture and the canvas point is where bringBigBowl lands the
    // bowl, so moving the landing place means changing both.
    d.clip = {.mask = "hc2_bowl_ani3.png", .canvas = {384, 493}, .maskZ = -1, .textureZ = 10};
    d.following = following;
    d.touchOffBeforeLeaving = touchOffBeforeLeaving;
    d.sounds = shared_sounds::kitchen("item_selection_1.mp3", false);
    d.effects = shared_effects::withPowder(false);
    return d;
}

// --- What stands on the table ---

void CreamServingStep::addSprites() {
    // The invisible probe follows the finger, and its box, not the spoon's, decides whether the
    // cream or a receiver is met. Until the first drag it waits far above the table.
    auto probe = Sprite::create("detectSpr_img.png");
    probe->setPosition({502, 3940});
    probe->setScale(layoutScale);
    probe->setVisible(false);
    dragProbe = probe.get();
    addChild(probe, kFrontZ);

    auto bowl = Sprite::create("hc2_bowl.png");
    bowl->setPosition(atXS(-400, 345));
    bowl->setScale(layoutScale);
    nodeBigBowlBack = bowl.get();
    addChild(bowl, kBackZ);

    auto cream = Sprite::create("hc2_bowl_ani3.png");
    // A child of the bowl, so it travels with the bowl and its position is in the bowl's own
    // units, as is plan.creamSinkPerScoop.
    cream->setPosition({190, 149});
    bigBowlCream = cream.get();
    nodeBigBowlBack->addChild(cream);

    auto rim = Sprite::create("hc2_bowl1.png");
    // Same start as the bowl's back: the two are separate sprites only so that the cream can lie
    // between them.
    rim->setPosition(atXS(-400, 345));
    rim->setScale(layoutScale);
    bigBowlFront = rim.get();
    addChild(rim, kFrontZ);

    for (Vec2 start : plan.receiverStarts) {
        auto cup = Sprite::create("hc3_bowl1.png");
        cup->setPosition(atXS(start.x, start.y));
        cup->setScale(layoutScale);
        auto contents = Sprite::create("hc3_bowl3.png");
        contents->setPosition({110, 92});
        contents->setOpacity(0);
        // receiverCreams and receivers grow together, so one index finds a cup and its contents.
        receiverCreams.push_back(contents.get());
        cup->addChild(contents);
        // The front of the glass covers the cream inside.
        auto front = Sprite::create("hc3_bowl2.png");
        front->setPosition({110, 92});
        cup->addChild(front);
        receivers.push_back(cup.get());
        addChild(cup, kFrontZ);
    }

    auto servingSpoon = Sprite::create("hc_spoon.png");
    servingSpoon->setPosition(atXY(384, 1300));
    servingSpoon->setScale(layoutScale);
    // The tag is the only record of the load; scoop and fill set it and the drag reads it.
    servingSpoon->setTag(kSpoonEmpty);
    servingSpoon->setRotation(30);
    spoon = servingSpoon.get();
    auto load = Sprite::create("hc_spoon_cream.png");
    load->setPosition({55, 45});
    load->setOpacity(0);
    spoonCream = load.get();
    spoon->addChild(load);
    addChild(servingSpoon, kFrontZ);
}

// --- Entries ---

void CreamServingStep::bringBigBowl(bool whoosh) {
    const Vec2 onTable = atXS(384, 493);
    const float height = 200 * layoutScale;
    if (whoosh)
        nodeBigBowlBack->run(sequence([this] { DelaySound(kWhoosh); }, jumpTo(1, onTable, height, 1)));
    else
        nodeBigBowlBack->run(jumpTo(1, onTable, height, 1));
    // Must match the back's jump in time, target and height, or the rim would drift away from the
    // bowl on the way.
    bigBowlFront->run(jumpTo(1, onTable, height, 1));
}

void CreamServingStep::bringSpoon(float wait, bool whoosh) {
    // Touches come on as the very last step, so nothing can be scooped before the still and its
    // hole are drawn.
    spoon->run(sequence(
        delay(wait),
        [this, whoosh] {
            if (whoosh) DelaySound(kWhoosh);
        },
        moveTo(1, atXS(384, 750)), showHintAt(460, 870),
        // The still is taken once the bowl has landed; from then on the cream shows only through its hole.
        [this] {
            GeneratingRenderTexture({sceneBackground, sceneTable, nodeBigBowlBack}, false);
        },
        delay(0.1f), [this] { drawTextureRendering(); }, [this] { TouchStatus(true); }));
}

// Ends at the place and tilt that a spoon has after its entry, so the next pick-up starts from the
// same pose.
Action CreamServingStep::parkSpoon() const { return together(moveTo(0.7f, atXS(384, 750)), rotateTo(0.7f, 30)); }

Action CreamServingStep::spoonLeaves() const { return moveTo(1, atXY(482, 1300)); }

Action CreamServingStep::showHintAt(float x, float y) {
    // The canvas point is turned into a layer point when the action runs, not when the sequence is
    // built.
    return [this, x, y] { ArrowMove(pointerHand, atXS(x, y), kHintTurn, kHintBob); };
}

void CreamServingStep::hideHint() { pointerHand->setVisible(false); }

// --- Touches ---

void CreamServingStep::touchBegan(const Touch& touch) {
    touchPoint = convertToNodeSpace(touch.location);
    if (spoon->boundingBox().contains(touchPoint) && canPickUp()) pickUp();
}

void CreamServingStep::pickUp() {
    playEffect("tool_pick_up.mp3");
    heldTool = kSpoonHeld;
    // An empty spoon returns here after a failed drop.
    homePosition = spoon->position();
    spoon->run(rotateTo(0.2f, 0), kPickUpTurnTag);
    if (spoon->tag() == kSpoonEmpty) {
        const Vec2 bowl = nodeBigBowlBack->position();
        // The hint points at the next goal: the bowl for an empty spoon, the next receiver for a
        // loaded one. With no receiver left it is not moved.
        ArrowMove(pointerHand, {bowl.x, bowl.y + 100 * layoutScale}, kHintTurn, kHintBob);
    } else if (const int next = nextReceiver(); next >= 0) {
        const Vec2 cup = receivers[static_cast<std::size_t>(next)]->position();
        ArrowMove(pointerHand, {cup.x, cup.y + 100 * layoutScale}, kHintTurn, kHintBob);
    }
}

void CreamServingStep::touchMoved(const Touch& touch) {
    touchPoint = convertToNodeSpace(touch.location);
    debugLog("Move: X= %f  and  Y=%f", touchPoint.x, touchPoint.y);
    const Vec2 inBowl = nodeBigBowlBack->convertToNodeSpace(convertToWorldSpace(touchPoint));
    debugLog("nodeBigBowlBack: X= %f  and  Y=%f", inBowl.x, inBowl.y);
    // After a scoop or a fill nothing is held, so the rest of the same drag no longer moves the
    // spoon; the player has to pick it up again.
    if (heldTool != kSpoonHeld) return;
    spoon->setPosition(touchPoint);
    dragProbe->setPosition(touchPoint);
    // An empty spoon only looks for the cream, a loaded one only for a receiver.
    if (spoon->tag() == kSpoonEmpty) {
        if (meetsCircle(dragProbe->boundingBox(), scoopCentre())) scoop();
    } else if (const int target = receiverUnder(dragProbe->boundingBox()); target >= 0) {
        fill(target);
    }
}

void CreamServingStep::scoop() {
    // scoopCount rises with fills, so the dip deepens with every receiver served: after two fills
    // and a step of 25, the spoon goes to 565 and comes up to 580.
    const float n = static_cast<float>(scoopCount);
    const float dip = plan.dipStepPerFill;
    hideHint();
    TouchStatus(false);
    // The pick-up turn may still be running and would fight the turns below over the rotation.
    spoon->stopActionByTag(kPickUpTurnTag);
    spoon->run(sequence(
        together(moveTo(0.5f, atXS(482, 615 - dip * n)), rotateTo(0.5f, 20)), [this] { DelaySound(kTipCream); },
        together(moveTo(1, atXS(482, 630 - dip * n)), rotateTo(1, 0)), showHintAt(482, 750),
        [this] { TouchStatus(true); }));
    const Vec2 surface = bigBowlCream->position();
    // The wait matches the spoon's way down. The target is taken from the current position, so the
    // sinking adds up: 149, 129, 109 at 20 per scoop. It ends after 1.25 seconds, before touches
    // return at 1.5, so the next scoop reads a settled position.
    bigBowlCream->run(sequence(delay(0.5f), moveTo(0.75f, {surface.x, surface.y - plan.creamSinkPerScoop})));
    spoonCream->run(sequence(delay(0.5f), fadeTo(1, 255)));
    spoon->setTag(kSpoonFull);
    // Lets a later touchEnded pass without taking the scoop for a failed drop.
    heldTool = kNothingHeld;
}

void CreamServingStep::fill(int receiver) {
    Sprite* cup = receivers[static_cast<std::size_t>(receiver)];
    TouchStatus(false);
    hideHint();
    // Tagged before allFilled is asked, so that `last` already counts this receiver.
    cup->setTag(kReceiverFilled);
    spoon->setTag(kSpoonEmpty);
    ++scoopCount;
    const bool last = allFilled();
    spoon->stopActionByTag(kPickUpTurnTag);
    // afterTipping is called now, while the sequence is put together; only the action it returns
    // waits for the tipping. Nothing here turns touches on again, so that falls to afterTipping or
    // filled.
    spoon->run(sequence(
        moveTo(0.5f, fillPoint(receiver)), [this] { DelaySound(kTipCream); }, rotateTo(1, -10), rotateTo(0.5f, 0),
        afterTipping(receiver, last)));
    spoonCream->run(sequence(delay(0.5f), fadeTo(1, 0)));
    receiverCreams[static_cast<std::size_t>(receiver)]->run(sequence(delay(0.5f), fadeTo(1, 255)));
    filled(receiver, last);
    heldTool = kNothingHeld;
}

void CreamServingStep::touchEnded(const Touch& touch) {
    touchPoint = convertToNodeSpace(touch.location);
    if (heldTool == kSpoonHeld) failedDrop();
    heldTool = kNothingHeld;
}

void CreamServingStep::failedDrop() {
    playEffect("tool_back_to_place.mp3");
    hideHint();
    TouchStatus(false);
    spoon->stopActionByTag(kPickUpTurnTag);
    // A loaded spoon goes back over the cream, wherever it was picked up.
    if (spoon->tag() == kSpoonEmpty)
        spoon->run(sequence(together(moveTo(0.7f, homePosition), rotateTo(0.7f, 30)), showHintAt(460, 870),
                            [this] { TouchStatus(true); }));
    else
        spoon->run(sequence(together(moveTo(0.7f, scoopCentre()), rotateTo(0.7f, 0)), showHintAt(482, 750),
                            [this] { TouchStatus(true); }));
}

bool CreamServingStep::meetsCircle(const Rect& box, Vec2 centre) const {
    // Finds the point of the box nearest to the centre. At scale 1, a box ending at x 450 beside a
    // centre at 482 is 32 away and meets the circle; a centre inside the box gives 0.
    const float nearestX = std::clamp(centre.x, box.minX(), box.maxX());
    const float nearestY = std::clamp(centre.y, box.minY(), box.maxY());
    return Vec2{nearestX - centre.x, nearestY - centre.y}.length() <= 35 * layoutScale;
}

bool CreamServingStep::allFilled() const {
    // Also true for an empty list of receivers.
    return std::all_of(receivers.begin(), receivers.end(), [](const Sprite* r) { return r->tag() == kReceiverFilled; });
}

// --- What a player may read ---

bool CreamServingStep::spoonLoaded() const { return spoon->tag() == kSpoonFull; }

bool CreamServingStep::receiverFilled(int i) const {
    // at() throws for an index out of range, a negative one included, since the cast makes it
    // huge.
    return receivers.at(static_cast<std::size_t>(i))->tag() == kReceiverFilled;
}

Rect CreamServingStep::spoonBox() const { return transformRect(nodeToWorld(), spoon->boundingBox()); }

bool CreamServingStep::hintShown() const { return pointerHand->isVisible(); }

Vec2 CreamServingStep::hintPosition() const { return world(pointerHand->position()); }

Rect CreamServingStep::hintBox() const { return transformRect(nodeToWorld(), pointerHand->boundingBox()); }

bool CreamServingStep::nextOffered() const {
    return nextButton->isVisible() && nextButton->isEnabled() && menuBar->isEnabled();
}

// The button's position is in the menu's space, so the menu does the conversion.
Vec2 CreamServingStep::nextPoint() const { return menuBar->convertToWorldSpace(nextButton->position()); }

}  // namespace gleamplate
