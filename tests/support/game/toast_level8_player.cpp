#include "support/game/toast_level8_player.h"

#include <array>
#include <cmath>

#include "levels/toast/toast_level8.h"
#include "support/game/game_fixture.h"

namespace testing_support {

using engine::Rect;
using engine::Vec2;
using gleamplate::Toast_Level8;
using Prop = Toast_Level8::Prop;

namespace {

constexpr int kCarryMoves = 12;
// 342 counted strokes are needed; a spreading that takes far more moves has gone wrong.
constexpr int kSpreadMoveLimit = 1200;

}  // namespace

Vec2 ToastCreamPlayer::blobSpot(int i) {
    static constexpr std::array<Vec2, Toast_Level8::kBowls> spots{
        {{85, 200}, {245, 205}, {165, 140}, {80, 85}, {250, 85}, {165, 62}}};
    return spots.at(static_cast<std::size_t>(i));
}

void ToastCreamPlayer::aim(Vec2 to) {
    from_ = finger_;
    to_ = to;
    moves_ = 0;
}

bool ToastCreamPlayer::move(GameTest& game, engine::Node& layer) {
    const auto& step = static_cast<const Toast_Level8&>(layer);
    if (gesture_ == Gesture::ToBowl || gesture_ == Gesture::ToToast) return continueCarry(game, step);
    if (gesture_ == Gesture::Spread) return continueSpread(game, step);
    if (!step.acceptsTouches()) return false;
    if (step.nextReady()) {
        game.tap(step.nextButtonCentre());
        return true;
    }
    return start(game, step);
}

bool ToastCreamPlayer::start(GameTest& game, const Toast_Level8& step) {
    if (step.state() < Toast_Level8::kBowls) {
        if (step.spoonMoving()) return false;
        const bool loaded = step.spoonLoad() == Toast_Level8::kSpoonLoaded;
        if (!loaded && !step.bowlInPlace()) return false;
        finger_ = step.spoonHandle();
        game.press(finger_);
        if (loaded) {
            gesture_ = Gesture::ToToast;
            aim(step.releaseFor(blobSpot(step.state())));
        } else {
            // The spoon's bowl, under the probe, goes down onto the cream.
            gesture_ = Gesture::ToBowl;
            aim(step.worldBox(Prop::DipZone).centre() - step.spoonProbeOffset());
        }
        return true;
    }
    if (step.state() == Toast_Level8::kSpreading) {
        if (step.spreaderMoving()) return false;
        finger_ = step.spreaderHandle();
        game.press(finger_);
        gesture_ = Gesture::Spread;
        moves_ = 0;
        return true;
    }
    return false;
}

bool ToastCreamPlayer::continueCarry(GameTest& game, const Toast_Level8& step) {
    if (gesture_ == Gesture::ToBowl && step.spoonLoad() == Toast_Level8::kSpoonLoaded) {
        // The spoon scoops on its own; the finger stays down and carries on once the step hears it again.
        if (!step.acceptsTouches()) return false;
        gesture_ = Gesture::ToToast;
        aim(step.releaseFor(blobSpot(step.state())));
    }
    if (moves_ >= kCarryMoves) {
        lift(game);
        return true;
    }
    dragOn(game, kCarryMoves);
    return true;
}

bool ToastCreamPlayer::continueSpread(GameTest& game, const Toast_Level8& step) {
    if (step.held() != Toast_Level8::kHoldsSpreader || moves_ >= kSpreadMoveLimit) {
        lift(game);
        return true;
    }
    // To and fro across the toast while slowly working up and down it, the blade always over the toast.
    const Rect toast = step.worldBox(Prop::DropZone);
    const float t = static_cast<float>(moves_);
    const Vec2 blade{toast.centre().x + 0.35f * toast.size.width * std::sin(0.16f * t),
                     toast.centre().y + 0.3f * toast.size.height * std::sin(0.023f * t)};
    finger_ = blade - step.spreaderProbeOffset();
    ++moves_;
    game.moveFinger(finger_);
    return true;
}

void teachToastLevel8Player() { Player::teach<Toast_Level8, ToastCreamPlayer>(); }

}  // namespace testing_support
