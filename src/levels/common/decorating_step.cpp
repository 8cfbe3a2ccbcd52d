/*
 * Runs the decorating of a dish: the player opens a category, picks a thumbnail from a scrolling
 * list, and the item is either put on at once or stamped where the dish is tapped. Each category
 * counts once when first used, and enough of them bring up Done. Much of the state lives in tags:
 * the Next button's tag is the phase, the panel's tells whether it is in use, and a thumbnail's
 * packs category and item. The later part holds the pieces for after Done, when the panel leaves,
 * a banner shows and bites are taken until the same Next button returns as a camera.
 */
#include "levels/common/decorating_step.h"

#include <cstdio>
#include <string>

#include "app/admob_helper.h"
#include "app/game_state.h"
#include "app/sound.h"
#include "engine/actions/action.h"
#include "engine/particles/particle_system.h"
#include "engine/platform/log.h"
#include "engine/platform/random.h"
#include "engine/render/sprite.h"
#include "engine/widgets/button.h"
#include "engine/widgets/menu.h"
#include "engine/widgets/scroll_view.h"
#include "engine/widgets/widget_parts.h"
#include "screens/my_ads.h"
#include "screens/scene_layers.h"

namespace gleamplate {

using namespace engine;

namespace {

constexpr int kPanelZ = 20;
// The list, its thumbnails and their badges each have a different parent, so these equal values do
// not compete.
constexpr int kListZ = 10;
constexpr int kThumbnailZ = 10;
constexpr int kBadgeZ = 10;
constexpr int kBoxZ = 5;
constexpr int kStampZ = 11;
constexpr int kIntroBannerZ = 12;
constexpr int kCrumbsZ = 14;
constexpr int kHintBob = 2;
constexpr float kListWidth = 170;
constexpr float kListInnerHeight = 1470;

// `pattern` must take exactly one int: "hc5_candy%d.png" with 3 gives "hc5_candy3.png". A name
// longer than 63 characters would be cut off.
std::string numbered(const char* pattern, int n) {
    char name[64];
    std::snprintf(name, sizeof name, pattern, n);
    return name;
}

}  // namespace

std::vector<DecorCategory> sweetCategories(int first) {
    return {
        {"BT_candy.png", "hc5_candy_thumb%d.png", "hc5_candy%d.png", 140, first, {55, 30}, 0.55f, 2},
        {"BT_fruits.png", "hc5_fruit_thumb%d.png", "hc5_fruit%d.png", 140, first + 5, {45, 30}, 0.7f, 2},
        {"BT_sprinkles.png", "hc5_sprinkles_thumb%d.png", "hc5_sprinkles%d.png", 140, first + 10, {55, 30}, 0.8f, 2},
    };
}

// `p` is moved into plan first, so the later initialisers read plan.categories. This relies on
// plan being declared before those members in the class.
DecoratingStep::DecoratingStep(StepDescription d, DecorPlan p)
    : LevelScene(std::move(d)),
      plan(std::move(p)),
      thumbButtons(plan.categories.size()),
      categoryBuilt(plan.categories.size(), false),
      categoryUsed(plan.categories.size(), false) {
    for (const DecorCategory& c : plan.categories) selectedItem.push_back(c.preselected);
    // Null marks a thumbnail that has not been built yet; btnAction and the queries test for it.
    for (auto& row : thumbButtons) row.fill(nullptr);
}

StepDescription DecoratingStep::decoratingDescription(std::vector<AdCall> ads, bool adManage) {
    StepDescription d{.bar = {.row = 960.0f,
                              .wiggleSeconds = 0.3f,
                              .next = CanvasPoint{700, 845, 0},
                              .z = 14,
                              .moreGamesUnderMenu = false,
                              .replayInsteadOfMoreGames = true,
                              .nextPulseSeconds = 0.1f}};
    d.ads = std::move(ads);
    d.adManage = adManage;
    d.handsZ = 16;
    d.gate = false;
    d.firstEntry = FirstEntry::None;
    d.sounds = {{1, "drinkGlass.mp3", true}, {2, "pop_up_close.mp3"}, {3, "whoo_came.mp3"}};
    d.effects = {shared_effects::success("successSparkle_small.plist"), shared_effects::firework()};
    return d;
}

// --- The set-up ---

bool DecoratingStep::init() {
    TouchListener& touches = addTouchListener();
    touches.onBegan = [this](const Touch& t) { touchBegan(t); };
    touches.onMoved = [this](const Touch& t) { touchMoved(t); };
    touches.onEnded = [this](const Touch& t) { touchEnded(t); };
    touchListener = &touches;

    // Only these two calls are acted on here; any other entry in the list passes without effect.
    for (AdCall call : description.ads) {
        if (call == AdCall::ShowAd) AdmobHelper::showAd();
        if (call == AdCall::HideAd) AdmobHelper::hideAd();
    }
    AdManage = description.adManage;
    if (auto banner = MyAds::create()) addChild(banner, kBannerZ, kBannerTag);

    // Comes before everything that is placed or scaled, because the positions below depend on the
    // layout scales.
    computeLayout();
    addBackgrounds();
    // The table is stretched with the wall here, so the dish stands where the wall's horizon expects it.
    sceneTable->setPosition(atXY(384, 426));
    sceneTable->setScale(layoutScaleX, layoutScaleY);
    addDish();
    addPanel();
    addHintHands();
    addMenuItem();
    addSprites();
    SoundChecking();
    addStills();
    // Runs at once, so the panel has to exist by now: starting to decorate slides it in.
    DelayTask(kStartDecorating);
    scheduleChecks();
    return true;
}

void DecoratingStep::addPanel() {
    auto panel = Sprite::create("grid.png");
    panel->setPosition(at(plan.panelStart));
    panel->setScale(layoutScale);
    panel->setTag(kPanelInUse);
    decorPanel = panel.get();
    addChild(panel, kPanelZ);

    addCategoryButtons();

    auto list =
        ScrollView::create(ScrollView::Direction::Vertical, {kListWidth, decorPanel->contentSize().height - 50});
    // The list is 50 shorter than the panel, so starting at 25 leaves the same margin above and
    // below.
    list->setPosition({5, 25});
    list->setTouchEnabled(true);
    list->setBounce(true);
    list->setInnerSize({kListWidth, kListInnerHeight});
    thumbList = list.get();
    itemPanel = thumbList;
    decorPanel->addChild(list, kListZ);

    // The first category is built here without setting its categoryBuilt flag, which is why
    // btnAction and hideBadgesOfUnlockedItems treat category 1 apart.
    buildThumbnails(1);
}

void DecoratingStep::addCategoryButtons() {
    for (int i = 0; i < categoryCount(); ++i) {
        auto button = Button::create(plan.categories[static_cast<std::size_t>(i)].button);
        // Categories count from 1 in tags and calls; index() leads back to the place in the
        // vectors.
        button->setTag(i + 1);
        button->setScale(layoutScale);
        // The top follows the vertical scale, but the spacing follows the uniform scale of the
        // buttons, so they keep their gaps. At scale 1 the third button stands 300 below the
        // first.
        button->setPosition(
            {80 * layoutScaleX, plan.categoryTopY * layoutScaleY - 150 * static_cast<float>(i) * layoutScale});
        button->setOnClick([this](Button& sender) { btnAction(sender); });
        categoryButtons.push_back(button.get());
        addChild(button, kPanelZ);
    }
}

// Meant to run once per category: a second run would add another set of buttons and replace the
// stored pointers to the first.
void DecoratingStep::buildThumbnails(int category) {
    const DecorCategory& c = categoryOf(category);
    for (int item = 1; item <= kItems; ++item) {
        auto thumb = Button::create(numbered(c.thumbnail, item));
        // Category 2, item 3 becomes 203. Dividing by 100 gives the category back, so item numbers
        // have to stay below 100.
        thumb->setTag(100 * category + item);
        thumb->setHitAreaSize({kListWidth, c.thumbHeight});
        // Item 1 is at 1400 and each further one 140 lower, within the list's inner height of
        // 1470. btnAction uses the same formula.
        thumb->setPosition({80, 1540 - 140 * static_cast<float>(item)});
        thumb->setOnClick([this](Button& sender) { thumbnailTapped(sender); });
        thumbButtons[index(category)][static_cast<std::size_t>(item - 1)] = thumb.get();
        thumbList->innerContainer().addChild(thumb, kThumbnailZ);
    }
    // Every odd item gets a video badge. This needs the loop above to be finished, since the badge
    // is hung on the stored thumbnail.
    for (int item = 1; item <= kItems; item += 2) {
        auto badge = Sprite::create("video_btn.png");
        badge->setPosition(c.badge);
        badge->setScale(0.4f);
        videoBadges[videoItemOf(category, item)] = badge.get();
        thumbnail(category, item)->addChild(badge, kBadgeZ);
    }
}

void DecoratingStep::addSprites() {
    // The boxes are never seen; they mark where a tap may leave a stamp, in the space of
    // boxParent().
    for (Vec2 p : plan.placementBoxes) {
        auto box = Sprite::create("detectSpr_img.png");
        box->setPosition(p);
        box->setScale(1.3f);
        box->setVisible(false);
        placementBoxes.push_back(box.get());
        boxParent().addChild(box, kBoxZ);
    }
}

// --- Choosing ---

void DecoratingStep::btnAction(Button& sender) {
    playSound("button.mp3");
    currentCategory = sender.tag();
    if (!categoryBuilt[index(currentCategory)]) {
        categoryBuilt[index(currentCategory)] = true;
        // Later categories are built only when first opened; the first one already stands in the
        // list from addPanel.
        if (currentCategory != 1) buildThumbnails(currentCategory);
    }
    for (auto& row : thumbButtons)
        for (Button* thumb : row)
            if (thumb) {
                // All categories share one list and the same positions, so the others must be
                // hidden and also disabled, or they would lie over the chosen one and could take
                // its taps.
                thumb->setVisible(false);
                thumb->setEnabled(false);
            }
    thumbList->setInnerSize({kListWidth, kListInnerHeight});
    for (int item = 1; item <= kItems; ++item) {
        Button* thumb = thumbnail(currentCategory, item);
        thumb->setPosition({80, 1540 - 140 * static_cast<float>(item)});
        thumb->setVisible(true);
        thumb->setEnabled(true);
    }
}

void DecoratingStep::thumbnailTapped(Button& sender) {
    // The hundreds of the tag choose the handler, so 205 goes to the second. A category above 3
    // has none and its taps do nothing.
    switch (sender.tag() / 100) {
        case 1: CandyChange(sender); break;
        case 2: FruitChange(sender); break;
        case 3: SprinklesChange(sender); break;
        default: break;
    }
}

void DecoratingStep::itemChange(Button& sender) {
    playSound("button.mp3");
    const int tag = sender.tag();
    const int category = tag / 100;
    const int item = tag - 100 * category;
    if (isLocked(item)) {
        videoItemNumber = videoItemOf(category, item);
        // Read at every tap, so an item is usable as soon as its video has been watched.
        if (!isUnlocked(videoItemNumber)) {
            debugLog("Tag=%d", tag);
            openVideoOffer(videoItemNumber);
            return;
        }
    }
    // Reached only with a usable item: a tap on a locked one has returned above and leaves the
    // earlier choice in place.
    selectedItem[index(category)] = item;
    // Choosing a stamp changes nothing on the dish yet; the hint shows for three seconds where to
    // tap, and the category counts only once stampAt has placed one.
    if (isStampCategory(category)) {
        const Vec2 anchor = hintAnchor().position();
        ArrowMove(pointerHand, {anchor.x, anchor.y + plan.hintAbove * layoutScale}, 0, kHintBob);
        pointerHand->run(sequence(delay(3), hide()));
        return;
    }
    wearItem(category, item);
    countCategory(category);
    // An item that is put on brings Done only when every category has been used, whereas stamps go
    // by plan.stampDoneAt.
    if (typesUsed >= categoryCount()) DoneAction();
}

// --- Stamping ---

bool DecoratingStep::onPlacementBox(Vec2 layerPoint) const {
    // The tap comes in layer space and the boxes sit in another node, so the point goes through
    // world space.
    const Vec2 p = boxParent().convertToNodeSpace(convertToWorldSpace(layerPoint));
    for (const Sprite* box : placementBoxes)
        if (box->boundingBox().contains(p)) return true;
    return false;
}

bool DecoratingStep::stampAt(Vec2 layerPoint) {
    const int category = currentCategory;
    // False means that nothing was touched or changed, so the caller may use the tap for something
    // else.
    if (!isStampCategory(category) || phase() != kDecorating || !onPlacementBox(layerPoint)) return false;
    // Touches stay off until the stamp has grown, so stamps are placed one at a time.
    TouchStatus(false);
    playSound("decoration_tap.mp3");
    pointerHand->setVisible(false);

    const DecorCategory& c = categoryOf(category);
    auto stamp = Sprite::create(numbered(c.item, selectedItem[index(category)]));
    stamp->setPosition(stampParent().convertToNodeSpace(convertToWorldSpace(layerPoint)));
    // Starts at nothing and grows to the category's scale while it turns.
    stamp->setScale(0);
    stamp->setRotation(0);
    stampSprites.push_back(stamp.get());
    stampParent().addChild(stamp, kStampZ);
    // Gives a whole angle from 1 to 360 for a non-negative random number: 0 becomes 1 and 359
    // becomes 360.
    const float turn = static_cast<float>(randomNumber() % 360 + 1);
    stamp->run(sequence(together(scaleTo(plan.stampSeconds, c.stampScale), rotateTo(plan.stampSeconds, turn)),
                        [this] { TouchStatus(true); }));

    countCategory(category);
    // Once enough kinds are on the dish, any stamp may bring Done, also one that used the last kind.
    if (typesUsed >= plan.stampDoneAt) DoneAction();
    return true;
}

void DecoratingStep::countCategory(int category) {
    // Further items of the same category leave typesUsed as it is.
    if (categoryUsed[index(category)]) return;
    categoryUsed[index(category)] = true;
    ++typesUsed;
}

// The count starts again, and no kind counts twice, so Done is revealed at most once.
void DecoratingStep::DoneAction() {
    typesUsed = 0;
    // The firework is started first and the button appears right after it, at the same spot.
    run(sequence([this] { DelayParticle(kFirework, nextButton, nextButton->contentSize().centre()); },
                 [this] { DelayTask(kShowDone); }));
}

void DecoratingStep::DelayTask(int number) {
    // Acts at once in spite of the name; callers that want a wait put the call behind a delay in a
    // sequence.
    switch (number) {
        case kStartDecorating: startDecorating(); break;
        case kShowDone:
            nextButton->setEnabled(true);
            nextButton->setVisible(true);
            break;
        case kBiteVoice: biteVoice(); break;
        default: break;
    }
}

void DecoratingStep::startDecorating() { decorPanel->run(sequence(delay(1), moveTo(1, at(plan.panelRest)))); }

// --- Every frame ---

void DecoratingStep::checkSchedule() {
    // After Done the dish on screen is made of stills; taking the decorating still again would undo them.
    if (pollPopupClosed() && (phase() == kDecorating || plan.panelReturnsAfterDone)) DelayTask(kStartDecorating);
    // Asked on every frame, so a badge disappears without a tap once its item has been unlocked.
    hideBadgesOfUnlockedItems();
    stepFrame();
}

void DecoratingStep::hideBadgesOfUnlockedItems() {
    for (int category = 1; category <= categoryCount(); ++category) {
        // A category that was never opened has no badges, and at() below would throw for it.
        if (category != 1 && !categoryBuilt[index(category)]) continue;
        for (int item = 1; item <= kItems; item += 2) {
            const int number = videoItemOf(category, item);
            if (isUnlocked(number)) videoBadges.at(number)->setVisible(false);
        }
    }
}

// --- After Done ---

void DecoratingStep::clearPanel(int buttons) {
    decorPanel->run(moveTo(0.5f, {1500 * layoutScaleX, decorPanel->position().y}));
    // The tag changes right away, while the panel is still sliding out to the right.
    decorPanel->setTag(kPanelPutAway);
    // Bounded by both numbers, so a count above the number of categories simply clears all
    // buttons.
    for (int i = 0; i < buttons && i < categoryCount(); ++i) {
        Button* b = categoryButtons[static_cast<std::size_t>(i)];
        // The buttons wait out the panel's half second and then leave to the left, each at its own
        // height.
        b->run(sequence(
            delay(0.5f), [this] { DelaySound(kWhoosh); }, moveTo(0.5f, {-300, b->position().y})));
    }
}

void DecoratingStep::prepareCameraButton() {
    replayButton->setEnabled(false);
    replayButton->setVisible(false);
    // Has to be hidden here: takeBite brings the camera up only while this button is not visible.
    nextButton->setEnabled(false);
    nextButton->setVisible(false);
    nextButton->setPictures("BT_Camera.png", "BT_Camera.png");
    nextButton->setPosition(atXY(700, 960));
}

void DecoratingStep::showBanner(const char* picture, const Node& anchor, std::function<void()> atEnd) {
    // Read once, so the banner keeps its place even if the anchor moves later.
    const Vec2 a = anchor.position();
    const float s = layoutScale;
    auto banner = Sprite::create(picture);
    banner->setPosition({a.x, 1200 * layoutScaleY});
    banner->setScale(s);
    auto rays = Sprite::create("eat_rays.png");
    rays->setPosition(banner->contentSize().centre());
    rays->run(repeatForever(rotateBy(5, 360)));
    banner->addChild(rays, -1);
    banner->setGlobalZ(1);
    // The banner drops in, swings around 50 below the anchor and calls atEnd after 5.25 seconds,
    // before touches come on. atEnd must hold a function, since calling an empty one throws.
    banner->run(sequence(
        delay(1.5f), moveTo(1.5f, {a.x, a.y - 50 * s}), moveTo(0.75f, {a.x, a.y - 30 * s}),
        moveTo(0.75f, {a.x, a.y - 70 * s}), moveTo(0.75f, {a.x, a.y - 50 * s}), [atEnd = std::move(atEnd)] { atEnd(); },
        [this] { TouchStatus(true); }, hide()));
    addChild(banner, kIntroBannerZ);
}

void DecoratingStep::takeBite() {
    // Without waiting, every bite starts a voice timer of its own. Otherwise the background serves
    // as the lock: while it runs an action, a new bite adds no voice. The count rises below, but
    // the voice reads it 0.3 seconds later and so includes this bite.
    if (!plan.biteVoicesWait)
        run(sequence(delay(0.3f), [this] { DelayTask(kBiteVoice); }));
    else if (sceneBackground->runsNoAction())
        sceneBackground->run(sequence(delay(0.3f), [this] { DelayTask(kBiteVoice); }));
    ++eatCount;
    debugLog("Count=%d", eatCount);
    playSound("eat_sound_effect.mp3");

    auto crumbs = ParticleSystem::create("biting.plist");
    crumbs->setPosition(touchPoint);
    addChild(crumbs, kCrumbsZ);

    // Moved to the finger before cutBite, so that the cut happens where the player bit.
    clipSource->setPosition(touchPoint);
    cutBite();

    if (eatCount >= kBitesForCamera && !nextButton->isVisible() && !cameraShown) {
        // The button becomes visible only after half a second, so visibility alone would let a
        // quick further bite start the entry again.
        cameraShown = true;
        nextButton->setEnabled(true);
        nextButton->run(sequence(
            delay(0.5f), show(), [this] { DelayParticle(kFirework, nextButton, nextButton->contentSize().centre()); },
            delay(1), [this] { onFeedBackSound(); }));
    }
}

// The voice follows the count as it is when the short wait ends, so quick bites may skip one.
void DecoratingStep::biteVoice() {
    switch (eatCount) {
        case 1: playSound("yummy.mp3"); break;
        case 2: playSound("tasty.mp3"); break;
        case 3: playSound("my_favorite-02.mp3"); break;
        default: break;
    }
}

void DecoratingStep::onReplay() {
    stopAllSounds();
    playSound("button.mp3");
    // Stops a second tap from starting the replay twice.
    menuBar->setEnabled(false);
    if (plan.replay) plan.replay();
}

// The phase is kept in the button's tag, so giving nextButton any other tag would change the
// phase.
void DecoratingStep::setPhase(int p) { nextButton->setTag(p); }

// --- What a player may read ---

int DecoratingStep::phase() const { return nextButton->tag(); }

bool DecoratingStep::acceptsTouches() const { return touchListener->isEnabled(); }

bool DecoratingStep::panelSettled() const {
    // Being at rest is not enough, because the panel also stands still before it enters and after
    // it is put away. The half unit allows for rounding.
    return decorPanel->runsNoAction() && (decorPanel->position() - at(plan.panelRest)).length() < 0.5f;
}

Button* DecoratingStep::thumbnail(int category, int item) const {
    // Throws for a category or item out of range, and returns null for one whose thumbnail is not
    // built yet.
    return thumbButtons.at(index(category)).at(static_cast<std::size_t>(item - 1));
}

Vec2 DecoratingStep::categoryButtonPoint(int category) const {
    const Button* b = categoryButtons.at(index(category));
    return b->convertToWorldSpace(b->contentSize().centre());
}

Rect DecoratingStep::listFrame() const {
    return transformRect(thumbList->nodeToWorld(), {{}, thumbList->contentSize()});
}

Rect DecoratingStep::thumbnailBox(int category, int item) const {
    const Button* b = thumbnail(category, item);
    // An empty box stands for a thumbnail that has not been built.
    return b ? transformRect(b->nodeToWorld(), {{}, b->contentSize()}) : Rect{};
}

bool DecoratingStep::thumbnailShown(int category, int item) const {
    const Button* b = thumbnail(category, item);
    return b && b->isEnabled() && isShownInTree(*b);
}

bool DecoratingStep::badgeShown(int category, int item) const {
    // Looked up with find, because a category that has not been opened has no entry.
    const auto it = videoBadges.find(videoItemOf(category, item));
    return it != videoBadges.end() && it->second->isVisible();
}

bool DecoratingStep::listMoving() const { return thumbList->isMoving() || thumbList->isDragging(); }

Vec2 DecoratingStep::boxPoint(int box) const {
    const Sprite* b = placementBoxes.at(static_cast<std::size_t>(box));
    return b->convertToWorldSpace(b->contentSize().centre());
}

std::vector<const Sprite*> DecoratingStep::stamps() const { return {stampSprites.begin(), stampSprites.end()}; }

bool DecoratingStep::doneOffered() const {
    // Done and the camera are the same button; only the phase tells which of the two is on offer.
    return phase() == kDecorating && nextButton->isVisible() && nextButton->isEnabled() && menuBar->isEnabled();
}

bool DecoratingStep::cameraOffered() const {
    return phase() == plan.eatingPhase && nextButton->isVisible() && nextButton->isEnabled() && menuBar->isEnabled();
}

const Node& DecoratingStep::panel() const { return *decorPanel; }

// The centre is taken in the button's own space, so its position and scale are included in the
// world point.
Vec2 DecoratingStep::nextPoint() const { return nextButton->convertToWorldSpace(nextButton->contentSize().centre()); }

Vec2 DecoratingStep::replayPoint() const {
    return replayButton->convertToWorldSpace(replayButton->contentSize().centre());
}

}  // namespace gleamplate
