#pragma once

#include <functional>
#include <span>
#include <vector>

#include "levels/common/level_scene.h"

namespace engine {
class Button;
}  // namespace engine

namespace gleamplate {

// A bottle of the flavour list that stays locked until its rewarded video has been watched.
struct LockedBottle {
    int place;  // its place in the list, from the left
    int item;   // its rewarded-video item number
};

// What differs between the flavouring steps beyond the common step description.
struct FlavouringDescription {
    // Where the flavour poured into each bowl is kept for the later steps; one entry per bowl.
    std::span<int> chosenFlavours;
    float listWidth = 1100;  // the scrolled width of the flavour list, in S
    std::vector<LockedBottle> lockedBottles;
    bool eachFlavourOnce = false;    // a chosen bottle takes no more touches
    bool firstBowlWhooshes = false;  // the first bowl comes in with a whoosh as well
    const char* wobbleSound = "mixingSpoon.mp3";
    float stageSeconds = 0.15f;  // the least time between two stages of the mix
};

// The flavouring of cream bowls, one after another: tap a flavour bottle in the list, drag the big bottle over
// the bowl so that five drops fall into it, then stir until the cream has turned into the flavoured candy mix.
// The hot chocolate and the toast recipes each have a step like this; they differ only in their description,
// their flavour list and what happens after the last bowl.
class FlavouringStep : public LevelScene {
public:
    // --- What the player and the tests look at ---
    int currentBowl() const { return bowlIndex; }
    int bowlCount() const { return static_cast<int>(flavouring.chosenFlavours.size()); }
    // What is under the finger: kNothingHeld, kBottleHeld or kSpoonHeld.
    int toolHeld() const { return heldTool; }
    // True while touches reach the step.
    bool takesTouches() const;
    int listSize() const { return static_cast<int>(flavourBottles.size()); }
    int flavourAt(int place) const;
    // The rewarded-video item of a list place, or 0 when the bottle there is free.
    int lockedItemAt(int place) const;
    bool isMarked(int place) const;
    bool badgeShown(int item) const;
    // World boxes.
    engine::Rect bottleBox(int place) const;
    engine::Rect listFrame() const;
    engine::Rect pourBottleBox() const;
    engine::Rect spoonBox() const;
    engine::Rect bowlBox(int bowl) const;
    engine::Rect zoneBox() const;
    // Where the spoon's centre may go once stirring has begun.
    engine::Rect stirArea() const;
    // True once the list has come in and is not scrolling.
    bool listAtRest() const;
    // A flavour has been chosen for the current bowl and it is not stirred yet.
    bool flavourChosen() const;
    // The big bottle is beside the bowl, waiting to be picked up.
    bool pourBottleWaiting() const;
    bool spoonShown() const;
    bool spoonMoving() const;
    int mixStage(int bowl) const;
    int mixOpacity(int bowl) const;
    int creamOpacity(int bowl) const;
    bool nextShown() const;
    engine::Rect nextBox() const;

    static constexpr int kNothingHeld = -1;
    static constexpr int kBottleHeld = 1;
    static constexpr int kSpoonHeld = 2;
    static constexpr int kLastStage = 4;

protected:
    FlavouringStep(StepDescription step, FlavouringDescription flavouring);

    // What the flavouring steps share: banner and interstitial, the serving step's clip pair kept though never
    // drawn, the menu at z 15, the numbered sounds and effects. Next stands at `next` and opens `following`.
    static StepDescription flavouringDescription(CanvasPoint next, void (*following)(), bool touchOffBeforeLeaving);

    // The flavours of the list, from the left.
    virtual std::vector<int> listFlavours() = 0;
    // What follows the release of the spoon from the last bowl.
    virtual void lastBowlDone() = 0;

    void addSprites() override;
    void ToolEntry() override;
    void touchBegan(const engine::Touch& touch) override;
    void touchMoved(const engine::Touch& touch) override;
    void touchEnded(const engine::Touch& touch) override;
    void stepCheck() override;

    void touchbtn1(engine::Button& sender);
    void dropCreate();
    // Sends the spoon off to the right; `then` runs once it is out of sight.
    void sendSpoonAway(std::function<void()> then);

    const FlavouringDescription flavouring;

    int heldTool = kNothingHeld;
    int bowlIndex = 0;
    int dropsPoured = 0;
    engine::Vec2 touchPoint;
    engine::Vec2 homePosition;
    engine::Sprite* dropZone = nullptr;
    engine::Sprite* dragProbe = nullptr;
    engine::ScrollView* flavourPanel = nullptr;
    std::vector<engine::Button*> flavourBottles;
    std::vector<engine::Sprite*> chosenMarks;
    std::vector<engine::Sprite*> bowls;
    std::vector<engine::Sprite*> bowlCreams;
    std::vector<engine::Sprite*> flavourDrops;
    std::vector<engine::Sprite*> candyMixes;
    engine::Sprite* pourBottle = nullptr;
    engine::Sprite* pourBottleCap = nullptr;
    engine::Sprite* spoon = nullptr;

private:
    void addFlavourList(const std::vector<int>& flavours);
    void addBowls();
    void pickUp();
    void pour();
    void stir();
    void releaseBottle();
    void releaseSpoon();
    // The item that locks flavour `f`, or 0.
    int lockingItem(int flavour) const;
    engine::Vec2 spoonHome() const { return atXS(642, 450); }
    engine::Rect worldBox(const engine::Node& node) const;
};

}  // namespace gleamplate
