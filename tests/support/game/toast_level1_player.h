#pragma once

#include "engine/core/geometry.h"
#include "support/game/player.h"

namespace gleamplate {
class Toast_Level1;
}  // namespace gleamplate

namespace testing_support {

// Plays the dough step: carries each ingredient from its waiting point onto the bowl until it pours, puts the
// spoon into the bowl and, with the same finger still down, stirs in small circles over the dough until the
// stirring is done; at the end it presses Next.
class DoughPlayer : public ScenePlayer {
public:
    bool move(GameTest& game, engine::Node& layer) override;

private:
    enum class Gesture { None, Carry, Stir };

    bool start(GameTest& game, const gleamplate::Toast_Level1& step);
    bool continueCarry(GameTest& game, const gleamplate::Toast_Level1& step);
    bool continueStir(GameTest& game, const gleamplate::Toast_Level1& step);
    void lift(GameTest& game);

    Gesture gesture_ = Gesture::None;
    int moves_ = 0;
    engine::Vec2 from_;
    engine::Vec2 to_;
    engine::Vec2 finger_;
};

// Teaches the player the first toast step.
void teachToastLevel1Player();

}  // namespace testing_support
