#pragma once

#include "engine/core/geometry.h"
#include "support/game/game_fixture.h"
#include "support/game/player.h"

namespace testing_support {

// A scene player with one finger that makes one gesture at a time, of the kinds in `Gesture`, whose value None
// stands for no gesture; a drag runs from from_ to to_ in equal moves.
template <class Gesture>
class GesturePlayer : public ScenePlayer {
protected:
    // Lets go where the finger is and ends the gesture.
    void lift(GameTest& game) {
        game.release(finger_);
        gesture_ = Gesture::None;
    }
    // Moves the finger on by one of `moves` equal steps of the drag.
    void dragOn(GameTest& game, int moves) {
        ++moves_;
        finger_ = from_ + (to_ - from_) * (static_cast<float>(moves_) / static_cast<float>(moves));
        game.moveFinger(finger_);
    }

    Gesture gesture_ = Gesture::None;
    int moves_ = 0;
    engine::Vec2 from_;
    engine::Vec2 to_;
    engine::Vec2 finger_;
};

}  // namespace testing_support
