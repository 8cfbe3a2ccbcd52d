#pragma once

#include "engine/core/geometry.h"
#include "levels/toast/toast_level2.h"
#include "support/game/player.h"

namespace testing_support {

// Plays the baking step: carries the dough bowl over the tin until it pours, taps the oven door open, carries the
// tin into the oven, taps the door shut and the knob on, waits out the bake, carries the loaf back to the table
// and presses Next.
class BakingPlayer : public ScenePlayer {
public:
    bool move(GameTest& game, engine::Node& layer) override;

private:
    using Prop = gleamplate::Toast_Level2::Prop;

    void startCarry(GameTest& game, Prop item, Prop target, const gleamplate::Toast_Level2& step);
    bool continueCarry(GameTest& game, const gleamplate::Toast_Level2& step);

    bool carrying_ = false;
    int moves_ = 0;
    Prop target_ = Prop::DropZone;
    engine::Vec2 from_;
    engine::Vec2 finger_;
};

// Teaches the player the baking step.
void teachToastLevel2Player();

}  // namespace testing_support
