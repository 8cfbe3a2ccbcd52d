#pragma once

#include <array>
#include <memory>

#include "levels/common/level_scene.h"

namespace engine {
class Scene;
}  // namespace engine

namespace gleamplate {

// The eighth toast step: the cream. A toast lies on a plate and six small bowls of flavoured cream come in one
// after another; the spoon scoops from each and a blob of that cream is let go onto the toast wherever the
// finger lifts. Then the spreader rubs the six blobs into a first layer, that into a second and the second into
// a smooth, glossy spread.
class Toast_Level8 : public LevelScene {
public:
    // What the finger holds (heldTool).
    enum HeldTool { kHoldsNothing = -1, kHoldsSpoon = 1, kHoldsSpreader = 2 };
    // The spoon's tag.
    enum SpoonLoad { kSpoonEmpty = 0, kSpoonLoaded = 1, kSpoonPlacing = 2 };
    // The spreader's tag: the spreading stage, 3 once the spread is done.
    enum SpreadStage { kBlobsToFirst = 0, kFirstToSecond = 1, kSecondToThird = 2, kSpreadDone = 3 };
    // creamCount beyond the bowls: spreading, and done.
    static constexpr int kBowls = 6;
    static constexpr int kSpreading = 6;
    static constexpr int kFinished = 7;
    static constexpr int kCreamLayers = 3;
    // Each counted stroke moves the opacities by this much; a stage switches once its test picture is below
    // the threshold, i.e. on its 114th stroke.
    static constexpr int kStrokeStep = 2;
    static constexpr int kSwitchBelow = 31;

    // The things on the table, for their boxes on screen.
    enum class Prop { Spoon, Spreader, Toast, Plate, DipZone, DropZone, Probe, CurrentBowl };

    Toast_Level8();
    // A new scene holding this step.
    static std::shared_ptr<engine::Scene> createScene();

    // --- What the player and the tests may look at ---
    // Blobs placed so far and the current bowl (0..5), 6 while spreading, 7 when done.
    int state() const { return creamCount; }
    int held() const { return heldTool; }
    int spoonLoad() const;
    int spreaderStage() const;
    bool spreaderHasCream() const { return spreaderCreamed; }
    // True while touches reach the step.
    bool acceptsTouches() const;
    // True while the pointing hand shows, and where its fingertip is on screen.
    bool hintShown() const;
    engine::Vec2 hintFingertip() const;
    // True while the spoon or the spreader moves on its own.
    bool spoonMoving() const;
    bool spreaderMoving() const;
    // True once the current bowl has come to the bowl's place.
    bool bowlInPlace() const;
    // The box of a prop on screen.
    engine::Rect worldBox(Prop prop) const;
    // Where the spoon's and the spreader's grip points are (the points that follow the finger), on screen.
    engine::Vec2 spoonAt() const;
    engine::Vec2 spreaderAt() const;
    // Where a child takes hold of the spoon's handle and of the spreader's handle, on screen.
    engine::Vec2 spoonHandle() const;
    engine::Vec2 spreaderHandle() const;
    // Where the probe sits relative to the finger while the spoon or the spreader is carried, on screen.
    engine::Vec2 spoonProbeOffset() const;
    engine::Vec2 spreaderProbeOffset() const;
    // A point of the toast's own picture, on screen.
    engine::Vec2 onToast(engine::Vec2 local) const;
    // Where a finger lets the loaded spoon go so that the blob lands centred on `local` of the toast, on screen.
    engine::Vec2 releaseFor(engine::Vec2 local) const;
    // The blob of bowl `i`: its centre in the toast's own picture, its scale and opacity.
    engine::Vec2 blobCentre(int i) const;
    float blobScale(int i) const;
    int blobOpacity(int i) const;
    // The opacity of cream layer `n` (1..3).
    int layerOpacity(int n) const;
    int spoonCreamOpacity() const;
    // The scale of the cream in bowl `i`.
    float bowlCreamScale(int i) const;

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
    void addToast();
    void addBowls();
    void addTools();
    // The spoon comes to its rest and the first bowl to its place.
    void bringFirstBowl();

    // --- What the player does ---
    void grip(HeldTool tool, engine::Sprite* sprite);
    void carrySpoon();
    void scoop();
    void placeBlob(engine::Vec2 inToast);
    void spoonBackToScoop();
    void spoonBackHome();
    void spreaderBack();
    void spread();
    // One counted move: `fading` lose opacity, `rising` gains it, unless `test` is nearly gone.
    template <std::size_t N>
    bool stroke(const std::array<engine::Sprite*, N>& fading, engine::Sprite* rising);
    void finishSpreading();
    engine::Action wobble() const;

    // --- Hints ---
    void showSpoonHint();
    void showSpreaderHint();
    void showDragToToast();

    // --- What follows ---
    void bringNextBowl();
    void bringSpreader();

    static engine::Rect boxOnScreen(const engine::Node* node);

    int heldTool = kHoldsNothing;
    int creamCount = 0;
    bool spreaderCreamed = false;
    bool spoonReturning = false;  // the loaded spoon goes back to the bowl after a failed drop
    engine::Vec2 touchPoint{};
    engine::Vec2 homePosition{};

    engine::Sprite* dipZone = nullptr;
    engine::Sprite* dragProbe = nullptr;
    engine::Sprite* toastPlate = nullptr;
    engine::Sprite* toastBread = nullptr;
    std::array<engine::Sprite*, kCreamLayers> creamLayers{};
    engine::Sprite* dropZone = nullptr;
    std::array<engine::Sprite*, kBowls> smallBowls{};
    std::array<engine::Sprite*, kBowls> smallBowlCreams{};
    std::array<engine::Sprite*, kBowls> smallBowlFronts{};
    std::array<engine::Sprite*, kBowls> creamBlobs{};
    engine::Sprite* spoon = nullptr;
    engine::Sprite* spoonCream = nullptr;
    engine::Sprite* spreader = nullptr;
};

}  // namespace gleamplate
