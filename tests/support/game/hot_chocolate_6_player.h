#pragma once

#include <vector>

#include "engine/core/geometry.h"
#include "support/game/player.h"

namespace gleamplate {
class HotChocolate_6;
}  // namespace gleamplate

namespace testing_support {

// Plays the last hot chocolate step: decorates the drink with a plan of categories (choosing each one's item in
// the list, scrolling to it when needed, and stamping the stamp kinds on the cream), presses Done, holds a finger
// on the drink until it is drunk, bites the topping until the camera shows, and presses the camera.
class HotChocolate6Player : public ScenePlayer {
public:
    // One kind of decoration to use: its category (1 to 5), the item to choose and how many stamps to place.
    struct Use {
        int category;
        int item;
        int stamps;
    };

    HotChocolate6Player() = default;
    explicit HotChocolate6Player(std::vector<Use> plan) : plan_(std::move(plan)) {}

    bool move(GameTest& game, engine::Node& layer) override;

private:
    bool decorate(GameTest& game, const gleamplate::HotChocolate_6& step);
    bool drink(GameTest& game, const gleamplate::HotChocolate_6& step);
    bool eat(GameTest& game, const gleamplate::HotChocolate_6& step);
    void startOver(const engine::Node& layer);

    // Candy, fruit, the horn and the ears first, sprinkles last.
    std::vector<Use> plan_{{1, 6, 2}, {2, 2, 2}, {4, 4, 0}, {5, 8, 0}, {3, 10, 2}};
    const engine::Node* layer_ = nullptr;
    std::size_t stage_ = 0;
    int stamped_ = 0;
    int boxCursor_ = 0;
    int biteCursor_ = 0;
    bool holding_ = false;
    engine::Vec2 holdPoint_;
};

// Teaches the player the last hot chocolate step.
void teachHotChocolate6Player();

}  // namespace testing_support
