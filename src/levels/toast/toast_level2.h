#pragma once

#include <memory>

#include "levels/common/level_scene.h"

namespace engine {
class ProgressBar;
class Scene;
}  // namespace engine

namespace gleamplate {

// The second toast step: baking the loaf. The dough bowl pours into the loaf tin; the oven door opens, the tin
// goes in and the door shuts; the knob starts a ten-second bake with a timer bar, steam and the oven's hum, while
// the pale dough turns into a golden loaf; then the oven rings, opens, and the loaf comes out onto the table.
class Toast_Level2 : public LevelScene {
public:
    // The sub-step: the one touch action the step waits for (stepState).
    enum State {
        kPourState = 0,       // the bowl dragged over the tin
        kOpenDoorState = 1,   // a tap on the closed door
        kCarryInState = 2,    // the tin dragged into the oven
        kCloseDoorState = 3,  // a tap on the open door
        kKnobState = 4,       // a tap on the knob
        kTakeOutState = 5,    // the tin dragged out onto the table
        kDoneState = 6,
    };
    // What the current touch is doing (heldTool).
    enum HeldTool {
        kHoldsNothing = -1,
        kDropCounted = 0,
        kHoldsBowl = 1,
        kOpensDoor = 2,
        kCarriesTrayIn = 3,
        kClosesDoor = 4,
        kTurnsKnob = 5,
        kCarriesTrayOut = 6,
    };
    // Where the tin is (its tag).
    enum TrayPlace { kTrayOnTable = 0, kTrayInOven = 10, kTrayTakenOut = 20 };
    // Whether the door has been opened once (the oven zone's tag).
    enum DoorMark { kDoorNotYetOpened = 0, kDoorOpenedOnce = 10 };
    // The things of the step, for their boxes on screen.
    enum class Prop { Bowl, Tray, OvenZone, DropZone, Probe, Knob, Oven };

    Toast_Level2();
    // A new scene holding this step.
    static std::shared_ptr<engine::Scene> createScene();

    // --- What the player and the tests may look at ---
    int state() const { return stepState; }
    int held() const { return heldTool; }
    int trayPlace() const;
    int doorMark() const;
    // True while touches reach the step.
    bool acceptsTouches() const;
    // True while the pointing hand shows.
    bool hintShown() const;
    // Where the pointing hand stands (its bob included) and where its fingertip is, on screen.
    engine::Vec2 hintPosition() const;
    engine::Vec2 hintFingertip() const;
    float hintRotation() const;
    // The box of a thing on screen.
    engine::Rect worldBox(Prop prop) const;
    // The sprites themselves, read only.
    const engine::Sprite& bowl() const { return *doughBowl; }
    const engine::Sprite& bowlContents() const { return *bowlDough; }
    const engine::Sprite& stream() const { return *pourStream; }
    const engine::Sprite& tray() const { return *bakingTray; }
    const engine::Sprite& dough() const { return *trayDough; }
    const engine::Sprite& loaf() const { return *trayLoaf; }
    const engine::Sprite& trayFront() const { return *trayOverlay; }
    const engine::Sprite& oven() const { return *ovenBody; }
    const engine::Sprite& door() const { return *ovenDoor; }
    const engine::Sprite& knob() const { return *ovenKnob; }
    const engine::Sprite& lamp() const { return *ovenIndicator; }
    const engine::Sprite& timerFrame() const { return *progressFrame; }
    const engine::ProgressBar& timerBar() const { return *progressFill; }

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
    void addOven();
    void addTray();
    void addBowl();
    void addTimer();
    // The bowl slides in from the right and the hand points at it.
    void bringBowl();

    // --- What the player does ---
    void pickUpBowl();
    void dragBowl();
    void pourDough();
    void openDoor();
    void pickUpTray();
    void carryTrayIn();
    void putTrayIn();
    void closeDoor();
    void turnKnob();
    void endBake();
    void pickUpTrayInOven();
    void carryTrayOut();
    void putTrayOnTable();
    void dropFailed();

    static engine::Rect boxOnScreen(const engine::Node* node);

    int heldTool = kHoldsNothing;
    int stepState = kPourState;
    engine::Vec2 touchPoint{};
    engine::Vec2 homePosition{};

    engine::Sprite* ovenZone = nullptr;
    engine::Sprite* dropZone = nullptr;
    engine::Sprite* dragProbe = nullptr;
    engine::Sprite* ovenBody = nullptr;
    engine::Sprite* ovenDoor = nullptr;
    engine::Sprite* ovenKnob = nullptr;
    engine::Sprite* ovenIndicator = nullptr;
    engine::Sprite* bakingTray = nullptr;
    engine::Sprite* trayDough = nullptr;
    engine::Sprite* trayLoaf = nullptr;
    engine::Sprite* trayOverlay = nullptr;
    engine::Sprite* doughBowl = nullptr;
    engine::Sprite* bowlDough = nullptr;
    engine::Sprite* bowlFront = nullptr;
    engine::Sprite* pourStream = nullptr;
    engine::Sprite* progressFrame = nullptr;
    engine::ProgressBar* progressFill = nullptr;
};

}  // namespace gleamplate
