#pragma once

#include <vector>

#include "support/game/decorating_player.h"

namespace testing_support {

// Plays the last toast step: decorates the toast with a plan of categories, presses Done, bites the toast once
// the eating banner has landed until the camera shows, and presses the camera.
class ToastLevel9Player : public DecoratingPlayer {
public:
    // Candy, fruit, then sprinkles, each chosen from further down the list.
    ToastLevel9Player() : ToastLevel9Player({{1, 4, 2}, {2, 8, 2}, {3, 10, 2}}) {}
    explicit ToastLevel9Player(std::vector<Use> plan);

protected:
    engine::Rect biteArea(const gleamplate::DecoratingStep& step) const override;
};

// Teaches the player the last toast step.
void teachToastLevel9Player();

}  // namespace testing_support
