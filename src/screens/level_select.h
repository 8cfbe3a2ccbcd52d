#pragma once

#include <array>
#include <memory>

#include "engine/core/scene.h"
#include "engine/input/listeners.h"

namespace engine {
class Button;
class Menu;
class MenuItem;
class ParticleSystem;
class ScrollView;
class Sprite;
}  // namespace engine

namespace gleamplate {

// The recipe choice: a table with a sideways list of the two recipes, and a fold-out menu bar.
class LevelSelect : public engine::Layer {
public:
    // A new scene holding a new recipe choice.
    static std::shared_ptr<engine::Scene> createScene();
    // A new recipe choice, set up; null when the set-up fails.
    static std::shared_ptr<LevelSelect> create();

    // Switches touches, the menu bar and the recipe list together; they stay off while a pop-up is up or once a
    // recipe was chosen.
    void TouchStatus(bool on);
    // Whether the scene takes touches, its menu bar and its recipe list now.
    bool acceptsInput() const;
    // Where the button of recipe 1 (hot chocolate) or 2 (toast) stands on screen, scrolled as it is now.
    engine::Rect recipeButtonBox(int recipe) const;

private:
    bool init();
    void addRecipeList();
    void addMenuItem();
    void SoundChecking();
    void CallIntertial();
    void checkSchedule();
    void touchbtn1(engine::Button& item);
    void Next_Wait();

    void onMenu();
    void enableMenu();
    void onSound();
    void onHome();
    void onMoreGame();
    void onKeyReleased(engine::Key key);
    // Leaves for the title scene at once.
    void backToTitle();

    // What the online build adds; offline it is never reached.
    void openMoreGamesOnline();

    engine::Vec2 at(float x, float y) const { return {x * layoutScaleX, y * layoutScaleY}; }

    float layoutScaleX = 1;
    float layoutScaleY = 1;
    float layoutScale = 1;
    float layoutScaleAvg = 1;
    engine::Size visibleSize;
    engine::Vec2 visibleOrigin;
    bool menuOpen = false;
    engine::Vec2 touchPoint;
    engine::Sprite* sceneBackground = nullptr;
    engine::Sprite* sceneTable = nullptr;
    engine::ParticleSystem* recipeParticles = nullptr;

    engine::Menu* menuBar = nullptr;
    engine::MenuItem* menuButton = nullptr;
    engine::MenuItem* moreAppsButton = nullptr;
    engine::MenuItem* homeButton = nullptr;
    engine::MenuItem* soundButton = nullptr;
    engine::ScrollView* recipeList = nullptr;
    std::array<engine::Button*, 2> recipeButtons{};
    engine::TouchListener* touchListener = nullptr;

    // Set by a recipe tap or on the way home: from then on nothing may switch input on again.
    bool leaving_ = false;
};

}  // namespace gleamplate
