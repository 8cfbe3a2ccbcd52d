#pragma once

#include <array>
#include <memory>

#include "levels/common/level_scene.h"

namespace engine {
class Scene;
}  // namespace engine

namespace gleamplate {

// The third toast step: the baked loaf lies on the chopping board and is cut into ten slices. The player grips the
// knife and pulls it down; once its blade reaches the cut, the knife cuts on its own, the slice slides away to the
// right and the knife hops one slice to the left. After the tenth slice the knife leaves and the board sparkles.
class Toast_Level3 : public LevelScene {
public:
    // What the finger holds (heldTool).
    enum HeldTool { kHoldsNothing = -1, kHoldsKnife = 1 };
    // The things on the board, for their boxes on screen.
    enum class Prop { Board, Knife, Overlay, DropZone, Probe };

    static constexpr int kSlices = 10;

    Toast_Level3();
    // A new scene holding this step.
    static std::shared_ptr<engine::Scene> createScene();

    // --- What the player and the tests may look at ---
    // Cuts whose animation has finished (0..9); also the slice of the next cut.
    int task() const { return taskNumber; }
    int held() const { return heldTool; }
    // True while touches reach the step.
    bool acceptsTouches() const;
    // True while the knife moves on its own (cutting, hopping, leaving).
    bool knifeMoving() const;
    // Where the knife is held (its grip), on screen.
    engine::Vec2 knifeGrip() const;
    // The box of a prop on screen.
    engine::Rect worldBox(Prop prop) const;
    // The box of slice `i` (0..9) on screen, and whether it shows.
    engine::Rect sliceBox(int i) const;
    bool sliceShown(int i) const;
    // True while any hint hand shows.
    bool hintShown() const;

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
    void addBoardAndLoaf();

    // --- What the player does ---
    void pullKnife();
    void cut(int k);
    // After cuts 1 to 9: the next slice shows and the knife may be gripped again.
    void readyForNextCut();
    // After the tenth cut: the knife leaves, the board sparkles, the Next button comes.
    void knifeLeaves();

    static engine::Rect boxOnScreen(const engine::Node* node);

    int heldTool = kHoldsNothing;
    int taskNumber = 0;
    engine::Vec2 touchPoint{};

    engine::Sprite* dropZone = nullptr;
    engine::Sprite* dragProbe = nullptr;
    engine::Sprite* choppingBoard = nullptr;
    std::array<engine::Sprite*, kSlices> breadSlices{};
    engine::Sprite* knife = nullptr;
    engine::Sprite* loafOverlay = nullptr;
};

}  // namespace gleamplate
