#include "support/game/hot_chocolate_3_player.h"

#include "levels/hot_chocolate/hot_chocolate_3.h"
#include "support/game/game_fixture.h"

namespace testing_support {

using gleamplate::CreamServingStep;

namespace {

// A drag of this many moves reaches the target without skipping over a 70-point circle at any screen size.
constexpr int kDragMoves = 12;

}  // namespace

bool CreamServingPlayer::move(GameTest& game, engine::Node& layer) {
    const auto& step = static_cast<const CreamServingStep&>(layer);
    if (dragging_) {
        // The drop happens on the way; moves after it go unheard, as they would for a child's finger.
        if (moves_ < kDragMoves) {
            ++moves_;
            game.moveFinger(from_ + (to_ - from_) * (static_cast<float>(moves_) / kDragMoves));
        } else {
            game.release(to_);
            dragging_ = false;
        }
        return true;
    }
    if (!step.acceptsTouches()) return false;
    if (step.nextOffered()) {
        game.tap(step.nextPoint());
        return true;
    }
    if (!step.canPickUp()) return false;
    const int receiver = step.nextReceiver();
    if (step.spoonLoaded() && receiver < 0) return false;
    from_ = step.spoonBox().centre();
    to_ = step.spoonLoaded() ? step.fillTarget(receiver) : step.scoopTarget();
    game.press(from_);
    dragging_ = true;
    moves_ = 0;
    return true;
}

void teachHotChocolate3Player() { Player::teach<gleamplate::HotChocolate_3, CreamServingPlayer>(); }

}  // namespace testing_support
