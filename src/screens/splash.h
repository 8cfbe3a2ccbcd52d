#pragma once

#include <array>
#include <memory>
#include <string>

#include "engine/core/scene.h"
#include "engine/input/listeners.h"

namespace engine {
class Menu;
class MenuItem;
class ParticleSystem;
class ProgressBar;
class Sprite;
class WaveGrid;
}  // namespace engine

namespace gleamplate {

// The sound switch of the two menu scenes. Unlike the cooking steps, muting here pauses the music only, so the
// clicks stay audible until the next scene's set-up applies the setting.
namespace menu_sound {
// Applies "isSound" at set-up and shows the matching picture on `button`.
void check(engine::MenuItem& button);
// Flips "isSound": on restarts the music from its start, off pauses it.
void toggle(engine::MenuItem& button);
}  // namespace menu_sound

// The title scene: a ten-second loading bar, an intro, then the play sprite that leads to the recipe choice.
class Splash : public engine::Layer {
public:
    // A new scene holding a new title layer.
    static std::shared_ptr<engine::Scene> createScene();
    // A new title layer, set up; null when the set-up fails.
    static std::shared_ptr<Splash> create();

    // Switches touches and the button row together; they stay off while a pop-up is up or once the scene leaves.
    void TouchStatus(bool on);
    // Whether the scene takes touches and buttons now.
    bool acceptsInput() const;
    // Whether the intro has ended and the play sprite works.
    bool isPlayEnabled() const { return playEnabled; }
    // Where the play button stands on screen.
    engine::Rect playButtonBox() const;
    // The new-game badge, once built (it stays hidden until its icon is held).
    const engine::Sprite* badge() const { return newGameBadge; }

private:
    bool init();
    void addMenuItem();
    void SoundChecking();
    void Generatebird();
    void ForMoreAlert();
    void requestNewGameIconWeb();
    void updateLines();
    void startIntro();
    void StartAction();
    void PlayEnable();
    void DelaySound(int n);
    void Next_Wait();
    void checkSchedule();

    void touchBegan(const engine::Touch& touch);
    void touchMoved(const engine::Touch& touch);
    void onKeyReleased(engine::Key key);
    void onSound();
    void onMoreGame();
    void onRateUs();
    void onSocial();

    // What the online build adds; offline these are never reached.
    void openWebPoster();
    void prefetchMoreGames();
    void openMoreGamesOnline();
    void addNewGameBadge();

    // The canvas point (x, y) on this screen.
    engine::Vec2 at(float x, float y) const { return {x * layoutScaleX, y * layoutScaleY}; }

    float layoutScaleX = 1;
    float layoutScaleY = 1;
    float layoutScale = 1;
    float layoutScaleAvg = 1;
    bool playEnabled = false;
    engine::Size visibleSize;
    engine::Vec2 visibleOrigin;
    engine::WaveGrid* waveGrid = nullptr;

    engine::Sprite* sceneBackground = nullptr;
    engine::Sprite* titleSprite = nullptr;
    engine::Sprite* playSprite = nullptr;
    engine::Sprite* playTip = nullptr;
    std::array<engine::Sprite*, 15> sparkles{};  // slots 1 to 10
    engine::Sprite* leftDecoration = nullptr;    // "splash_item_2.png"
    engine::Sprite* bowlDecoration = nullptr;    // "splash_item3_1.png"
    engine::Sprite* bowlFront = nullptr;         // "splash_item3_2.png"
    engine::Sprite* rightDecoration = nullptr;   // "splash_item_1.png"
    engine::Sprite* bowlWater = nullptr;         // "splash_item3_3.png"
    engine::Vec2 touchPoint;
    std::array<engine::Vec2, 15> sparkleStart{};
    std::array<engine::Vec2, 15> sparkleEnd{};

    engine::Menu* menuBar = nullptr;
    engine::MenuItem* soundButton = nullptr;
    engine::MenuItem* moreAppsButton = nullptr;
    engine::MenuItem* rateButton = nullptr;
    engine::MenuItem* infoButton = nullptr;

    engine::ParticleSystem* playTapParticles = nullptr;
    engine::ParticleSystem* playEnableParticles = nullptr;
    int loadTicks = 0;
    engine::ProgressBar* loadingBar = nullptr;
    engine::Node* loadingOverlay = nullptr;
    engine::Vec2 badgePosition;
    engine::Sprite* newGameBadge = nullptr;
    engine::Sprite* newGameIcon = nullptr;
    engine::TouchListener* touchListener = nullptr;
    std::string moreGamesPath;

    // Set by the play tap: from then on nothing may switch input on again.
    bool leaving_ = false;
};

}  // namespace gleamplate
