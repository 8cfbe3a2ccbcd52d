#pragma once

#include "engine/core/geometry.h"
#include "support/game/player.h"

namespace testing_support {

// Serves whipped cream as a child would: drags the empty spoon onto the cream, the loaded spoon onto the next
// empty cup or bowl, and taps Next once it shows. One finger event per move, so every frame can be looked at.
class CreamServingPlayer : public ScenePlayer {
public:
    bool move(GameTest& game, engine::Node& layer) override;

private:
    bool dragging_ = false;
    int moves_ = 0;
    engine::Vec2 from_;
    engine::Vec2 to_;
};

// Teaches the player the third hot chocolate step.
void teachHotChocolate3Player();

}  // namespace testing_support
