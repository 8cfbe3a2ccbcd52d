#include "support/game/toast_level1_player.h"

#include <algorithm>
#include <cmath>

#include "levels/toast/toast_level1.h"
#include "support/game/game_fixture.h"

namespace testing_support {

using engine::Rect;
using engine::Vec2;
using gleamplate::Toast_Level1;
using Prop = Toast_Level1::Prop;

namespace {

constexpr int kCarryMoves = 12;
// Twelve strokes at most one every 0.6 s take about 450 moves; a stirring that takes far longer has gone wrong.
constexpr int kStirMoveLimit = 3000;

bool stirring(int task) { return task == Toast_Level1::kFirstStirTask || task == Toast_Level1::kSecondStirTask; }

bool holdsSpoon(const Toast_Level1& step) {
    return step.held() == Toast_Level1::kHoldsSpoonFirst || step.held() == Toast_Level1::kHoldsSpoonSecond;
}

// The spoon waits to go into the bowl: its place still shows the stirring before this one.
bool spoonOutside(const Toast_Level1& step) {
    return step.spoonPlace() ==
           (step.task() == Toast_Level1::kFirstStirTask ? Toast_Level1::kSpoonWaiting : Toast_Level1::kSpoonInForFirst);
}

Prop toolOfTask(int task) {
    switch (task) {
        case Toast_Level1::kWaterTask: return Prop::Jug;
        case Toast_Level1::kSugarTask: return Prop::Sugar;
        case Toast_Level1::kMilkTask: return Prop::Milk;
        case Toast_Level1::kYeastTask: return Prop::Yeast;
        case Toast_Level1::kButterTask: return Prop::ButterPlate;
        case Toast_Level1::kFlourTask: return Prop::Flour;
        default: return Prop::Spoon;
    }
}

}  // namespace

bool DoughPlayer::move(GameTest& game, engine::Node& layer) {
    const auto& step = static_cast<const Toast_Level1&>(layer);
    if (gesture_ == Gesture::Carry) return continueCarry(game, step);
    if (gesture_ == Gesture::Stir) return continueStir(game, step);
    if (!step.acceptsTouches()) return false;
    if (step.nextReady()) {
        game.tap(step.nextButtonCentre());
        return true;
    }
    return start(game, step);
}

bool DoughPlayer::start(GameTest& game, const Toast_Level1& step) {
    const int task = step.task();
    if (task >= Toast_Level1::kFinishedTask) return false;
    if (stirring(task)) {
        if (step.spoonMoving()) return false;
        finger_ = step.worldBox(Prop::Spoon).centre();
        game.press(finger_);
        if (spoonOutside(step)) {
            // Carry the spoon so that its tip comes down into the bowl.
            from_ = finger_;
            to_ = step.worldBox(Prop::Bowl).centre() - step.spoonTipOffset();
            gesture_ = Gesture::Carry;
        } else {
            gesture_ = Gesture::Stir;
        }
        moves_ = 0;
        return true;
    }
    if (!step.toolWaiting()) return false;
    from_ = finger_ = step.worldBox(toolOfTask(task)).centre();
    to_ = step.worldBox(Prop::DropZone).centre();
    game.press(finger_);
    gesture_ = Gesture::Carry;
    moves_ = 0;
    return true;
}

bool DoughPlayer::continueCarry(GameTest& game, const Toast_Level1& step) {
    if (holdsSpoon(step) && !spoonOutside(step)) {
        // The spoon is in: the same finger goes on to stir once the spoon has settled.
        gesture_ = Gesture::Stir;
        moves_ = 0;
        return continueStir(game, step);
    }
    if (step.held() == Toast_Level1::kHoldsNothing || moves_ >= kCarryMoves) {
        lift(game);
        return true;
    }
    dragOn(game, kCarryMoves);
    return true;
}

bool DoughPlayer::continueStir(GameTest& game, const Toast_Level1& step) {
    if (!holdsSpoon(step) || moves_ >= kStirMoveLimit) {
        lift(game);
        return true;
    }
    // While the spoon settles the step hears nothing; the finger simply stays down.
    if (!step.acceptsTouches()) return false;
    // Small circles where the spoon's tip stays over the near part of the stirring zone, so that the spoon
    // dips into the dough well inside the rim.
    const Rect area = step.stirRectangle();
    const Rect zone = step.worldBox(Prop::StirZone);
    const Vec2 aim = Vec2{zone.centre().x, zone.minY() + 0.25f * zone.size.height} - step.spoonTipOffset();
    const float radius = 0.08f * area.size.height;
    const Vec2 c{std::clamp(aim.x, area.minX() + radius, area.maxX() - radius),
                 std::clamp(aim.y, area.minY() + radius, area.maxY() - radius)};
    const float angle = 0.5f * static_cast<float>(moves_);
    finger_ = {c.x + radius * std::cos(angle), c.y + radius * std::sin(angle)};
    ++moves_;
    game.moveFinger(finger_);
    return true;
}

void teachToastLevel1Player() { Player::teach<Toast_Level1, DoughPlayer>(); }

}  // namespace testing_support
