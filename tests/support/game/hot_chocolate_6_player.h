#pragma once

#include <vector>

#include "engine/core/geometry.h"
#include "support/game/decorating_player.h"

namespace testing_support {

// Plays the last hot chocolate step: decorates the drink with a plan of categories (the horn and the ears are
// worn by choosing them), presses Done, holds a finger on the drink until it is drunk, bites the topping until
// the camera shows, and presses the camera.
class HotChocolate6Player : public DecoratingPlayer {
public:
    // Candy, fruit, the horn and the ears first, sprinkles last.
    HotChocolate6Player() : HotChocolate6Player({{1, 6, 2}, {2, 2, 2}, {4, 4, 0}, {5, 8, 0}, {3, 10, 2}}) {}
    explicit HotChocolate6Player(std::vector<Use> plan);

protected:
    bool firstMove(GameTest& game, const gleamplate::DecoratingStep& step) override;
    bool otherPhase(GameTest& game, const gleamplate::DecoratingStep& step) override;
    engine::Rect biteArea(const gleamplate::DecoratingStep& step) const override;
    void startOver() override;

private:
    bool holding_ = false;
    engine::Vec2 holdPoint_;
};

// Teaches the player the last hot chocolate step.
void teachHotChocolate6Player();

}  // namespace testing_support
