#include "support/game/hot_chocolate_6_player.h"

#include <algorithm>
#include <array>

#include "levels/hot_chocolate/hot_chocolate_6.h"
#include "support/game/game_fixture.h"

namespace testing_support {

using engine::Rect;
using engine::Vec2;
using gleamplate::HotChocolate_6;

namespace {

// Boxes on the upper half of the cream, spread over it, in the order a child might tap them.
constexpr std::array<int, 12> kStampBoxes{0, 10, 3, 8, 20, 25, 1, 23, 4, 18, 11, 27};
// Bites over the sunk topping, as fractions of its box: the middle first, then around it.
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

void HotChocolate6Player::startOver(const engine::Node& layer) {
    layer_ = &layer;
    stage_ = 0;
    stamped_ = 0;
    boxCursor_ = 0;
    biteCursor_ = 0;
    holding_ = false;
}

bool HotChocolate6Player::move(GameTest& game, engine::Node& layer) {
    if (&layer != layer_) startOver(layer);
    const auto& step = static_cast<const HotChocolate_6&>(layer);
    // A finger still down once the drink is drunk, or after the hold was lost, is lifted first.
    if (holding_ && (step.phase() != HotChocolate_6::kDrinkingPhase || !step.isDrinking())) {
        game.release(holdPoint_);
        holding_ = false;
        return true;
    }
    switch (step.phase()) {
        case HotChocolate_6::kDecorating: return decorate(game, step);
        case HotChocolate_6::kDrinkingPhase: return drink(game, step);
        case HotChocolate_6::kEatingPhase: return eat(game, step);
        default: return false;
    }
}

bool HotChocolate6Player::decorate(GameTest& game, const HotChocolate_6& step) {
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
        game.tap(step.boxPoint(kStampBoxes[static_cast<std::size_t>(boxCursor_) % kStampBoxes.size()]));
        ++boxCursor_;
        ++stamped_;
        return true;
    }
    ++stage_;
    stamped_ = 0;
    return false;
}

bool HotChocolate6Player::drink(GameTest& game, const HotChocolate_6& step) {
    if (!step.acceptsTouches() || step.drinkEmpty() || holding_) return false;
    holdPoint_ = step.drinkPoint();
    game.press(holdPoint_);
    holding_ = true;
    return true;
}

bool HotChocolate6Player::eat(GameTest& game, const HotChocolate_6& step) {
    if (!step.acceptsTouches()) return false;
    if (step.cameraOffered()) {
        game.tap(step.nextPoint());
        return true;
    }
    if (step.bites() >= 8) return false;  // the camera is on its way
    const Rect topping = step.toppingBox();
    const Vec2 f = kBites[static_cast<std::size_t>(biteCursor_++) % kBites.size()];
    game.tap({topping.minX() + f.x * topping.size.width, topping.minY() + f.y * topping.size.height});
    return true;
}

void teachHotChocolate6Player() { Player::teach<HotChocolate_6, HotChocolate6Player>(); }

}  // namespace testing_support
