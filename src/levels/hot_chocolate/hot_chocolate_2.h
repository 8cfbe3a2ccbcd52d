#pragma once

#include <memory>

#include "engine/actions/action.h"
#include "engine/core/geometry.h"
#include "levels/common/level_scene.h"

namespace gleamplate {

// The whipped cream step: a glass bowl hops onto the table, the child pours in cream from a carton and sugar from
// a bag, then beats it with a spoon until it turns from liquid cream into soft peaks and a fluffy whip. Both
// recipes pass through it; only where Next leads depends on the recipe. Its per-frame check is the common one: it
// only wakes the step when a pop-up closes.
class HotChocolate_2 : public LevelScene {
public:
    // The tool under the finger.
    static constexpr int kNoTool = -1;
    static constexpr int kCarton = 1;
    static constexpr int kSugarBag = 2;
    static constexpr int kSpoon = 3;
    // Which tool may be picked up next.
    static constexpr int kCartonTurn = 0;
    static constexpr int kSugarTurn = 1;
    static constexpr int kSpoonTurn = 2;
    static constexpr int kWhipped = 3;
    // The whip's last stage; the spoon's tag once it has started beating.
    static constexpr int kLastStirStage = 3;
    static constexpr int kStirring = 10;

    HotChocolate_2();
    // A scene holding a new whipped cream step.
    static std::shared_ptr<engine::Scene> createScene();

    // --- What a player or a test may read ---
    // Whose turn it is: kCartonTurn, kSugarTurn, kSpoonTurn, then kWhipped.
    int state() const { return stepState; }
    // The tool under the finger, or kNoTool.
    int held() const { return heldTool; }
    // How many entries have run: 1 when the bowl and carton come in, up to 4 when the bowl shows off the whip.
    int entries() const { return entryCount; }
    // 0 until the mixture is fully opaque and beaten once more, then 1 to 3.
    int stirStage() const;
    // True while the step hears touches.
    bool acceptsTouches() const { return touchListener->isEnabled(); }
    // True once the spoon has begun beating and keeps to the bowl.
    bool spoonStirring() const;
    // World boxes of the tools and of the bowl's drop zone.
    engine::Rect cartonBox() const;
    engine::Rect sugarBagBox() const;
    engine::Rect spoonBox() const;
    engine::Rect zoneBox() const;
    // Where a spoon that has started beating may go, in world space.
    engine::Rect stirArea() const;
    // Whether the pointing hand shows, and where it is (world space).
    bool hintShown() const;
    engine::Vec2 hintPosition() const;
    // True once Next is shown and the menu takes taps; where to tap it (world space).
    bool nextShown() const;
    engine::Vec2 nextPoint() const;
    // The pieces whose looks the tests check.
    const engine::Sprite& carton() const { return *creamTool; }
    const engine::Sprite& cartonCream() const { return *creamInside; }
    const engine::Sprite& sugarBag() const { return *sugarTool; }
    const engine::Sprite& stirringSpoon() const { return *spoon; }
    const engine::Sprite& bowl() const { return *mixingBowl; }
    const engine::Sprite& bowlRim() const { return *bowlFront; }
    const engine::Sprite& pouredCream() const { return *bowlCream; }
    const engine::Sprite& sugarHeap() const { return *bowlSugar; }
    const engine::Sprite& mixture() const { return *mixFrame; }

protected:
    void addSprites() override;
    void ToolEntry() override;
    void touchBegan(const engine::Touch& touch) override;
    void touchMoved(const engine::Touch& touch) override;
    void touchEnded(const engine::Touch& touch) override;

    int heldTool = kNoTool;
    int stepState = kCartonTurn;
    int entryCount = 0;
    engine::Vec2 touchPoint;
    engine::Vec2 homePosition;

    engine::Sprite* dragProbe = nullptr;
    engine::Sprite* dropZone = nullptr;
    engine::Sprite* creamTool = nullptr;
    engine::Sprite* creamInside = nullptr;
    engine::Sprite* creamFront = nullptr;
    engine::Sprite* sugarTool = nullptr;
    engine::Sprite* sugarInside = nullptr;
    engine::Sprite* sugarFront = nullptr;
    engine::Sprite* spoon = nullptr;
    engine::Sprite* mixingBowl = nullptr;
    engine::Sprite* bowlFront = nullptr;
    engine::Sprite* bowlCream = nullptr;
    engine::Sprite* bowlSugar = nullptr;
    engine::Sprite* mixFrame = nullptr;

private:
    void bringBowlAndCarton();
    void bringSugarBag();
    void bringSpoon();
    void presentWhip();

    void pickUp();
    void pourCream();
    void pourSugar();
    void beat();
    void putBack();

    void showHint(engine::Vec2 at);
    engine::Action hintAndTouchesAt(engine::Vec2 at);
    engine::Rect worldBox(const engine::Node& node) const;
};

}  // namespace gleamplate
