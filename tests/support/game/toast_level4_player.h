#pragma once

#include "engine/core/geometry.h"
#include "support/game/player.h"

namespace gleamplate {
class Toast_Level4;
}  // namespace gleamplate

namespace testing_support {

// Plays the toasting step: carries each slice from the plate onto the toaster until it jumps in, then pushes the
// toaster's slider along its groove to the flame, waits for the toast and presses Next.
class ToasterPlayer : public ScenePlayer {
public:
    bool move(GameTest& game, engine::Node& layer) override;

private:
    enum class Gesture { None, Carry, Slide };

    bool start(GameTest& game, const gleamplate::Toast_Level4& step);
    bool carry(GameTest& game, const gleamplate::Toast_Level4& step);
    bool slide(GameTest& game, const gleamplate::Toast_Level4& step);
    void lift(GameTest& game);

    Gesture gesture_ = Gesture::None;
    int moves_ = 0;
    engine::Vec2 from_;
    engine::Vec2 to_;
    engine::Vec2 finger_;
};

// Where a finger takes plate slice `index` without touching the other slice still on the plate, on screen.
engine::Vec2 grip(const gleamplate::Toast_Level4& step, int index);

// Teaches the player the fourth toast step.
void teachToastLevel4Player();

}  // namespace testing_support
