#pragma once

#include <array>
#include <memory>

#include "levels/common/level_scene.h"

namespace engine {
class Scene;
class Sprite;
}  // namespace engine

namespace gleamplate {

// The fifth step of the hot chocolate: a clear mug jumps onto the table and the pan pours the melted candy into
// it; a spoon lays one spoonful from each of the three flavoured bowls on the drink, side by side in the order
// they were poured; a stick stirs them into the crown of cream, one tier per bowl.
class HotChocolate_5 : public LevelScene {
public:
    HotChocolate_5();
    // A new scene holding a new step.
    static std::shared_ptr<engine::Scene> createScene();

    // Sub-steps, counted by the entries of the tools.
    static constexpr int kPouring = 1;
    static constexpr int kSpooning = 2;
    static constexpr int kStirring = 3;
    static constexpr int kBowls = 3;

    // --- What the player and the tests look at ---
    // The sub-step: 0 before the pan comes, then kPouring, kSpooning or kStirring.
    int entry() const { return entryCount; }
    // True while touches reach the step.
    bool takesTouches() const;
    // The spoon or the stick is under the finger.
    bool holdsTool() const { return holdingTool == 1; }
    // The pan, the spoon or the stick stands still and takes a touch.
    bool panWaiting() const;
    bool spoonWaiting() const;
    bool stickWaiting() const;
    // The spoon holds cream that has not gone into the mug yet.
    bool spoonHasCream() const;
    // Bowl 1 to 3 has been spooned from.
    bool bowlSpooned(int bowl) const;
    // The bowl (1 to 3) the spoon last took cream from, or 0.
    int lastBowl() const { return scoopedBowl; }
    int layersPoured() const { return layerCount; }
    // The chocolate has been placed behind its hole in the still.
    bool liquidShown() const;
    engine::Vec2 liquidPosition() const;
    // The pan pours: its stream shows.
    bool streamShown() const;
    bool nextShown() const;
    // World boxes.
    engine::Rect panBox() const;
    engine::Rect spoonBox() const;
    engine::Rect stickBox() const;
    engine::Rect mugBox() const;
    engine::Rect bowlBox(int bowl) const;
    engine::Rect bowlZoneBox(int bowl) const;
    engine::Rect glassZoneBox() const;
    engine::Rect nextBox() const;
    // Where the stick follows the finger while stirring.
    engine::Rect stirArea() const;
    // From the finger to the spoon's bowl end, which is what has to reach a bowl.
    engine::Vec2 spoonReach() const;
    engine::Vec2 spoonPosition() const;
    engine::Vec2 stickPosition() const;
    // Cream layer 1 to 3 in the mug (numbered in pouring order), and stirred tier 1 to 3 (numbered by bowl).
    const engine::Sprite& creamLayer(int layer) const;
    const engine::Sprite& stirredTier(int tier) const;
    // Hint hand 0 to 6.
    const engine::Sprite& hintHand(int hand) const;

protected:
    void addSprites() override;
    void ToolEntry() override;
    void DelayTask(int number) override;
    void touchBegan(const engine::Touch& touch) override;
    void touchMoved(const engine::Touch& touch) override;
    void touchEnded(const engine::Touch& touch) override;

private:
    static StepDescription describe();
    void addBowl(int i);
    void HandIndication();
    void ToolTapCommon();
    void pour();
    void moveSpoon();
    void scoop(int i);
    void pourCream();
    void stir();
    void drinkDone();
    void hideBowlHints();
    // The flavour in bowl 1 to 3.
    static int flavourOf(int bowl);
    engine::Vec2 bowlHintPosition(int bowl) const;
    engine::Vec2 bowlSpoonPosition(int bowl) const;
    engine::Rect worldBox(const engine::Node& node) const;

    int entryCount = 0;
    int holdingTool = 0;
    int scoopedBowl = 0;
    int layerCount = 0;
    engine::Vec2 touchPoint{};

    std::array<engine::Sprite*, kBowls> bowlZones{};
    engine::Sprite* dragProbe = nullptr;
    engine::Sprite* glassBack = nullptr;
    engine::Sprite* liquid = nullptr;
    engine::Sprite* glassFront = nullptr;
    engine::Sprite* pan = nullptr;
    engine::Sprite* panCandy = nullptr;
    engine::Sprite* panFront = nullptr;
    engine::Sprite* pourStream = nullptr;
    std::array<engine::Sprite*, kBowls> creamBowls{};
    std::array<engine::Sprite*, kBowls> bowlContents{};
    std::array<engine::Sprite*, kBowls> bowlFronts{};
    std::array<engine::Sprite*, kBowls> creamLayers{};
    std::array<engine::Sprite*, kBowls> stirredLayers{};
    std::array<engine::Sprite*, kBowls> doneMarks{};
    engine::Sprite* spoon = nullptr;
    engine::Sprite* spoonCream = nullptr;
    engine::Sprite* stick = nullptr;
    engine::Sprite* glassZone = nullptr;
};

}  // namespace gleamplate
