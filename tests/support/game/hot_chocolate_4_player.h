#pragma once

#include "engine/core/geometry.h"
#include "support/game/gesture_player.h"

namespace gleamplate {
class FlavouringStep;
}  // namespace gleamplate

namespace testing_support {

// What the finger of the flavouring player is doing.
enum class FlavouringGesture { None, Pour, Stir };

// Plays a flavouring step: for each bowl it taps the leftmost bottle it may use that it has not chosen yet
// (scrolling the list to it), drags the big bottle over the bowl, then stirs until the mix is done.
class FlavouringPlayer : public GesturePlayer<FlavouringGesture> {
public:
    bool move(GameTest& game, engine::Node& layer) override;

private:
    using Gesture = FlavouringGesture;

    bool choose(GameTest& game, const gleamplate::FlavouringStep& step);
    bool continuePour(GameTest& game, const gleamplate::FlavouringStep& step);
    bool continueStir(GameTest& game, const gleamplate::FlavouringStep& step);
};

// Teaches the player the fourth hot chocolate step.
void teachHotChocolate4Player();

}  // namespace testing_support
