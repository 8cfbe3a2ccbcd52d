/*
 * Turns the present state of a decorating scene into one gesture per call, or returns false when
 * the scene has to catch up first. Each use in the plan goes through the same order: show its
 * category, choose its item, place its stamps, move on. Positions are read anew from the step,
 * while the plan stage and the counters carry over between calls.
 */
#include "support/game/decorating_player.h"

#include <algorithm>
#include <array>

#include "levels/common/decorating_step.h"
#include "support/game/game_fixture.h"

namespace testing_support {

using engine::Rect;
using engine::Vec2;
using gleamplate::DecoratingStep;

namespace {

// Bites over the dish, as fractions of its box: the middle first, then around it.
constexpr std::array<Vec2, 10> kBites{{{0.5f, 0.55f},
                                       {0.3f, 0.45f},
                                       {0.7f, 0.45f},
                                       {0.45f, 0.75f},
                                       {0.62f, 0.7f},
                                       {0.3f, 0.25f},
                                       {0.7f, 0.25f},
                                       {0.5f, 0.3f},
                                       {0.4f, 0.6f},
                                       {0.6f, 0.4f}}};

bool holds(const Rect& frame, Vec2 p, float margin) {
    return p.x > frame.minX() + margin && p.x < frame.maxX() - margin && p.y > frame.minY() + margin &&
           p.y < frame.maxY() - margin;
}

}  // namespace

bool DecoratingPlayer::move(GameTest& game, engine::Node& layer) {
    // Another layer means another scene, so progress made on the earlier one is dropped.
    if (&layer != layer_) {
        layer_ = &layer;
        stage_ = 0;
        stamped_ = 0;
        boxCursor_ = 0;
        biteCursor_ = 0;
        startOver();
    }
    const auto& step = static_cast<const DecoratingStep&>(layer);
    if (firstMove(game, step)) return true;
    if (step.phase() == DecoratingStep::kDecorating) return decorate(game, step);
    if (step.phase() == step.eatingPhase()) return eat(game, step);
    return otherPhase(game, step);
}

bool DecoratingPlayer::decorate(GameTest& game, const DecoratingStep& step) {
    // A point read while the panel or the list moves could be out of date by the time of the tap.
    if (!step.acceptsTouches() || !step.panelSettled() || step.listMoving()) return false;
    if (stage_ == plan_.size()) {
        if (!step.doneOffered()) return false;
        game.tap(step.nextPoint());
        return true;
    }
    const Use& use = plan_[stage_];
    if (step.shownCategory() != use.category) {
        game.tap(step.categoryButtonPoint(use.category));
        return true;
    }
    // Outside the stamp categories the category must also have been used, so an item that is
    // already marked as chosen still gets its tap.
    const bool chosen = step.chosenItem(use.category) == use.item &&
                        (step.isStampCategory(use.category) || step.categoryWasUsed(use.category));
    if (!chosen) {
        if (!step.thumbnailShown(use.category, use.item)) return false;
        const Rect frame = step.listFrame();
        const Vec2 thumb = step.thumbnailBox(use.category, use.item).centre();
        if (!holds(frame, thumb, 35)) {
            // Slide the list so the thumbnail comes towards the middle of the panel, and hold still before
            // letting go, so the list stops where the finger left it.
            const float reach = frame.size.height * 0.35f;
            // The finger's path is centred on the frame and at most 0.35 of its height long, so a
            // distant thumbnail takes several calls. With height 400, centre 300 and the thumbnail
            // at 600, the shift is clamped from -300 to -140 and the finger goes from 370 to 230.
            const float shift = std::clamp(frame.centre().y - thumb.y, -reach, reach);
            const Vec2 from = frame.centre() - Vec2{0, shift / 2};
            game.press(from);
            for (int i = 1; i <= 12; ++i) game.moveFinger(from + Vec2{0, shift * static_cast<float>(i) / 12});
            for (int i = 0; i < 8; ++i) game.moveFinger(from + Vec2{0, shift});
            game.release(from + Vec2{0, shift});
            return true;
        }
        game.tap(thumb);
        return true;
    }
    if (step.isStampCategory(use.category) && stamped_ < use.stamps) {
        // The cursor runs on across uses: with three boxes, five stamps take entries 0, 1, 2, 0, 1
        // and the next use starts at entry 2. The list must not be empty when the plan has stamps.
        game.tap(step.boxPoint(stampBoxes_[boxCursor_++ % stampBoxes_.size()]));
        ++stamped_;
        return true;
    }
    ++stage_;
    stamped_ = 0;
    return false;
}

bool DecoratingPlayer::eat(GameTest& game, const DecoratingStep& step) {
    if (!step.acceptsTouches()) return false;
    if (step.cameraOffered()) {
        game.tap(step.nextPoint());
        return true;
    }
    if (step.bites() >= 8) return false;  // the camera is on its way
    const Rect area = biteArea(step);
    // A fraction of 0.3 in a box 200 wide that starts at 100 gives x 160.
    const Vec2 f = kBites[biteCursor_++ % kBites.size()];
    game.tap({area.minX() + f.x * area.size.width, area.minY() + f.y * area.size.height});
    return true;
}

}  // namespace testing_support
