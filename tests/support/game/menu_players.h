#pragma once

#include "support/game/player.h"

namespace testing_support {

// Waits out the loading and the intro, then taps play.
class TitlePlayer : public ScenePlayer {
public:
    bool move(GameTest& game, engine::Node& layer) override;
};

// Picks the recipe: hot chocolate at once; toast after swiping the list to it.
class RecipeChoicePlayer : public ScenePlayer {
public:
    // 1 hot chocolate, 2 toast.
    static inline int wantedRecipe = 1;
    bool move(GameTest& game, engine::Node& layer) override;
};

// Teaches the player the title scene, the recipe choice and every step of both recipes.
void teachWholeGame();

}  // namespace testing_support
