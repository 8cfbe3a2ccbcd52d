/*
 * Pairs the seventh toast step's layer type with the existing flavouring player.
 */
#include "support/game/toast_level7_player.h"

#include "levels/toast/toast_level7.h"
#include "support/game/hot_chocolate_4_player.h"

namespace testing_support {

void teachToastLevel7Player() { Player::teach<gleamplate::Toast_Level7, FlavouringPlayer>(); }

}  // namespace testing_support
