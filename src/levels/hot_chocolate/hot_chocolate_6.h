#pragma once

#include <array>
#include <memory>

#include "levels/common/decorating_step.h"

namespace engine {
class RenderTexture;
}

namespace gleamplate {

// The last hot chocolate step. The finished drink stands in its mug; the child stamps candy, fruit and sprinkles
// on the cream and gives it a unicorn horn and ears, presses Done (which keeps the picture of the drink), holds a
// finger on the drink until it is drunk, bites the topping away and opens the final picture with the camera.
//
// The drink sinks and is bitten behind stills: a still of the table with holes over the mug and above its rim
// lies over the live drink, so whatever sinks below the mug's bottom disappears, and once the drink is empty a
// second still of the whole drink lies beneath it and the bites are cut out of that one.
class HotChocolate_6 : public DecoratingStep {
public:
    HotChocolate_6();
    static std::shared_ptr<engine::Scene> createScene();

    static constexpr int kDrinkingPhase = 1;
    static constexpr int kEatingPhase = 2;
    static constexpr int kLeavingPhase = 3;
    static constexpr int kCandy = 1;
    static constexpr int kFruit = 2;
    static constexpr int kSprinkles = 3;
    static constexpr int kHorn = 4;
    static constexpr int kEars = 5;

    // --- What a player may read ---
    bool isDrinking() const { return drinking; }
    // True once the drink has been drunk up.
    bool drinkEmpty() const;
    // A world point on the drink where holding a finger drinks it.
    engine::Vec2 drinkPoint() const;
    // The world box of the topping (the three cream tiers, wherever they have sunk to).
    engine::Rect toppingBox() const;
    // The horn's height in the mug's units; it sinks from 487 while the drink is drunk.
    float hornHeight() const;
    const engine::Sprite& mug() const { return *glassBack; }
    const engine::Sprite& horn() const { return *unicornHorn; }
    const engine::Sprite& ears() const { return *unicornEars; }
    const engine::Sprite& cream(int layer) const { return *creamLayers.at(static_cast<std::size_t>(layer - 1)); }
    // The decorating still, with its holes, and the still of the finished drink that bites are cut from.
    engine::RenderTexture& decoratingStill() const { return *clipTexture; }
    engine::RenderTexture& drinkStill() const { return *biteTexture; }
    // The four masks that cut the decorating still: the mug, the horn's place, the drink and the cream.
    std::array<const engine::Sprite*, 4> masks() const { return {clipSource, hornClip, liquidClip, creamClip}; }

protected:
    void addDish() override;
    void addStills() override;
    engine::Node& boxParent() const override;
    engine::Node& stampParent() const override;
    engine::Node& hintAnchor() const override;
    void thumbnailTapped(engine::Button& sender) override;
    void wearItem(int category, int item) override;
    void startDecorating() override;
    void stepFrame() override;
    void cutBite() override;
    void DelayTask(int number) override;
    void onNextLevel() override;
    void Next_Wait(int which) override;
    void touchBegan(const engine::Touch& touch) override;
    void touchMoved(const engine::Touch& touch) override;
    void touchEnded(const engine::Touch& touch) override;

private:
    static constexpr int kDrinkSound = 1;
    static constexpr int kStartEating = 1;
    static constexpr int kToLastScreen = 3;
    static constexpr int kDrinkEmpty = 10;

    void UnicornChange(engine::Button& sender) { itemChange(sender); }
    void EarChange(engine::Button& sender) { itemChange(sender); }

    // The decorating still: the table and the drink as they are now, saved beside the game's files too.
    void GeneratingRenderTexture();
    // Cuts the masks' holes: the four decorating masks while decorating and drinking, the bite while eating.
    void drawTextureRendering();
    // The still of the finished drink, taken as eating starts; the live topping then hides behind it.
    void GeneratingRenderTexture1();
    void savePicture();
    void pressDone();
    void pressCamera();
    void drinkFrame();
    void stopDrinking();
    bool onTopping(engine::Vec2 inMug) const;
    // A point of the canvas that keeps its place beside the mug whatever the screen's shape (on a 3:4 screen,
    // exactly where the canvas puts it).
    engine::Vec2 besideMug(float x, float y) const;

    engine::Sprite* glassBack = nullptr;
    engine::Sprite* drinkLiquid = nullptr;
    std::array<engine::Sprite*, 3> creamLayers{};
    engine::Sprite* unicornHorn = nullptr;
    engine::Sprite* unicornEars = nullptr;
    engine::Sprite* glassFront = nullptr;
    engine::Sprite* hornClip = nullptr;
    engine::Sprite* liquidClip = nullptr;
    engine::Sprite* creamClip = nullptr;
    engine::RenderTexture* biteTexture = nullptr;
    bool drinking = false;
};

}  // namespace gleamplate
