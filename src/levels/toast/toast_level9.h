#pragma once

#include <memory>

#include "levels/common/decorating_step.h"

namespace engine {
class RenderTexture;
class Scene;
}  // namespace engine

namespace gleamplate {

// The last toast step. The creamy toast lies on its plate; the child stamps candy, fruit and sprinkles on it,
// presses Done, and once the eating banner has landed the decorated toast becomes a picture (kept for the final
// scene) that is bitten away bite by bite down to the plate; after the eighth bite the camera opens the final
// picture.
class Toast_Level9 : public DecoratingStep {
public:
    Toast_Level9();
    // A new scene holding this step.
    static std::shared_ptr<engine::Scene> createScene();

    static constexpr int kEatingPhase = 1;
    static constexpr int kLeavingPhase = 2;
    static constexpr int kCandy = 1;
    static constexpr int kFruit = 2;
    static constexpr int kSprinkles = 3;

    // --- What a player may read ---
    const engine::Sprite& plate() const { return *toastPlate; }
    const engine::Sprite& bread() const { return *toastBread; }
    // The world box of the toast, where bites land (the toast keeps its place once it is a picture).
    engine::Rect breadBox() const;
    // The picture of the decorated toast that bites are cut out of; shown once eating has begun.
    engine::RenderTexture& eatingStill() const { return *clipTexture; }
    // The bite's shape, which waits where the last bite was cut.
    const engine::Sprite& biteMask() const { return *clipSource; }
    // True while the pointing hand shows, and where its fingertip is, in the world.
    bool hintShown() const;
    engine::Vec2 hintFingertip() const;

protected:
    void addDish() override;
    void addStills() override;
    engine::Node& boxParent() const override;
    engine::Node& stampParent() const override;
    engine::Node& hintAnchor() const override;
    void cutBite() override;
    void onNextLevel() override;
    void Next_Wait(int which) override;
    void touchBegan(const engine::Touch& touch) override;
    void touchMoved(const engine::Touch& touch) override;
    void touchEnded(const engine::Touch& touch) override;

private:
    static constexpr int kStartEating = 1;

    // The picture of the decorated toast: taken into the still the bites are cut from, and saved for the final
    // scene; the live toast then hides behind it.
    void GeneratingRenderTexture();
    void pressDone();
    void pressCamera();

    engine::Sprite* toastPlate = nullptr;
    engine::Sprite* toastBread = nullptr;
    engine::Sprite* breadCream = nullptr;
};

}  // namespace gleamplate
