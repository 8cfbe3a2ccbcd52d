#pragma once

#include <array>
#include <memory>

#include "engine/core/scene.h"
#include "engine/input/listeners.h"

namespace engine {
class Sprite;
}

namespace gleamplate {

// The strip at the bottom of every scene: the Java side's banner, or our own banners of three other games,
// rotating every six seconds, or nothing where the scene forbids banners.
class MyAds : public engine::Layer {
public:
    static std::shared_ptr<MyAds> create();

    // Whether our own banners are showing (and a tap opens a store page).
    bool showsOwnBanners() const;

private:
    bool init();
    void checkSchedule();
    void rotationTick();
    void showOnly(int banner);
    void touchBegan(const engine::Touch& touch);

    float layoutScaleX = 1;
    float layoutScaleY = 1;
    float layoutScale = 1;
    float layoutScaleAvg = 1;
    engine::Vec2 touchPoint;
    engine::Vec2 touchInStrip;
    engine::Sprite* bannerStrip = nullptr;
    std::array<engine::Sprite*, 4> banners{};  // slots 1 to 3
    engine::Sprite* getItSprite = nullptr;
    engine::Sprite* bannerTouchArea = nullptr;
    engine::TouchListener* touchListener = nullptr;
};

}  // namespace gleamplate
