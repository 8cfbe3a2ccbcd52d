/*
 * Pairs the sixth toast step's layer type with the existing cream-serving player.
 */
#include "support/game/toast_level6_player.h"

#include "levels/toast/toast_level6.h"
#include "support/game/hot_chocolate_3_player.h"

namespace testing_support {

void teachToastLevel6Player() { Player::teach<gleamplate::Toast_Level6, CreamServingPlayer>(); }

}  // namespace testing_support
