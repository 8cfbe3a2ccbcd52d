#pragma once

#include <array>
#include <memory>

#include "levels/common/level_scene.h"

namespace engine {
class ProgressBar;
class Scene;
}  // namespace engine

namespace gleamplate {

// The fourth toast step: toasting. Two slices of the loaf are dragged from the plate into the toaster's two slots,
// one at a time and in either order; then the toaster's slider is pushed to the flame, and while the timer bar
// fills the pale slices steam and turn golden, until the toaster dings and they pop up.
class Toast_Level4 : public LevelScene {
public:
    // How far the step has come (stepState).
    enum StepState { kSlicesToPutIn = 0, kLeverToSlide = 1, kToasting = 2 };
    // What the finger holds (heldTool).
    enum HeldTool { kHoldsNothing = -1, kHoldsSlice = 1, kHoldsLever = 3 };
    // A plate slice's tag once it has gone into the toaster; before that its tag is its index.
    static constexpr int kInToaster = 10;
    static constexpr int kSlices = 2;
    // The slider's travel and its place at rest, in the toaster front's own picture.
    static constexpr float kLeverMinX = 127;
    static constexpr float kLeverMaxX = 260;
    static constexpr float kLeverRestX = 145;
    static constexpr float kLeverY = 95;
    // The things on the table, for their boxes on screen. Slot 0 is the back slot, slot 1 the front one.
    enum class Prop {
        Plate,
        PlateSlice0,
        PlateSlice1,
        DropZone,
        Probe,
        ToasterFront,
        Lever,
        LeverStop,
        Timer,
        PlainSlice0,
        PlainSlice1,
        ToastedSlice0,
        ToastedSlice1,
    };

    Toast_Level4();
    // A new scene holding this step.
    static std::shared_ptr<engine::Scene> createScene();

    // --- What the player and the tests may look at ---
    int state() const { return stepState; }
    int held() const { return heldTool; }
    // The plate slice being dragged (0 or 1).
    int heldSliceIndex() const { return heldSlice; }
    int slicesIn() const { return slicesInToaster; }
    // The tag of plate slice `i`: its index, or kInToaster.
    int plateSliceTag(int i) const;
    // True while touches reach the step.
    bool acceptsTouches() const;
    // True while the menu bar answers.
    bool menuAnswers() const;
    // True while the pointing hand shows.
    bool hintShown() const;
    // Where the pointing hand's fingertip is, on screen.
    engine::Vec2 hintFingertip() const;
    // The box of a prop on screen.
    engine::Rect worldBox(Prop prop) const;
    // Where a prop stands in its parent (the layer, the plate or the toaster's front).
    engine::Vec2 placeOf(Prop prop) const;
    // True while a prop is shown with some opacity.
    bool shows(Prop prop) const;
    int opacityOf(Prop prop) const;
    // Where a point on screen lies in the toaster front's own picture, and back.
    engine::Vec2 onFront(engine::Vec2 world) const;
    engine::Vec2 fromFront(engine::Vec2 local) const;
    // How full the timer bar is, 0..100.
    float timerPercent() const;
    // Puffs of steam rising from the slices now.
    int steamSources() const;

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
    void addToaster();
    void addPlate();
    void addTimer();
    // Starts the step: the plate slides in from the right.
    void bringPlate();

    // --- What the player does ---
    void readTouch(const engine::Touch& touch);
    void pickUpSlice(int index);
    void dragSlice();
    void dropSlice();
    void dropFailed();
    void gripLever();
    void slideLever();
    void startToasting();
    // The numbered tasks of the sequences.
    void sinkIntoSlot(int slot);
    void finishToasting();
    void runTimer();
    void pointAtPlate();

    const engine::Node* nodeOf(Prop prop) const;
    static engine::Rect boxOnScreen(const engine::Node* node);

    int heldTool = kHoldsNothing;
    int stepState = kSlicesToPutIn;
    int heldSlice = 0;
    int slicesInToaster = 0;
    engine::Vec2 touchPoint{};
    engine::Vec2 platePoint{};
    engine::Vec2 frontPoint{};
    engine::Vec2 homePosition{};

    engine::Sprite* dropZone = nullptr;
    engine::Sprite* dragProbe = nullptr;
    engine::Sprite* toasterBack = nullptr;
    engine::Sprite* toasterMiddle = nullptr;
    engine::Sprite* toasterFront = nullptr;
    std::array<engine::Sprite*, kSlices> toasterSlices{};
    std::array<engine::Sprite*, kSlices> toastedSlices{};
    engine::Sprite* toasterLever = nullptr;
    engine::Sprite* leverStop = nullptr;
    engine::Sprite* breadPlate = nullptr;
    std::array<engine::Sprite*, kSlices> plateSlices{};
    engine::Sprite* progressFrame = nullptr;
    engine::ProgressBar* progressFill = nullptr;
};

}  // namespace gleamplate
