#include "support/game/toast_level3_player.h"

#include "levels/toast/toast_level3.h"
#include "support/game/game_fixture.h"

namespace testing_support {

using engine::Vec2;
using gleamplate::Toast_Level3;
using Prop = Toast_Level3::Prop;

namespace {

// Each move pulls the knife down by this share of its height; a pull that has not cut by the limit has gone wrong.
constexpr float kPullPerMove = 0.03f;
constexpr int kPullMoveLimit = 80;

}  // namespace

bool SlicingPlayer::move(GameTest& game, engine::Node& layer) {
    const auto& step = static_cast<const Toast_Level3&>(layer);
    if (pulling_) return pull(game, step);
    if (!step.acceptsTouches()) return false;
    if (step.nextReady()) {
        game.tap(step.nextButtonCentre());
        return true;
    }
    if (step.knifeMoving() || !step.worldBox(Prop::Knife).contains(step.knifeGrip())) return false;
    finger_ = step.knifeGrip();
    game.press(finger_);
    pulling_ = true;
    moves_ = 0;
    return true;
}

bool SlicingPlayer::pull(GameTest& game, const Toast_Level3& step) {
    if (step.held() != Toast_Level3::kHoldsKnife || moves_ >= kPullMoveLimit) {
        game.release(finger_);
        pulling_ = false;
        return true;
    }
    ++moves_;
    finger_ = finger_ - Vec2{0, kPullPerMove * step.worldBox(Prop::Knife).size.height};
    game.moveFinger(finger_);
    return true;
}

void teachToastLevel3Player() { Player::teach<Toast_Level3, SlicingPlayer>(); }

}  // namespace testing_support
