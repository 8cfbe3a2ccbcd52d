#include "levels/toast/toast_level3.h"

#include <algorithm>
#include <cstdio>

#include "app/screen_manager.h"
#include "engine/actions/action.h"
#include "engine/core/scene.h"
#include "engine/platform/log.h"
#include "engine/render/sprite.h"
#include "engine/widgets/menu.h"

namespace gleamplate {

using namespace engine;

namespace {

// Numbers of the step's sound table.
constexpr int kKnifeCutSound = 1;

// The effect type of the sparkle on the board (the reveal's firework and ribbons are the common types 2 and 4).
constexpr int kBoardSparkle = 5;

// Numbered tasks that the action sequences call.
constexpr int kNextCutTask = 1;
constexpr int kKnifeLeavesTask = 2;
constexpr int kRevealTask = 15;

// Child orders: the hit sprites, and during a cut the slice under the knife under the rest of the loaf, so that
// the blade shows over the slice and disappears into the loaf exactly along the cut.
constexpr int kHitSpriteZ = 11;
constexpr int kCutSliceZ = 1;
constexpr int kKnifeZ = 2;
constexpr int kOverlayZ = 3;

constexpr int kLastCut = Toast_Level3::kSlices - 1;

// The highest the knife's grip goes (canvas points).
constexpr float kHighestGrip = 760;
// How deep the knife goes, how far it hops on and how far the cut zone moves on, by pairs of cuts (canvas points).
struct Band {
    float depth;
    float knifeStep;
    float zoneStep;
};

Band bandOf(int k) {
    static constexpr Band kBands[] = {{160, 50, 45}, {185, 45, 40}, {205, 40, 35}, {205, 30, 30}, {150, 20, 25}};
    return kBands[k / 2];
}

}  // namespace

Toast_Level3::Toast_Level3() : LevelScene(describe()) {}

std::shared_ptr<Scene> Toast_Level3::createScene() { return createSceneOf<Toast_Level3>(); }

StepDescription Toast_Level3::describe() {
    StepDescription d{.bar = kStillMenuBar};
    d.ads = {AdCall::HideAd, AdCall::LoadAdmob};
    d.adManage = true;
    d.gate = false;
    d.firstEntry = FirstEntry::None;
    d.following = &ScreenManager::onToast_Level4;
    d.touchOffBeforeLeaving = true;
    d.sounds = {{kKnifeCutSound, "knife_cut.mp3"}, {2, "pour1.mp3"}, {3, "add_batter.mp3"}, {4, "oven_ready.mp3"}};
    d.effects = {shared_effects::firework(false),
                 shared_effects::ribbons(),
                 {.type = kBoardSparkle, .plist = "success.plist", .aboveEverything = true}};
    return d;
}

// --- What stands on the table ---

void Toast_Level3::addSprites() {
    addHitSprites();
    addBoardAndLoaf();
}

void Toast_Level3::addHitSprites() {
    auto zone = Sprite::create("detectSpr_img.png", atXS(450, 465));
    zone->setScale(1.2f * layoutScaleX, 1.2f * layoutScaleY);
    zone->setOpacity(0);
    dropZone = zone.get();
    addChild(zone, kHitSpriteZ);

    auto probe = Sprite::create("detectSpr_img.png", atXY(695, 825));
    probe->setScale(layoutScaleX, layoutScaleY);
    probe->setOpacity(0);
    dragProbe = probe.get();
    addChild(probe, kHitSpriteZ);
}

// The board, the ten slices in their places (only the first shows), the knife over the first cut, and the rest of
// the loaf drawn last, over all of them.
void Toast_Level3::addBoardAndLoaf() {
    auto board = Sprite::create("toast_chopping-board.png", atXS(370, 325));
    board->setScale(1.25f * layoutScale, layoutScale);
    choppingBoard = board.get();
    addChild(board);

    for (int i = 0; i < kSlices; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "toast_bread%d.png", i + 1);
        auto slice = Sprite::create(name, atXS(300, 380));
        slice->setScale(layoutScale);
        slice->setVisible(i == 0);
        breadSlices[static_cast<std::size_t>(i)] = slice.get();
        addChild(slice);
    }

    auto k = Sprite::create("toast_knife.png", atXS(595, 360));
    k->setAnchor({0.8f, 0.1f});
    k->setScale(layoutScale);
    knife = k.get();
    addChild(k);

    auto rest = Sprite::create("toast_bread1_1.png", atXS(300, 380));
    rest->setScale(layoutScale);
    loafOverlay = rest.get();
    addChild(rest);
}

// --- Touches ---

void Toast_Level3::touchBegan(const Touch& touch) {
    touchPoint = touch.location;
    if (knife->boundingBox().contains(touchPoint)) heldTool = kHoldsKnife;
}

void Toast_Level3::touchMoved(const Touch& touch) {
    touchPoint = touch.location;
    debugLog("Move: X= %f  and  Y=%f", static_cast<double>(touchPoint.x), static_cast<double>(touchPoint.y));
    if (heldTool == kHoldsKnife && taskNumber < kSlices) pullKnife();
}

void Toast_Level3::touchEnded(const Touch& touch) {
    touchPoint = touch.location;
    heldTool = kHoldsNothing;
}

// The knife follows the finger up and down only; the cut starts the moment its blade meets the cut zone.
void Toast_Level3::pullKnife() {
    // The probe rides with the grip; it is placed before the move too, since the knife hops without it.
    auto probeAt = [this](Vec2 grip) {
        dragProbe->setPosition({grip.x - 130 * layoutScaleX, grip.y + 170 * layoutScale});
        return dragProbe->boundingBox();
    };
    const Rect before = probeAt(knife->position());
    // Pulled up out of reach, under the menu bar's buttons or off the screen, the knife could never be gripped
    // again; it stops below them.
    knife->setPosition({knife->position().x, std::min(touchPoint.y, kHighestGrip * layoutScale)});
    const Rect after = probeAt(knife->position());
    // A quick finger carries the blade past the cut between two moves, so the whole way it went counts.
    const float low = std::min(before.minY(), after.minY());
    const Rect swept{{after.minX(), low}, {after.size.width, std::max(before.maxY(), after.maxY()) - low}};
    if (swept.intersects(dropZone->boundingBox())) cut(taskNumber);
}

// Cut k (0 for the first): the knife goes down through the loaf, the slice slides off to the right, the knife hops
// on to the next cut and the zone moves with it.
void Toast_Level3::cut(int k) {
    TouchStatus(false);
    heldTool = kHoldsNothing;
    Sprite* slice = breadSlices[static_cast<std::size_t>(k)];
    const float x0 = knife->position().x;
    const Vec2 sliceAt = slice->position();

    slice->setLocalZ(kCutSliceZ);
    knife->setLocalZ(kKnifeZ);
    loafOverlay->setLocalZ(kOverlayZ);

    // Every slice starts at the loaf's place, so sliding each one 15 less than the one before fans them out.
    const float slide = static_cast<float>(180 - 15 * k);
    slice->run(sequence(delay(1.25f), moveTo(1.0f, {sliceAt.x + slide * layoutScaleX, sliceAt.y})));

    const Band band = bandOf(k);
    knife->run(sequence(
        moveTo(0.25f, {x0, 360 * layoutScale}), [this] { DelaySound(kKnifeCutSound); },
        moveTo(1.0f, {x0, band.depth * layoutScale}), delay(0.5f),
        jumpTo(0.5f, {x0 - band.knifeStep * layoutScaleX, 400 * layoutScale}, 100 * layoutScale, 1)));
    const Vec2 zone = dropZone->position();
    dropZone->setPosition({zone.x - band.zoneStep * layoutScaleX, zone.y});

    if (k < kLastCut)
        breadSlices[static_cast<std::size_t>(k + 1)]->run(sequence(
            delay(2.25f), [this] { DelayTask(kNextCutTask); }, show()));
    else
        run(sequence(delay(2.0f), [this] { DelayTask(kKnifeLeavesTask); }));
}

void Toast_Level3::DelayTask(int number) {
    switch (number) {
        case kNextCutTask: readyForNextCut(); break;
        case kKnifeLeavesTask: knifeLeaves(); break;
        case kRevealTask: completionReveal(); break;
        default: break;
    }
}

void Toast_Level3::readyForNextCut() {
    ++taskNumber;
    char name[32];
    std::snprintf(name, sizeof name, "toast_bread%d_1.png", taskNumber + 1);
    loafOverlay->setPicture(name);
    TouchStatus(true);
}

// Called while the knife is still in its last hop: it settles at the hop's height and goes off to the right.
void Toast_Level3::knifeLeaves() {
    knife->stopAllActions();
    const float y = 400 * layoutScale;
    knife->run(sequence(
        moveTo(1.0f, {knife->position().x, y}), moveTo(1.0f, {1500 * layoutScaleX, y}),
        [this] { DelayParticle(kBoardSparkle, choppingBoard, choppingBoard->contentSize().centre()); }, delay(0.5f),
        [this] { DelayTask(kRevealTask); }));
}

// --- What the player may look at ---

Rect Toast_Level3::boxOnScreen(const Node* node) {
    const Node* parent = node->parent();
    return parent ? transformRect(parent->nodeToWorld(), node->boundingBox()) : node->boundingBox();
}

bool Toast_Level3::acceptsTouches() const { return touchListener->isEnabled(); }

bool Toast_Level3::knifeMoving() const { return !knife->runsNoAction(); }

Vec2 Toast_Level3::knifeGrip() const { return knife->parent()->convertToWorldSpace(knife->position()); }

Rect Toast_Level3::worldBox(Prop prop) const {
    switch (prop) {
        case Prop::Board: return boxOnScreen(choppingBoard);
        case Prop::Knife: return boxOnScreen(knife);
        case Prop::Overlay: return boxOnScreen(loafOverlay);
        case Prop::DropZone: return boxOnScreen(dropZone);
        case Prop::Probe: return boxOnScreen(dragProbe);
    }
    return {};
}

Rect Toast_Level3::sliceBox(int i) const { return boxOnScreen(breadSlices.at(static_cast<std::size_t>(i))); }

bool Toast_Level3::sliceShown(int i) const { return breadSlices.at(static_cast<std::size_t>(i))->isVisible(); }

bool Toast_Level3::hintShown() const {
    for (const Sprite* hand : hintHands)
        if (hand->isVisible()) return true;
    return false;
}

}  // namespace gleamplate
