/*
 * Lets the player spoon cream from a row of bowls onto a toast, one blob for each bowl, and then
 * smooth the blobs with a spreader. creamCount tells both which bowl is in place and which phase
 * the step is in, while the tags of the spoon and the spreader hold their load and stage. Touch
 * handlers move the held tool together with an invisible probe, whose overlap with the dip and
 * drop zones triggers scoop, placeBlob or a stroke. Timed sequences then call DelayTask to bring
 * the next bowl, the spreader or the completion reveal.
 */
#include "levels/toast/toast_level8.h"

#include <cstdio>

#include "app/screen_manager.h"
#include "app/sound.h"
#include "engine/actions/action.h"
#include "engine/core/scene.h"
#include "engine/platform/log.h"
#include "engine/render/sprite.h"
#include "engine/widgets/menu.h"

namespace gleamplate {

using namespace engine;

namespace {

// Numbers of the step's sound table.
constexpr int kWhooshSound = 2;
constexpr int kDollopSound = 3;

// Effect types: a burst on a blob or on the spread, and the sparkle on the sixth blob.
constexpr int kSuccessEffect = 1;
constexpr int kSparkleEffect = 5;

// Numbered tasks that the action sequences call.
constexpr int kNextBowlTask = 1;
// placeBlob picks between this task and the one above, depending on whether the blob was the last.
constexpr int kSpreaderTask = 2;
constexpr int kRevealTask = 15;

// Child orders.
constexpr int kHitSpriteZ = 11;
constexpr int kSpreaderZ = 11;
constexpr int kBowlFrontZ = 1;

constexpr int kHintPointsDown = 180;
constexpr int kHintBobs = 2;
// Passed to ArrowMove in the place of the bob count, this selects the sliding hint that
// showDragToToast uses.
constexpr int kHintDemonstratesDrag = 3;

constexpr int kOpaque = 255;

}  // namespace

Toast_Level8::Toast_Level8() : LevelScene(describe()) {}

std::shared_ptr<Scene> Toast_Level8::createScene() { return createSceneOf<Toast_Level8>(); }

StepDescription Toast_Level8::describe() {
    StepDescription d{.bar = kStillMenuBar};
    d.ads = {AdCall::HideAd, AdCall::LoadAdmob};
    d.adManage = true;
    d.gate = false;
    d.firstEntry = FirstEntry::ByAddSprites;
    d.following = &ScreenManager::onToast_Level9;
    d.sounds = {
        {1, "knife_cut.mp3"}, {kWhooshSound, "whoo_came.mp3"}, {kDollopSound, "add_batter.mp3"}, {4, "oven_ready.mp3"}};
    d.effects = {shared_effects::success("successParticles.plist", false),
                 shared_effects::firework(false),
                 shared_effects::ribbons(),
                 {.type = kSparkleEffect, .plist = "successSparkle_small.plist", .aboveEverything = true}};
    return d;
}

// --- What stands on the table ---

void Toast_Level8::addSprites() {
    // The order matters: addBowls hangs the blobs on the bread that addToast creates, and
    // bringFirstBowl moves the spoon and a bowl that must already exist.
    addHitSprites();
    addToast();
    addBowls();
    addTools();
    bringFirstBowl();
}

void Toast_Level8::addHitSprites() {
    // The dip zone lies near the place where each bowl comes to rest and does not move with the
    // bowls, so one zone serves them all.
    auto dip = Sprite::create("detectDiff.png", atXS(380, 765));
    dip->setScale(layoutScaleX, layoutScaleY);
    dip->setOpacity(0);
    dipZone = dip.get();
    addChild(dip, kHitSpriteZ);

    auto probe = Sprite::create("detectSpr_img.png", atXY(695, 825));
    probe->setScale(layoutScaleX, layoutScaleY);
    probe->setOpacity(0);
    dragProbe = probe.get();
    addChild(probe, kHitSpriteZ);
}

void Toast_Level8::addToast() {
    auto plate = Sprite::create("toast_plate_big.png", atXS(374, 307), layoutScale);
    toastPlate = plate.get();
    addChild(plate);

    auto bread = Sprite::create("toast_bread.png", atXS(374, 346), layoutScale);
    toastBread = bread.get();
    addChild(bread);
    for (std::size_t n = 0; n < creamLayers.size(); ++n) {
        char name[48];
        // The files are numbered from 1 and the array from 0, so creamLayers[0] shows picture 1.
        std::snprintf(name, sizeof name, "toast_bread_cream%d.png", static_cast<int>(n + 1));
        auto layer = Sprite::create(name, toastBread->contentSize().centre());
        layer->setOpacity(0);
        creamLayers[n] = layer.get();
        toastBread->addChild(layer);
    }

    // The whole toast is the target, a little smaller than its picture.
    auto zone = Sprite::create("toast_bread.png", atXS(374, 346), 0.8f * layoutScale);
    // The zone is a child of the layer and not of the bread, so the toast's wobble does not change
    // the target's size.
    zone->setOpacity(0);
    dropZone = zone.get();
    addChild(zone, kHitSpriteZ);
}

// Bowl i holds flavour i + 1, whatever was chosen before; its blob waits on the toast, too small to see.
void Toast_Level8::addBowls() {
    for (std::size_t i = 0; i < smallBowls.size(); ++i) {
        // All bowls wait at the same place to the right, and each is moved in only when its turn
        // comes.
        auto bowl = Sprite::create("hc3_bowl1.png", atXS(1500, 740), layoutScale);
        smallBowls[i] = bowl.get();
        addChild(bowl);

        char name[48];
        std::snprintf(name, sizeof name, "hc3_candy%d_ani4.png", static_cast<int>(i + 1));
        auto cream = Sprite::create(name, {110, 103});
        smallBowlCreams[i] = cream.get();
        bowl->addChild(cream);

        auto front = Sprite::create("hc3_bowl2.png", bowl->contentSize().centre());
        smallBowlFronts[i] = front.get();
        // The front half goes over the cream, so the cream seems to lie inside the bowl.
        bowl->addChild(front, kBowlFrontZ);

        std::snprintf(name, sizeof name, "hc_spoon_cream%d.png", static_cast<int>(i + 1));
        auto blob = Sprite::create(name, {110, 103}, 0);
        creamBlobs[i] = blob.get();
        // As children of the bread the blobs are placed in its picture's space and wobble along
        // with it.
        toastBread->addChild(blob);
    }
}

void Toast_Level8::addTools() {
    auto s = Sprite::create("hc_spoon.png", atXS(1750, 740), layoutScale);
    // The anchor near the upper right corner puts the handle under the finger, since setPosition
    // places the anchor. The spoon's bowl then hangs to the lower left, where carrySpoon puts the
    // probe.
    s->setAnchor({0.9f, 0.9f});
    s->setTag(kSpoonEmpty);
    spoon = s.get();
    addChild(s);

    auto load = Sprite::create("hc_spoon_cream1.png", {50, 45}, 0.75f);
    // The load is hidden until scoop fades it in.
    load->setOpacity(0);
    spoonCream = load.get();
    spoon->addChild(load);

    auto knife = Sprite::create("toast_cream_spoon1.png", atXS(1500, 740), layoutScale);
    knife->setAnchor({0.9f, 0.1f});
    // The tag is the spreading stage, and spread moves it forward as each stage is completed.
    knife->setTag(kBlobsToFirst);
    spreader = knife.get();
    addChild(knife, kSpreaderZ);
}

void Toast_Level8::bringFirstBowl() {
    // Spoon and bowl both travel for 1 s, so they have arrived when the bowl's sequence turns
    // touches on.
    TouchStatus(false);
    spoon->run(moveTo(1, atXS(700, 855)));
    smallBowls[0]->run(sequence(
        moveTo(1, atXS(380, 740)), [this] { DelaySound(kWhooshSound); }, [this] { showSpoonHint(); },
        [this] { TouchStatus(true); }));
}

// --- Touches ---

void Toast_Level8::touchBegan(const Touch& touch) {
    touchPoint = touch.location;
    // A loaded spoon on its way back to the bowl is not the player's until it is there.
    if (spoon->boundingBox().contains(touchPoint) && creamCount < kBowls && !spoonReturning)
        grip(kHoldsSpoon, spoon);
    else if (spreader->boundingBox().contains(touchPoint) && creamCount == kSpreading)
        grip(kHoldsSpreader, spreader);
}

void Toast_Level8::touchMoved(const Touch& touch) {
    touchPoint = touch.location;
    // This point is used for the log only; the drag itself works with touchPoint.
    const Vec2 inBowl = smallBowls[0]->convertToNodeSpace(touchPoint);
    debugLog("Move: X= %f  and  Y=%f", static_cast<double>(touchPoint.x), static_cast<double>(touchPoint.y));
    debugLog("nodeBowl1: X= %f  and  Y=%f", static_cast<double>(inBowl.x), static_cast<double>(inBowl.y));
    if (heldTool == kHoldsSpoon)
        carrySpoon();
    else if (heldTool == kHoldsSpreader)
        spread();
}

void Toast_Level8::touchEnded(const Touch& touch) {
    // The probe is not moved here, so the tests below use the place where the last move left it.
    touchPoint = touch.location;
    const Vec2 inToast = toastBread->convertToNodeSpace(touchPoint);
    if (heldTool == kHoldsSpoon && spoon->tag() == kSpoonLoaded) {
        // Where the probe was left by the last move decides; the blob lands under the spoon's bowl.
        if (dragProbe->boundingBox().intersects(dropZone->boundingBox()) && creamCount < kBowls)
            placeBlob(inToast);
        else
            spoonBackToScoop();
    } else if (heldTool == kHoldsSpoon) {
        // Reached when the spoon has not been dipped; a loaded spoon is dealt with in the branch
        // above.
        spoonBackHome();
    } else if (heldTool == kHoldsSpreader) {
        spreaderBack();
    }
    heldTool = kHoldsNothing;
}

// --- The spoon ---

void Toast_Level8::grip(HeldTool tool, Sprite* sprite) {
    heldTool = tool;
    playEffect("tool_pick_up.mp3");
    // A hint still in motion is stopped as well as hidden, so that its remaining actions do not go
    // on with the hand.
    pointerHand->stopAllActions();
    pointerHand->setVisible(false);
    // spoonBackHome returns to this point, while spreaderBack uses a fixed place instead.
    homePosition = sprite->position();
}

void Toast_Level8::carrySpoon() {
    // scoop ends by showing the drag hint, possibly while the spoon is still held, so the next
    // move has to hide it again.
    if (pointerHand->isVisible()) {
        pointerHand->stopAllActions();
        pointerHand->setVisible(false);
    }
    spoon->setPosition(touchPoint);
    // The probe belongs under the spoon's bowl, not under the finger. With both layout scales at
    // 1, a touch at (700, 600) puts it at (510, 450).
    dragProbe->setPosition({touchPoint.x - 190 * layoutScaleX, touchPoint.y - 150 * layoutScale});
    // The tag test keeps one dip from being counted again on each further move inside the zone.
    if (dragProbe->boundingBox().intersects(dipZone->boundingBox()) && spoon->tag() == kSpoonEmpty &&
        creamCount < kBowls)
        scoop();
}

// The spoon settles in the bowl and rocks; the spoonful shows as the bowl's cream sinks a little.
void Toast_Level8::scoop() {
    const auto b = static_cast<std::size_t>(creamCount);
    TouchStatus(false);
    // The tag changes before the animation starts, so the spoon already counts as loaded while it
    // settles.
    spoon->setTag(kSpoonLoaded);
    onFeedBackSound();
    spoon->run(sequence(moveTo(0.5f, atXS(570, 930)), rotateTo(0.25f, -10), rotateTo(0.25f, 10),
                        [this] { showDragToToast(); }));
    spoonCream->run(sequence(delay(0.5f), fadeTo(0.5f, kOpaque)));
    // The three sequences each last 1 s, so touches return when the spoon has stopped rocking and
    // its load is fully visible.
    smallBowlCreams[b]->run(sequence(delay(0.5f), scaleTo(0.5f, 0.8f), [this] { TouchStatus(true); }));
}

// The blob grows where the spoon's bowl is, the spoon shakes it off and goes back, and the toast wobbles.
void Toast_Level8::placeBlob(Vec2 inToast) {
    const int b = creamCount;
    Sprite* blob = creamBlobs[static_cast<std::size_t>(b)];
    TouchStatus(false);
    // This tag is neither empty nor loaded, so until bringNextBowl resets it the spoon can neither
    // scoop nor place a second blob.
    spoon->setTag(kSpoonPlacing);
    DelaySound(kDollopSound);
    onFeedBackSound();

    // The offset leads from the finger to the spoon's bowl in the bread's own space: a release at
    // (400, 300) centres the blob at (220, 160). releaseFor adds the same numbers back, so the two
    // must change together.
    blob->setPosition({inToast.x - 180, inToast.y - 140});
    blob->setScale(0);
    blob->run(scaleTo(1, 1));
    // The shake and the way back take 2 s, which ends before the follow-up task at 2.5 s moves the
    // spoon again.
    spoon->run(sequence(rotateTo(0.5f, -8), rotateTo(0.5f, 8), moveTo(1, atXS(700, 855))));
    toastBread->run(wobble());

    // Only a blob that is not the last may lead to kNextBowlTask, because bringNextBowl reads the
    // bowl after the current one.
    const bool last = b == kBowls - 1;
    const int effect = last ? kSparkleEffect : kSuccessEffect;
    const int then = last ? kSpreaderTask : kNextBowlTask;
    // The load shrinks for 1 s while the blob grows, the effect bursts on the full-sized blob, and
    // the task follows 1.5 s later. The lambdas copy effect, blob and then, because these locals
    // are gone when they run.
    spoonCream->run(sequence(
        together(moveTo(1, {20, 30}), scaleTo(1, 0)),
        [this, effect, blob] {
            DelayParticle(effect, blob, {71, 46});
        },
        delay(1.5f), [this, then] { DelayTask(then); }));
}

// Let go away from the toast, the loaded spoon goes back to the bowl still loaded. Touches stay on, but the spoon
// cannot be taken again until it is there.
void Toast_Level8::spoonBackToScoop() {
    stopAllSounds();
    playEffect("tool_back_to_place.mp3");
    pointerHand->setVisible(false);
    // The flag is cleared when the 0.25 s move ends. Without it a new grip could start while this
    // sequence is still moving the spoon.
    spoonReturning = true;
    spoon->run(sequence(
        moveTo(0.25f, atXS(570, 930)), [this] { spoonReturning = false; }, [this] { showDragToToast(); },
        [this] { TouchStatus(true); }));
}

void Toast_Level8::spoonBackHome() {
    stopAllSounds();
    playEffect("tool_back_to_place.mp3");
    pointerHand->setVisible(false);
    // Touches are off during the return, so grip cannot store a point on the way as the new home
    // position.
    TouchStatus(false);
    spoon->run(sequence(
        moveTo(0.25f, homePosition), [this] { showSpoonHint(); }, [this] { TouchStatus(true); }));
}

// --- The spreader ---

void Toast_Level8::spreaderBack() {
    stopAllSounds();
    playEffect("tool_back_to_place.mp3");
    pointerHand->setVisible(false);
    // The spreader's tag and the opacities are left alone, so a stage continues where it stopped
    // when the spreader is taken up again.
    TouchStatus(false);
    spreader->run(sequence(
        moveTo(0.25f, atXS(730, 345)), [this] { showSpreaderHint(); }, [this] { TouchStatus(true); }));
}

// Every move with the blade over the toast is one stroke of the current stage.
void Toast_Level8::spread() {
    spreader->setPosition(touchPoint);
    dragProbe->setPosition({touchPoint.x - 115 * layoutScaleX, touchPoint.y + 180 * layoutScale});
    // Moves beside the toast only carry the spreader; they change neither the stage nor an
    // opacity.
    if (!dragProbe->boundingBox().intersects(dropZone->boundingBox())) return;

    const int stage = spreader->tag();
    // The picture is swapped once, at the first contact with the blobs; the flag keeps later
    // strokes from loading it again.
    if (stage == kBlobsToFirst && !spreaderCreamed) {
        spreaderCreamed = true;
        spreader->setPicture("toast_cream_spoon.png");
    }
    if (soundVar == 0) soapSound(1);

    // When stroke returns true, the stage is closed by setting the old pictures to 0 and the new
    // one to full opacity. This removes what the stepwise fading left over, and the next stage
    // starts from a fully opaque picture.
    switch (stage) {
        case kBlobsToFirst:
            if (stroke(creamBlobs, creamLayers[0])) {
                for (Sprite* blob : creamBlobs) blob->setOpacity(0);
                creamLayers[0]->setOpacity(kOpaque);
                spreader->setTag(kFirstToSecond);
            }
            break;
        case kFirstToSecond:
            if (stroke(std::array{creamLayers[0]}, creamLayers[1])) {
                creamLayers[0]->setOpacity(0);
                creamLayers[1]->setOpacity(kOpaque);
                spreader->setTag(kSecondToThird);
            }
            break;
        case kSecondToThird:
            if (stroke(std::array{creamLayers[1]}, creamLayers[2])) finishSpreading();
            break;
        default: break;
    }
}

// Works on all blobs in the first stage and on a single cream layer in the later ones. The stroke
// that finds the threshold passed returns true without changing an opacity and leaves the final
// values to the caller.
template <std::size_t N>
bool Toast_Level8::stroke(const std::array<Sprite*, N>& fading, Sprite* rising) {
    // The first of the fading pictures tells how far the stage has come.
    if (fading[0]->opacity() < kSwitchBelow) return true;
    // All the fading pictures lose the same amount, which is why looking at the first one is
    // enough.
    for (Sprite* s : fading) s->setOpacity(s->opacity() - kStrokeStep);
    rising->setOpacity(rising->opacity() + kStrokeStep);
    return false;
}

void Toast_Level8::finishSpreading() {
    creamLayers[1]->setOpacity(0);
    creamLayers[2]->setOpacity(kOpaque);
    spreader->setTag(kSpreadDone);
    // With the count off kSpreading, touchBegan no longer lets the spreader be gripped.
    creamCount = kFinished;
    onFeedBackSound();
    TouchStatus(false);
    toastBread->run(wobble());
    DelayParticle(kSuccessEffect, creamLayers[2], creamLayers[2]->contentSize().centre());
    // The spreader waits 1 s, leaves to the right at the height it was held, and the reveal task
    // follows after 2 s in all.
    spreader->run(sequence(delay(1), moveTo(1, {1500 * layoutScaleX, spreader->position().y}),
                           [this] { DelayTask(kRevealTask); }));
    // Otherwise a further move would pull the departing spreader back to the finger, and the
    // release would run spreaderBack.
    heldTool = kHoldsNothing;
}

Action Toast_Level8::wobble() const {
    const float s = layoutScale;
    // After half a second the toast is pressed flatter, then narrower, then returned to exactly
    // layoutScale, so repeated wobbles do not add up. The whole takes 1.25 s.
    return sequence(delay(0.5f), scaleTo(0.25f, s, 0.98f * s), scaleTo(0.25f, 0.98f * s, s), scaleTo(0.25f, s));
}

// --- Hints ---

// The hand bobs over the spoon's neck.
void Toast_Level8::showSpoonHint() {
    ArrowMove(pointerHand, atXS(600, 810) - Vec2{40 * layoutScale, 0}, kHintPointsDown, kHintBobs);
}

void Toast_Level8::showSpreaderHint() { ArrowMove(pointerHand, atXS(580, 500), kHintPointsDown, kHintBobs); }

// The hand slides from the loaded spoon down to the toast, again and again.
void Toast_Level8::showDragToToast() { ArrowMove(pointerHand, atXS(570, 930), kHintPointsDown, kHintDemonstratesDrag); }

// --- What follows a blob ---

void Toast_Level8::DelayTask(int number) {
    switch (number) {
        case kNextBowlTask: bringNextBowl(); break;
        case kSpreaderTask: bringSpreader(); break;
        case kRevealTask: completionReveal(); break;
        default: break;
    }
}

// The spoon leaves to the left and comes back from the right, as the used bowl goes and the next one comes.
void Toast_Level8::bringNextBowl() {
    // Taken before creamCount goes up, so b is the used bowl and b + 1 the new one.
    const auto b = static_cast<std::size_t>(creamCount);
    // The jump to the right edge happens out of sight. The spoon needs 1 + 0.5 + 1 = 2.5 s and the
    // new bowl 1.5 + 1 = 2.5 s, so both arrive together as touches return.
    spoon->run(sequence(moveTo(1, atXS(-500, 855)), place(atXS(1500, 855)), delay(0.5f), moveTo(1, atXS(700, 855))));
    smallBowls[b]->run(moveTo(1, atXS(-500, 740)));
    smallBowls[b + 1]->run(sequence(
        delay(1.5f), moveTo(1, atXS(380, 740)), [this] { DelaySound(kWhooshSound); }, [this] { showSpoonHint(); },
        [this] { TouchStatus(true); }));
    ++creamCount;
    // placeBlob has moved the load and shrunk it to nothing, so it gets back the place, scale and
    // zero opacity that addTools gave it.
    spoonCream->setPosition({50, 45});
    spoonCream->setScale(0.75f);
    spoonCream->setOpacity(0);
    char name[48];
    // creamCount has already gone up: after the first bowl it is 1, which gives picture 2, the
    // same picture as the blob at index 1.
    std::snprintf(name, sizeof name, "hc_spoon_cream%d.png", creamCount + 1);
    spoonCream->setPicture(name);
    spoon->setTag(kSpoonEmpty);
    heldTool = kHoldsNothing;
}

void Toast_Level8::bringSpreader() {
    spoon->run(moveTo(1, atXS(-500, 855)));
    smallBowls[kBowls - 1]->run(moveTo(1, atXS(-500, 740)));
    // This value is what lets touchBegan grip the spreader; touches themselves return when it has
    // arrived after 2.5 s.
    creamCount = kSpreading;
    spreader->run(sequence(
        delay(1.5f), moveTo(1, atXS(730, 345)), [this] { showSpreaderHint(); }, [this] { TouchStatus(true); }));
}

// --- What the player may look at ---

Rect Toast_Level8::boxOnScreen(const Node* node) {
    const Node* parent = node->parent();
    return parent ? transformRect(parent->nodeToWorld(), node->boundingBox()) : node->boundingBox();
}

int Toast_Level8::spoonLoad() const { return spoon->tag(); }

int Toast_Level8::spreaderStage() const { return spreader->tag(); }

bool Toast_Level8::acceptsTouches() const { return touchListener->isEnabled(); }

bool Toast_Level8::hintShown() const { return pointerHand->isVisible(); }

Vec2 Toast_Level8::hintFingertip() const { return pointerHand->nodeToWorld().apply({25, 125}); }

bool Toast_Level8::spoonMoving() const { return !spoon->runsNoAction(); }

bool Toast_Level8::spreaderMoving() const { return !spreader->runsNoAction(); }

bool Toast_Level8::bowlInPlace() const {
    if (creamCount >= kBowls) return false;
    const Sprite* bowl = smallBowls[static_cast<std::size_t>(creamCount)];
    const Vec2 off = bowl->position() - atXS(380, 740);
    // Squared distances are compared, so 0.25 means less than half a unit from the resting place,
    // which allows for rounding at the end of the move.
    return off.x * off.x + off.y * off.y < 0.25f;
}

Rect Toast_Level8::worldBox(Prop prop) const {
    switch (prop) {
        case Prop::Spoon: return boxOnScreen(spoon);
        case Prop::Spreader: return boxOnScreen(spreader);
        case Prop::Toast: return boxOnScreen(toastBread);
        case Prop::Plate: return boxOnScreen(toastPlate);
        case Prop::DipZone: return boxOnScreen(dipZone);
        case Prop::DropZone: return boxOnScreen(dropZone);
        case Prop::Probe: return boxOnScreen(dragProbe);
        case Prop::CurrentBowl:
            // Once the bowls are used up creamCount is no longer an index, so the last bowl's box
            // is given instead.
            return boxOnScreen(smallBowls[static_cast<std::size_t>(creamCount < kBowls ? creamCount : kBowls - 1)]);
    }
    return {};
}

Vec2 Toast_Level8::spoonAt() const { return convertToWorldSpace(spoon->position()); }

Vec2 Toast_Level8::spreaderAt() const { return convertToWorldSpace(spreader->position()); }

// On the plump part of the pink handle, and on the spreader's handle just above the grip.
Vec2 Toast_Level8::spoonHandle() const { return spoon->convertToWorldSpace({158, 173}); }

Vec2 Toast_Level8::spreaderHandle() const { return spreader->convertToWorldSpace({150, 44}); }

// These are the offsets that carrySpoon adds to the touch point, repeated here, so a change there
// has to be made here too.
Vec2 Toast_Level8::spoonProbeOffset() const { return {-190 * layoutScaleX, -150 * layoutScale}; }

// Mirrors the probe offset in spread in the same way.
Vec2 Toast_Level8::spreaderProbeOffset() const { return {-115 * layoutScaleX, 180 * layoutScale}; }

Vec2 Toast_Level8::onToast(Vec2 local) const { return toastBread->convertToWorldSpace(local); }

Vec2 Toast_Level8::releaseFor(Vec2 local) const { return onToast(local + Vec2{180, 140}); }

Vec2 Toast_Level8::blobCentre(int i) const { return creamBlobs.at(static_cast<std::size_t>(i))->position(); }

float Toast_Level8::blobScale(int i) const { return creamBlobs.at(static_cast<std::size_t>(i))->scale(); }

int Toast_Level8::blobOpacity(int i) const { return creamBlobs.at(static_cast<std::size_t>(i))->opacity(); }

// Layers are counted from 1 here, as in the picture names. An n of 0 turns into a huge index, for
// which at() throws.
int Toast_Level8::layerOpacity(int n) const { return creamLayers.at(static_cast<std::size_t>(n - 1))->opacity(); }

int Toast_Level8::spoonCreamOpacity() const { return spoonCream->opacity(); }

float Toast_Level8::bowlCreamScale(int i) const { return smallBowlCreams.at(static_cast<std::size_t>(i))->scale(); }

}  // namespace gleamplate
