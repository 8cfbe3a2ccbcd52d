#pragma once

#include <array>
#include <functional>
#include <vector>

#include "levels/common/level_scene.h"

namespace engine {
class Button;
class ScrollView;
}  // namespace engine

namespace gleamplate {

// One kind of decoration in the panel: its button, its ten thumbnails, which of them a video unlocks, and what
// choosing one does.
struct DecorCategory {
    const char* button = nullptr;     // the category button's picture
    const char* thumbnail = nullptr;  // "..._thumb%d.png", items 1 to 10
    const char* item = nullptr;       // "...%d.png", the picture that is stamped or worn
    float thumbHeight = 140;          // the height of a thumbnail's touch area
    int firstVideoItem = 1;           // the video item of thumbnail 1; thumbnails 3, 5, 7 and 9 follow it
    engine::Vec2 badge{};             // where the lock badge sits on a thumbnail
    // The size a stamp grows to; 0 for a category that is worn (put on the dish) rather than stamped.
    float stampScale = 0;
    int preselected = 2;  // the item used before any thumbnail is tapped
};

// The candy, fruit and sprinkles categories that both dishes are decorated with, stamped; their video items
// start at `first` and run on five to a category.
std::vector<DecorCategory> sweetCategories(int first);

// The numbers in which the two last steps differ while decorating and eating.
struct DecorPlan {
    std::vector<DecorCategory> categories;
    CanvasPoint panelStart{};  // off screen to the right
    CanvasPoint panelRest{};   // where the panel waits while decorating
    float categoryTopY = 760;  // Y of the first category button; the others follow 150 S lower each
    float stampSeconds = 0.15f;
    // A stamp reveals Done once this many categories have been used; choosing a worn item once all have been.
    int stampDoneAt = 4;
    float hintAbove = 110;                     // S above the hint anchor the hand bobs while a stamp is to be placed
    std::vector<engine::Vec2> placementBoxes;  // in the box parent's units
    int eatingPhase = 2;
    // Whether a closed pop-up brings the decorating panel back once Done has been pressed.
    bool panelReturnsAfterDone = false;
    // Whether the bite voices wait for each other (a bite within a pending voice's wait starts none).
    bool biteVoicesWait = true;
    void (*replay)() = nullptr;
};

// What the two last steps share: the decorating panel with its categories, thumbnails and lock badges, stamping
// onto the dish, the Done rule, the banners that introduce drinking and eating, the bites and the camera button
// that follows them, and the replay button. A step on this body places its dish, says where stamps land and
// what a worn item does, and handles what happens between Done and the camera.
class DecoratingStep : public LevelScene {
public:
    // --- What a player may read ---
    static constexpr int kDecorating = 0;
    // The phase kept in the Next button's tag: 0 decorating, then (by step) drinking, eating and leaving.
    int phase() const;
    // The phase in which the dish is bitten.
    int eatingPhase() const { return plan.eatingPhase; }
    // True while the step hears touches.
    bool acceptsTouches() const;
    // True while the panel rests at its decorating place.
    bool panelSettled() const;
    // The number of categories (their numbers run from 1).
    int categoryCount() const { return static_cast<int>(plan.categories.size()); }
    // The category whose thumbnails the list shows.
    int shownCategory() const { return currentCategory; }
    // True once the category has been counted towards Done.
    bool categoryWasUsed(int category) const { return categoryUsed.at(index(category)); }
    // The item a stamp of the category uses, or the one worn.
    int chosenItem(int category) const { return selectedItem.at(index(category)); }
    // True for the categories that are stamped on the dish rather than worn.
    bool isStampCategory(int category) const { return plan.categories.at(index(category)).stampScale > 0; }
    // The middle of a category button, in the world.
    engine::Vec2 categoryButtonPoint(int category) const;
    // The world box of the thumbnail list's frame.
    engine::Rect listFrame() const;
    // The world box of a thumbnail's touch area; empty before its category has been opened.
    engine::Rect thumbnailBox(int category, int item) const;
    // True while a thumbnail is shown and takes taps.
    bool thumbnailShown(int category, int item) const;
    // True while a locked thumbnail's badge shows.
    bool badgeShown(int category, int item) const;
    // True while the list scrolls, glides or springs back.
    bool listMoving() const;
    // The number of placement boxes, and the middle of one (from 0), in the world.
    int boxCount() const { return static_cast<int>(placementBoxes.size()); }
    engine::Vec2 boxPoint(int box) const;
    // The stamps on the dish, oldest first.
    std::vector<const engine::Sprite*> stamps() const;
    // True while Done (or, after the bites, the camera) is shown and takes a tap.
    bool doneOffered() const;
    bool cameraOffered() const;
    // The middles of the Next (Done, camera) and replay buttons, in the world.
    engine::Vec2 nextPoint() const;
    engine::Vec2 replayPoint() const;
    // Bites taken so far.
    int bites() const { return eatCount; }
    // The decorating panel.
    const engine::Node& panel() const;

    // The set-up: the kitchen, the dish, the panel, the hands, the menu, the boxes and the stills, in this order.
    bool init() override;

protected:
    DecoratingStep(StepDescription d, DecorPlan p);

    // What both last steps share in their step description.
    static StepDescription decoratingDescription(std::vector<AdCall> ads, bool adManage);

    void addSprites() override;
    void checkSchedule() override;
    void DelayTask(int number) override;
    void onReplay() override;

    // --- What each step supplies ---
    // Puts the dish on the table (after the backgrounds, before the panel).
    virtual void addDish() = 0;
    // Adds the masks and render textures (after the menu and the boxes).
    virtual void addStills() = 0;
    // Where the placement boxes live and where stamps are put.
    virtual engine::Node& boxParent() const = 0;
    virtual engine::Node& stampParent() const = 0;
    // The node the hint hand bobs over while a stamp is to be placed.
    virtual engine::Node& hintAnchor() const = 0;
    // Puts on item `item` of a worn category.
    virtual void wearItem(int /*category*/, int /*item*/) {}
    // The start of decorating: the panel comes in (steps may take a still first).
    virtual void startDecorating();
    // Each frame after the pop-up poll and the badges.
    virtual void stepFrame() {}
    // Where bites are cut, and the cut itself.
    virtual void cutBite() = 0;

    // --- Click handlers ---
    void btnAction(engine::Button& sender);
    // Dispatches a thumbnail's click to its category's handler.
    virtual void thumbnailTapped(engine::Button& sender);
    void CandyChange(engine::Button& sender) { itemChange(sender); }
    void FruitChange(engine::Button& sender) { itemChange(sender); }
    void SprinklesChange(engine::Button& sender) { itemChange(sender); }
    // Uses the thumbnail's item, or opens the video offer for it while it is locked.
    void itemChange(engine::Button& sender);

    // --- Decorating ---
    // Stamps the selected item of the shown category at `touchPoint` when it lies on a placement box; true then.
    bool stampAt(engine::Vec2 layerPoint);
    bool onPlacementBox(engine::Vec2 layerPoint) const;
    // Counts `category` once, at its first use.
    void countCategory(int category);
    void DoneAction();

    // --- After Done ---
    // The panel leaves and the first `buttons` category buttons fly off with a whoosh; the panel's tag marks it.
    void clearPanel(int buttons);
    // Next turns into the hidden camera button at the replay button's place; replay goes.
    void prepareCameraButton();
    // A banner with turning rays drops onto `anchor`, bobs, calls `atEnd`, switches touches on and hides.
    void showBanner(const char* picture, const engine::Node& anchor, std::function<void()> atEnd);
    // A bite at `touchPoint`: the count, the crunch, the crumbs, the cut, and the camera after the eighth.
    void takeBite();
    void biteVoice();
    void setPhase(int phase);

    // The list index of `category` (1 based).
    static std::size_t index(int category) { return static_cast<std::size_t>(category - 1); }
    const DecorCategory& categoryOf(int category) const { return plan.categories.at(index(category)); }
    bool isLocked(int item) const { return item % 2 == 1; }
    int videoItemOf(int category, int item) const { return categoryOf(category).firstVideoItem + (item - 1) / 2; }
    engine::Button* thumbnail(int category, int item) const;

    static constexpr int kPanelInUse = 0;
    static constexpr int kPanelPutAway = 9;
    static constexpr int kItems = 10;
    static constexpr int kBitesForCamera = 8;
    static constexpr int kWhoosh = 3;
    static constexpr int kStartDecorating = 2;
    static constexpr int kShowDone = 3;
    static constexpr int kSavePicture = 4;
    static constexpr int kBiteVoice = 5;
    static constexpr int kSuccessEffect = 1;
    static constexpr int kFirework = 2;
    static constexpr int kStopAllSounds = 99;

    const DecorPlan plan;

    engine::Sprite* decorPanel = nullptr;
    engine::ScrollView* thumbList = nullptr;
    // thumbButtons[category - 1][item - 1]; a category's are made when its button is first pressed.
    std::vector<std::array<engine::Button*, kItems>> thumbButtons;
    std::vector<engine::Sprite*> placementBoxes;
    std::vector<engine::Sprite*> stampSprites;
    std::vector<bool> categoryBuilt;
    std::vector<bool> categoryUsed;
    std::vector<int> selectedItem;
    int currentCategory = 1;
    int videoItemNumber = 0;
    int typesUsed = 0;
    int eatCount = 0;
    bool cameraShown = false;
    engine::Vec2 touchPoint;

private:
    void addPanel();
    void addCategoryButtons();
    void buildThumbnails(int category);
    void hideBadgesOfUnlockedItems();
};

}  // namespace gleamplate
