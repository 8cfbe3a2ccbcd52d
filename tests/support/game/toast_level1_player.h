#pragma once

#include "engine/core/geometry.h"
#include "support/game/gesture_player.h"

namespace gleamplate {
class Toast_Level1;
}  // namespace gleamplate

namespace testing_support {

// What the finger of the dough player is doing.
enum class DoughGesture { None, Carry, Stir };

// Plays the dough step: carries each ingredient from its waiting point onto the bowl until it pours, puts the
// spoon into the bowl and, with the same finger still down, stirs in small circles over the dough until the
// stirring is done; at the end it presses Next.
class DoughPlayer : public GesturePlayer<DoughGesture> {
public:
    bool move(GameTest& game, engine::Node& layer) override;

private:
    using Gesture = DoughGesture;

    bool start(GameTest& game, const gleamplate::Toast_Level1& step);
    bool continueCarry(GameTest& game, const gleamplate::Toast_Level1& step);
    bool continueStir(GameTest& game, const gleamplate::Toast_Level1& step);
};

// Teaches the player the first toast step.
void teachToastLevel1Player();

}  // namespace testing_support
