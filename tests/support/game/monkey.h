#pragma once

#include <cstdint>
#include <random>

#include "engine/core/geometry.h"

namespace testing_support {

class GameTest;

// A small child let loose on the screen: taps anywhere, wild drags off the edge, lifts at the wrong moment, a
// second finger, the back key, the pop-ups, the home button of the device, all at uneven frame rates. Every
// event travels the window's event queue, as a real finger's would, and a seed replays the same child.
class Monkey {
public:
    Monkey(GameTest& game, std::uint32_t seed) : game_(game), random_(seed) {}

    // Does child things until `events` input events and frames have gone by, then lifts every finger.
    void burst(int events);
    // Closes every open alert the way a player would, through its close or no button. False when one stays.
    bool closePopups(float limit = 10);
    // The input events and frames sent so far.
    std::uint64_t events() const { return events_; }

private:
    enum class Finger { Up, Mouse, Touch };

    void tapAnywhere();
    void wildDrag();
    void holdAndLift();
    void secondFinger();
    void strayLift();
    void backKey();
    void infoButton();
    void tapPopupClose();
    void toBackgroundAndBack();
    void idle();

    void down(engine::Vec2 at);
    void moveTo(engine::Vec2 at);
    void up(engine::Vec2 at);
    void liftAll();
    void pushMouse(std::uint32_t type, engine::Vec2 at);
    void pushFinger(std::uint32_t type, std::int64_t id, engine::Vec2 at);
    void frame();
    float dt();
    // A point anywhere on the screen, or a little beyond its edge when `wild`.
    engine::Vec2 anywhere(bool wild = false);
    int between(int low, int high);
    bool chance(double p);
    // Pressing here would answer "yes, quit" on the title's exit alert, which ends the game for good.
    bool wouldQuit(engine::Vec2 at) const;

    GameTest& game_;
    std::mt19937 random_;
    std::uint64_t events_ = 0;
    Finger finger_ = Finger::Up;
    engine::Vec2 last_;
};

}  // namespace testing_support
