/*
 * Runs a step in which bowls come to the table one after another, and each is flavoured from a
 * bottle and then stirred with a spoon. ToolEntry brings in a bowl and the list, touchbtn1 sets
 * out the big bottle, pour and dropCreate let the drops fall and send in the spoon, and stir works
 * the mix through its stages until releaseSpoon moves on to the next bowl. Progress is kept in
 * node tags (big bottle, spoon, mix) together with bowlIndex and heldTool, so these must change in
 * step. Touches are switched off while tools travel, and the callback at the end of the movement
 * switches them on again.
 */
#include "levels/common/flavouring_step.h"

#include <cstdio>
#include <string>

#include "engine/actions/action.h"
#include "engine/platform/log.h"
#include "engine/render/sprite.h"
#include "engine/widgets/button.h"
#include "engine/widgets/menu.h"
#include "engine/widgets/scroll_view.h"

namespace gleamplate {

using namespace engine;

namespace {

// The big bottle's tag: whether a flavour has been chosen for the current bowl.
constexpr int kNoFlavourYet = 0;
// The tag stays at this value through pouring and stirring, until releaseSpoon finds the bowl
// finished. That is what stops a second flavour being chosen for the same bowl.
constexpr int kFlavourChosen = 1;
// The spoon's tag once the stirring of the current bowl has begun.
constexpr int kStirring = 10;
// Tied to the times in pour(): the blob in the bowl waits 1 second and fades in over 4, which
// matches five drops a second apart.
constexpr int kDropsPerPour = 5;

// Drawing order on the layer.
constexpr int kProbeZ = 11;
constexpr int kPanelZ = 0;
// For the bottles inside the list's container. The big bottle that is dragged sits on the layer at
// kBowlZ.
constexpr int kBottleZ = 10;
constexpr int kBadgeZ = 10;
constexpr int kBowlZ = 0;
// Above the bowls and the big bottle, both at 0, and below the spoon at 11.
constexpr int kFallingDropZ = 3;
constexpr int kSpoonZ = 11;

// Numbers of the common tables and hints.
constexpr int kWhoosh = 3;
constexpr int kSuccess = 1;
constexpr int kHandTurn = 180;
constexpr int kSway = 1;
constexpr int kBob = 2;

constexpr const char* kPourTimer = "dropCreate";

// Fills one or two numbers into a picture name; a pattern with a single %d ignores b. For example
// "hc3_candy%d_ani%d.png" with 3 and 2 gives "hc3_candy3_ani2.png". A name longer than 63
// characters would be cut off.
std::string numbered(const char* pattern, int a, int b = 0) {
    char name[64];
    std::snprintf(name, sizeof name, pattern, a, b);
    return name;
}

}  // namespace

FlavouringStep::FlavouringStep(StepDescription step, FlavouringDescription f)
    : LevelScene(std::move(step)), flavouring(std::move(f)) {}

// Only the Next button's place, the following step and the touch rule come from the caller; the
// other values set here are common to the steps built on this body.
StepDescription FlavouringStep::flavouringDescription(CanvasPoint next, void (*following)(),
                                                      bool touchOffBeforeLeaving) {
    StepDescription d{.bar = {.row = 950.0f,
                              .wiggleSeconds = 0.3f,
                              .next = next,
                              .z = 15,
                              .moreGamesUnderMenu = false,
                              .replayInsteadOfMoreGames = false,
                              .nextPulseSeconds = 0.1f}};
    d.ads = {AdCall::ShowAd, AdCall::LoadChartBoost};
    d.adManage = false;
    d.clip = {.mask = "hc2_bowl_ani3.png", .canvas = {384, 493}, .maskZ = -1, .textureZ = 10};
    d.firstEntry = FirstEntry::NextFrame;
    d.following = following;
    d.touchOffBeforeLeaving = touchOffBeforeLeaving;
    d.sounds = shared_sounds::kitchen("item_selection_1.mp3", false);
    d.effects = shared_effects::withPowder(false);
    return d;
}

// --- What the player and the tests look at ---

bool FlavouringStep::takesTouches() const { return touchListener && touchListener->isEnabled(); }

int FlavouringStep::flavourAt(int place) const { return flavourBottles.at(static_cast<std::size_t>(place))->tag(); }

// Returns 0 for a place without a lock, so 0 cannot serve as the number of a video item. Places
// count from 0, in list order.
int FlavouringStep::lockedItemAt(int place) const {
    for (const LockedBottle& b : flavouring.lockedBottles)
        if (b.place == place) return b.item;
    return 0;
}

bool FlavouringStep::isMarked(int place) const { return chosenMarks.at(static_cast<std::size_t>(place))->isVisible(); }

bool FlavouringStep::badgeShown(int item) const {
    auto it = videoBadges.find(item);
    return it != videoBadges.end() && it->second->isVisible();
}

// A bounding box is in the parent's units, so it is the parent's transform that takes it to the
// world. A node without a parent gives its box unchanged.
Rect FlavouringStep::worldBox(const Node& node) const {
    return node.parent() ? transformRect(node.parent()->nodeToWorld(), node.boundingBox()) : node.boundingBox();
}

Rect FlavouringStep::bottleBox(int place) const {
    return worldBox(*flavourBottles.at(static_cast<std::size_t>(place)));
}
Rect FlavouringStep::listFrame() const { return worldBox(*flavourPanel); }
Rect FlavouringStep::pourBottleBox() const { return worldBox(*pourBottle); }
Rect FlavouringStep::spoonBox() const { return worldBox(*spoon); }
Rect FlavouringStep::bowlBox(int bowl) const { return worldBox(*bowls.at(static_cast<std::size_t>(bowl))); }
Rect FlavouringStep::zoneBox() const { return worldBox(*dropZone); }
Rect FlavouringStep::nextBox() const { return worldBox(*nextButton); }

// The same two corners that stir() uses, here in world units. Change them in both places together,
// or this box no longer tells where the spoon can follow.
Rect FlavouringStep::stirArea() const {
    const Vec2 low = convertToWorldSpace(atXS(370, 392));
    const Vec2 high = convertToWorldSpace(atXS(515, 490));
    return {low, {high.x - low.x, high.y - low.y}};
}

// Compares with the exact point that ToolEntry moves the list to. If that target changes, this one
// has to change with it, or the list never counts as being at rest.
bool FlavouringStep::listAtRest() const {
    return flavourPanel->runsNoAction() && !flavourPanel->isMoving() && !flavourPanel->isDragging() &&
           flavourPanel->position() == atXS(0, 690);
}

bool FlavouringStep::flavourChosen() const { return pourBottle->tag() == kFlavourChosen; }

// The tag alone is not enough, as it keeps its value while the bottle is dragged, pours, travels
// home and after it has left. The other tests rule out those cases.
bool FlavouringStep::pourBottleWaiting() const {
    return pourBottle->isVisible() && pourBottle->tag() == kFlavourChosen && pourBottle->runsNoAction() &&
           heldTool == kNothingHeld;
}

bool FlavouringStep::spoonShown() const { return spoon->isVisible(); }
bool FlavouringStep::spoonMoving() const { return !spoon->runsNoAction(); }
// The stage lives in the mix sprite's tag: 0 before the first advance, kLastStage when the bowl is
// finished.
int FlavouringStep::mixStage(int bowl) const { return candyMixes.at(static_cast<std::size_t>(bowl))->tag(); }
int FlavouringStep::mixOpacity(int bowl) const { return candyMixes.at(static_cast<std::size_t>(bowl))->opacity(); }
int FlavouringStep::creamOpacity(int bowl) const { return bowlCreams.at(static_cast<std::size_t>(bowl))->opacity(); }
bool FlavouringStep::nextShown() const { return nextButton->isVisible() && nextButton->isEnabled(); }

// --- The table ---

void FlavouringStep::addSprites() {
    const std::vector<int> flavours = listFlavours();

    // Never shown: it is the target that the probe is tested against. pickUp moves it to suit the
    // tool, and its scaled box sets how near a tool must come.
    auto zone = Sprite::create("detect_hotizontal.png");
    zone->setPosition(atXS(384, 475));
    zone->setScale(1.1f * layoutScaleX, layoutScaleY);
    zone->setVisible(false);
    zone->setOpacity(100);
    dropZone = zone.get();
    addChild(zone, kProbeZ);

    // Also never shown. It follows the held tool, and its box is tested instead of the tool's, so
    // the size of the bottle or spoon picture does not change the reach.
    auto probe = Sprite::create("detectSpr_img.png");
    probe->setPosition({502, 3940});
    probe->setScale(layoutScale);
    probe->setVisible(false);
    probe->setOpacity(100);
    dragProbe = probe.get();
    addChild(probe, kProbeZ);

    addFlavourList(flavours);
    addBowls();

    // One big bottle serves all bowls; touchbtn1 gives it the picture of the chosen flavour. Until
    // then its tag keeps pickUp from taking it.
    auto bottle = Sprite::create("hc3_bottle1_1.png");
    bottle->setScale(layoutScale);
    bottle->setTag(kNoFlavourYet);
    bottle->setVisible(false);
    pourBottle = bottle.get();
    addChild(bottle, kBowlZ);
    auto cap = Sprite::create("hc3_bottle_cap.png");
    cap->setPosition(pourBottle->contentSize().centre());
    pourBottleCap = cap.get();
    pourBottle->addChild(cap);

    auto stirrer = Sprite::create("hc_spoon.png");
    stirrer->setPosition(atXY(1000, 450));
    stirrer->setScale(layoutScale);
    stirrer->setTag(0);
    stirrer->setVisible(false);
    spoon = stirrer.get();
    addChild(stirrer, kSpoonZ);
}

// Builds the list off screen at X 1000. The marks and bottles are stored in the order of flavours,
// so one place number indexes both.
void FlavouringStep::addFlavourList(const std::vector<int>& flavours) {
    auto panel = ScrollView::create(ScrollView::Direction::Horizontal, {768 * layoutScaleX, 220 * layoutScale});
    panel->setInnerSize({flavouring.listWidth * layoutScale, 221 * layoutScale});
    panel->setBounce(true);
    panel->setPosition(atXS(1000, 665));
    flavourPanel = panel.get();
    itemPanel = flavourPanel;
    addChild(panel, kPanelZ);

    for (std::size_t i = 0; i < flavours.size(); ++i) {
        const int f = flavours[i];
        auto bottle = Button::create(numbered("hc3_bottle%d.png", f));
        // Bottles stand 200 apart starting at 170, so eight flavours put the last one at 170 + 200
        // * 7 = 1570. listWidth has to leave room for that and for half a bottle more.
        bottle->setPosition({(170 + 200 * static_cast<float>(i)) * layoutScale, 110 * layoutScale});
        bottle->setScale(layoutScale);
        // The tag carries the flavour number, which can differ from the place; touchbtn1 and
        // flavourAt read it from here.
        bottle->setTag(f);
        // The cap and the name sit on the bottle, so the bottle does not swell alone when pressed.
        bottle->setZoomScale(0);
        bottle->setOnClick([this](Button& b) { touchbtn1(b); });
        const Size size = bottle->contentSize();

        auto mark = Sprite::create("hc_okay.png");
        mark->setPosition({size.width / 2, 70});
        mark->setVisible(false);
        chosenMarks.push_back(mark.get());
        bottle->addChild(mark);
        auto cap = Sprite::create("hc3_bottle_cap.png");
        cap->setPosition(size.centre());
        bottle->addChild(cap);
        auto name = Sprite::create(numbered("hc_Bottle_Name_%d.png", f));
        name->setPosition({size.width / 2, 20});
        bottle->addChild(name);

        if (const int item = lockedItemAt(static_cast<int>(i))) {
            auto badge = Button::create("video_btn.png");
            badge->setPosition({size.width / 2, 45});
            badge->setScale(0.65f);
            // The badge only shows the lock: a tap on it is a tap on its bottle.
            badge->setTouchEnabled(false);
            // Keyed by video item, so each locked bottle needs an item number of its own. With a
            // shared one, stepCheck would hide just the badge stored last.
            videoBadges[item] = badge.get();
            bottle->addChild(badge, kBadgeZ);
        }
        flavourBottles.push_back(bottle.get());
        flavourPanel->innerContainer().addChild(bottle, kBottleZ);
    }
}

// All bowls are made at once and wait off screen to the left. The four part lists are filled
// together, so bowlIndex picks matching parts from each.
void FlavouringStep::addBowls() {
    for (int i = 0; i < bowlCount(); ++i) {
        auto bowl = Sprite::create("hc3_bowl1.png");
        bowl->setPosition(atXS(-300, 335));
        bowl->setScale(1.25f * layoutScale);

        auto cream = Sprite::create("hc3_bowl3.png");
        cream->setPosition({110, 92});
        cream->setOpacity(255);
        auto mix = Sprite::create("hc3_candy1_ani1.png");
        // Anchored at its foot, so the wobble in stir() squashes the mix down towards the bowl's
        // bottom instead of around its middle.
        mix->setAnchor({0.5f, 0});
        mix->setPosition({106, 24});
        mix->setTag(0);
        // The mix starts clear over a full cream; stir() fades one against the other.
        mix->setOpacity(0);
        auto blob = Sprite::create("hc_drop2.png");
        const Size creamSize = cream->contentSize();
        blob->setPosition({creamSize.width / 2 - 10, creamSize.height / 2 + 15});
        blob->setOpacity(0);
        auto front = Sprite::create("hc3_bowl2.png");
        front->setPosition({110, 92});

        bowls.push_back(bowl.get());
        bowlCreams.push_back(cream.get());
        candyMixes.push_back(mix.get());
        flavourDrops.push_back(blob.get());
        cream->addChild(blob);
        bowl->addChild(cream);
        bowl->addChild(mix);
        bowl->addChild(front);
        addChild(bowl, kBowlZ);
    }
}

// --- Each bowl comes in ---

void FlavouringStep::ToolEntry() {
    // bowlIndex must be below bowlCount() here, since the bowls are indexed unchecked.
    // releaseSpoon calls lastBowlDone instead once the last bowl is finished.
    const auto i = static_cast<std::size_t>(bowlIndex);
    const Vec2 onTable = atXS(384, 335);
    // Runs at the end of the list's movement, so touches come on after the bowl has landed: at
    // 0.95 against 0.7 seconds for the first bowl, at 1.95 against 1.7 for later ones.
    auto hintAtList = [this] {
        ArrowMove(pointerHand, atXS(384, 940), kHandTurn, kSway);
        TouchStatus(true);
    };
    if (i == 0) {
        if (flavouring.firstBowlWhooshes)
            bowls[0]->run(sequence([this] { DelaySound(kWhoosh); }, jumpTo(0.7f, onTable, 150 * layoutScale, 1)));
        else
            bowls[0]->run(jumpTo(0.7f, onTable, 150 * layoutScale, 1));
        flavourPanel->run(sequence(delay(0.25f), moveTo(0.7f, atXS(0, 690)), hintAtList));
        return;
    }
    // The finished bowl takes 1 second to leave, and the next one waits that long before it jumps
    // in, so the two do not cross.
    bowls[i - 1]->run(sequence([this] { DelaySound(kWhoosh); }, jumpTo(1, atXS(1200, 335), 200 * layoutScale, 1)));
    bowls[i]->run(sequence(
        delay(1), [this] { DelaySound(kWhoosh); }, jumpTo(0.7f, onTable, 150 * layoutScale, 1)));
    // A list that already stands at its place still spends the delay and the 0.7 seconds here,
    // which holds back the hint and the touches.
    flavourPanel->run(sequence(delay(1.25f), moveTo(0.7f, atXS(0, 690)), hintAtList));
}

// --- Choosing a flavour ---

int FlavouringStep::lockingItem(int flavour) const {
    // Looks the lock up by flavour, because a click brings the flavour and the locks are listed by
    // place. Each place must exist in the list, or flavourAt throws.
    for (const LockedBottle& b : flavouring.lockedBottles)
        if (flavourAt(b.place) == flavour) return b.item;
    return 0;
}

// Ignored once the current bowl has its flavour. The bowl count is tested as well, because
// releaseSpoon clears the bottle's tag even after the last bowl, when no bowl is left to index.
void FlavouringStep::touchbtn1(Button& sender) {
    if (pourBottle->tag() != kNoFlavourYet || bowlIndex >= bowlCount()) return;
    playEffect("button.mp3");
    const int f = sender.tag();
    // A locked flavour opens the offer and returns before any state changes, so the bottle can be
    // tapped again once it is unlocked.
    if (const int item = lockingItem(f); item != 0 && !isUnlocked(item)) {
        debugLog("Tag=%d", f);
        openVideoOffer(item);
        return;
    }
    // Goes through the whole list, so a flavour that stands in several places is marked in all of
    // them.
    for (std::size_t place = 0; place < flavourBottles.size(); ++place) {
        if (flavourBottles[place]->tag() != f) continue;
        chosenMarks[place]->setVisible(true);
        if (flavouring.eachFlavourOnce) flavourBottles[place]->setTouchEnabled(false);
    }
    const auto i = static_cast<std::size_t>(bowlIndex);
    // pour's drops and stir's pictures read the flavour back from here, so chosenFlavours needs a
    // slot for every bowl.
    flavouring.chosenFlavours[i] = f;

    pourBottle->setPicture(numbered("hc3_bottle%d_1.png", f));
    pourBottle->setPosition(atXS(642, 450));
    pourBottle->setRotation(0);
    pourBottle->setVisible(true);
    pourBottle->setTag(kFlavourChosen);
    pourBottleCap->setVisible(true);
    flavourDrops[i]->setPicture(numbered("hc_drop%d.png", f));
    candyMixes[i]->setPicture(numbered("hc3_candy%d_ani1.png", f));

    const Vec2 p = pourBottle->position();
    ArrowMove(pointerHand, {p.x - 30 * layoutScale, p.y + 120 * layoutScale}, kHandTurn, kBob);
}

// --- Touches ---

void FlavouringStep::touchBegan(const Touch& touch) {
    touchPoint = convertToNodeSpace(touch.location);
    pickUp();
}

// The bottle is tried first. Its test looks at the box and the tag, not at visibility, so an
// emptied bottle is out of reach because dropCreate has moved it aside to X 1000.
void FlavouringStep::pickUp() {
    if (pourBottle->boundingBox().contains(touchPoint) && pourBottle->tag() == kFlavourChosen &&
        bowlIndex < bowlCount()) {
        playEffect("tool_pick_up.mp3");
        heldTool = kBottleHeld;
        // Both the way back after a drop and the way back after pouring lead here. It is the
        // resting place because releaseBottle keeps touches off until the bottle has arrived.
        homePosition = pourBottle->position();
        pourBottleCap->setVisible(false);
        dropZone->setPosition(atXS(384, 475));
        const Vec2 z = dropZone->position();
        ArrowMove(pointerHand, {z.x, z.y + 60 * layoutScale}, kHandTurn, kBob);
    } else if (spoon->boundingBox().contains(touchPoint) && spoon->isVisible()) {
        playEffect("tool_pick_up.mp3");
        heldTool = kSpoonHeld;
        // The zone sits lower for the spoon than for the bottle, 400 instead of 475, as the spoon
        // has to reach into the bowl.
        dropZone->setPosition(atXS(384, 400));
        const Vec2 z = dropZone->position();
        ArrowMove(pointerHand, {z.x, z.y + 60 * layoutScale}, kHandTurn, kBob);
    }
}

void FlavouringStep::touchMoved(const Touch& touch) {
    touchPoint = convertToNodeSpace(touch.location);
    debugLog("Move: X= %f  and  Y=%f", static_cast<double>(touchPoint.x), static_cast<double>(touchPoint.y));
    if (heldTool == kBottleHeld) {
        pourBottle->setPosition(touchPoint);
        dragProbe->setPosition(touchPoint);
        // pour() lets go of the bottle, so this can start one pour per hold; later moves of the
        // same finger find nothing held.
        if (dragProbe->boundingBox().intersects(dropZone->boundingBox())) pour();
    } else if (heldTool == kSpoonHeld) {
        stir();
    }
}

void FlavouringStep::touchEnded(const Touch& touch) {
    touchPoint = convertToNodeSpace(touch.location);
    if (heldTool == kBottleHeld)
        releaseBottle();
    else if (heldTool == kSpoonHeld)
        releaseSpoon();
    heldTool = kNothingHeld;
}

// --- Pouring ---

void FlavouringStep::pour() {
    // Touches stay off from here until the spoon has come to rest at the end of dropCreate's
    // sequence.
    TouchStatus(false);
    pointerHand->setVisible(false);
    pourBottle->run(sequence(moveTo(0.5f, atXS(460, 550)), rotateTo(0.5f, -90)));
    // The bottle needs 0.5 + 0.5 = 1 second to move and tilt, which is the timer's interval, so
    // the drops do not start while it is still turning.
    schedule(kPourTimer, 1.0f, [this](float) { dropCreate(); });
    flavourDrops[static_cast<std::size_t>(bowlIndex)]->run(sequence(delay(1), fadeTo(4, 255)));
    // Without this, lifting the finger would run releaseBottle and send the bottle home in the
    // middle of the pour.
    heldTool = kNothingHeld;
}

void FlavouringStep::dropCreate() {
    // Drops 1 to 4 sound and return; the fifth falls silently and goes on to put the bottle away
    // and fetch the spoon.
    ++dropsPoured;
    const int f = flavouring.chosenFlavours[static_cast<std::size_t>(bowlIndex)];
    auto drop = Sprite::create(numbered("hc_drop%d_1.png", f));
    drop->setScale(layoutScale);
    const Vec2 neck = pourBottle->position();
    drop->setPosition({neck.x - 80 * layoutScale, neck.y - 20 * layoutScale});
    // The drop takes itself off the layer after its fall of 1 second, and no member keeps a
    // pointer to it.
    drop->run(sequence(together(moveBy(1, {0, -125 * layoutScale}), scaleTo(1, 0.5f * layoutScale)), removeSelf()));
    addChild(drop, kFallingDropZ);

    if (dropsPoured < kDropsPerPour) {
        playEffect("Water_drop.mp3");
        return;
    }
    // The timer and the count are cleared here so that the next bowl starts again from its first
    // drop.
    unschedule(kPourTimer);
    dropsPoured = 0;
    // 1.3 seconds is the bottle's wait of 0.8 plus its 0.5 back home, so the cap appears when the
    // bottle is upright again.
    pourBottleCap->run(sequence(delay(1.3f), show()));
    pourBottle->run(sequence(delay(0.8f), together(moveTo(0.5f, homePosition), rotateTo(0.5f, 0)),
                             moveTo(0.25f, {1000 * layoutScaleX, homePosition.y}), hide()));
    // The bottle is gone after 0.8 + 0.5 + 0.25 = 1.55 seconds, and the spoon appears at that
    // moment. Change these times together.
    spoon->run(sequence(delay(1.55f), show(), moveTo(1, spoonHome()), [this] {
        ArrowMove(pointerHand, atXS(612, 570), kHandTurn, kBob);
        TouchStatus(true);
    }));
}

void FlavouringStep::releaseBottle() {
    playEffect("tool_back_to_place.mp3");
    pointerHand->setVisible(false);
    // Off until the bottle is home: a grab on the way would make pickUp store a point in mid-path
    // as homePosition.
    TouchStatus(false);
    pourBottleCap->setVisible(true);
    pourBottle->run(sequence(moveTo(0.7f, homePosition), [this] {
        ArrowMove(pointerHand, {homePosition.x - 30 * layoutScale, homePosition.y + 120 * layoutScale}, kHandTurn,
                  kBob);
        TouchStatus(true);
    }));
}

// --- Stirring ---

void FlavouringStep::stir() {
    // Called for every move with the spoon held. Until stirring has begun the spoon follows the
    // finger anywhere; afterwards it stays inside the area around the bowl.
    const bool begun = spoon->tag() == kStirring;
    const Vec2 low = atXS(370, 392);
    const Vec2 high = atXS(515, 490);
    const Rect area{low, {high.x - low.x, high.y - low.y}};
    if (!begun || area.contains(touchPoint)) {
        spoon->setPosition(touchPoint);
        dragProbe->setPosition(touchPoint);
    }
    // When the finger leaves the area the probe stays where it last was, so further moves still
    // count as stirring as long as it overlaps the zone there.
    if (!dragProbe->boundingBox().intersects(dropZone->boundingBox())) return;

    const auto i = static_cast<std::size_t>(bowlIndex);
    Sprite* mix = candyMixes[i];
    Sprite* cream = bowlCreams[i];
    // One wobble lasts 4 * 0.3 = 1.2 seconds. Waiting for it to end keeps the many move events
    // from piling up actions and repeating the sound.
    if (mix->runsNoAction()) {
        auto wobble = [] {
            return sequence(scaleTo(0.3f, 0.98f, 0.9f), scaleTo(0.3f, 1.0f), scaleTo(0.3f, 0.98f, 0.95f),
                            scaleTo(0.3f, 1.0f));
        };
        cream->run(wobble());
        mix->run(together(wobble(), sequence(flipX(true), delay(0.3f), flipX(false), delay(0.3f), flipX(true),
                                             delay(0.3f), flipX(false), delay(0.3f))));
        playEffect(flavouring.wobbleSound);
    }
    // The background does duty as a timer: while its empty delay runs, no stage can follow, so
    // stages are at least stageSeconds apart however fast the finger moves.
    if (sceneBackground->runsNoAction()) {
        pointerHand->setVisible(false);
        spoon->setTag(kStirring);
        spoon->setPicture("hc_spoon_1.png");
        sceneBackground->run(delay(flavouring.stageSeconds));
        // Stages wait until the mix has fully replaced the cream. The fade comes further down, so
        // the move that completes it cannot also advance the stage.
        if (mix->tag() < kLastStage && mix->opacity() == 255) {
            // Tested before the tag goes up, so the effect and the praise come once, with the step
            // into the last stage.
            if (mix->tag() == kLastStage - 1) {
                DelayParticle(kSuccess, bowls[i], bowls[i]->contentSize().centre());
                onFeedBackSound();
            }
            // The new tag is also the picture number. Going from 0 to 1 names the ani1 picture
            // that touchbtn1 already set, so the look first changes at 2.
            mix->setTag(mix->tag() + 1);
            mix->setPicture(numbered("hc3_candy%d_ani%d.png", flavouring.chosenFlavours[i], mix->tag()));
            debugLog("AddFinalLayer->getTag()=%d", mix->tag());
        }
    }
    // Each move shifts 2, so after 115 moves the mix is at 230 and the cream at 255 - 230 = 25.
    // The next move takes the other branch and finishes the change at once, hitting exactly 255,
    // which the stage test asks for.
    if (mix->opacity() < 230) {
        cream->setOpacity(cream->opacity() - 2);
        mix->setOpacity(mix->opacity() + 2);
    } else {
        cream->setOpacity(0);
        mix->setOpacity(255);
        flavourDrops[i]->setVisible(false);
    }
}

void FlavouringStep::releaseSpoon() {
    playEffect("tool_back_to_place.mp3");
    pointerHand->setVisible(false);
    TouchStatus(false);
    // The bowl is counted as finished when the spoon is let go, not when the last stage appears,
    // so the player may go on stirring a finished mix.
    if (candyMixes[static_cast<std::size_t>(bowlIndex)]->tag() == kLastStage) {
        ++bowlIndex;
        pourBottle->setTag(kNoFlavourYet);
        // lastBowlDone is called with touches still off and the spoon where it was let go.
        if (bowlIndex == bowlCount()) {
            lastBowlDone();
            return;
        }
        // Cleared so that the spoon can again be carried freely to the next bowl before stirring
        // begins there.
        spoon->setTag(0);
        sendSpoonAway([this] { ToolEntry(); });
        return;
    }
    // Reads the spoon's position when it runs, so after the way home the hand points at the place
    // of arrival.
    auto hintOverSpoon = [this] {
        const Vec2 p = spoon->position();
        ArrowMove(pointerHand, {p.x - 30 * layoutScale, p.y + 120 * layoutScale}, kHandTurn, kBob);
        TouchStatus(true);
    };
    if (spoon->tag() == kStirring) {
        // Once stirring has begun the spoon stays over the bowl, where it can be taken again.
        hintOverSpoon();
        return;
    }
    // Let go anywhere else, it could lie under the flavour list or a button that takes the touch: it goes back
    // to where it came in, like a dropped bottle does.
    spoon->run(sequence(moveTo(0.7f, spoonHome()), hintOverSpoon));
}

// Takes the spoon up or down to its entry height first and then out to the right, where addSprites
// placed it. then may be empty; it is called after the spoon is hidden, about 1 second later.
void FlavouringStep::sendSpoonAway(std::function<void()> then) {
    spoon->setPicture("hc_spoon.png");
    const float x = spoon->position().x;
    spoon->run(
        sequence(moveTo(0.5f, {x, atXS(0, 450).y}), moveTo(0.5f, atXS(1000, 450)), hide(), [then = std::move(then)] {
            if (then) then();
        }));
}

// --- Every frame ---

void FlavouringStep::stepCheck() {
    // Unlocking is noticed by asking again on each check. This hides the badge and nothing more:
    // touchbtn1 asks isUnlocked itself, so a tap does not depend on it.
    for (const auto& [item, badge] : videoBadges)
        if (isUnlocked(item)) badge->setVisible(false);
}

}  // namespace gleamplate
