#pragma once

#include <array>
#include <memory>
#include <vector>

#include "levels/common/flavouring_step.h"

namespace engine {
class Scene;
}  // namespace engine

namespace gleamplate {

// The fourth step of the hot chocolate: three bowls of cream, each flavoured from a list of five bottles (every
// flavour but the drink's own candy colour, in a random order) and stirred into a candy mix; then the three
// bowls line up for the next step.
class HotChocolate_4 : public FlavouringStep {
public:
    HotChocolate_4();
    // A new scene holding a new step.
    static std::shared_ptr<engine::Scene> createScene();

    // The rewarded-video items of the first and the third bottle of the list.
    static constexpr int kFirstLockedItem = 44;
    static constexpr int kSecondLockedItem = 45;

protected:
    std::vector<int> listFlavours() override;
    void lastBowlDone() override;

private:
    static StepDescription describe();
    void makeSomeRandomPictureToSprite();

    // Entry 0 is the drink's candy colour; entries 1 to 5 are the flavours of the list, from the left.
    std::array<int, 6> flavourOrder{};
    int orderCount = 0;
};

}  // namespace gleamplate
