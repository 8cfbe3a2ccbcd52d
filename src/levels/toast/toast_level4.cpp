/*
 * Builds a table with a plate, a toaster and a timer bar, then lets the player drag two slices
 * into the toaster and slide its lever. Each touch is stored in three coordinate spaces, and the
 * handlers choose what to do from stepState, which says what may be taken, and heldTool, which
 * says what the finger holds. Dropping the second slice unlocks the lever, and the lever meeting
 * its stop starts the toasting. From there timed sequences carry the step on by calling DelayTask
 * with a number. Touches are switched off while a drop, a return or the toasting is being
 * animated.
 */
#include "levels/toast/toast_level4.h"

#include "app/screen_manager.h"
#include "app/sound.h"
#include "engine/actions/action.h"
#include "engine/core/scene.h"
#include "engine/particles/particle_system.h"
#include "engine/platform/log.h"
#include "engine/render/sprite.h"
#include "engine/widgets/menu.h"
#include "engine/widgets/progress_bar.h"

namespace gleamplate {

using namespace engine;

namespace {

// Numbers of the step's sound table.
constexpr int kWhooshSound = 2;

// Numbered tasks that the action sequences call.
constexpr int kBackSlotTask = 1;
// Each number must have a case in DelayTask, because a number without one is ignored and the
// sequence that sent it then has no effect.
constexpr int kFrontSlotTask = 2;
constexpr int kToastingDoneTask = 3;
constexpr int kTimerTask = 4;
constexpr int kRevealTask = 15;

// Child orders. Before the first slice goes in everything on the table lies at 0; from then on the toaster's
// three layers and the slices between them are ordered so that each slice sinks into its slot.
constexpr int kHitSpriteZ = 11;
// This order and the next one rank the two slices among the plate's own children, whereas the
// toaster and slot orders below rank children of the layer.
constexpr int kOtherSliceZ = 9;
constexpr int kHeldSliceZ = 10;
constexpr int kToasterBackZ = 1;
constexpr int kBackSlotZ = 2;
constexpr int kToasterMiddleZ = 3;
// While the second slice is still to come, the front slot's slice ranks above the toaster's front
// (5 over 4), so it is drawn over the toaster as it starts its jump. sinkIntoSlot(1) then swaps
// the two, to 4 under 5.
constexpr int kFrontBeforeSecondZ = 4;
constexpr int kFrontSlotBeforeSecondZ = 5;
constexpr int kFrontSlotZ = 4;
constexpr int kToasterFrontZ = 5;
constexpr int kPlateOverToasterZ = 6;

constexpr int kHintPointsUp = 0;
constexpr int kHintPointsDown = 180;
constexpr int kHintBobs = 2;

}  // namespace

Toast_Level4::Toast_Level4() : LevelScene(describe()) {}

std::shared_ptr<Scene> Toast_Level4::createScene() { return createSceneOf<Toast_Level4>(); }

StepDescription Toast_Level4::describe() {
    StepDescription d{.bar = kStillMenuBar};
    d.ads = {AdCall::ShowAd, AdCall::LoadChartBoost};
    d.adManage = false;
    d.gate = false;
    d.firstEntry = FirstEntry::ByAddSprites;
    d.following = &ScreenManager::onHotChocolate_2;
    d.sounds = {{1, "knife_cut.mp3"}, {kWhooshSound, "whoo_came.mp3"}, {3, "add_batter.mp3"}, {4, "oven_ready.mp3"}};
    // The completion reveal's firework (type 2) and falling ribbons (type 4).
    d.effects = {shared_effects::firework(false), shared_effects::ribbons()};
    return d;
}

// --- What stands on the table ---

void Toast_Level4::addSprites() {
    // The sprites must exist before bringPlate, which at once runs an action on the plate.
    addHitSprites();
    addToaster();
    addPlate();
    addTimer();
    bringPlate();
}

void Toast_Level4::addHitSprites() {
    auto zone = Sprite::create("detectDiff.png", atXS(380, 430));
    // Only the bounding box of this sprite matters, so it is hidden by opacity and stretched in
    // height to catch a slice held well above or below the slots.
    zone->setScale(layoutScaleX, 2.5f * layoutScaleY);
    zone->setTag(0);
    zone->setOpacity(0);
    dropZone = zone.get();
    addChild(zone, kHitSpriteZ);

    // Its starting place has no effect on the drop test, since dragSlice moves it to the finger
    // before comparing boxes.
    auto probe = Sprite::create("detectSpr_img.png", atXY(695, 825));
    probe->setScale(layoutScaleX, layoutScaleY);
    probe->setOpacity(0);
    dragProbe = probe.get();
    addChild(probe, kHitSpriteZ);
}

void Toast_Level4::addToaster() {
    auto layer = [this](const char* name) {
        auto s = Sprite::create(name, atXS(380, 350), layoutScale);
        Sprite* kept = s.get();
        addChild(s);
        return kept;
    };
    // The toaster is cut into three pictures at the same place, so that a slice can be ordered
    // between back and middle or between middle and front.
    toasterBack = layer("screen4_toast_oven1.png");
    toasterMiddle = layer("screen4_toast_oven2.png");
    toasterFront = layer("screen4_toast_oven3.png");

    auto slice = [this](const char* name, Vec2 at) {
        auto s = Sprite::create(name, at, 0.9f * layoutScale);
        Sprite* kept = s.get();
        addChild(s);
        return kept;
    };
    toasterSlices[0] = slice("toast_oven_bread1.png", atXS(378, 355));
    toastedSlices[0] = slice("toast_oven_bread2.png", atXS(378, 385));
    toasterSlices[1] = slice("toast_oven_bread1.png", atXS(378, 350));
    toastedSlices[1] = slice("toast_oven_bread2.png", atXS(378, 320));
    // The pale slices are hidden by visibility because dropSlice shows them at once, the golden
    // ones by opacity because startToasting fades them in.
    for (std::size_t i = 0; i < kSlices; ++i) {
        toasterSlices[i]->setVisible(false);
        toastedSlices[i]->setOpacity(0);
    }

    // The slider and its stop lie on the toaster's front, so their boxes and the travel follow its scale.
    auto lever = Sprite::create("screen4_toast_oven4.png", {kLeverRestX, kLeverY}, 0.85f);
    // As a child of the front picture the lever has its position and box in that picture's space,
    // which is what frontPoint is measured in.
    toasterLever = lever.get();
    toasterFront->addChild(lever);
    auto stop = Sprite::create("screen4_toast_oven4.png", {250, 90}, 0.55f);
    stop->setOpacity(0);
    leverStop = stop.get();
    toasterFront->addChild(stop);
}

void Toast_Level4::addPlate() {
    auto plate = Sprite::create("toast_plate.png", atXS(1500, 740), layoutScale);
    breadPlate = plate.get();
    addChild(plate);
    // These places are in the plate's own space, so the slices travel with the plate when it
    // slides in and out.
    const Vec2 places[kSlices] = {{119, 93}, {174, 99}};
    const char* names[kSlices] = {"toast_plate1_1.png", "toast_plate2_1.png"};
    for (std::size_t i = 0; i < kSlices; ++i) {
        auto s = Sprite::create(names[i], places[i]);
        // The tag doubles as the slice's index while it lies on the plate; pickUpSlice reads it
        // back into heldSlice.
        s->setTag(static_cast<int>(i));
        plateSlices[i] = s.get();
        breadPlate->addChild(s);
    }
}

void Toast_Level4::addTimer() {
    // Parked above the screen by the screen's height, so that it stays out of sight on tall screens too.
    auto frame = Sprite::create("progress_bar_back.png", atXY(384, 1500));
    frame->setScale(layoutScaleX, layoutScaleY);
    progressFrame = frame.get();
    addChild(frame);

    auto fill = ProgressBar::create("progress_line_fill.png");
    fill->setPosition({217, 18});
    // The bar changes in width only, and the midpoint's x of 0 keeps its left end fixed while it
    // grows.
    fill->setChangeRate({1, 0});
    fill->setMidpoint({0, 1});
    fill->setPercentage(0);
    progressFill = fill.get();
    progressFrame->addChild(fill);
}

void Toast_Level4::bringPlate() {
    // Touches stay off until the plate has arrived, because a slice taken during the slide would
    // be dragged on a moving plate.
    TouchStatus(false);
    breadPlate->run(sequence(
        moveTo(1.0f, atXS(580, 740)), [this] { DelaySound(kWhooshSound); },
        [this] {
            ArrowMove(pointerHand, atXS(580, 900) - Vec2{40 * layoutScale, 0}, kHintPointsDown, kHintBobs);
        },
        [this] { TouchStatus(true); }));
}

// --- Touches ---

void Toast_Level4::readTouch(const Touch& touch) {
    // A bounding box is expressed in its parent's space, so each test needs the matching point:
    // touchPoint for children of the layer, platePoint for slices on the plate and frontPoint for
    // the lever.
    touchPoint = convertToNodeSpace(touch.location);
    platePoint = breadPlate->convertToNodeSpace(touch.location);
    frontPoint = toasterFront->convertToNodeSpace(touch.location);
}

void Toast_Level4::touchBegan(const Touch& touch) {
    readTouch(touch);
    for (int i = 0; i < kSlices; ++i) {
        const Sprite* slice = plateSlices[static_cast<std::size_t>(i)];
        // The tag test is needed because a slice already used is merely hidden: it remains a child
        // of the plate and its box still contains points. Where the two boxes overlap, the loop
        // stops at the first match, so slice 0 wins.
        if (slice->boundingBox().contains(platePoint) && slice->tag() != kInToaster && stepState == kSlicesToPutIn) {
            pickUpSlice(i);
            break;
        }
    }
    // The slice test and this one ask for different values of stepState, so one touch cannot take
    // both a slice and the lever.
    if (toasterLever->boundingBox().contains(frontPoint) && stepState == kLeverToSlide) gripLever();
}

void Toast_Level4::touchMoved(const Touch& touch) {
    readTouch(touch);
    debugLog("Move: X= %f  and  Y=%f", static_cast<double>(touchPoint.x), static_cast<double>(touchPoint.y));
    debugLog("nodeDish: X= %f  and  Y=%f", static_cast<double>(platePoint.x), static_cast<double>(platePoint.y));
    debugLog("node_Oven: X= %f  and  Y=%f", static_cast<double>(frontPoint.x), static_cast<double>(frontPoint.y));
    if (heldTool == kHoldsSlice)
        dragSlice();
    else if (heldTool == kHoldsLever)
        slideLever();
}

void Toast_Level4::touchEnded(const Touch& touch) {
    touchPoint = convertToNodeSpace(touch.location);
    debugLog("Touch ended: X= %f  and  Y=%f", static_cast<double>(touchPoint.x), static_cast<double>(touchPoint.y));
    // A lever let go short of its stop simply stays where it was left.
    if (heldTool == kHoldsSlice) dropFailed();
    // After a successful drop heldTool is already kHoldsNothing, so lifting the finger does not
    // also run dropFailed.
    heldTool = kHoldsNothing;
}

// --- Putting the slices in ---

void Toast_Level4::pickUpSlice(int index) {
    Sprite* slice = plateSlices[static_cast<std::size_t>(index)];
    heldTool = kHoldsSlice;
    // The tag is still the index here, as touchBegan refuses slices tagged kInToaster.
    heldSlice = slice->tag();
    playEffect("tool_pick_up.mp3");
    pointerHand->setVisible(false);
    const Vec2 toaster = toasterFront->position();
    ArrowMove(pointerHand, {toaster.x - 40 * layoutScale, toaster.y + 190 * layoutScale}, kHintPointsDown, kHintBobs);
    for (Sprite* s : plateSlices) s->setLocalZ(kOtherSliceZ);
    slice->setLocalZ(kHeldSliceZ);
    // Stored before the first move changes the position; dropFailed sends the slice back to this
    // point.
    homePosition = slice->position();
}

// The slice follows the finger on the plate; it counts the moment the probe under the finger meets the toaster.
void Toast_Level4::dragSlice() {
    // The slice is a child of the plate and takes platePoint, while the probe is a child of the
    // layer and takes touchPoint. Both therefore lie under the finger.
    plateSlices[static_cast<std::size_t>(heldSlice)]->setPosition(platePoint);
    dragProbe->setPosition(touchPoint);
    if (dragProbe->boundingBox().intersects(dropZone->boundingBox()) && slicesInToaster < kSlices) dropSlice();
}

void Toast_Level4::dropSlice() {
    // Counted before the slot is chosen, so the first drop sees 1 and the second sees 2.
    ++slicesInToaster;
    TouchStatus(false);
    heldTool = kHoldsNothing;
    onFeedBackSound();
    Sprite* fromPlate = plateSlices[static_cast<std::size_t>(heldSlice)];
    // heldSlice keeps the index even though the tag changes, which is why the plate's picture is
    // looked up before this line and by index.
    fromPlate->setTag(kInToaster);
    pointerHand->setVisible(false);
    fromPlate->setVisible(false);

    // The first slice dropped always fills the back slot, the second the front one, whichever slice it was.
    const bool first = slicesInToaster == 1;
    Sprite* slice = toasterSlices[first ? 0 : 1];
    // The plate's picture has just been hidden; the toaster's own slice takes over from the same
    // point under the finger, so the swap looks like one slice flying on.
    slice->setPosition(touchPoint);
    slice->setVisible(true);
    if (first) {
        slice->run(sequence(
            jumpTo(1.0f, atXS(378, 385), 200 * layoutScale, 1), [this] { pointAtPlate(); },
            [this] { TouchStatus(true); }));
        // The reordering comes at 0.6 s of a jump that lasts 1 s, so the slice passes behind the
        // toaster on its way down, and touches return only after that.
        run(sequence(delay(0.6f), [this] { DelayTask(kBackSlotTask); }));
        return;
    }
    slice->run(sequence(
        jumpTo(1.0f, atXS(378, 350), 200 * layoutScale, 1),
        [this] { ArrowMove(pointerHand, atXS(390, 215), kHintPointsUp, kHintBobs); }, [this] { TouchStatus(true); }));
    run(sequence(delay(0.6f), [this] { DelayTask(kFrontSlotTask); }));
    breadPlate->run(moveTo(1.0f, atXS(1500, 740)));
    // The lever is unlocked at once, but it cannot be gripped before the jump ends and touches are
    // back on.
    stepState = kLeverToSlide;
}

void Toast_Level4::dropFailed() {
    // The sounds are stopped first; in the other order the new effect would be cut off as well.
    stopAllSounds();
    playEffect("tool_back_to_place.mp3");
    pointerHand->setVisible(false);
    // With touches off for the 0.25 s return, the slice cannot be picked up halfway, which would
    // store a wrong homePosition.
    TouchStatus(false);
    // The slice keeps its raised order and its tag, so it can be taken again at once.
    plateSlices[static_cast<std::size_t>(heldSlice)]->run(sequence(
        moveTo(0.25f, homePosition), [this] { pointAtPlate(); }, [this] { TouchStatus(true); }));
}

void Toast_Level4::pointAtPlate() {
    const Vec2 plate = breadPlate->position();
    ArrowMove(pointerHand, {plate.x - 40 * layoutScale, plate.y + 160 * layoutScale}, kHintPointsDown, kHintBobs);
}

// A slice that jumped in goes behind the toaster's near parts, 0.6 s after the drop, while it comes down.
void Toast_Level4::sinkIntoSlot(int slot) {
    // After the first drop the order from back to front is back 1, slice 2, middle 3, front 4,
    // waiting second slice 5, plate 6. After the second it is back 1, slice 2, middle 3, slice 4,
    // front 5.
    toasterBack->setLocalZ(kToasterBackZ);
    toasterSlices[0]->setLocalZ(kBackSlotZ);
    toastedSlices[0]->setLocalZ(kBackSlotZ);
    toasterMiddle->setLocalZ(kToasterMiddleZ);
    if (slot == 0) {
        toasterFront->setLocalZ(kFrontBeforeSecondZ);
        toasterSlices[1]->setLocalZ(kFrontSlotBeforeSecondZ);
        // The plate stays over the toaster while the second slice is still to be carried.
        breadPlate->setLocalZ(kPlateOverToasterZ);
    } else {
        toasterFront->setLocalZ(kToasterFrontZ);
        toasterSlices[1]->setLocalZ(kFrontSlotZ);
        toastedSlices[1]->setLocalZ(kFrontSlotZ);
    }
}

// --- The slider and the toasting ---

void Toast_Level4::gripLever() {
    // No home position is stored, because a lever that is let go early is not sent back.
    heldTool = kHoldsLever;
    playEffect("tool_pick_up.mp3");
    pointerHand->setVisible(false);
}

// The slider moves sideways with the finger, within its travel only; the toasting starts when it meets its stop.
void Toast_Level4::slideLever() {
    // A finger outside 127 to 260 leaves the lever at its last accepted place instead of moving it
    // to the limit, so a jump from 200 to 280 keeps it at 200. The height never changes.
    if (frontPoint.x >= kLeverMinX && frontPoint.x <= kLeverMaxX)
        toasterLever->setPosition({frontPoint.x, toasterLever->position().y});
    // The boxes touch before the centres meet, so the lever need not reach the stop's own x of
    // 250.
    if (toasterLever->boundingBox().intersects(leverStop->boundingBox())) startToasting();
}

void Toast_Level4::startToasting() {
    // finishToasting does not turn touches on again, so the table stays untouchable from here
    // through the toasting.
    TouchStatus(false);
    heldTool = kHoldsNothing;
    onFeedBackSound();
    stepState = kToasting;
    playEffect("oven1.mp3");
    for (Sprite* slice : toasterSlices) {
        auto steam = ParticleSystem::create("kouqi.plist");
        steam->setPosition({165, 265});
        // The steam removes itself after 7.3 s, the same delay after which finishToasting is
        // called.
        steam->run(sequence(delay(7.3f), removeSelf()));
        slice->addChild(steam);
        slice->run(fadeTo(6.0f, 0));
    }
    // The golden slices are fully opaque at 4.5 s while the pale ones fade until 6 s, so the slots
    // never look empty during the change.
    for (Sprite* slice : toastedSlices) slice->run(fadeTo(4.5f, 255));
    run(sequence(delay(7.3f), [this] { DelayTask(kToastingDoneTask); }));
    // The bar comes down in 1 s, fills from 1 s to 8 s, waits until 8.5 s and is gone at 9 s. The
    // reveal follows at 9.3 s, which is 7.3 s of toasting plus the 2 s in finishToasting, so a
    // change to one of these times affects the others.
    progressFrame->run(sequence(
        moveTo(1.0f, atXY(384, 920)), [this] { DelayTask(kTimerTask); }, delay(7.5f), moveTo(0.5f, atXY(384, 1500))));
}

void Toast_Level4::runTimer() { progressFill->run(progressTo(7.0f, 100)); }

// The toaster dings, the slider springs back and the golden slices pop up.
void Toast_Level4::finishToasting() {
    playEffect("oven_ready.mp3");
    toasterLever->setPosition({kLeverRestX, kLeverY});
    // The pop ends 1.5 s after the toasting is done, half a second before the reveal task.
    toastedSlices[0]->run(sequence(delay(0.5f), jumpTo(1.0f, atXS(378, 380), 50 * layoutScale, 1)));
    toastedSlices[1]->run(sequence(delay(0.5f), jumpTo(1.0f, atXS(378, 335), 50 * layoutScale, 1)));
    run(sequence(delay(2.0f), [this] { DelayTask(kRevealTask); }));
}

void Toast_Level4::DelayTask(int number) {
    switch (number) {
        case kBackSlotTask: sinkIntoSlot(0); break;
        case kFrontSlotTask: sinkIntoSlot(1); break;
        case kToastingDoneTask: finishToasting(); break;
        case kTimerTask: runTimer(); break;
        case kRevealTask: completionReveal(); break;
        default: break;
    }
}

// --- What the player may look at ---

int Toast_Level4::plateSliceTag(int i) const { return plateSlices.at(static_cast<std::size_t>(i))->tag(); }

bool Toast_Level4::acceptsTouches() const { return touchListener->isEnabled(); }

bool Toast_Level4::menuAnswers() const { return menuBar->isEnabled(); }

bool Toast_Level4::hintShown() const { return pointerHand->isVisible(); }

// The fingertip is a fixed point in the hand's picture; mapping it through the node's transform
// makes it follow the hand's rotation and bobbing.
Vec2 Toast_Level4::hintFingertip() const { return pointerHand->nodeToWorld().apply({25, 125}); }

// worldBox, placeOf, shows and opacityOf all use this result without a null check, so a new Prop
// value needs a case here.
const Node* Toast_Level4::nodeOf(Prop prop) const {
    switch (prop) {
        case Prop::Plate: return breadPlate;
        case Prop::PlateSlice0: return plateSlices[0];
        case Prop::PlateSlice1: return plateSlices[1];
        case Prop::DropZone: return dropZone;
        case Prop::Probe: return dragProbe;
        case Prop::ToasterFront: return toasterFront;
        case Prop::Lever: return toasterLever;
        case Prop::LeverStop: return leverStop;
        case Prop::Timer: return progressFrame;
        case Prop::PlainSlice0: return toasterSlices[0];
        case Prop::PlainSlice1: return toasterSlices[1];
        case Prop::ToastedSlice0: return toastedSlices[0];
        case Prop::ToastedSlice1: return toastedSlices[1];
    }
    return nullptr;
}

Rect Toast_Level4::boxOnScreen(const Node* node) {
    const Node* parent = node->parent();
    // The box is in the parent's space and therefore goes through the parent's transform, not the
    // node's own, which would apply the node's position and scale twice.
    return parent ? transformRect(parent->nodeToWorld(), node->boundingBox()) : node->boundingBox();
}

Rect Toast_Level4::worldBox(Prop prop) const { return boxOnScreen(nodeOf(prop)); }

Vec2 Toast_Level4::placeOf(Prop prop) const { return nodeOf(prop)->position(); }

bool Toast_Level4::shows(Prop prop) const {
    const Node* n = nodeOf(prop);
    // Both conditions are needed because the props are hidden in two ways, by visibility and by
    // opacity. Only the prop's own values are read, not those of its parent.
    return n->isVisible() && n->opacity() > 0;
}

int Toast_Level4::opacityOf(Prop prop) const { return nodeOf(prop)->opacity(); }

Vec2 Toast_Level4::onFront(Vec2 world) const { return toasterFront->convertToNodeSpace(world); }

Vec2 Toast_Level4::fromFront(Vec2 local) const { return toasterFront->convertToWorldSpace(local); }

float Toast_Level4::timerPercent() const { return progressFill->percentage(); }

int Toast_Level4::steamSources() const {
    int n = 0;
    // The count is 2 while the toasting steams, one for each pale slice, and falls to 0 once the
    // steam has removed itself.
    for (const Sprite* slice : toasterSlices)
        for (const auto& child : slice->children()) n += dynamic_cast<const ParticleSystem*>(child.get()) != nullptr;
    return n;
}

}  // namespace gleamplate
