#pragma once

#include <array>

#include "engine/core/geometry.h"
#include "support/game/player.h"

namespace gleamplate {
class HotChocolate_5;
}  // namespace gleamplate

namespace testing_support {

// Plays the pouring, layering and stirring step: taps the pan, spoons the bowls in its order into the mug, then
// stirs in circles inside the mug until the Next button shows, and taps it.
class HotChocolate5Player : public ScenePlayer {
public:
    HotChocolate5Player() = default;
    // Spoons the bowls in this order (1 to 3).
    explicit HotChocolate5Player(std::array<int, 3> bowlOrder) : bowlOrder_(bowlOrder) {}

    bool move(GameTest& game, engine::Node& layer) override;

private:
    enum class Gesture { None, Drag, Stir };

    bool continueDrag(GameTest& game, const gleamplate::HotChocolate_5& step);
    bool continueStir(GameTest& game, const gleamplate::HotChocolate_5& step);
    int nextBowl(const gleamplate::HotChocolate_5& step) const;

    std::array<int, 3> bowlOrder_{1, 2, 3};
    Gesture gesture_ = Gesture::None;
    int moves_ = 0;
    engine::Vec2 from_;
    engine::Vec2 to_;
    engine::Vec2 finger_;
};

// Teaches the player the fifth hot chocolate step.
void teachHotChocolate5Player();

}  // namespace testing_support
