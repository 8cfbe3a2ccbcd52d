/*
 * Picks the next move from the step's state, either a tap or the start of a carry. A carry spans
 * many calls: one presses, the following ones drag, and a last one releases. In between, the
 * finger's progress lives in the player's own fields.
 */
#include "support/game/toast_level2_player.h"

#include "support/game/game_fixture.h"

namespace testing_support {

using engine::Vec2;
using gleamplate::Toast_Level2;

namespace {

constexpr int kCarryMoves = 12;

}  // namespace

bool BakingPlayer::move(GameTest& game, engine::Node& layer) {
    const auto& step = static_cast<const Toast_Level2&>(layer);
    // A carry under way comes before the touch check, so the finger is still lifted when the step
    // stops accepting touches.
    if (carrying_) return continueCarry(game, step);
    if (!step.acceptsTouches()) return false;
    if (step.nextReady()) {
        game.tap(step.nextButtonCentre());
        return true;
    }
    switch (step.state()) {
        case Toast_Level2::kPourState: startCarry(game, Prop::Bowl, Prop::DropZone, step); return true;
        case Toast_Level2::kOpenDoorState:
        case Toast_Level2::kCloseDoorState: game.tap(step.worldBox(Prop::OvenZone).centre()); return true;
        case Toast_Level2::kCarryInState:
        case Toast_Level2::kTakeOutState: startCarry(game, Prop::Tray, Prop::OvenZone, step); return true;
        case Toast_Level2::kKnobState: game.tap(step.worldBox(Prop::Knob).centre()); return true;
        // Other states need no finger; false lets the caller run a frame.
        default: return false;
    }
}

void BakingPlayer::startCarry(GameTest& game, Prop item, Prop target, const Toast_Level2& step) {
    from_ = finger_ = step.worldBox(item).centre();
    target_ = target;
    moves_ = 0;
    carrying_ = true;
    game.press(finger_);
}

bool BakingPlayer::continueCarry(GameTest& game, const Toast_Level2& step) {
    const int held = step.held();
    const bool holding = held == Toast_Level2::kHoldsBowl || held == Toast_Level2::kCarriesTrayIn ||
                         held == Toast_Level2::kCarriesTrayOut;
    // Ends early once the step has taken the item from the finger, otherwise after the full path.
    if (!holding || moves_ >= kCarryMoves) {
        game.release(finger_);
        carrying_ = false;
        return true;
    }
    // The target is read again on every move: picking the tin up in the oven moves its zone to the table.
    ++moves_;
    const Vec2 to = step.worldBox(target_).centre();
    // Measured from the start point, so move 6 is halfway and move 12 lands on the target even if
    // it has shifted.
    finger_ = from_ + (to - from_) * (static_cast<float>(moves_) / kCarryMoves);
    game.moveFinger(finger_);
    return true;
}

void teachToastLevel2Player() { Player::teach<Toast_Level2, BakingPlayer>(); }

}  // namespace testing_support
