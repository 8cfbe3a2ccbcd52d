#pragma once

#include "engine/core/geometry.h"
#include "support/game/gesture_player.h"

namespace gleamplate {
class Toast_Level4;
}  // namespace gleamplate

namespace testing_support {

// What the finger of the toasting player is doing.
enum class ToasterGesture { None, Carry, Slide };

// Plays the toasting step: carries each slice from the plate onto the toaster until it jumps in, then pushes the
// toaster's slider along its groove to the flame, waits for the toast and presses Next.
class ToasterPlayer : public GesturePlayer<ToasterGesture> {
public:
    bool move(GameTest& game, engine::Node& layer) override;

private:
    using Gesture = ToasterGesture;

    bool start(GameTest& game, const gleamplate::Toast_Level4& step);
    bool carry(GameTest& game, const gleamplate::Toast_Level4& step);
    bool slide(GameTest& game, const gleamplate::Toast_Level4& step);
};

// Where a finger takes plate slice `index` without touching the other slice still on the plate, on screen.
engine::Vec2 grip(const gleamplate::Toast_Level4& step, int index);

// Teaches the player the fourth toast step.
void teachToastLevel4Player();

}  // namespace testing_support
