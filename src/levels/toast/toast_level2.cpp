/*
 * Runs the baking step of the toast: dough is poured from a bowl into a tin, the tin goes into the
 * oven, bakes, and comes back to the table as a loaf. stepState and the sprites' tags decide which
 * single touch counts next, and heldTool tells touchMoved and touchEnded what is being dragged. A
 * drag counts as soon as the probe under the finger overlaps a zone, not on release. Every
 * completed act switches touches off and advances stepState at once; its timed sequence then
 * switches them on again, except after the last act, which ends in completionReveal.
 */
#include "levels/toast/toast_level2.h"

#include "app/screen_manager.h"
#include "app/sound.h"
#include "engine/actions/action.h"
#include "engine/core/director.h"
#include "engine/core/scene.h"
#include "engine/platform/log.h"
#include "engine/render/sprite.h"
#include "engine/render/texture_cache.h"
#include "engine/widgets/menu.h"
#include "engine/widgets/progress_bar.h"

namespace gleamplate {

using namespace engine;

namespace {

// Numbers of the step's sound table.
constexpr int kWhooshSound = 1;
constexpr int kPourSound = 2;
constexpr int kBatterSound = 3;
constexpr int kReadySound = 4;
// No entry of the sound table in describe() has this number; turnKnob passes it to DelaySound
// after the bake, just before the ready sound.
constexpr int kStopAllSounds = 99;

// Effect types: sparkles on a success, and the oven's steam.
constexpr int kSuccessEffect = 1;
constexpr int kSteamEffect = 5;

// Numbered tasks that the action sequences call.
constexpr int kTrayBehindDoorTask = 2;
constexpr int kTimerTask = 3;
constexpr int kBakeEndTask = 4;
constexpr int kRevealTask = 15;

// Child orders: the hit sprites lie over everything, and the contents of the bowl and the tin over their picture.
constexpr int kHitSpriteZ = 11;
constexpr int kContentZ = 1;
// Inside the oven the door draws over the tin; carried out, the tin draws over the door.
constexpr int kOvenBodyZ = 1;
constexpr int kTrayInsideZ = 2;
constexpr int kDoorOverTrayZ = 3;
constexpr int kDoorUnderTrayZ = 2;
constexpr int kTrayCarriedOutZ = 3;

constexpr int kHintPointsUp = 0;
// A rotation in degrees for ArrowMove, so the same hand picture serves both directions.
constexpr int kHintPointsDown = 180;
constexpr int kHintBobs = 2;

}  // namespace

Toast_Level2::Toast_Level2() : LevelScene(describe()) {}

std::shared_ptr<Scene> Toast_Level2::createScene() { return createSceneOf<Toast_Level2>(); }

// Evaluated as the argument of the base class constructor, before this class's own members exist,
// so it may build only from constants and never from sprites or state.
StepDescription Toast_Level2::describe() {
    StepDescription d{.bar = kStillMenuBar};
    d.ads = {AdCall::HideAd, AdCall::LoadChartBoost};
    d.adManage = true;
    d.tableY = 345;
    d.gate = false;
    d.firstEntry = FirstEntry::ByAddSprites;
    d.following = &ScreenManager::onToast_Level3;
    d.sounds = {{kWhooshSound, "whoo_came.mp3"},
                {kPourSound, "pour1.mp3"},
                {kBatterSound, "add_batter.mp3"},
                {kReadySound, "oven_ready.mp3"}};
    d.effects = {shared_effects::success(),
                 shared_effects::firework(false),
                 shared_effects::ribbons(),
                 {.type = kSteamEffect,
                  .plist = "kouqi.plist",
                  .sound = "oven_work1.mp3",
                  .soundLoops = true,
                  .behindParent = true,
                  .lifetime = 9.5f}};
    return d;
}

// --- What stands on the table ---

void Toast_Level2::addSprites() {
    // bringBowl has to stay last, because it animates the bowl that addBowl creates. The add
    // methods fill the sprite pointers that the touch handlers later use without checking for
    // null.
    addHitSprites();
    addOven();
    addTray();
    addBowl();
    addTimer();
    bringBowl();
}

void Toast_Level2::addHitSprites() {
    // One zone serves four targets in turn, and the methods below move it: the door to open, the
    // rack for the tin, the door to close, and finally the table for the loaf. Its tag only tells
    // whether the door has been opened once.
    auto zone = Sprite::create("detectDiff.png", atXS(310, 870));
    zone->setScale(2.5f * layoutScaleX, 2 * layoutScaleY);
    zone->setTag(kDoorNotYetOpened);
    // Fully transparent but not hidden: the touch code reads only the bounding boxes of these hit
    // sprites, so they work without being seen.
    zone->setOpacity(0);
    ovenZone = zone.get();
    addChild(zone, kHitSpriteZ);

    auto drop = Sprite::create("detect_hotizontal.png", atXS(390, 340));
    drop->setScale(1.5f * layoutScaleX, 1.5f * layoutScaleY);
    drop->setOpacity(0);
    dropZone = drop.get();
    addChild(drop, kHitSpriteZ);

    auto probe = Sprite::create("detectSpr_img.png", atXY(695, 825));
    probe->setScale(layoutScaleX, layoutScaleY);
    probe->setOpacity(0);
    dragProbe = probe.get();
    addChild(probe, kHitSpriteZ);
}

void Toast_Level2::addOven() {
    auto body = Sprite::create("toast_oven1.png", atXS(384, 741), 0.85f * layoutScale);
    ovenBody = body.get();
    addChild(body);

    auto door = Sprite::create("toast_oven2.png", atXS(384, 741), 0.85f * layoutScale);
    ovenDoor = door.get();
    addChild(door);

    // The knob and the lamp sit on the oven's panel, so their boxes are in the oven's own units.
    auto knob = Sprite::create("toast_oven5.png", {580, 360});
    // touchBegan requires tag 0 here, and nothing in this code changes it, so it is stepState that
    // keeps the knob from being turned twice.
    knob->setTag(0);
    ovenKnob = knob.get();
    ovenBody->addChild(knob);

    auto lamp = Sprite::create("toast_oven7.png", {580, 225});
    ovenIndicator = lamp.get();
    ovenBody->addChild(lamp);
}

void Toast_Level2::addTray() {
    auto tin = Sprite::create("toast_tray1.png", atXS(384, 175), 0.8f * layoutScale);
    // The tag records where the tin is: on the table, in the oven, then taken out. putTrayIn and
    // putTrayOnTable are what move it on, and the drag methods check it before a drop counts.
    tin->setTag(kTrayOnTable);
    bakingTray = tin.get();
    addChild(tin);

    const Vec2 centre = bakingTray->contentSize().centre();
    // Scale 0 keeps the dough out of sight until pourDough grows it. As a child of the tin, it
    // follows the tin's moves and squeezing without any code of its own.
    auto dough = Sprite::create("toast_tray3.png", centre, 0);
    trayDough = dough.get();
    bakingTray->addChild(dough, kContentZ);

    auto loaf = Sprite::create("toast_tray4.png", centre);
    // Lies exactly where the dough lies, so the two opposite fades in turnKnob look like one piece
    // browning.
    loaf->setOpacity(0);
    trayLoaf = loaf.get();
    bakingTray->addChild(loaf, kContentZ);

    auto front = Sprite::create("toast_tray2.png");
    // Placed by half of its own size, not half of the tin's, unlike the dough and the loaf.
    front->setPosition(front->contentSize().centre());
    trayOverlay = front.get();
    bakingTray->addChild(front, kContentZ);
}

void Toast_Level2::addBowl() {
    auto bowl = Sprite::create("toast_bowl1.png", atXS(1595, 400), 0.7f * layoutScale);
    bowl->setTag(0);
    doughBowl = bowl.get();
    addChild(bowl);

    auto dough = Sprite::create("toast_2_ani5.png", {208, 177});
    bowlDough = dough.get();
    doughBowl->addChild(dough, kContentZ);

    auto front = Sprite::create("toast_bowl2.png", doughBowl->contentSize().centre());
    bowlFront = front.get();
    doughBowl->addChild(front, kContentZ);

    // The stream hangs from the lip by its upper right corner and wobbles between two pictures.
    auto pour = Sprite::create("toast_dough_ani1.png", {18, 215});
    pour->setAnchor({1, 1});
    pour->setVisible(false);
    pourStream = pour.get();
    doughBowl->addChild(pour, kContentZ);
    TextureCache& pictures = Director::instance().textures();
    // The wobble runs from the start and never stops; pourDough only shows and hides the stream.
    pourStream->run(
        repeatForever(animate({pictures.get("toast_dough_ani1.png"), pictures.get("toast_dough_ani2.png")}, 0.2f)));
}

void Toast_Level2::addTimer() {
    // Waits beyond the left edge at x = -100; turnKnob slides it in to 70 and back out again.
    auto frame = Sprite::create("progress_bar_back1.png", atXS(-100, 400));
    frame->setScale(layoutScaleX, layoutScaleY);
    progressFrame = frame.get();
    addChild(frame);

    // The bar fills upwards from the bottom as the bake goes on.
    auto bar = ProgressBar::create("progress_line_fill1.png");
    bar->setMidpoint({1, 0});
    bar->setChangeRate({0, 1});
    bar->setPosition({18, 217});
    bar->setPercentage(0);
    progressFill = bar.get();
    progressFrame->addChild(bar);
}

void Toast_Level2::bringBowl() {
    // Touches stay off while the bowl slides from x = 1595 to 595, so it can't be grabbed on the
    // way and a wrong homePosition stored.
    TouchStatus(false);
    doughBowl->run(sequence(
        moveTo(1.0f, atXS(595, 400)), [this] { DelaySound(kWhooshSound); },
        [this] { ArrowMove(pointerHand, atXS(710, 300), kHintPointsUp, kHintBobs); }, [this] { TouchStatus(true); }));
}

void Toast_Level2::DelayTask(int number) {
    switch (number) {
        // Called when the tin has finished its slide, giving body 1, tin 2, door 3.
        // pickUpTrayInOven later swaps the tin and the door.
        case kTrayBehindDoorTask:
            ovenBody->setLocalZ(kOvenBodyZ);
            bakingTray->setLocalZ(kTrayInsideZ);
            ovenDoor->setLocalZ(kDoorOverTrayZ);
            break;
        // Fills the bar in 10 s, the same time the frame waits in turnKnob before it slides away;
        // change both together.
        case kTimerTask: progressFill->run(progressTo(10, 100)); break;
        case kBakeEndTask: endBake(); break;
        case kRevealTask: completionReveal(); break;
        default: break;
    }
}

// --- Touches ---

void Toast_Level2::touchBegan(const Touch& touch) {
    touchPoint = touch.location;
    // The knob is a child of the oven body, so its box is in the body's units and needs a
    // converted point. The other boxes tested here belong to children of the scene and take the
    // touch as it is.
    const Vec2 inOven = ovenBody->convertToNodeSpace(touchPoint);
    // Each branch asks for a different stepState, so at most one can match, even where the boxes
    // of the tin and the zone overlap.
    if (doughBowl->boundingBox().contains(touchPoint) && doughBowl->tag() == 0 && stepState == kPourState)
        pickUpBowl();
    else if (ovenZone->boundingBox().contains(touchPoint) && ovenZone->tag() == kDoorNotYetOpened &&
             stepState == kOpenDoorState)
        openDoor();
    else if (bakingTray->boundingBox().contains(touchPoint) && bakingTray->tag() == kTrayOnTable &&
             stepState == kCarryInState)
        pickUpTray();
    else if (ovenZone->boundingBox().contains(touchPoint) && ovenZone->tag() == kDoorOpenedOnce &&
             stepState == kCloseDoorState)
        closeDoor();
    else if (ovenKnob->boundingBox().contains(inOven) && ovenKnob->tag() == 0 && stepState == kKnobState)
        turnKnob();
    else if (bakingTray->boundingBox().contains(touchPoint) && bakingTray->tag() == kTrayInOven &&
             stepState == kTakeOutState)
        pickUpTrayInOven();
}

void Toast_Level2::touchMoved(const Touch& touch) {
    touchPoint = touch.location;
    debugLog("Move: X= %f  and  Y=%f", static_cast<double>(touchPoint.x), static_cast<double>(touchPoint.y));
    // Only these three values drag something. kDropCounted and the values for the door and the
    // knob fall through, so a finger still moving after a drop no longer pulls the item along.
    switch (heldTool) {
        case kHoldsBowl: dragBowl(); break;
        case kCarriesTrayIn: carryTrayIn(); break;
        case kCarriesTrayOut: carryTrayOut(); break;
        default: break;
    }
}

void Toast_Level2::touchEnded(const Touch&) {
    debugLog("Touch ended");
    // dropFailed reads heldTool to choose the item and the hint, so it must run before the value
    // is cleared. After a counted drop heldTool is kDropCounted, and lifting the finger sends
    // nothing back.
    if (heldTool == kHoldsBowl || heldTool == kCarriesTrayIn || heldTool == kCarriesTrayOut) dropFailed();
    heldTool = kHoldsNothing;
}

// --- Pouring the dough ---

void Toast_Level2::pickUpBowl() {
    heldTool = kHoldsBowl;
    playEffect("tool_pick_up.mp3");
    // Stored at each pick-up for dropFailed to return to. Touches are off during the return slide,
    // so the bowl is at rest whenever this is read.
    homePosition = doughBowl->position();
    doughBowl->setPicture("toast_bowl3.png");
    ArrowMove(pointerHand, atXS(375, 300), kHintPointsDown, kHintBobs);
}

// The drop counts the moment the probe under the finger meets the tin's zone, while the finger is still down.
void Toast_Level2::dragBowl() {
    doughBowl->setPosition(touchPoint);
    dragProbe->setPosition(touchPoint);
    if (dragProbe->boundingBox().intersects(dropZone->boundingBox())) pourDough();
}

// Starts separate sequences on the bowl, the stream and both doughs, which keep in step only
// through their delays. From the start: the bowl is tipped at 1.0 s, the stream shows from 1.0 to
// 2.5 s, the tin's dough grows from 1.75 s, its sparkles come at 3.75 s, and the bowl is gone at
// 4.5 s. Changing one duration means checking the others.
void Toast_Level2::pourDough() {
    pointerHand->setVisible(false);
    // Must replace kHoldsBowl before the next move or release, or touchMoved would go on dragging
    // the bowl and pour again.
    heldTool = kDropCounted;
    onFeedBackSound();
    TouchStatus(false);

    // The bowl tips over the tin for 2.5 s and leaves; the whole pour takes 4.5 s.
    doughBowl->run(sequence(
        moveTo(0.5f, atXS(450, 420)), rotateTo(0.5f, -65), [this] { DelaySound(kPourSound); }, delay(2.5f),
        rotateTo(0.5f, 0), moveTo(0.5f, atXS(1500, 400)),
        [this] { ArrowMove(pointerHand, atXS(290, 900), kHintPointsDown, kHintBobs); }, [this] { TouchStatus(true); }));
    // Turned against the bowl's tilt, the stream falls straight down.
    pourStream->setRotation(65);
    pourStream->run(sequence(delay(1.0f), show(), delay(1.5f), hide()));
    // The dough slides 70 units towards the lip while it shrinks: from x = 208 to 138 in the
    // bowl's own units, with the stream hanging at 18.
    const Vec2 at = bowlDough->position();
    bowlDough->run(sequence(
        delay(1.0f), together(scaleTo(1.5f, 0.7f), moveTo(1.5f, {at.x - 70, at.y})),
        [this] { DelaySound(kBatterSound); }, fadeTo(0.5f, 0)));
    trayDough->run(sequence(delay(1.75f), together(scaleTo(1.0f, 1), fadeTo(2.0f, 255)),
                            [this] { DelayParticle(kSuccessEffect, trayDough, trayDough->contentSize().centre()); }));
    // Advanced while the animation still runs. That is harmless because touches are off, and the
    // next act is ready the moment they return.
    stepState = kOpenDoorState;
}

// --- The oven door and the tin ---

void Toast_Level2::openDoor() {
    heldTool = kOpensDoor;
    playEffect("ovenDoorClose.mp3");
    ovenZone->setTag(kDoorOpenedOnce);
    pointerHand->setVisible(false);
    TouchStatus(false);
    stepState = kCarryInState;
    ovenDoor->setPicture("toast_oven3.png");
    // From here on the zone is the target for the tin, which carryTrayIn tests against the probe.
    ovenZone->setPosition(atXS(320, 720));
    run(sequence(
        delay(0.3f), [this] { ArrowMove(pointerHand, atXS(384, 300), kHintPointsDown, kHintBobs); },
        [this] { TouchStatus(true); }));
}

void Toast_Level2::pickUpTray() {
    heldTool = kCarriesTrayIn;
    homePosition = bakingTray->position();
    playEffect("tool_pick_up.mp3");
    pointerHand->setVisible(false);
    ArrowMove(pointerHand, atXS(315, 715), kHintPointsUp, kHintBobs);
    // This picture stays on through the bake; putTrayOnTable changes it back.
    bakingTray->setPicture("toast_tray5.png");
}

void Toast_Level2::carryTrayIn() {
    bakingTray->setPosition(touchPoint);
    dragProbe->setPosition(touchPoint);
    if (dragProbe->boundingBox().intersects(ovenZone->boundingBox()) && bakingTray->tag() == kTrayOnTable) putTrayIn();
}

void Toast_Level2::putTrayIn() {
    heldTool = kDropCounted;
    bakingTray->setTag(kTrayInOven);
    TouchStatus(false);
    pointerHand->setVisible(false);
    onFeedBackSound();
    // Moved now for the closing tap. The drop has already been counted and touches are off, so
    // nothing tests the zone in between.
    ovenZone->setPosition(atXS(335, 520));
    // Squeezed to the oven's depth, the tin slides onto the rack and ends up behind the door's glass.
    bakingTray->run(sequence(
        together(scaleTo(1.0f, 0.55f * layoutScale, 0.5f * layoutScale), moveTo(1.0f, atXS(330, 735))),
        [this] { DelayTask(kTrayBehindDoorTask); },
        [this] { DelayParticle(kSuccessEffect, trayOverlay, trayOverlay->contentSize().centre()); },
        [this] { ArrowMove(pointerHand, atXS(335, 620), kHintPointsDown, kHintBobs); }, [this] { TouchStatus(true); }));
    stepState = kCloseDoorState;
}

void Toast_Level2::closeDoor() {
    heldTool = kClosesDoor;
    playEffect("ovenDoorClose.mp3");
    pointerHand->setVisible(false);
    onFeedBackSound();
    TouchStatus(false);
    // The zone keeps its kDoorOpenedOnce tag, so this change of state is what stops a second tap
    // from closing the door again.
    stepState = kKnobState;
    ovenDoor->setPicture("toast_oven2.png");
    run(sequence(
        delay(0.3f), [this] { ArrowMove(pointerHand, atXS(540, 900), kHintPointsDown, kHintBobs); },
        [this] { TouchStatus(true); }));
}

// --- The bake: 11.7 s from the knob to the open door, with no touches meanwhile ---

void Toast_Level2::turnKnob() {
    // Three timelines start together. The frame takes 1 s to slide in, fills for 10 s and leaves
    // by 11.5 s; dough and loaf cross-fade over the first 10 s; the scene's own sequence starts
    // the steam at 1 s, stops the sounds at 11 s, plays the ready sound at 11.2 s and calls
    // endBake at 11.7 s.
    heldTool = kTurnsKnob;
    progressFrame->run(sequence(
        moveTo(1.0f, atXS(70, 400)), [this] { DelayTask(kTimerTask); }, delay(10), moveTo(0.5f, atXS(-100, 400))));
    TouchStatus(false);
    pointerHand->setVisible(false);
    ovenKnob->setPicture("toast_oven4.png");
    ovenIndicator->setPicture("toast_oven6.png");
    trayDough->run(fadeTo(10, 0));
    trayLoaf->run(fadeTo(10, 255));
    run(sequence(
        delay(1.0f),
        [this] {
            // The steam rises from 50 units above the middle of the tin's front, in that picture's
            // own units.
            const Size s = trayOverlay->contentSize();
            DelayParticle(kSteamEffect, trayOverlay, {s.width / 2, s.height / 2 + 50});
        },
        delay(10), [this] { DelaySound(kStopAllSounds); }, delay(0.2f), [this] { DelaySound(kReadySound); },
        delay(0.5f), [this] { DelayTask(kBakeEndTask); }));
    stepState = kTakeOutState;
}

// Puts the knob and lamp back to their first pictures and shows the open door without a tap.
// Touches, off since turnKnob, come back here.
void Toast_Level2::endBake() {
    ovenKnob->setPicture("toast_oven5.png");
    ovenIndicator->setPicture("toast_oven7.png");
    ovenDoor->setPicture("toast_oven3.png");
    run(sequence([this] { ArrowMove(pointerHand, atXS(315, 800), kHintPointsDown, kHintBobs); },
                 [this] { TouchStatus(true); }));
}

// --- Taking the loaf out ---

void Toast_Level2::pickUpTrayInOven() {
    heldTool = kCarriesTrayOut;
    // Now the place on the rack, so a loaf let go too early returns into the oven and not to the
    // table.
    homePosition = bakingTray->position();
    playEffect("tool_pick_up.mp3");
    pointerHand->setVisible(false);
    ArrowMove(pointerHand, atXS(384, 215), kHintPointsUp, kHintBobs);
    // The zone becomes the drop target on the table. It has to be moved before the first
    // carryTrayOut, which would otherwise test the old place at the door.
    ovenZone->setPosition(atXS(384, 215));
    ovenBody->setLocalZ(kOvenBodyZ);
    ovenDoor->setLocalZ(kDoorUnderTrayZ);
    bakingTray->setLocalZ(kTrayCarriedOutZ);
}

void Toast_Level2::carryTrayOut() {
    bakingTray->setPosition(touchPoint);
    dragProbe->setPosition(touchPoint);
    if (dragProbe->boundingBox().intersects(ovenZone->boundingBox()) && bakingTray->tag() == kTrayInOven)
        putTrayOnTable();
}

void Toast_Level2::putTrayOnTable() {
    heldTool = kDropCounted;
    // No branch of touchBegan accepts this tag, so the tin can't be picked up again.
    bakingTray->setTag(kTrayTakenOut);
    TouchStatus(false);
    pointerHand->setVisible(false);
    onFeedBackSound();
    ovenDoor->setPicture("toast_oven2.png");
    bakingTray->setPicture("toast_tray1.png");
    // Scale and place repeat those of addTray, undoing the squeeze of putTrayIn. Touches are not
    // switched on afterwards: the sequence ends in completionReveal.
    bakingTray->run(sequence(together(scaleTo(1.0f, 0.8f * layoutScale), moveTo(1.0f, atXS(384, 175))),
                             [this] { DelayTask(kRevealTask); }));
    stepState = kDoneState;
}

// A bowl or tin let go before it counted goes back where it was picked up, and the hint shows the way again.
void Toast_Level2::dropFailed() {
    Sprite* item = heldTool == kHoldsBowl ? doughBowl : bakingTray;
    // The starting values are the bowl's hint; the branches below replace them for the tin on its
    // way in or out.
    Vec2 hint = atXS(710, 300);
    int rotation = kHintPointsUp;
    if (heldTool == kCarriesTrayIn) {
        hint = atXS(384, 300);
        rotation = kHintPointsDown;
    } else if (heldTool == kCarriesTrayOut) {
        hint = atXS(315, 800);
        rotation = kHintPointsDown;
    }
    stopAllSounds();
    playEffect("tool_back_to_place.mp3");
    pointerHand->setVisible(false);
    item->setPicture(heldTool == kHoldsBowl ? "toast_bowl1.png" : "toast_tray1.png");
    TouchStatus(false);
    // The hint and its rotation are captured by value, because the callback runs 0.25 s later,
    // when these locals no longer exist.
    item->run(sequence(
        moveTo(0.25f, homePosition), [this, hint, rotation] { ArrowMove(pointerHand, hint, rotation, kHintBobs); },
        [this] { TouchStatus(true); }));
}

// --- Helpers ---

Rect Toast_Level2::boxOnScreen(const Node* node) {
    // A node's bounding box is in its parent's units, so it is the parent's transform that takes
    // it to the screen. The knob, for example, goes through the oven body; a node without a parent
    // keeps its box unchanged.
    const Node* parent = node->parent();
    return parent ? transformRect(parent->nodeToWorld(), node->boundingBox()) : node->boundingBox();
}

// --- What the player may look at ---

int Toast_Level2::trayPlace() const { return bakingTray->tag(); }

int Toast_Level2::doorMark() const { return ovenZone->tag(); }

bool Toast_Level2::acceptsTouches() const { return touchListener->isEnabled(); }

bool Toast_Level2::hintShown() const { return pointerHand->isVisible(); }

Vec2 Toast_Level2::hintPosition() const { return pointerHand->position(); }

float Toast_Level2::hintRotation() const { return pointerHand->rotation(); }

// The point is in the hand picture's own units, so the result follows the hand's position and its
// 0 or 180 degree turn.
Vec2 Toast_Level2::hintFingertip() const { return pointerHand->nodeToWorld().apply({25, 125}); }

Rect Toast_Level2::worldBox(Prop prop) const {
    switch (prop) {
        case Prop::Bowl: return boxOnScreen(doughBowl);
        case Prop::Tray: return boxOnScreen(bakingTray);
        case Prop::OvenZone: return boxOnScreen(ovenZone);
        case Prop::DropZone: return boxOnScreen(dropZone);
        case Prop::Probe: return boxOnScreen(dragProbe);
        case Prop::Knob: return boxOnScreen(ovenKnob);
        case Prop::Oven: return boxOnScreen(ovenBody);
    }
    // Reached only by a value without a case above, which gets a default Rect.
    return {};
}

}  // namespace gleamplate
