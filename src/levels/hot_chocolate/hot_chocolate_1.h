#pragma once

#include <array>
#include <memory>

#include "levels/common/level_scene.h"

namespace engine {
class Button;
class Label;
class ScrollView;
class WaveGrid;
}  // namespace engine

namespace gleamplate {

// The first hot chocolate step: milk, vanilla and marshmallows go into a pan on the stove, the player picks one of
// six candy colours and pours the candies in, heats the stove to 100, stirs until the candies melt, cools it to 0
// and switches it off, and the pan jumps forward before the Next button shows.
class HotChocolate_1 : public LevelScene {
public:
    // What the player is waiting for (the step's progress).
    enum StepState {
        kWaitMilk = 0,
        kWaitVanilla = 1,
        kWaitMarshmallow = 2,
        kWaitCandyChoice = 3,
        kWaitBottleTap = 4,
        kWaitSwitchOn = 5,
        kWaitHeat = 6,
        kWaitStir = 7,
        kWaitCool = 8,
        kWaitSwitchOff = 9,
        kFinished = 10,
    };
    // What the finger holds.
    enum HeldTool { kHoldsNothing = -1, kHoldsCarton = 1, kHoldsVanilla = 2, kHoldsMarshmallow = 3, kHoldsSpoon = 4 };
    // The things the player can touch, for their boxes on screen.
    enum class Prop { Carton, Vanilla, Marshmallow, DropZone, BigBottle, Switch, PlusKey, MinusKey, Spoon, Panel, Pan };

    static constexpr int kCandyColours = 6;
    static constexpr int kMeltedStage = 4;

    HotChocolate_1();
    // A new scene holding this step.
    static std::shared_ptr<engine::Scene> createScene();

    // --- What the player may look at ---
    // The step's progress (StepState).
    int state() const { return stepState; }
    // What the finger holds (HeldTool).
    int held() const { return heldTool; }
    // The melt picture shown, 0 before the first stirring tick and 4 once melted.
    int meltStage() const;
    // The temperature the display shows.
    int temperature() const;
    // True once the spoon stays in the pan.
    bool spoonInPan() const;
    // True while touches reach the step.
    bool acceptsTouches() const;
    // True while the pointing hand shows the next thing to touch.
    bool hintShown() const;
    // True while the candy panel glides or is dragged.
    bool panelMoving() const;
    // The box of a prop on screen (world space).
    engine::Rect worldBox(Prop prop) const;
    // The box of candy bottle `colour` (1..6) on screen.
    engine::Rect bottleBox(int colour) const;
    // True while the lock badge of rewarded-video item `item` (41..43) shows.
    bool badgeShown(int item) const;
    // Where the finger keeps stirring once the spoon is in the pan (world space).
    engine::Rect stirArea() const;
    // A point given in the saucepan's own picture coordinates, on screen.
    engine::Vec2 panPoint(engine::Vec2 inPan) const;

protected:
    void addSprites() override;
    void ToolEntry() override;
    void touchBegan(const engine::Touch& touch) override;
    void touchMoved(const engine::Touch& touch) override;
    void touchEnded(const engine::Touch& touch) override;
    bool stepParticle(int type, engine::Node& parent, engine::Vec2 position) override;
    void stepCheck() override;

private:
    static StepDescription describe();

    // --- What stands on the table ---
    void addHitSprites();
    void addStove();
    void addPan();
    void addIngredients();
    void addCandyPanel();
    void addBigBottle();
    // Puts a bottle's eight candies, cap and back behind its glass; returns the cap.
    engine::Sprite* fillBottle(engine::Node& bottle, int colour, std::array<engine::Sprite*, 8>* candies);

    // --- What the player does ---
    void pickUpCarton();
    void pickUpScoop(engine::Sprite* held, engine::Sprite* inside, HeldTool tool);
    void dragHeld(engine::Sprite* held);
    void pourMilk();
    void pourScoop(bool marshmallow);
    void dropFailed();
    void touchbtn1(engine::Button& sender);
    void pourCandies();
    void IceAction(int n);
    void switchStove(bool on);
    void heat();
    void pickUpSpoon();
    void stir();
    void releaseSpoon();
    void spoonAway();
    void cool();
    void finish();

    // The rectangle of `node` in world space.
    static engine::Rect boxOnScreen(const engine::Node* node);

    int stepState = kWaitMilk;
    int entryCount = 0;
    int heldTool = kHoldsNothing;
    engine::Vec2 touchPoint{};
    engine::Vec2 homePosition{};

    engine::Sprite* dropZone = nullptr;
    engine::Sprite* dragProbe = nullptr;

    engine::Sprite* stove = nullptr;
    engine::Sprite* plusKnob = nullptr;
    engine::Sprite* minusKnob = nullptr;
    engine::Sprite* stoveLight = nullptr;
    engine::Sprite* temperatureDisplay = nullptr;
    engine::Label* temperatureLabel = nullptr;
    engine::Sprite* stoveWire = nullptr;
    engine::Sprite* stoveSwitch = nullptr;

    engine::Sprite* pan = nullptr;
    engine::Sprite* panFront = nullptr;
    engine::Sprite* milkLayer = nullptr;
    engine::Sprite* vanillaLayer = nullptr;
    engine::Sprite* marshmallowLayer = nullptr;
    std::array<engine::Sprite*, 8> panCandies{};
    engine::WaveGrid* meltGrid = nullptr;
    engine::Sprite* meltFrame = nullptr;

    engine::Sprite* milkCarton = nullptr;
    engine::Sprite* vanillaBottle = nullptr;
    engine::Sprite* vanillaInside = nullptr;
    engine::Sprite* vanillaFront = nullptr;
    engine::Sprite* heldVanilla = nullptr;
    engine::Sprite* marshmallowJar = nullptr;
    engine::Sprite* marshmallowInside = nullptr;
    engine::Sprite* marshmallowFront = nullptr;
    engine::Sprite* heldMarshmallow = nullptr;

    engine::ScrollView* candyPanel = nullptr;
    std::array<engine::Button*, kCandyColours> candyBottles{};

    engine::Sprite* bigBottle = nullptr;
    std::array<engine::Sprite*, 8> bigBottleCandies{};
    engine::Sprite* bigBottleCap = nullptr;
    engine::Sprite* spoon = nullptr;
};

}  // namespace gleamplate
