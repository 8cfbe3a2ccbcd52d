#pragma once

#include <array>
#include <memory>

#include "levels/common/cream_serving_step.h"

namespace gleamplate {

// The third hot chocolate step: the whipped cream is spooned out of the big bowl into three clear cups, one
// spoonful each, in any order. Then the cups line up for show and Next leads on to the flavours.
class HotChocolate_3 : public CreamServingStep {
public:
    HotChocolate_3();
    static std::shared_ptr<engine::Scene> createScene();

    // 0 while cups remain to be filled, 1 once all three are.
    int state() const { return stepState; }
    // How many entries have run: 1 at the start, 2 once the cups are shown off.
    int entries() const { return entryCount; }
    bool canPickUp() const override { return stepState == kServing; }
    // The leftmost cup still empty.
    int nextReceiver() const override;

protected:
    void addSprites() override;
    void ToolEntry() override;
    int receiverUnder(const engine::Rect& probe) const override;
    engine::Vec2 fillPoint(int cup) const override { return fillPoints.at(static_cast<std::size_t>(cup)); }
    engine::Action afterTipping(int cup, bool last) override;
    void filled(int cup, bool last) override;

private:
    static constexpr int kServing = 0;
    static constexpr int kAllServed = 1;
    static constexpr int kStartEntry = 1;
    static constexpr int kShowEntry = 2;
    static constexpr int kLeftCup = 0;
    static constexpr int kMiddleCup = 1;
    static constexpr int kRightCup = 2;

    void bringCups();
    void showCupsOff();
    engine::Action cupToShow(float x, float y) const;

    int stepState = kServing;
    int entryCount = 0;
    std::array<engine::Vec2, 3> fillPoints{};
};

}  // namespace gleamplate
