/*
 * Chooses between carrying a slice and sliding the lever by the step's state, then continues that
 * gesture call by call until the step lets go or the moves run out. Starting a gesture sets its
 * end points and zeroes the move count that the later calls rely on.
 */
#include "support/game/toast_level4_player.h"

#include <algorithm>

#include "levels/toast/toast_level4.h"
#include "support/game/game_fixture.h"

namespace testing_support {

using engine::Rect;
using engine::Vec2;
using gleamplate::Toast_Level4;
using Prop = Toast_Level4::Prop;

namespace {

constexpr int kCarryMoves = 12;
constexpr int kSlideMoves = 10;

Prop plateSlice(int index) { return index == 0 ? Prop::PlateSlice0 : Prop::PlateSlice1; }

}  // namespace

// The two slices overlap on the plate and the touch tries the left one first, so the finger goes to the part of
// each that the other does not cover.
Vec2 grip(const Toast_Level4& step, int index) {
    const Rect own = step.worldBox(plateSlice(index));
    const int other = 1 - index;
    // With the other slice gone nothing overlaps, so the middle will do.
    if (step.plateSliceTag(other) == Toast_Level4::kInToaster) return own.centre();
    const Rect theirs = step.worldBox(plateSlice(other));
    // Middle of the uncovered strip: with the left slice at 0 to 100 and the right at 60 to 160,
    // the grips are at 30 and 130.
    const float x = index == 0 ? (own.minX() + std::min(own.maxX(), theirs.minX())) / 2
                               : (std::max(own.minX(), theirs.maxX()) + own.maxX()) / 2;
    return {x, own.centre().y};
}

bool ToasterPlayer::move(GameTest& game, engine::Node& layer) {
    const auto& step = static_cast<const Toast_Level4&>(layer);
    // Gestures under way go first, since they must reach their lift even while the step accepts no
    // touches.
    if (gesture_ == Gesture::Carry) return carry(game, step);
    if (gesture_ == Gesture::Slide) return slide(game, step);
    if (!step.acceptsTouches()) return false;
    if (step.nextReady()) {
        game.tap(step.nextButtonCentre());
        return true;
    }
    return start(game, step);
}

bool ToasterPlayer::start(GameTest& game, const Toast_Level4& step) {
    moves_ = 0;
    if (step.state() == Toast_Level4::kSlicesToPutIn) {
        // Read afresh at each start, so a slice that did not reach the toaster is picked up again.
        const int index = step.plateSliceTag(0) != Toast_Level4::kInToaster ? 0 : 1;
        from_ = finger_ = grip(step, index);
        to_ = step.worldBox(Prop::DropZone).centre();
        game.press(finger_);
        gesture_ = Gesture::Carry;
        return true;
    }
    if (step.state() == Toast_Level4::kLeverToSlide) {
        // Along the groove, from the knob towards the far end of its travel.
        from_ = finger_ = step.worldBox(Prop::Lever).centre();
        // The end of travel is given in the toaster front's coordinates and has to be converted
        // before the finger can use it.
        to_ = step.fromFront({Toast_Level4::kLeverMaxX, Toast_Level4::kLeverY});
        game.press(finger_);
        gesture_ = Gesture::Slide;
        return true;
    }
    return false;
}

bool ToasterPlayer::carry(GameTest& game, const Toast_Level4& step) {
    if (step.held() != Toast_Level4::kHoldsSlice || moves_ >= kCarryMoves) {
        lift(game);
        return true;
    }
    dragOn(game, kCarryMoves);
    return true;
}

bool ToasterPlayer::slide(GameTest& game, const Toast_Level4& step) {
    // The lever may be released by the step before the tenth move; the finger then lifts at once.
    if (step.held() != Toast_Level4::kHoldsLever || moves_ >= kSlideMoves) {
        lift(game);
        return true;
    }
    dragOn(game, kSlideMoves);
    return true;
}

void teachToastLevel4Player() { Player::teach<Toast_Level4, ToasterPlayer>(); }

}  // namespace testing_support
