#include "levels/hot_chocolate/hot_chocolate_2.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/game_state.h"
#include "app/screen_manager.h"
#include "engine/input/listeners.h"
#include "engine/platform/log.h"
#include "engine/render/sprite.h"
#include "engine/widgets/menu.h"

namespace gleamplate {

using namespace engine;

namespace {

// Numbers of the step's sound table, effect table and tasks.
constexpr int kWhoosh = 3;
constexpr int kCreamPours = 7;
constexpr int kSuccess = 1;
constexpr int kPowder = 8;
constexpr int kQuickReveal = 2;

// Every hint of this step is the pointing hand turned upside down, bobbing.
constexpr int kHintTurn = 180;
constexpr int kBob = 2;

constexpr int kTableZ = 0;
constexpr int kHitBoxZ = 11;
constexpr int kHitBoxOpacity = 100;

// Each beating move fades the mixture in by this much and the sugar heap out, until the mixture is nearly opaque.
constexpr int kMixFadeStep = 2;
constexpr int kMixNearlyOpaque = 229;
constexpr int kOpaque = 255;
// The whip changes at most once per this many seconds of beating, and the spoon sounds as often.
constexpr float kBeatTick = 2;

constexpr const char* kPickUpSound = "tool_pick_up.mp3";
constexpr const char* kBackSound = "tool_back_to_place.mp3";
constexpr const char* kBeatSound = "mixingSpoon.mp3";

// The hot chocolate goes on to serving the cream into cups; the toast to serving it into bowls.
void leaveForTheRecipe() {
    if (FoodIndex == kHotChocolate)
        ScreenManager::onHotChocolate_3();
    else
        ScreenManager::onToast_Level6();
}

StepDescription whippingDescription() {
    StepDescription d{.bar = kFirstStepsMenuBar};
    d.ads = {AdCall::ShowAd, AdCall::LoadChartBoost};
    d.adManage = false;
    d.clip = {.mask = "eating.png"};  // part of every step's kit; this step never cuts with it
    d.following = &leaveForTheRecipe;
    d.sounds = shared_sounds::kitchen("whoo_came.mp3", false);
    d.effects = shared_effects::withPowder(true);
    return d;
}

}  // namespace

HotChocolate_2::HotChocolate_2() : LevelScene(whippingDescription()) {}

std::shared_ptr<Scene> HotChocolate_2::createScene() { return createSceneOf<HotChocolate_2>(); }

// --- What stands on the table ---

void HotChocolate_2::addSprites() {
    auto zone = Sprite::create("detect_hotizontal.png");
    zone->setPosition(atXS(381, 490));
    zone->setScale(1.25f * layoutScaleX, layoutScaleY);
    zone->setVisible(false);
    zone->setOpacity(kHitBoxOpacity);
    dropZone = zone.get();
    addChild(zone, kHitBoxZ);

    auto probe = Sprite::create("detectSpr_img.png", {502, 3940}, layoutScale);
    probe->setVisible(false);
    probe->setOpacity(kHitBoxOpacity);
    dragProbe = probe.get();
    addChild(probe, kHitBoxZ);

    // The bowl waits off the left edge; its front is a sibling drawn over whatever the bowl holds.
    auto bowl = Sprite::create("hc2_bowl.png", atXS(-300, 345), layoutScale);
    mixingBowl = bowl.get();
    addChild(bowl, kTableZ);
    auto cream = Sprite::create("hc2_cream.png", {187, 130}, 1);
    cream->setOpacity(0);
    bowlCream = cream.get();
    mixingBowl->addChild(cream);
    auto heap = Sprite::create("toast_bowl_suger.png", {218, 104}, 0);
    bowlSugar = heap.get();
    mixingBowl->addChild(heap);
    auto front = Sprite::create("hc2_bowl1.png", atXS(-300, 345), layoutScale);
    bowlFront = front.get();
    addChild(front, kTableZ);
    auto mix = Sprite::create("hc2_bowl_ani1.png", {190, 0}, 1);
    mix->setAnchor({0.5f, 0});
    mix->setOpacity(0);
    mix->setTag(0);
    mixFrame = mix.get();
    mixingBowl->addChild(mix);

    // The carton and the bag wait off the right edge, each a back, its contents and a front.
    auto carton = Sprite::create("hc_cream1.png", atXS(1200, 792), layoutScale);
    creamTool = carton.get();
    addChild(carton, kTableZ);
    auto cartonCream = Sprite::create("hc_cream2.png", {116, 112}, 1);
    creamInside = cartonCream.get();
    creamTool->addChild(cartonCream);
    auto cartonFront = Sprite::create("hc_cream3.png", creamTool->contentSize().centre(), 1);
    creamFront = cartonFront.get();
    creamTool->addChild(cartonFront);

    auto bag = Sprite::create("hc_suger1.png", atXS(1200, 792), layoutScale);
    sugarTool = bag.get();
    addChild(bag, kTableZ);
    auto bagSugar = Sprite::create("hc_suger2.png", {20, 86}, 1);
    bagSugar->setAnchor({0.1f, 0.5f});
    sugarInside = bagSugar.get();
    sugarTool->addChild(bagSugar);
    auto bagFront = Sprite::create("hc_suger3.png", sugarTool->contentSize().centre(), 1);
    sugarFront = bagFront.get();
    sugarTool->addChild(bagFront);

    auto whisk = Sprite::create("hc_spoon1.png", atXS(1408, 292), layoutScale);
    whisk->setTag(0);
    spoon = whisk.get();
    addChild(whisk, kTableZ);
}

// --- The tools come in turn ---

void HotChocolate_2::ToolEntry() {
    ++entryCount;
    DelaySound(kWhoosh);
    switch (entryCount) {
        case 1: bringBowlAndCarton(); break;
        case 2: bringSugarBag(); break;
        case 3: bringSpoon(); break;
        case 4: presentWhip(); break;
        default: break;
    }
}

void HotChocolate_2::bringBowlAndCarton() {
    creamTool->run(sequence(delay(1), moveTo(0.7f, atXS(355, 792)), hintAndTouchesAt(atXS(355, 912))));
    for (Sprite* part : {mixingBowl, bowlFront}) part->run(jumpTo(1.5f, atXS(377, 345), 200 * layoutScale, 1));
}

void HotChocolate_2::bringSugarBag() {
    creamTool->run(moveTo(0.7f, atXS(1200, 792)));
    sugarTool->run(sequence(delay(0.7f), moveTo(0.7f, atXS(355, 760)), hintAndTouchesAt(atXS(330, 880))));
}

void HotChocolate_2::bringSpoon() {
    sugarTool->run(moveTo(0.7f, atXS(1200, 760)));
    spoon->run(sequence(delay(0.7f), moveTo(0.7f, atXS(650, 320)), hintAndTouchesAt(atXS(620, 420))));
}

// The spoon lifts out and flies off, and the bowl steps back and then zooms forward to show the whip.
void HotChocolate_2::presentWhip() {
    const Vec2 at = spoon->position();
    spoon->run(sequence(moveTo(1, {at.x, at.y + 320 * layoutScale}),
                        moveTo(1, {1000 * layoutScaleY, at.y + 200 * layoutScaleY})));
    auto zoom = [this] {
        return sequence(delay(1), together(scaleTo(0.75f, 0.95f * layoutScale), moveTo(0.75f, atXY(384, 415))),
                        together(scaleTo(0.75f, 1.35f * layoutScale), moveTo(0.75f, atXY(384, 475))));
    };
    mixingBowl->run(zoom());
    bowlFront->run(sequence(zoom(), [this] { DelayTask(kQuickReveal); }));
}

// --- Picking up ---

void HotChocolate_2::touchBegan(const Touch& touch) {
    touchPoint = convertToNodeSpace(touch.location);
    pickUp();
}

void HotChocolate_2::pickUp() {
    const Vec2 overBowl{dropZone->position().x, dropZone->position().y + 100 * layoutScale};
    if (creamTool->boundingBox().contains(touchPoint) && stepState == kCartonTurn) {
        playEffect(kPickUpSound);
        heldTool = kCarton;
        homePosition = creamTool->position();
        creamTool->setPicture("hc_cream4.png");
        showHint(overBowl);
    } else if (sugarTool->boundingBox().contains(touchPoint) && stepState == kSugarTurn) {
        playEffect(kPickUpSound);
        heldTool = kSugarBag;
        homePosition = sugarTool->position();
        showHint(overBowl);
    } else if (spoon->boundingBox().contains(touchPoint) && stepState == kSpoonTurn) {
        playEffect(kPickUpSound);
        heldTool = kSpoon;
        homePosition = spoon->position();
        dropZone->setPosition(atXS(381, 470));
        showHint({dropZone->position().x, dropZone->position().y + 100 * layoutScale});
    }
}

// --- Dragging, pouring and beating ---

void HotChocolate_2::touchMoved(const Touch& touch) {
    touchPoint = convertToNodeSpace(touch.location);
    const Vec2 inBowl = mixingBowl->convertToNodeSpace(touch.location);
    debugLog("Move: X= %f  and  Y=%f", static_cast<double>(touchPoint.x), static_cast<double>(touchPoint.y));
    debugLog("nodeBigBowlBack: X= %f  and  Y=%f", static_cast<double>(inBowl.x), static_cast<double>(inBowl.y));
    if (heldTool == kCarton || heldTool == kSugarBag) {
        Sprite* tool = heldTool == kCarton ? creamTool : sugarTool;
        tool->setPosition(touchPoint);
        dragProbe->setPosition(touchPoint);
        if (!dragProbe->boundingBox().intersects(dropZone->boundingBox())) return;
        if (heldTool == kCarton)
            pourCream();
        else
            pourSugar();
    } else if (heldTool == kSpoon) {
        beat();
    }
}

// The carton tips over the bowl; its window empties as the cream drops into the bowl.
void HotChocolate_2::pourCream() {
    pointerHand->setVisible(false);
    TouchStatus(false);
    creamTool->run(sequence(
        moveTo(0.5f, atXS(550, 640)), rotateTo(0.5f, -90), delay(1), [this] { DelaySound(kCreamPours); }, delay(1),
        engine::setRotation(0), moveTo(0.5f, homePosition)));
    creamInside->run(sequence(delay(1), fadeTo(1, 0)));
    const Vec2 settled = bowlCream->position();
    bowlCream->run(sequence(
        delay(1.5f), place({settled.x, settled.y + 100}), together(moveTo(1.5f, settled), fadeTo(1.5f, kOpaque)),
        [this] { DelayParticle(kSuccess, bowlFront, bowlFront->contentSize().centre()); }, [this] { ToolEntry(); }));
    heldTool = kNoTool;
    stepState = kSugarTurn;
}

// The bag tips over the bowl and sugar streams from its snipped corner onto a growing heap.
void HotChocolate_2::pourSugar() {
    pointerHand->setVisible(false);
    TouchStatus(false);
    sugarTool->run(sequence(
        moveTo(0.5f, atXS(550, 580)), rotateTo(0.5f, -50),
        [this] {
            DelayParticle(kPowder, sugarTool, {5, 115});
        },
        delay(2.5f), engine::setRotation(0), moveTo(0.5f, homePosition),
        [this] { DelayParticle(kSuccess, bowlFront, bowlFront->contentSize().centre()); }, [this] { ToolEntry(); }));
    sugarInside->run(sequence(delay(0.5f), together(scaleTo(2.5f, 0), moveTo(2.5f, {30, 86}))));
    bowlSugar->run(sequence(delay(0.5f), scaleTo(2, 1)));
    heldTool = kNoTool;
    stepState = kSpoonTurn;
}

// Once beating has begun the spoon keeps to the bowl. Every move over the bowl thickens the mixture a little;
// every tick of beating turns a fully mixed bowl one stage fluffier.
void HotChocolate_2::beat() {
    const bool insideBowl = touchPoint.x >= 295 * layoutScaleX && touchPoint.x <= 559 * layoutScaleX &&
                            touchPoint.y >= 425 * layoutScale && touchPoint.y <= 520 * layoutScale;
    if (spoon->tag() != kStirring || insideBowl) {
        spoon->setPosition(touchPoint);
        dragProbe->setPosition(touchPoint);
    }
    if (!dragProbe->boundingBox().intersects(dropZone->boundingBox())) return;

    if (mixFrame->runsNoAction())
        mixFrame->run(
            sequence(scaleTo(0.3f, 0.98f, 0.96f), scaleTo(0.3f, 1), scaleTo(0.3f, 0.98f, 0.96f), scaleTo(0.3f, 1)));
    if (sceneBackground->runsNoAction()) {
        pointerHand->setVisible(false);
        spoon->setTag(kStirring);
        spoon->setPicture("hc_spoon2.png");
        sceneBackground->run(delay(kBeatTick));
        int stage = mixFrame->tag();
        if (stage <= kLastStirStage - 1 && mixFrame->opacity() == kOpaque) {
            if (stage == kLastStirStage - 1) {
                DelayParticle(kSuccess, mixingBowl, mixingBowl->contentSize().centre());
                onFeedBackSound();
            }
            mixFrame->setTag(++stage);
            debugLog("AddFinalLayer->getTag()=%d", stage);
            char name[32];
            std::snprintf(name, sizeof name, "hc2_bowl_ani%d.png", stage);
            mixFrame->setPicture(name);
        }
        playEffect(kBeatSound);
    }
    if (mixFrame->opacity() <= kMixNearlyOpaque) {
        mixFrame->setOpacity(mixFrame->opacity() + kMixFadeStep);
        bowlSugar->setOpacity(bowlSugar->opacity() - kMixFadeStep);
    } else {
        mixFrame->setOpacity(kOpaque);
    }
}

// --- Letting go ---

void HotChocolate_2::touchEnded(const Touch& touch) {
    touchPoint = convertToNodeSpace(touch.location);
    if (heldTool == kNoTool) return;
    playEffect(kBackSound);
    pointerHand->setVisible(false);
    TouchStatus(false);
    putBack();
    heldTool = kNoTool;
}

// A tool let go away from the bowl goes back where it was picked up; a spoon that has begun beating stays in the
// bowl, and a spoon let go once the whip is done ends the step.
void HotChocolate_2::putBack() {
    switch (heldTool) {
        case kCarton:
            creamTool->setPicture("hc_cream1.png");
            creamTool->run(sequence(moveTo(0.7f, homePosition), hintAndTouchesAt(atXS(355, 912))));
            break;
        case kSugarBag: sugarTool->run(sequence(moveTo(0.7f, homePosition), hintAndTouchesAt(atXS(355, 912)))); break;
        case kSpoon:
            if (stirStage() == kLastStirStage) {
                spoon->setPicture("hc_spoon1.png");
                ToolEntry();
                stepState = kWhipped;
            } else if (spoon->tag() != kStirring) {
                const Vec2 hint{homePosition.x - 15 * layoutScale, homePosition.y + 100 * layoutScale};
                spoon->run(sequence(moveTo(0.7f, homePosition), hintAndTouchesAt(hint)));
            } else {
                const Vec2 at = spoon->position();
                showHint({at.x - 15 * layoutScale, at.y + 100 * layoutScale});
                TouchStatus(true);
            }
            break;
        default: break;
    }
}

// --- Hints and what the player reads ---

void HotChocolate_2::showHint(Vec2 at) { ArrowMove(pointerHand, at, kHintTurn, kBob); }

Action HotChocolate_2::hintAndTouchesAt(Vec2 at) {
    return sequence([this, at] { showHint(at); }, [this] { TouchStatus(true); });
}

int HotChocolate_2::stirStage() const { return mixFrame->tag(); }

bool HotChocolate_2::spoonStirring() const { return spoon->tag() == kStirring; }

Rect HotChocolate_2::worldBox(const Node& node) const {
    const Rect box = node.boundingBox();
    const Node* parent = node.parent();
    if (!parent) return box;
    const Vec2 a = parent->convertToWorldSpace(box.origin);
    const Vec2 b = parent->convertToWorldSpace({box.maxX(), box.maxY()});
    return {{std::min(a.x, b.x), std::min(a.y, b.y)}, {std::abs(b.x - a.x), std::abs(b.y - a.y)}};
}

Rect HotChocolate_2::cartonBox() const { return worldBox(*creamTool); }
Rect HotChocolate_2::sugarBagBox() const { return worldBox(*sugarTool); }
Rect HotChocolate_2::spoonBox() const { return worldBox(*spoon); }
Rect HotChocolate_2::zoneBox() const { return worldBox(*dropZone); }

Rect HotChocolate_2::stirArea() const {
    const Vec2 a = convertToWorldSpace({295 * layoutScaleX, 425 * layoutScale});
    const Vec2 b = convertToWorldSpace({559 * layoutScaleX, 520 * layoutScale});
    return {a, {b.x - a.x, b.y - a.y}};
}

bool HotChocolate_2::hintShown() const { return pointerHand->isVisible(); }

Vec2 HotChocolate_2::hintPosition() const { return convertToWorldSpace(pointerHand->position()); }

bool HotChocolate_2::nextShown() const {
    return nextButton->isVisible() && nextButton->isEnabled() && menuBar->isEnabled();
}

Vec2 HotChocolate_2::nextPoint() const { return convertToWorldSpace(nextButton->position()); }

}  // namespace gleamplate
