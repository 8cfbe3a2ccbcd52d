#include "support/game/hot_chocolate_1_player.h"

#include <algorithm>
#include <cmath>

#include "engine/core/director.h"
#include "levels/hot_chocolate/hot_chocolate_1.h"
#include "support/game/game_fixture.h"

namespace testing_support {

using gleamplate::HotChocolate_1;
using Prop = HotChocolate_1::Prop;
using engine::Rect;
using engine::Vec2;

namespace {

// Enough moves that the probe under the finger cannot jump over the pan's zone at any screen size.
constexpr int kDragMoves = 14;
// The spoon travels from its place to the pan in this many moves before it starts going round.
constexpr int kReachMoves = 10;
// How far round the stirring path each move goes, in radians.
constexpr float kStirStep = 0.3f;

// The part of the stirring area where the spoon's probe still meets the pan's zone, a little inside its edges.
Rect stirPath(const HotChocolate_1& step) {
    const float scale = engine::Director::instance().visibleSize().width / 768;
    const float probeHalf = 20 * std::min(scale, engine::Director::instance().visibleSize().height / 1024);
    const Rect zone = step.worldBox(Prop::DropZone);
    const Rect area = step.stirArea();
    const float x0 = std::max(zone.minX() - probeHalf, area.minX());
    const float x1 = std::min(zone.maxX() + probeHalf, area.maxX());
    const float y0 = std::max(zone.minY() - probeHalf, area.minY());
    const float y1 = std::min(zone.maxY() + probeHalf, area.maxY());
    const float inset = 0.15f;
    const float w = x1 - x0, h = y1 - y0;
    return {{x0 + w * inset, y0 + h * inset}, {w * (1 - 2 * inset), h * (1 - 2 * inset)}};
}

}  // namespace

void HotMilkPlayer::startDrag(GameTest& game, Vec2 from, Vec2 to) {
    from_ = from;
    to_ = to;
    moves_ = 0;
    gesture_ = Gesture::Drag;
    game.press(from);
}

bool HotMilkPlayer::move(GameTest& game, engine::Node& layer) {
    const auto& step = static_cast<const HotChocolate_1&>(layer);
    if (gesture_ == Gesture::Drag) {
        // The drop happens on the way, while the finger is down; the moves after it go unheard.
        if (moves_ < kDragMoves) {
            ++moves_;
            game.moveFinger(from_ + (to_ - from_) * (static_cast<float>(moves_) / kDragMoves));
        } else {
            game.release(to_);
            gesture_ = Gesture::None;
        }
        return true;
    }
    if (gesture_ == Gesture::Stir) {
        if (step.meltStage() >= HotChocolate_1::kMeltedStage || !step.acceptsTouches()) {
            game.release(finger_);
            gesture_ = Gesture::None;
            return true;
        }
        const Rect path = stirPath(step);
        const Vec2 centre = path.centre();
        const float angle = static_cast<float>(moves_ - kReachMoves) * kStirStep;
        const Vec2 round{centre.x + path.size.width / 2 * std::cos(angle),
                         centre.y + path.size.height / 2 * std::sin(angle)};
        if (moves_ < kReachMoves) {
            const float t = static_cast<float>(moves_ + 1) / kReachMoves;
            finger_ = from_ + (Vec2{centre.x + path.size.width / 2, centre.y} - from_) * t;
        } else {
            finger_ = round;
        }
        ++moves_;
        game.moveFinger(finger_);
        return true;
    }

    if (step.state() == HotChocolate_1::kFinished) {
        if (!step.nextReady()) return false;
        game.tap(step.nextButtonCentre());
        return true;
    }
    if (!step.acceptsTouches() || !step.hintShown()) return false;
    const Vec2 pan = step.worldBox(Prop::DropZone).centre();
    switch (step.state()) {
        case HotChocolate_1::kWaitMilk: startDrag(game, step.worldBox(Prop::Carton).centre(), pan); return true;
        case HotChocolate_1::kWaitVanilla: startDrag(game, step.worldBox(Prop::Vanilla).centre(), pan); return true;
        case HotChocolate_1::kWaitMarshmallow:
            startDrag(game, step.worldBox(Prop::Marshmallow).centre(), pan);
            return true;
        case HotChocolate_1::kWaitCandyChoice: {
            if (step.panelMoving()) return false;
            const Rect jar = step.bottleBox(wantedColour);
            const float width = engine::Director::instance().visibleSize().width;
            if (jar.minX() >= 0 && jar.maxX() <= width) {
                game.tap(jar.centre());
                return true;
            }
            // Slide the shelf so that the jar comes towards the middle of the screen.
            const Rect shelf = step.worldBox(Prop::Panel);
            const float y = shelf.centre().y;
            const float shift = std::clamp(width / 2 - jar.centre().x, -width * 0.6f, width * 0.6f);
            const Vec2 start{width / 2 - shift / 2, y};
            game.drag(start, {start.x + shift, y}, 30);
            return true;
        }
        case HotChocolate_1::kWaitBottleTap: {
            const Vec2 jar = step.worldBox(Prop::BigBottle).centre();
            if (step.worldBox(Prop::Panel).contains(jar)) return false;  // the shelf is still on its way out
            game.tap(jar);
            return true;
        }
        case HotChocolate_1::kWaitSwitchOn:
        case HotChocolate_1::kWaitSwitchOff: game.tap(step.worldBox(Prop::Switch).centre()); return true;
        case HotChocolate_1::kWaitHeat: game.tap(step.worldBox(Prop::PlusKey).centre()); return true;
        case HotChocolate_1::kWaitCool: game.tap(step.worldBox(Prop::MinusKey).centre()); return true;
        case HotChocolate_1::kWaitStir:
            from_ = step.worldBox(Prop::Spoon).centre();
            finger_ = from_;
            moves_ = 0;
            gesture_ = Gesture::Stir;
            game.press(from_);
            return true;
        default: return false;
    }
}

void teachHotChocolate1Player() { Player::teach<HotChocolate_1, HotMilkPlayer>(); }

}  // namespace testing_support
