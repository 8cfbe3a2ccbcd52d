#pragma once

#include <memory>

#include "engine/core/scene.h"
#include "engine/input/listeners.h"

namespace engine {
class Menu;
class MenuItem;
class Sprite;
}  // namespace engine

namespace gleamplate {

// The end of both recipes: the finished dish, as the last step saved it, spinning in inside a frame, with
// more games, home, share and rate. It ignores the keys.
class LastScreen : public engine::Layer {
public:
    // A new scene holding a new final picture scene.
    static std::shared_ptr<engine::Scene> createScene();
    // A new final picture scene, set up; null when the set-up fails.
    static std::shared_ptr<LastScreen> create();

    // Switches touches and the menu together; they stay off while a pop-up is up.
    void TouchStatus(bool on);
    // Whether the scene takes touches and buttons now.
    bool acceptsInput() const;
    // The sprite that shows the dish; it has no texture when the picture could not be read.
    const engine::Sprite* dish() const { return dishPicture; }

private:
    bool init();
    void addMenu();
    void checkSchedule();
    void CallIntertial();
    void onMoreGame();
    void onHome();
    void onFacebook();
    void onSaveToGallery();
    void DelayTask(int n);
    void GenerateImage();
    void enableShare();
    void pulse(engine::MenuItem& item);

    // What the cross-promotion adds; until then these do nothing.
    void showCachedPoster(int slot);
    void openMoreGamesOnline();

    float layoutScaleX = 1;
    float layoutScaleY = 1;
    float layoutScale = 1;
    engine::Sprite* sceneBackground = nullptr;
    engine::TouchListener* touchListener = nullptr;
    engine::Sprite* pictureFrame = nullptr;
    engine::Sprite* dishPicture = nullptr;
    engine::Menu* menuBar = nullptr;
    engine::MenuItem* moreAppsButton = nullptr;
    engine::MenuItem* homeButton = nullptr;
    engine::MenuItem* rateButton = nullptr;
    engine::MenuItem* shareButton = nullptr;
};

}  // namespace gleamplate
