/*
 * Plays one game step a finger event at a time. Each call to move either carries on the gesture
 * begun by an earlier call or asks the step what it is ready for and starts a tap or a press. A
 * press sets gesture_ and puts moves_ back to zero; the continue methods then count moves_ up and
 * end with a release that sets gesture_ to None.
 */
#include "support/game/hot_chocolate_5_player.h"

#include <cmath>
#include <numbers>

#include "levels/hot_chocolate/hot_chocolate_5.h"
#include "support/game/game_fixture.h"

namespace testing_support {

using engine::Rect;
using engine::Vec2;
using gleamplate::HotChocolate_5;

namespace {

constexpr int kDragMoves = 12;
// Fifty-one counted moves at most one each 0.1 s take some 360 frames; a stir that takes far longer has gone wrong.
constexpr int kStirMoveLimit = 2000;
// Frames for one turn of the stick around the mug.
constexpr int kMovesPerTurn = 40;

}  // namespace

// With the order 3, 1, 2 and bowl 3 already spooned this gives 1. Bowls count from 1, so 0 is free
// to mean that none is left, and move then waits.
int HotChocolate5Player::nextBowl(const HotChocolate_5& step) const {
    for (int bowl : bowlOrder_)
        if (!step.bowlSpooned(bowl)) return bowl;
    return 0;
}

bool HotChocolate5Player::move(GameTest& game, engine::Node& layer) {
    const auto& step = static_cast<const HotChocolate_5&>(layer);
    // A gesture under way comes before takesTouches, so the finger is still lifted if the step
    // stops taking touches meanwhile.
    if (gesture_ == Gesture::Drag) return continueDrag(game, step);
    if (gesture_ == Gesture::Stir) return continueStir(game, step);

    if (!step.takesTouches()) return false;
    if (step.nextShown()) {
        game.tap(step.nextBox().centre());
        return true;
    }
    switch (step.entry()) {
        case HotChocolate_5::kPouring:
            if (!step.panWaiting()) return false;
            game.tap(step.panBox().centre());
            return true;
        case HotChocolate_5::kSpooning: {
            if (!step.spoonWaiting()) return false;
            from_ = finger_ = step.spoonBox().centre();
            if (step.spoonHasCream()) {
                to_ = step.glassZoneBox().centre();
            } else {
                const int bowl = nextBowl(step);
                if (bowl == 0) return false;
                // The spoon's bowl end, not the finger, has to reach the bowl.
                to_ = step.bowlZoneBox(bowl).centre() + step.spoonReach();
            }
            game.press(finger_);
            gesture_ = Gesture::Drag;
            moves_ = 0;
            return true;
        }
        case HotChocolate_5::kStirring:
            if (!step.stickWaiting()) return false;
            finger_ = step.stickBox().centre();
            game.press(finger_);
            gesture_ = Gesture::Stir;
            moves_ = 0;
            return true;
        default: return false;
    }
}

bool HotChocolate5Player::continueDrag(GameTest& game, const HotChocolate_5&) {
    if (moves_ < kDragMoves) {
        // Counting before dividing makes the first move cover 1/12 of the way and the twelfth land
        // exactly on to_. The call after that releases there.
        ++moves_;
        const float t = static_cast<float>(moves_) / kDragMoves;
        finger_ = from_ + (to_ - from_) * t;
        game.moveFinger(finger_);
        return true;
    }
    game.release(finger_);
    gesture_ = Gesture::None;
    return true;
}

bool HotChocolate5Player::continueStir(GameTest& game, const HotChocolate_5& step) {
    if (step.holdsTool() && moves_ < kStirMoveLimit) {
        // Circles around the middle of the area where the stick follows the finger.
        const Rect area = step.stirArea();
        // Each move turns by 9 degrees: move 0 lies right of the middle, move 10 a quarter turn
        // on, move 40 back at the start.
        const float angle = 2 * std::numbers::pi_v<float> * static_cast<float>(moves_) / kMovesPerTurn;
        ++moves_;
        finger_ =
            area.centre() + Vec2{std::cos(angle) * area.size.width * 0.3f, std::sin(angle) * area.size.height * 0.3f};
        game.moveFinger(finger_);
        return true;
    }
    game.release(finger_);
    gesture_ = Gesture::None;
    return true;
}

void teachHotChocolate5Player() { Player::teach<HotChocolate_5, HotChocolate5Player>(); }

}  // namespace testing_support
