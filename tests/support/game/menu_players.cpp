/*
 * Takes the game from the title to the chosen recipe and sets up the players for the scenes. Both
 * move methods return false until their screen accepts input, then act on the button box they read
 * in that same call.
 */
#include "support/game/menu_players.h"

#include "screens/level_select.h"
#include "screens/splash.h"
#include "support/game/game_fixture.h"
#include "support/game/hot_chocolate_1_player.h"
#include "support/game/hot_chocolate_2_player.h"
#include "support/game/hot_chocolate_3_player.h"
#include "support/game/hot_chocolate_4_player.h"
#include "support/game/hot_chocolate_5_player.h"
#include "support/game/hot_chocolate_6_player.h"
#include "support/game/toast_level1_player.h"
#include "support/game/toast_level2_player.h"
#include "support/game/toast_level3_player.h"
#include "support/game/toast_level4_player.h"
#include "support/game/toast_level6_player.h"
#include "support/game/toast_level7_player.h"
#include "support/game/toast_level8_player.h"
#include "support/game/toast_level9_player.h"

namespace testing_support {

bool TitlePlayer::move(GameTest& game, engine::Node& layer) {
    auto& title = static_cast<gleamplate::Splash&>(layer);
    if (!title.isPlayEnabled() || !title.acceptsInput()) return false;
    game.tap(title.playButtonBox().centre());
    return true;
}

bool RecipeChoicePlayer::move(GameTest& game, engine::Node& layer) {
    auto& choice = static_cast<gleamplate::LevelSelect&>(layer);
    if (!choice.acceptsInput()) return false;
    // wantedRecipe is static, so a value set once holds for later games in the same run until it
    // is set back.
    const engine::Rect card = choice.recipeButtonBox(wantedRecipe);
    const engine::Size screen = game.visibleSize;
    // Only the centre has to be on screen, since that is the point tapped; a card cut off at the
    // edge needs no swipe.
    if (card.centre().x > screen.width || card.centre().x < 0) {
        // Swipe the list towards the card, slowly enough that it does not fly past.
        const float y = screen.height * 0.45f;
        // A card beyond the right edge gives -1: on a screen 1000 wide the finger goes from 800 to
        // 200, pulling the list left.
        const float dir = card.centre().x > screen.width ? -1.0f : 1.0f;
        game.drag({screen.width * (dir < 0 ? 0.8f : 0.2f), y}, {screen.width * (dir < 0 ? 0.2f : 0.8f), y}, 20);
        // The list gets a second to move on before the next call measures the card again and taps
        // or swipes once more.
        game.advance(1.0f);
        return true;
    }
    game.tap(card.centre());
    return true;
}

void teachWholeGame() {
    // The players cast their layer without a check, so each scene type must be paired with the
    // player that casts to it.
    Player::teach<gleamplate::Splash, TitlePlayer>();
    Player::teach<gleamplate::LevelSelect, RecipeChoicePlayer>();
    teachHotChocolate1Player();
    teachHotChocolate2Player();
    teachHotChocolate3Player();
    teachHotChocolate4Player();
    teachHotChocolate5Player();
    teachHotChocolate6Player();
    teachToastLevel1Player();
    teachToastLevel2Player();
    teachToastLevel3Player();
    teachToastLevel4Player();
    teachToastLevel6Player();
    teachToastLevel7Player();
    teachToastLevel8Player();
    teachToastLevel9Player();
}

}  // namespace testing_support
