#include "support/game/toast_level9_player.h"

#include "levels/toast/toast_level9.h"
#include "support/game/game_fixture.h"

namespace testing_support {

// Boxes inside the crust, spread over the toast, in the order a child might tap them.
ToastLevel9Player::ToastLevel9Player(std::vector<Use> plan)
    : DecoratingPlayer(std::move(plan), {41, 23, 48, 53, 32, 38, 45, 26, 44, 51, 36, 30}) {}

engine::Rect ToastLevel9Player::biteArea(const gleamplate::DecoratingStep& step) const {
    return static_cast<const gleamplate::Toast_Level9&>(step).breadBox();
}

void teachToastLevel9Player() { Player::teach<gleamplate::Toast_Level9, ToastLevel9Player>(); }

}  // namespace testing_support
