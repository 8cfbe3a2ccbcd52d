#pragma once

#include <vector>

#include "engine/actions/action.h"
#include "levels/common/level_scene.h"

namespace gleamplate {

// The numbers in which the steps that spoon whipped cream out of the big bowl differ.
struct ServingPlan {
    // Where each receiving cup or bowl waits before it enters, as canvas points (x X, y S).
    std::vector<engine::Vec2> receiverStarts;
    // How much lower (S) the spoon dips for every receiver filled so far.
    float dipStepPerFill = 25;
    // How far the cream surface in the big bowl sinks at each scoop, in the bowl's own units.
    float creamSinkPerScoop = 20;
};

// The big bowl of whipped cream, the spoon and the receivers it is served into: the sprites, the pick-up, the
// scoop, the tip into a receiver and the return after a failed drop. The cream in the big bowl sinks behind a
// still of the kitchen that has a hole in the shape of the cream's first place, so it never leaves the bowl.
// A step on this body says which receiver the spoon serves, how the pieces enter and what follows a fill.
class CreamServingStep : public LevelScene {
public:
    // --- What a player may read ---
    // True while the step hears touches.
    bool acceptsTouches() const { return touchListener->isEnabled(); }
    // True while the spoon may be picked up at all.
    virtual bool canPickUp() const = 0;
    // True while the spoon carries a spoonful.
    bool spoonLoaded() const;
    // True while a finger holds the spoon.
    bool holdsSpoon() const { return heldTool == kSpoonHeld; }
    // Spoonfuls served so far.
    int servedCount() const { return scoopCount; }
    int receiverCount() const { return static_cast<int>(receivers.size()); }
    bool receiverFilled(int receiver) const;
    // The receiver a child should serve next, or -1 when all are full.
    virtual int nextReceiver() const = 0;
    // World points: the middle of the cream to scoop from, and where the spoon fills a receiver.
    engine::Vec2 scoopTarget() const { return world(scoopCentre()); }
    engine::Vec2 fillTarget(int receiver) const { return world(fillPoint(receiver)); }
    // The spoon's box in world space.
    engine::Rect spoonBox() const;
    bool hintShown() const;
    engine::Vec2 hintPosition() const;
    engine::Rect hintBox() const;
    // True once Next is shown and the menu takes taps.
    bool nextOffered() const;
    engine::Vec2 nextPoint() const;
    // The pieces whose look the clipping is about.
    const engine::Sprite& bowlBack() const { return *nodeBigBowlBack; }
    const engine::Sprite& bowlCream() const { return *bigBowlCream; }
    const engine::Sprite& bowlFront() const { return *bigBowlFront; }
    const engine::Sprite& spoonSprite() const { return *spoon; }
    const engine::Sprite& receiver(int i) const { return *receivers.at(static_cast<std::size_t>(i)); }
    const engine::Sprite& receiverCream(int i) const { return *receiverCreams.at(static_cast<std::size_t>(i)); }

protected:
    static constexpr int kNothingHeld = -1;
    static constexpr int kSpoonHeld = 1;
    static constexpr int kSpoonEmpty = 0;
    static constexpr int kSpoonFull = 1;
    static constexpr int kReceiverFilled = 99;
    static constexpr int kWhoosh = 3;
    static constexpr int kItemSelection = 5;
    static constexpr int kTipCream = 7;
    static constexpr int kReveal = 1;
    static constexpr int kSuccessEffect = 1;

    CreamServingStep(StepDescription d, ServingPlan p);

    // What the serving steps share: banner and interstitial, the cream clip, the menu over the still, the
    // numbered sounds and effects. `following` opens the step after this one.
    static StepDescription servingDescription(void (*following)(), bool touchOffBeforeLeaving);

    void addSprites() override;
    void touchBegan(const engine::Touch& touch) override;
    void touchMoved(const engine::Touch& touch) override;
    void touchEnded(const engine::Touch& touch) override;

    // --- What each step decides ---
    // The receiver that a loaded spoon whose probe covers `probe` fills now, or -1.
    virtual int receiverUnder(const engine::Rect& probe) const = 0;
    // Where the spoon tips into `receiver` (layer space).
    virtual engine::Vec2 fillPoint(int receiver) const = 0;
    // What the spoon does once it has tipped its load into `receiver`.
    virtual engine::Action afterTipping(int receiver, bool last) = 0;
    // Called once a fill has started, before the spoon is let go.
    virtual void filled(int /*receiver*/, bool /*last*/) {}

    // --- Pieces of the entries ---
    // The big bowl and its front rim jump onto the table; `whoosh` sounds as the bowl leaves.
    void bringBigBowl(bool whoosh);
    // The spoon comes down to its place after `wait` seconds; then the hint, the still, the hole and touches on.
    void bringSpoon(float wait, bool whoosh);
    // The spoon goes back to its place above the bowl.
    engine::Action parkSpoon() const;
    // The spoon flies up off the screen.
    engine::Action spoonLeaves() const;
    engine::Action showHintAt(float x, float y);
    void hideHint();
    // Whether `box` meets the circle of radius 35 S around `centre`.
    bool meetsCircle(const engine::Rect& box, engine::Vec2 centre) const;
    engine::Vec2 scoopCentre() const { return atXS(482, 630); }
    bool allFilled() const;

    const ServingPlan plan;

    int heldTool = kNothingHeld;
    int scoopCount = 0;
    engine::Vec2 touchPoint;
    engine::Vec2 homePosition;

    engine::Sprite* dragProbe = nullptr;
    engine::Sprite* nodeBigBowlBack = nullptr;
    engine::Sprite* bigBowlCream = nullptr;
    engine::Sprite* bigBowlFront = nullptr;
    std::vector<engine::Sprite*> receivers;
    std::vector<engine::Sprite*> receiverCreams;
    engine::Sprite* spoon = nullptr;
    engine::Sprite* spoonCream = nullptr;

private:
    void pickUp();
    void scoop();
    void fill(int receiver);
    void failedDrop();
    engine::Vec2 world(engine::Vec2 layerPoint) const { return convertToWorldSpace(layerPoint); }
};

}  // namespace gleamplate
