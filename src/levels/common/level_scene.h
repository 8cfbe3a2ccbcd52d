#pragma once

#include <array>
#include <map>
#include <memory>

#include "engine/core/scene.h"
#include "engine/input/listeners.h"
#include "levels/common/step_description.h"

namespace engine {
class Button;
class Menu;
class MenuItem;
class Node;
class RenderTexture;
class ScrollView;
class Sprite;
}  // namespace engine

namespace gleamplate {

// What every cooking step stands on: the kitchen, the menu bar, the hint hands, the input gate, the pop-up poll,
// praise, the numbered sound and effect tables, the still-and-hole clipping and the way on to the next step.
// A step describes how it differs once (StepDescription) and supplies its own sprites, touches and first entry.
class LevelScene : public engine::Layer {
public:
    ~LevelScene() override;

    // Switches all of the step's input: touches, the menu bar and, where present, its item list and categories.
    // While a pop-up of the step is open, input stays off whatever the step asks for.
    void TouchStatus(bool enabled);

    // --- What the player and the tests may look at ---
    // True while the Next button is shown and can be pressed.
    bool nextReady() const;
    // The middle of the Next button, on screen.
    engine::Vec2 nextButtonCentre() const;

protected:
    explicit LevelScene(StepDescription description);

    // Builds a scene holding a new step of type Step, or an empty scene if its set-up failed.
    template <class Step>
    static std::shared_ptr<engine::Scene> createSceneOf() {
        auto scene = engine::Scene::create();
        auto step = std::make_shared<Step>();
        if (step->init()) scene->addChild(step);
        return scene;
    }

    // The common set-up. Steps with a set-up of their own build the same pieces through the members below.
    virtual bool init();

    // --- What each step supplies ---
    virtual void addSprites() = 0;
    virtual void ToolEntry() {}
    virtual void touchBegan(const engine::Touch&) {}
    virtual void touchMoved(const engine::Touch&) {}
    virtual void touchEnded(const engine::Touch&) {}
    // Runs an effect type that only this step has; true when it knew the type.
    virtual bool stepParticle(int /*type*/, engine::Node& /*parent*/, engine::Vec2 /*position*/) { return false; }
    // Badges and other per-frame checks of the step, after the pop-up poll.
    virtual void stepCheck() {}

    // --- The set-up's pieces ---
    void computeLayout();
    void addBackgrounds();
    void addHintHands();
    void addMenuItem();
    void addClipPair();
    void scheduleChecks();

    // --- The menu bar ---
    void enableMenu();
    void onMenu();
    void onHome();
    void onMoreGame();
    void onSound();
    void SoundChecking();
    virtual void onNextLevel();
    virtual void onReplay() {}
    virtual void Next_Wait(int which);

    // --- Pop-ups and the per-frame poll ---
    virtual void checkSchedule();
    // Takes the closing signal of a pop-up; true when one has just closed.
    bool pollPopupClosed();
    void onKeyReleased(engine::Key key);
    // Opens the rewarded-video offer for locked item `item`.
    void openVideoOffer(int item);
    // Whether locked item `item` has been unlocked by a watched video.
    static bool isUnlocked(int item);

    // --- Completion ---
    virtual void DelayTask(int number);
    void completionReveal();
    void quickReveal();

    // --- Hints, praise, sounds, effects ---
    void ArrowMove(engine::Sprite* hand, engine::Vec2 position, int rotation, int kind);
    void onFeedBackSound();
    void DelaySound(int number);
    void DelayParticle(int type, engine::Node* parent, engine::Vec2 position);
    void soapSound(int kind);
    void changeSoundVarValue();
    // Plays an effect once (the tables call this too).
    static void playEffect(const char* file, bool loops = false);

    // --- Clipping ---
    void GeneratingRenderTexture(std::initializer_list<engine::Node*> snapshot, bool clearFirst);
    void drawTextureRendering();

    // The canvas point (x, y) placed as (x X, y S).
    engine::Vec2 atXS(float x, float y) const { return {x * layoutScaleX, y * layoutScale}; }
    // The canvas point (x, y) placed as (x X, y Y).
    engine::Vec2 atXY(float x, float y) const { return {x * layoutScaleX, y * layoutScaleY}; }
    engine::Vec2 at(CanvasPoint p) const { return {p.x * layoutScaleX, p.yH * layoutScaleY + p.yS * layoutScale}; }

    const StepDescription description;

    float layoutScaleX = 1;
    float layoutScaleY = 1;
    float layoutScale = 1;
    float layoutScaleAvg = 1;
    engine::Size visibleSize;
    bool menuOpen = false;

    engine::Sprite* sceneBackground = nullptr;
    engine::Sprite* sceneTable = nullptr;
    std::array<engine::Sprite*, 7> hintHands{};
    engine::Sprite* pointerHand = nullptr;
    std::map<int, engine::Node*> videoBadges;
    engine::RenderTexture* clipTexture = nullptr;
    engine::Sprite* clipSource = nullptr;
    engine::ScrollView* itemPanel = nullptr;
    std::vector<engine::Button*> categoryButtons;

    engine::Menu* menuBar = nullptr;
    engine::MenuItem* menuButton = nullptr;
    engine::MenuItem* soundButton = nullptr;
    engine::MenuItem* homeButton = nullptr;
    engine::MenuItem* moreAppsButton = nullptr;
    engine::MenuItem* nextButton = nullptr;
    engine::MenuItem* replayButton = nullptr;

    int soundVar = 0;
    engine::TouchListener* touchListener = nullptr;

private:
    void setButtonPicture(engine::MenuItem& button, const char* picture);
    // Tells the step its finger has lifted where it last was, when a pop-up takes the input in mid-gesture.
    void endGesture();
    // A finger the step heard press and not yet lift, and where it was last.
    bool fingerDown_ = false;
    engine::Touch lastTouch_{};
};

}  // namespace gleamplate
