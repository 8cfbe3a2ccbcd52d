/*
 * Runs the drink's assembly in three phases counted by entryCount: tapping the pan pours the
 * chocolate, dragging the spoon carries cream from three bowls to the mug, and dragging the stick
 * blends the layers. ToolEntry brings in the tools of a phase, and HandIndication then marks the
 * tool ready and turns touches on. The touch handlers go by node tags and holdingTool, and each
 * phase's closing animation calls ToolEntry for the next, until drinkDone reveals Next. Most
 * progress lives in tags, so changing a tag changes what the player may do.
 */
#include "levels/hot_chocolate/hot_chocolate_5.h"

#include <cstdio>
#include <string>

#include "app/game_state.h"
#include "app/screen_manager.h"
#include "engine/actions/action.h"
#include "engine/core/director.h"
#include "engine/core/scene.h"
#include "engine/platform/log.h"
#include "engine/render/render_texture.h"
#include "engine/render/sprite.h"
#include "engine/render/texture_cache.h"
#include "engine/widgets/menu.h"

namespace gleamplate {

using namespace engine;

namespace {

// Tags of the tools, the bowls and the mug's zone.
constexpr int kReady = 10;
constexpr int kBusy = 9;
constexpr int kSpooned = 10;
// These two go on the mug's zone, whose tag records where the cream is: 0 at first, 10 from a
// scoop until the pour, 9 after it. Scooping is open whenever the tag is not 10.
constexpr int kCreamOnSpoon = 10;
constexpr int kCreamPoured = 9;

// Drawing order on the layer. The still of the table lies at 11: the chocolate below it shows only through its
// hole, while the tools, bowls and cream above it are drawn whole and the mug's front covers them all.
constexpr int kZoneZ = 11;
constexpr int kProbeZ = 50;
constexpr int kGlassBackZ = 0;
constexpr int kLiquidZ = 0;
constexpr int kGlassFrontZ = 13;
constexpr int kPanZ = 12;
constexpr int kBowlZ = 12;
constexpr int kLayerZ = 12;
constexpr int kMarkZ = 12;
constexpr int kSpoonZ = 13;
// One below the mug front's 13, so the front covers the spoon while it tips. DelayTask puts the
// spoon back at kSpoonZ afterwards.
constexpr int kSpoonInMugZ = 12;
constexpr int kStickZ = 12;
// The mug's zone is never hidden, unlike the bowl zones, so it is kept beneath the other sprites
// this step adds.
constexpr int kGlassZoneZ = -10;

// Numbers of the step's tables.
constexpr int kPourSound = 1;
constexpr int kDipSound = 2;
constexpr int kStirSound = 3;
// No row of the sound table in describe has this number; it is handed to DelaySound where a
// running sound has to end.
constexpr int kStopSounds = 99;
constexpr int kSuccess = 1;
constexpr int kNextSparkle = 2;
constexpr int kRibbons = 4;
constexpr int kSnapshotTask = 1;
constexpr int kSpoonBackTask = 2;

// Hint hands: hand 1 serves the pan, the spoon's rest and the mug; hands 2 to 4 the bowls.
constexpr std::size_t kToolHand = 1;
constexpr int kHandTurn = 210;
constexpr int kBob = 2;

// Opacity moved per counted stir. The spoonfuls start at 255, so 255 / 5 = 51 counted moves finish
// the drink, which takes at least about 5 s with one move per 0.1 s.
constexpr int kStirStep = 5;

// A pattern with a single %d simply ignores b. Names longer than 63 characters would be cut off to
// fit the buffer.
std::string numbered(const char* pattern, int a, int b = 0) {
    char name[64];
    std::snprintf(name, sizeof name, pattern, a, b);
    return name;
}

// Bowls, layers and tiers are numbered from 1 but stored from 0. Passing 0 wraps to a huge index,
// so scoopedBowl must not be used here before the first scoop.
std::size_t slot(int oneBased) { return static_cast<std::size_t>(oneBased - 1); }

}  // namespace

HotChocolate_5::HotChocolate_5() : LevelScene(describe()) {}

std::shared_ptr<Scene> HotChocolate_5::createScene() { return createSceneOf<HotChocolate_5>(); }

StepDescription HotChocolate_5::describe() {
    StepDescription d{.bar = {.row = 960.0f,
                              .wiggleSeconds = 0.5f,
                              .next = CanvasPoint{700, 840, 0},
                              .z = 15,
                              .moreGamesUnderMenu = true,
                              .replayInsteadOfMoreGames = false,
                              .nextPulseSeconds = 0.2f}};
    d.ads = {AdCall::ShowAd, AdCall::LoadAdmob};
    d.adManage = false;
    d.dust = false;
    d.handsZ = 15;
    d.handsAfterSoundCheck = true;
    d.clip = {.mask = "hc4_shake1.png", .canvas = {357, 302}, .maskZ = -100, .textureZ = 11};
    // Touches stay on from the start: no tool takes one before its hint has marked it ready.
    d.gate = false;
    d.firstEntry = FirstEntry::AfterOneSecond;
    d.following = ScreenManager::onHotChocolate_6;
    d.touchOffBeforeLeaving = true;
    d.sounds = {{kPourSound, "pouring_juice.mp3", true}, {kDipSound, "add butter.mp3"}, {kStirSound, "yogurt.mp3"}};
    d.effects = {{.type = kSuccess, .plist = "success.plist", .praiseAfter = true},
                 {.type = kNextSparkle, .plist = "successSparkle_small.plist", .revealsNext = true},
                 {.type = kRibbons,
                  .plist = "ribbon_fall.plist",
                  .parent = EffectParent::Background,
                  .fixedPosition = true,
                  .position = {384, 1024},
                  .aboveEverything = true}};
    return d;
}

int HotChocolate_5::flavourOf(int bowl) { return HC_Top_Flavour.at(slot(bowl)); }

// --- What the player and the tests look at ---

bool HotChocolate_5::takesTouches() const { return touchListener && touchListener->isEnabled(); }
bool HotChocolate_5::panWaiting() const { return pan->tag() == kReady && pan->runsNoAction(); }
// The spoon keeps its ready tag while it is dragged and while it dips, so the tag alone doesn't
// prove that it is waiting; the action and holdingTool checks rule those moments out.
bool HotChocolate_5::spoonWaiting() const {
    return entryCount == kSpooning && spoon->tag() == kReady && spoon->runsNoAction() && holdingTool == 0;
}
bool HotChocolate_5::stickWaiting() const {
    return entryCount == kStirring && stick->tag() == kReady && stick->runsNoAction() && holdingTool == 0;
}
bool HotChocolate_5::spoonHasCream() const { return glassZone->tag() == kCreamOnSpoon; }
bool HotChocolate_5::bowlSpooned(int bowl) const { return creamBowls.at(slot(bowl))->tag() == kSpooned; }
bool HotChocolate_5::liquidShown() const { return liquid->isVisible(); }
Vec2 HotChocolate_5::liquidPosition() const { return convertToWorldSpace(liquid->position()); }
bool HotChocolate_5::streamShown() const { return pourStream->isVisible(); }
bool HotChocolate_5::nextShown() const { return nextButton->isVisible() && nextButton->isEnabled(); }

// A bounding box is given in the parent's space, so the parent's transform takes it to the world.
// A node without a parent has its box returned as it is.
Rect HotChocolate_5::worldBox(const Node& node) const {
    return node.parent() ? transformRect(node.parent()->nodeToWorld(), node.boundingBox()) : node.boundingBox();
}

Rect HotChocolate_5::panBox() const { return worldBox(*pan); }
Rect HotChocolate_5::spoonBox() const { return worldBox(*spoon); }
Rect HotChocolate_5::stickBox() const { return worldBox(*stick); }
Rect HotChocolate_5::mugBox() const { return worldBox(*glassBack); }
Rect HotChocolate_5::bowlBox(int bowl) const { return worldBox(*creamBowls.at(slot(bowl))); }
Rect HotChocolate_5::bowlZoneBox(int bowl) const { return worldBox(*bowlZones.at(slot(bowl))); }
Rect HotChocolate_5::glassZoneBox() const { return worldBox(*glassZone); }
Rect HotChocolate_5::nextBox() const { return worldBox(*nextButton); }

// These corners repeat the limits in stir(); change both together, or the reported area will no
// longer match where the stick can go.
Rect HotChocolate_5::stirArea() const {
    const Vec2 low = convertToWorldSpace(atXS(295, 481));
    const Vec2 high = convertToWorldSpace(atXS(481, 660));
    return {low, {high.x - low.x, high.y - low.y}};
}

// The distance from the finger to the drag probe, left and down, as moveSpoon sets it. The two
// must stay equal.
Vec2 HotChocolate_5::spoonReach() const { return {50 * layoutScaleX, 50 * layoutScale}; }
Vec2 HotChocolate_5::spoonPosition() const { return convertToWorldSpace(spoon->position()); }
Vec2 HotChocolate_5::stickPosition() const { return convertToWorldSpace(stick->position()); }
const Sprite& HotChocolate_5::creamLayer(int layer) const { return *creamLayers.at(slot(layer)); }
const Sprite& HotChocolate_5::stirredTier(int tier) const { return *stirredLayers.at(slot(tier)); }
// Hands are indexed directly, without slot(): hand 1 is the tool's and bowl i has hand i + 1.
const Sprite& HotChocolate_5::hintHand(int hand) const { return *hintHands.at(static_cast<std::size_t>(hand)); }

// --- The table ---

void HotChocolate_5::addSprites() {
    // Only the bounding boxes of these hidden sprites matter: moveSpoon tests the probe against
    // them to find the bowl being scooped.
    const std::array<Vec2, kBowls> zones{atXS(134, 803), atXS(385, 835), atXS(632, 803)};
    for (std::size_t i = 0; i < zones.size(); ++i) {
        auto zone = Sprite::create("detectSpr_img.png");
        zone->setPosition(zones[i]);
        zone->setScale(layoutScaleX, layoutScaleY);
        zone->setVisible(false);
        bowlZones[i] = zone.get();
        addChild(zone, kZoneZ);
    }
    auto probe = Sprite::create("detectSpr_img.png");
    probe->setPosition(atXY(502, 394));
    probe->setScale(layoutScaleX, layoutScaleY);
    probe->setVisible(false);
    dragProbe = probe.get();
    addChild(probe, kProbeZ);

    auto back = Sprite::create("hc4_glass1.png");
    back->setPosition(atXS(-396, 300));
    back->setScale(layoutScale);
    glassBack = back.get();
    addChild(back, kGlassBackZ);

    auto drink = Sprite::create(numbered("hc4_shake%d.png", HC_Liquid_Color));
    drink->setPosition(atXS(357, 9));
    drink->setScale(layoutScale);
    // Stays hidden until the still is in place, since before that nothing would confine the
    // chocolate to the mug.
    drink->setVisible(false);
    liquid = drink.get();
    addChild(drink, kLiquidZ);

    auto front = Sprite::create("hc4_glass2.png");
    front->setPosition(atXS(-396, 300));
    front->setScale(layoutScale);
    glassFront = front.get();
    addChild(front, kGlassFrontZ);

    auto pot = Sprite::create("hc_pan_1.png");
    pot->setPosition(atXY(1525, 642));
    pot->setScale(0.9f * layoutScale);
    pot->setTag(0);
    pan = pot.get();
    addChild(pot, kPanZ);
    auto melt = Sprite::create(numbered("hc_candy%d_ani4.png", HC_Liquid_Color));
    melt->setPosition(pan->contentSize().centre());
    panCandy = melt.get();
    pan->addChild(melt);
    auto rim = Sprite::create("hc_pan_2.png");
    rim->setPosition(pan->contentSize().centre());
    panFront = rim.get();
    pan->addChild(rim);
    auto stream = Sprite::create(numbered("hc_shake_ani%d_1.png", HC_Liquid_Color));
    stream->setPosition({1, 99});
    stream->setRotation(50);
    stream->setVisible(false);
    pourStream = stream.get();
    pan->addChild(stream);
    TextureCache& pictures = Director::instance().textures();
    // The two-picture flicker runs from the start, even while the stream is hidden, so pour() only
    // has to show and hide it.
    pourStream->run(repeatForever(animate({pictures.get(numbered("hc_shake_ani%d_1.png", HC_Liquid_Color)),
                                           pictures.get(numbered("hc_shake_ani%d.png", HC_Liquid_Color))},
                                          0.2f)));

    for (int i = 1; i <= kBowls; ++i) addBowl(i);

    auto spatula = Sprite::create("hc_spoon.png");
    spatula->setPosition(atXY(1632, 557));
    spatula->setScale(layoutScale);
    spatula->setTag(0);
    spoon = spatula.get();
    addChild(spatula, kSpoonZ);
    auto spoonful = Sprite::create("hc_spoon_cream1.png");
    spoonful->setPosition({50, 47});
    // Present but fully transparent. scoop() sets the opacity to 255 and pourCream() fades it back
    // to 0.
    spoonful->setOpacity(0);
    spoonCream = spoonful.get();
    spoon->addChild(spoonful);

    auto stirrer = Sprite::create("hc_stick.png");
    stirrer->setPosition(atXY(1632, 557));
    stirrer->setScale(layoutScale);
    stirrer->setTag(0);
    stick = stirrer.get();
    addChild(stirrer, kStickZ);

    auto mugZone = Sprite::create("web_close.png");
    // Both the spoon and the stick are tested against this box, and its tag holds the cream's
    // state.
    mugZone->setPosition(atXS(362, 412));
    mugZone->setScale(layoutScale);
    mugZone->setTag(0);
    glassZone = mugZone.get();
    addChild(mugZone, kGlassZoneZ);

    // The mug lands a second later; only then is the still taken and the chocolate put behind its hole.
    glassBack->run(sequence(jumpTo(1, atXS(396, 355), 150, 1), [this] { DelayTask(kSnapshotTask); }));
    // The front makes the same jump as the back from the same start, so the two halves travel as
    // one mug.
    glassFront->run(jumpTo(1, atXS(396, 355), 150, 1));
}

// Builds what belongs to number i: the bowl with its mix, rim and done mark, which move together
// as its children, and two transparent layer sprites at the mug. Each bowl starts beyond a
// different edge: left, top or right.
void HotChocolate_5::addBowl(int i) {
    const std::size_t k = slot(i);
    const std::array<Vec2, kBowls> starts{atXY(-133, 755), atXY(384, 1487), atXY(1635, 755)};
    auto bowl = Sprite::create("hc3_bowl1.png");
    bowl->setPosition(starts[k]);
    bowl->setScale(layoutScale);
    bowl->setTag(0);
    creamBowls[k] = bowl.get();
    addChild(bowl, kBowlZ);
    const Vec2 middle = bowl->contentSize().centre();

    auto mix = Sprite::create(numbered("hc3_candy%d_ani4.png", flavourOf(i)));
    mix->setPosition(middle + Vec2{0, 8});
    bowlContents[k] = mix.get();
    bowl->addChild(mix);
    auto rim = Sprite::create("hc3_bowl2.png");
    rim->setPosition(middle);
    bowlFronts[k] = rim.get();
    bowl->addChild(rim);

    const std::array<Vec2, kBowls> layerPlaces{atXS(302, 412), atXS(354, 401), atXS(408, 413)};
    // This picture is provisional. Layer k is the k-th spoonful poured, whichever bowl it came
    // from, so pourCream replaces the picture with the right flavour.
    auto layer = Sprite::create(numbered("hc_cream_4_%d.png", flavourOf(i)));
    layer->setPosition(layerPlaces[k]);
    layer->setScale(layoutScale);
    layer->setOpacity(0);
    creamLayers[k] = layer.get();
    addChild(layer, kLayerZ);

    // Unlike the layers, the tiers keep the flavour of their bowl number whatever the pouring
    // order. stir() fades them in.
    auto tier = Sprite::create(numbered("hc4_cream%d_%d.png", i, flavourOf(i)));
    tier->setPosition(atXS(350, 525));
    tier->setScale(layoutScale);
    tier->setOpacity(0);
    stirredLayers[k] = tier.get();
    addChild(tier, kLayerZ);

    auto mark = Sprite::create("hc_okay.png");
    mark->setPosition({113, 37});
    mark->setVisible(false);
    doneMarks[k] = mark.get();
    bowlFronts[k]->addChild(mark, kMarkZ);
}

Vec2 HotChocolate_5::bowlHintPosition(int bowl) const {
    const std::array<Vec2, kBowls> hints{atXS(126, 855), atXS(380, 898), atXS(632, 862)};
    return hints.at(slot(bowl));
}

// Where the spoon rests beside a bowl after scooping, and where it returns if it is let go while
// still carrying cream.
Vec2 HotChocolate_5::bowlSpoonPosition(int bowl) const {
    const std::array<Vec2, kBowls> places{atXS(225, 863), atXS(463, 884), atXS(711, 854)};
    return places.at(slot(bowl));
}

// --- Entries and hints ---

void HotChocolate_5::ToolEntry() {
    ++entryCount;
    switch (entryCount) {
        case kPouring: pan->run(sequence(jumpTo(1, atXS(525, 642), 150, 1), [this] { HandIndication(); })); break;
        case kSpooning:
            creamBowls[0]->run(moveTo(0.7f, atXS(133, 755)));
            creamBowls[1]->run(sequence(delay(0.5f), moveTo(0.7f, atXS(384, 787))));
            creamBowls[2]->run(moveTo(0.7f, atXS(635, 755)));
            // The spoon sets off at 1.2 s, just as the middle bowl lands (0.5 + 0.7), so the hint
            // at 1.9 s finds every bowl in place.
            spoon->run(sequence(delay(1.2f), moveTo(0.7f, atXS(632, 557)), [this] { HandIndication(); }));
            break;
        case kStirring:
            creamBowls[0]->run(moveTo(0.5f, atXS(-133, 755)));
            creamBowls[1]->run(moveTo(0.5f, atXY(384, 1587)));
            creamBowls[2]->run(moveTo(0.5f, atXS(1435, 755)));
            // The stick comes in above the mug at height 717 and then sinks to 579, the same spot
            // touchEnded returns it to.
            stick->run(sequence(delay(0.5f), moveTo(0.7f, atXS(379, 717)), moveTo(0.5f, atXS(379, 579)),
                                [this] { HandIndication(); }));
            break;
        default: break;
    }
}

// Called whenever a tool reaches its waiting place, both on arrival and after a drop. The tool is
// tagged ready at once, but touches return 0.3 s later, which makes this the counterpart of the
// TouchStatus(false) calls in the handlers.
void HotChocolate_5::HandIndication() {
    run(sequence(delay(0.3f), [this] { TouchStatus(true); }));
    Sprite* hand = hintHands[kToolHand];
    switch (entryCount) {
        case kPouring:
            ArrowMove(hand, atXS(532, 717), kHandTurn, kBob);
            pan->setTag(kReady);
            break;
        case kSpooning:
            // With cream on it the spoon waits by its bowl, and the hint points there.
            if (glassZone->tag() == kCreamOnSpoon)
                ArrowMove(hintHands[static_cast<std::size_t>(scoopedBowl) + 1], bowlHintPosition(scoopedBowl),
                          kHandTurn, kBob);
            else
                ArrowMove(hand, atXS(601, 623), kHandTurn, kBob);
            spoon->setTag(kReady);
            break;
        case kStirring:
            // The hand may still be running an earlier move, which would fight with the new loop.
            // The loop starts and ends at the same point, so its 2.5 s rounds join without a jump.
            hand->stopAllActions();
            hand->setPosition(atXS(367, 556));
            hand->run(repeatForever(sequence(show(), moveTo(0.5f, atXS(250, 560)), moveTo(0.5f, atXS(368, 646)),
                                             moveTo(0.5f, atXS(489, 546)), moveTo(0.5f, atXS(353, 442)),
                                             moveTo(0.5f, atXS(367, 556)))));
            stick->setTag(kReady);
            break;
        default: break;
    }
}

void HotChocolate_5::hideBowlHints() {
    for (int i = 1; i <= kBowls; ++i) hintHands[static_cast<std::size_t>(i) + 1]->setVisible(false);
}

// Setting holdingTool to 1 is what lets touchMoved and touchEnded act; without it a drag is
// ignored.
void HotChocolate_5::ToolTapCommon() {
    playEffect("button.mp3");
    holdingTool = 1;
    hintHands[kToolHand]->setVisible(false);
}

void HotChocolate_5::DelayTask(int number) {
    switch (number) {
        case kSnapshotTask:
            // The mug's back is drawn into the still, so this must wait until the mug has landed
            // or it would be pictured in mid-jump.
            GeneratingRenderTexture({sceneBackground, sceneTable, glassBack}, true);
            if (clipTexture) clipTexture->setPosition({visibleSize.width / 2, visibleSize.height / 2});
            drawTextureRendering();
            liquid->setVisible(true);
            break;
        case kSpoonBackTask: spoon->setLocalZ(kSpoonZ); break;
        default: break;
    }
}

// --- Touches ---

void HotChocolate_5::touchBegan(const Touch& touch) {
    touchPoint = convertToNodeSpace(touch.location);
    if (pan->boundingBox().contains(touchPoint) && pan->tag() == kReady) {
        pour();
        return;
    }
    if (spoon->boundingBox().contains(touchPoint) && spoon->tag() == kReady) {
        ToolTapCommon();
        // A loaded spoon is sent to the mug; an empty one gets a hand over every bowl not yet
        // spooned.
        if (glassZone->tag() == kCreamOnSpoon) {
            hideBowlHints();
            ArrowMove(hintHands[kToolHand], atXS(354, 549), kHandTurn, kBob);
        } else {
            for (int i = 1; i <= kBowls; ++i)
                if (creamBowls[slot(i)]->tag() != kSpooned)
                    ArrowMove(hintHands[static_cast<std::size_t>(i) + 1], bowlHintPosition(i), kHandTurn, kBob);
        }
    } else if (stick->boundingBox().contains(touchPoint) && stick->tag() == kReady) {
        ToolTapCommon();
        ArrowMove(hintHands[kToolHand], atXS(354, 549), kHandTurn, kBob);
    }
}

void HotChocolate_5::touchMoved(const Touch& touch) {
    touchPoint = convertToNodeSpace(touch.location);
    debugLog("Move: X= %f  and  Y=%f", static_cast<double>(touchPoint.x), static_cast<double>(touchPoint.y));
    // scoop, pourCream and drinkDone clear holdingTool in the middle of a drag, so the rest of
    // that finger movement does nothing and the tool must be picked up afresh.
    if (holdingTool != 1) return;
    if (entryCount == kSpooning) moveSpoon();
    if (entryCount == kStirring) stir();
}

void HotChocolate_5::touchEnded(const Touch& touch) {
    touchPoint = convertToNodeSpace(touch.location);
    const Vec2 temploc = convertToNodeSpace(touch.location);
    debugLog("Move: X= %f  and  Y=%f", static_cast<double>(touch.location.x), static_cast<double>(touch.location.y));
    debugLog("temploc loc: X= %f  and  Y=%f", static_cast<double>(temploc.x), static_cast<double>(temploc.y));
    if (holdingTool != 1) return;

    // Let go without a drop: the tool goes back to where it waits, and its hint comes again.
    holdingTool = 0;
    // Touches stay off while the tool glides home for 0.5 s and for HandIndication's further 0.3
    // s, so it can't be grabbed on the way.
    TouchStatus(false);
    DelaySound(kStopSounds);
    if (entryCount == kSpooning) {
        if (glassZone->tag() != kCreamOnSpoon) {
            hideBowlHints();
            spoon->run(sequence(moveTo(0.5f, atXS(632, 557)), [this] { HandIndication(); }));
        } else {
            spoon->run(sequence(moveTo(0.5f, bowlSpoonPosition(scoopedBowl)), [this] { HandIndication(); }));
            hintHands[kToolHand]->setVisible(false);
        }
    } else if (entryCount == kStirring) {
        // Letting go loses no progress: the opacities reached so far stay, and stirring goes on
        // from them.
        stick->run(sequence(moveTo(0.5f, atXS(379, 579)), [this] { HandIndication(); }));
        // The stirring loop begins each round with show(), so hiding the hand without stopping it
        // would bring it back.
        hintHands[kToolHand]->stopAllActions();
        hintHands[kToolHand]->setVisible(false);
    }
}

// --- Pouring the chocolate ---

void HotChocolate_5::pour() {
    playEffect("button.mp3");
    TouchStatus(false);
    // HandIndication marks the pan ready only in the pouring phase, so this tag lasts and the
    // chocolate can't be poured twice.
    pan->setTag(kBusy);
    hintHands[kToolHand]->setVisible(false);
    // The pan tilts by 0.5 s, turns upright at 5.5 s and is gone at 6.2 s. The stream shows from
    // 0.6 to 5.1 s and the chocolate rises from 0.7 to 5.7 s, so the next entry starts with the
    // mug already full.
    pan->run(sequence(rotateTo(0.5f, -50), delay(5), engine::setRotation(0), delay(0.2f), moveTo(0.5f, atXY(1525, 642)),
                      [this] { ToolEntry(); }));
    pourStream->run(sequence(
        delay(0.6f), show(), [this] { DelaySound(kPourSound); }, delay(4.5f), [this] { DelaySound(kStopSounds); },
        hide(), [this] { DelayParticle(kSuccess, glassFront, glassFront->contentSize().centre()); }));
    panCandy->run(sequence(delay(0.7f), fadeTo(5, 0)));
    // The chocolate rises from under the mug into the hole of the still, so it is only ever seen inside the mug.
    liquid->run(sequence(delay(0.7f), moveTo(5, atXS(357, 322))));
}

// --- Spooning the cream ---

void HotChocolate_5::moveSpoon() {
    spoon->setPosition(touchPoint);
    // The probe hangs to the lower left of the finger, so a bowl is scooped when that point
    // reaches it rather than the finger itself.
    dragProbe->setPosition(touchPoint - Vec2{50 * layoutScaleX, 50 * layoutScale});
    for (int i = 1; i <= kBowls; ++i) {
        // Bowls are tried from 1 to 3 and the first match wins. A loaded spoon and an already
        // spooned bowl are both refused, so each bowl gives one spoonful.
        if (dragProbe->boundingBox().intersects(bowlZones[slot(i)]->boundingBox()) &&
            glassZone->tag() != kCreamOnSpoon && creamBowls[slot(i)]->tag() != kSpooned) {
            scoop(i);
            return;
        }
    }
    // Here the spoon's whole box counts, not the probe. The scoopedBowl check keeps 0 from
    // reaching slot() in pourCream.
    if (scoopedBowl >= 1 && spoon->boundingBox().intersects(glassZone->boundingBox()) &&
        glassZone->tag() == kCreamOnSpoon)
        pourCream();
}

void HotChocolate_5::scoop(int i) {
    holdingTool = 0;
    TouchStatus(false);
    // The tags are set at once, before the animation, so state and picture differ for a moment:
    // the cream counts as on the spoon 0.5 s before it is seen there.
    glassZone->setTag(kCreamOnSpoon);
    scoopedBowl = i;
    hideBowlHints();
    creamBowls[slot(i)]->setTag(kSpooned);

    const Vec2 rest = bowlSpoonPosition(i);
    spoon->setPosition(rest);
    spoon->run(sequence(
        moveBy(0.5f, {-30 * layoutScaleX, -10 * layoutScale}), [this] { DelaySound(kDipSound); }, moveTo(0.5f, rest),
        delay(0.5f), [this] { HandIndication(); }));
    bowlContents[slot(i)]->run(sequence(delay(0.5f), scaleTo(0.5f, 0.8f)));
    // The picture is swapped while the spoonful is still transparent, so the change of flavour is
    // not seen.
    spoonCream->setPicture(numbered("hc_spoon_cream%d.png", flavourOf(i)));
    spoonCream->run(sequence(delay(0.5f), engine::setOpacity(255)));
}

void HotChocolate_5::pourCream() {
    holdingTool = 0;
    spoon->setTag(kBusy);
    // Clearing the loaded state opens scooping again for the bowls that are left.
    glassZone->setTag(kCreamPoured);
    TouchStatus(false);
    hintHands[kToolHand]->setVisible(false);
    // Behind the mug's front, so the spoon is seen inside the glass.
    spoon->setLocalZ(kSpoonInMugZ);
    playEffect("add butter.mp3");
    ++layerCount;
    // Layers are numbered in pouring order, each taking the flavour of the bowl it came from.
    Sprite* layer = creamLayers[slot(layerCount)];
    layer->setPicture(numbered("hc_cream_4_%d.png", flavourOf(scoopedBowl)));

    const std::array<Vec2, kBowls> tilts{atXS(363, 480), atXS(419, 471), atXS(474, 485)};
    spoon->setPosition(tilts[slot(layerCount)]);
    // The first two pours lead back to the hint. The third sends the spoon off the table and
    // starts the stirring entry, and the spoon keeps its busy tag.
    const Action afterwards = layerCount < kBowls
                                  ? Action([this] { HandIndication(); })
                                  : sequence(delay(0.5f), moveTo(0.5f, atXS(1332, 557)), [this] { ToolEntry(); });
    // The spoon lifts to height 700 before it comes down at its rest, and its drawing order is
    // restored only there, once it is clear of the mug.
    spoon->run(sequence(
        rotateTo(0.3f, -10), delay(2.1f), engine::setRotation(0), moveTo(0.5f, atXS(632, 700)),
        moveTo(0.5f, atXS(632, 557)), [this] { DelayTask(kSpoonBackTask); }, afterwards));
    // Timed exactly like the layer's fade below, from 0.4 to 2.4 s, so the cream seems to pass
    // from the spoon into the mug.
    spoonCream->run(sequence(delay(0.4f), fadeTo(2, 0)));
    layer->run(sequence(delay(0.4f), fadeTo(2, 255), [this] {
        DelayParticle(kSuccess, glassFront, glassFront->contentSize().centre() + Vec2{0, 50});
    }));
    doneMarks[slot(scoopedBowl)]->run(sequence(delay(2.5f), show()));
}

// --- Stirring ---

void HotChocolate_5::stir() {
    const Vec2 low = atXS(295, 481);
    const Vec2 high = atXS(481, 660);
    // Outside this area the stick stays at its last allowed point. The move can still count,
    // because the test further down uses the stick's box and not the finger.
    if (touchPoint.x > low.x && touchPoint.x < high.x && touchPoint.y > low.y && touchPoint.y < high.y)
        stick->setPosition(touchPoint);

    // The stirring sound comes again at most every 0.76 s while the finger moves.
    if (glassFront->runsNoAction()) {
        // The mug's front serves as a timer: while this delay runs on it, runsNoAction() is false.
        // The background does the same for counted moves, so another action on either node would
        // hold up the sound or the stirring.
        glassFront->run(delay(0.76f));
        DelaySound(kStirSound);
    }

    // A counted move fades the spoonfuls into the crown a little; at most one move counts each 0.1 s.
    if (!stick->boundingBox().intersects(glassZone->boundingBox()) || !sceneBackground->runsNoAction()) return;
    hintHands[kToolHand]->setVisible(false);
    sceneBackground->run(delay(0.1f));
    for (std::size_t i = 0; i < creamLayers.size(); ++i) {
        // Each spoonful loses what its tier gains, so a pair always adds up to 255: after 20
        // counted moves they stand at 155 and 100.
        creamLayers[i]->setOpacity(creamLayers[i]->opacity() - kStirStep);
        stirredLayers[i]->setOpacity(stirredLayers[i]->opacity() + kStirStep);
    }
    // All three layers start at 255 and lose the same amount each time, so the first one speaks
    // for them all.
    if (creamLayers[0]->opacity() <= 0) drinkDone();
}

void HotChocolate_5::drinkDone() {
    DelaySound(kStopSounds);
    // Later moves of the same finger must not reach stir() again, because the first layer stays at
    // 0 and would end the drink a second time.
    holdingTool = 0;
    TouchStatus(false);
    // The stick lifts out before it slides aside, ribbons fall at 1 s, and the sparkle that
    // reveals Next comes at 1.5 s. Touches return last of all.
    stick->run(sequence(
        [this] {
            DelayParticle(kSuccess, glassFront, glassFront->contentSize().centre() + Vec2{0, 100});
        },
        moveTo(0.5f, atXS(379, 717)), moveTo(0.5f, atXS(1179, 717)), [this] { DelayTask(kSpoonBackTask); },
        [this] { DelayParticle(kRibbons, sceneBackground, sceneBackground->contentSize().centre()); }, delay(0.5f),
        [this] { DelayParticle(kNextSparkle, nextButton, nextButton->contentSize().centre()); },
        [this] { TouchStatus(true); }));
}

}  // namespace gleamplate
