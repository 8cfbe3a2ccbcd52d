#pragma once

#include <memory>

#include "levels/common/cream_serving_step.h"

namespace engine {
class Scene;
}  // namespace engine

namespace gleamplate {

// The sixth toast step: the cream whipped in the step before is spooned out of the big bowl into six small
// bowls, one at a time. Each bowl jumps in under the big bowl, takes one spoonful, sparkles and flies off to the
// right; the big bowl stays on the table to the end.
class Toast_Level6 : public CreamServingStep {
public:
    Toast_Level6();
    // A new scene holding a new step.
    static std::shared_ptr<engine::Scene> createScene();

    static constexpr int kBowls = 6;

    // The small bowl now in place, 0 to 5; 6 once the last one is filled.
    int currentBowl() const { return bowlIndex; }
    bool canPickUp() const override { return bowlIndex < kBowls; }
    // Always the bowl in place, as long as one is left.
    int nextReceiver() const override { return bowlIndex < kBowls ? bowlIndex : -1; }

protected:
    void ToolEntry() override;
    int receiverUnder(const engine::Rect& probe) const override;
    engine::Vec2 fillPoint(int) const override { return atXS(454, 357); }
    engine::Action afterTipping(int bowl, bool last) override;
    void filled(int bowl, bool last) override;

private:
    static constexpr int kFlyOff = 10;

    static StepDescription describe();
    // The filled bowl sparkles and flies off while the next one jumps in under the big bowl.
    void changeBowls();
    engine::Action jumpUnderTheBigBowl() const;

    int bowlIndex = 0;
};

}  // namespace gleamplate
