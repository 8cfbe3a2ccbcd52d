#pragma once

#include "engine/core/geometry.h"
#include "support/game/player.h"

namespace gleamplate {
class Toast_Level3;
}  // namespace gleamplate

namespace testing_support {

// Plays the slicing step: takes the knife by its handle and pulls it straight down, a little each frame, until it
// starts cutting by itself; then lets go, waits for the knife to hop on to the next cut, and at the end presses Next.
class SlicingPlayer : public ScenePlayer {
public:
    bool move(GameTest& game, engine::Node& layer) override;

private:
    bool pull(GameTest& game, const gleamplate::Toast_Level3& step);

    bool pulling_ = false;
    int moves_ = 0;
    engine::Vec2 finger_;
};

// Teaches the player the third toast step.
void teachToastLevel3Player();

}  // namespace testing_support
