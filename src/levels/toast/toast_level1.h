#pragma once

#include <array>
#include <memory>
#include <vector>

#include "levels/common/level_scene.h"

namespace engine {
class Scene;
class WaveGrid;
}  // namespace engine

namespace gleamplate {

// The first toast step: the dough. Water, sugar, milk, yeast and a pat of butter are dragged one after another
// onto the bowl and pour in; the spoon stirs them into batter; then the flour pours in and the spoon stirs once
// more, until the lumps have become a smooth ball of dough.
class Toast_Level1 : public LevelScene {
public:
    // The sub-step: which tool may be picked up (taskNumber).
    enum Task {
        kWaterTask = 0,
        kSugarTask = 1,
        kMilkTask = 2,
        kYeastTask = 3,
        kButterTask = 4,
        kFirstStirTask = 5,
        kFlourTask = 6,
        kSecondStirTask = 7,
        kFinishedTask = 8,
    };
    // What the finger holds (heldTool).
    enum HeldTool {
        kHoldsNothing = -1,
        kHoldsJug = 1,
        kHoldsSugar = 2,
        kHoldsMilk = 3,
        kHoldsYeast = 4,
        kHoldsButter = 5,
        kHoldsSpoonFirst = 6,
        kHoldsFlour = 7,
        kHoldsSpoonSecond = 8,
    };
    // The spoon's tag: waiting to go into the bowl, in it for the first stirring (and after), in it for the second.
    enum SpoonPlace { kSpoonWaiting = 0, kSpoonInForFirst = 1, kSpoonInForSecond = 2 };
    // The things on the table, for their boxes on screen.
    enum class Prop { Jug, Sugar, Milk, Yeast, ButterPlate, Flour, Spoon, Bowl, DropZone, StirZone, Probe };
    // What the bowl can hold before the stirring, in the order it goes in.
    enum class Content { Water, Sugar, Milk, Yeast, Butter, Flour };

    static constexpr int kStirrings = 2;
    static constexpr int kDoughPictures = 5;
    static constexpr int kStrokesPerStirring = 12;

    Toast_Level1();
    // A new scene holding this step.
    static std::shared_ptr<engine::Scene> createScene();

    // --- What the player and the tests may look at ---
    int task() const { return taskNumber; }
    int held() const { return heldTool; }
    // The counted strokes of stirring 0 (after the butter) or 1 (after the flour).
    int strokes(int stirring) const;
    int spoonPlace() const;
    // True while touches reach the step.
    bool acceptsTouches() const;
    // True while the pointing hand shows.
    bool hintShown() const;
    // Where the pointing hand's fingertip is, on screen.
    engine::Vec2 hintFingertip() const;
    // True while the tool of the current sub-step stands at its waiting point, still.
    bool toolWaiting() const;
    // True while the spoon is moving on its own (settling in the bowl, going back, leaving).
    bool spoonMoving() const;
    // The box of a prop on screen.
    engine::Rect worldBox(Prop prop) const;
    // Where the finger moves the spoon once it is in the bowl, on screen.
    engine::Rect stirRectangle() const;
    // The spoon's tip offset from the finger, on screen.
    engine::Vec2 spoonTipOffset() const;
    // The scale and opacity of a content of the bowl.
    float contentScale(Content content) const;
    int contentOpacity(Content content) const;
    // The opacity of picture `picture` (1..5) of dough set `stirring` (0 or 1).
    int doughOpacity(int stirring, int picture) const;
    // True while the dough pictures of a stirring ripple.
    bool doughWaving(int stirring) const;
    // Where the grains and drops of the pouring streams are now, on screen.
    std::vector<engine::Vec2> streamGrains() const;

protected:
    void addSprites() override;
    void touchBegan(const engine::Touch& touch) override;
    void touchMoved(const engine::Touch& touch) override;
    void touchEnded(const engine::Touch& touch) override;
    void DelayTask(int number) override;

private:
    static StepDescription describe();

    // --- What stands on the table ---
    void addHitSprites();
    void addBowl();
    void addTools();
    // Starts the step: the jug comes to the waiting point.
    void bringJug();

    // --- What the player does ---
    void pickUp(HeldTool tool, engine::Sprite* sprite, const char* heldPicture, float hintAbove);
    void dragIngredient();
    void pour(HeldTool tool);
    // The bowl's content grows and the next tool comes in.
    void fillBowl(HeldTool tool);
    void enter(engine::Sprite* tool, float wait, engine::Vec2 at);
    void dropFailed();
    void putSpoonIn(int stirring);
    void stroke(int stirring);
    void endStirring(int stirring);
    void liftSpoon(int stirring);
    void StartAction1(int i);
    void StartAction2(int i);
    void startFlipping(int stirring, int i);
    void stopPictures(int stirring);

    engine::Sprite* toolOf(int held) const;
    engine::Vec2 waitingPoint(int held) const;
    static engine::Rect boxOnScreen(const engine::Node* node);

    int heldTool = kHoldsNothing;
    int taskNumber = kWaterTask;
    std::array<int, kStirrings> strokeCount{};
    engine::Vec2 touchPoint{};

    engine::Sprite* stirZone = nullptr;
    engine::Sprite* dropZone = nullptr;
    engine::Sprite* dragProbe = nullptr;

    engine::Sprite* doughBowl = nullptr;
    engine::Sprite* bowlWater = nullptr;
    engine::Sprite* bowlSugar = nullptr;
    engine::Sprite* bowlMilk = nullptr;
    engine::Sprite* bowlYeast = nullptr;
    engine::Sprite* bowlButter = nullptr;
    std::array<engine::WaveGrid*, kStirrings> doughGrids{};
    std::array<std::array<engine::Sprite*, kDoughPictures>, kStirrings> doughFrames{};
    engine::Sprite* bowlFlour = nullptr;
    engine::Sprite* bowlFront = nullptr;
    engine::Sprite* spoon = nullptr;

    engine::Sprite* waterJug = nullptr;
    engine::Sprite* jugWater = nullptr;
    engine::Sprite* jugFront = nullptr;
    engine::Sprite* milkTool = nullptr;
    engine::Sprite* yeastTool = nullptr;
    engine::Sprite* sugarTool = nullptr;
    engine::Sprite* sugarInside = nullptr;
    engine::Sprite* sugarFront = nullptr;
    engine::Sprite* butterPlate = nullptr;
    engine::Sprite* plateButter = nullptr;
    engine::Sprite* flourTool = nullptr;
};

}  // namespace gleamplate
