#pragma once

#include <array>
#include <memory>
#include <vector>

#include "levels/common/flavouring_step.h"

namespace engine {
class Scene;
}  // namespace engine

namespace gleamplate {

// The seventh toast step: the six small bowls of cream come in one at a time and each gets a flavour of its own
// from a list of all six bottles, none locked; a bottle once used is used up. Stirred into its candy mix, each
// bowl leaves to the right, the last one too.
class Toast_Level7 : public FlavouringStep {
public:
    Toast_Level7();
    // A new scene holding a new step.
    static std::shared_ptr<engine::Scene> createScene();

protected:
    std::vector<int> listFlavours() override;
    void lastBowlDone() override;

private:
    static StepDescription describe();

    // The flavour of each list place, from the left.
    std::array<int, 6> flavourOrder{};
};

}  // namespace gleamplate
