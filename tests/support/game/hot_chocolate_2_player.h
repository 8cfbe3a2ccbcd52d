#pragma once

#include "engine/core/geometry.h"
#include "support/game/gesture_player.h"

namespace gleamplate {
class HotChocolate_2;
}  // namespace gleamplate

namespace testing_support {

// What the finger of the whipped cream player is doing.
enum class HotChocolate2Gesture { None, Pour, Beat };

// Plays the whipped cream step: drags the carton and then the sugar bag onto the bowl, then picks up the spoon,
// carries it into the bowl and beats in small circles until the whip is done, and lets go. Then it taps Next.
class HotChocolate2Player : public GesturePlayer<HotChocolate2Gesture> {
public:
    bool move(GameTest& game, engine::Node& layer) override;

private:
    using Gesture = HotChocolate2Gesture;

    bool continuePour(GameTest& game, const gleamplate::HotChocolate_2& step);
    bool continueBeat(GameTest& game, const gleamplate::HotChocolate_2& step);
    void start(GameTest& game, Gesture gesture, engine::Vec2 from, engine::Vec2 to);
};

// Teaches the player the whipped cream step.
void teachHotChocolate2Player();

}  // namespace testing_support
