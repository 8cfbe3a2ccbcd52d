#pragma once

#include "engine/core/geometry.h"
#include "support/game/player.h"

namespace gleamplate {
class FlavouringStep;
}  // namespace gleamplate

namespace testing_support {

// Plays a flavouring step: for each bowl it taps the leftmost bottle it may use that it has not chosen yet
// (scrolling the list to it), drags the big bottle over the bowl, then stirs until the mix is done.
class FlavouringPlayer : public ScenePlayer {
public:
    bool move(GameTest& game, engine::Node& layer) override;

private:
    enum class Gesture { None, Pour, Stir };

    bool choose(GameTest& game, const gleamplate::FlavouringStep& step);
    bool continuePour(GameTest& game, const gleamplate::FlavouringStep& step);
    bool continueStir(GameTest& game, const gleamplate::FlavouringStep& step);
    void lift(GameTest& game);

    Gesture gesture_ = Gesture::None;
    int moves_ = 0;
    engine::Vec2 from_;
    engine::Vec2 to_;
    engine::Vec2 finger_;
};

// Teaches the player the fourth hot chocolate step.
void teachHotChocolate4Player();

}  // namespace testing_support
