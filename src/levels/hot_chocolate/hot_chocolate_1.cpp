/*
 * Plays the first hot chocolate step as a fixed chain: milk, vanilla, marshmallows, a candy
 * bottle, the stove, stirring, cooling and a finish. Two counters drive it and must advance
 * together: stepState says which touch counts now, and entryCount says which tool ToolEntry()
 * brings in next. A touch picks up a tool, moves drag it until a hidden probe meets a hidden
 * target, and the pour that follows runs as a timed sequence that calls ToolEntry() again. Input
 * goes off while a pour runs and comes back with the hint for the next tool. The pictures in the
 * pan hold the progress, with node tags serving as temperature, melt stage and spoon state.
 */
#include "levels/hot_chocolate/hot_chocolate_1.h"

#include <cstdio>
#include <string>

#include "app/game_state.h"
#include "app/screen_manager.h"
#include "engine/actions/action.h"
#include "engine/core/director.h"
#include "engine/particles/particle_system.h"
#include "engine/platform/log.h"
#include "engine/render/sprite.h"
#include "engine/render/texture_cache.h"
#include "engine/render/wave_grid.h"
#include "engine/widgets/button.h"
#include "engine/widgets/label.h"
#include "engine/widgets/menu.h"
#include "engine/widgets/scroll_view.h"

namespace gleamplate {

using namespace engine;

namespace {

// Numbers of the step's sound table.
constexpr int kWhooshSound = 3;
// Loops in this step, because describe() passes true for the seventh sound, so pourScoop() has to
// stop it.
constexpr int kScoopSound = 7;
// Also loops; the end of the milk stream in stepParticle() stops it.
constexpr int kMilkSound = 8;
constexpr int kStopAllSounds = 99;

// Effect types.
constexpr int kSuccessEffect = 1;
// These two types are not in the effect table that describe() fills; stepParticle() draws them.
constexpr int kSprinkleEffect = 5;
constexpr int kMilkStreamEffect = 6;

// Child orders.
constexpr int kHitSpriteZ = 11;
// Child orders on the scene: the hint hands keep the default 12 and the menu bar sits at 14, so
// the big bottle at 13 covers the hands but not the bar.
constexpr int kBigBottleZ = 13;
constexpr int kBehindZ = -1;
constexpr int kBottleBackZ = -2;
constexpr int kBottleButtonZ = 10;
constexpr int kBadgeZ = 10;

// The spoon's tag once stirring has begun: from then on it stays in the pan.
constexpr int kSpoonInPan = 10;
// The knobs' tags hold the temperature.
constexpr int kHot = 100;
constexpr int kCold = 0;
// Must divide the span from kCold to kHot evenly, since heat() and cool() test for the exact end
// value: 0, 20, 40, 60, 80, 100 is five taps.
constexpr int kTemperatureStep = 20;
// Rewarded-video items of the locked bottles 1, 3 and 5.
constexpr int kFirstLockedItem = 41;
// Has to match the badges that addCandyPanel() registers, as stepCheck() walks this whole range.
constexpr int kLastLockedItem = 43;

// Degrees for the hint hand, passed to ArrowMove() as its rotation; the next two are its kind of
// motion.
constexpr int kHintPointsDown = 180;
constexpr int kHintSways = 1;
constexpr int kHintBobs = 2;

// Where the eight candies lie in a bottle and in the pan; the even ones lie turned.
constexpr Vec2 kBottleCandies[8] = {{87, 25}, {91, 67}, {46, 27}, {60, 60}, {87, 71}, {49, 69}, {68, 69}, {78, 85}};
constexpr Vec2 kPanCandies[8] = {{184, 176}, {140, 105}, {182, 135}, {259, 159},
                                 {227, 94},  {274, 124}, {304, 172}, {332, 120}};
constexpr float kTurnedCandy = 110;

// Fills in one or two numbers, so "hc_candy%d_ani%d.png" with 2 and 3 gives "hc_candy2_ani3.png".
// A format with one number ignores b. A name longer than 47 characters would be cut short, not
// overflow the buffer.
std::string picture(const char* format, int a, int b = 0) {
    char name[48];
    std::snprintf(name, sizeof name, format, a, b);
    return name;
}

}  // namespace

// describe() runs before the base class is constructed, so it must not use any member of the
// object.
HotChocolate_1::HotChocolate_1() : LevelScene(describe()) {}

std::shared_ptr<Scene> HotChocolate_1::createScene() { return createSceneOf<HotChocolate_1>(); }

StepDescription HotChocolate_1::describe() {
    StepDescription d{.bar = kFirstStepsMenuBar};
    d.ads = {AdCall::ShowAd};
    d.adManage = false;
    d.foodIndex = kHotChocolate;
    d.clip = {.mask = "eating.png"};
    d.firstEntry = FirstEntry::NextFrame;
    d.following = &ScreenManager::onHotChocolate_2;
    d.touchOffBeforeLeaving = true;
    // Sound 5 is this step's own choice, and the true makes sound 7 loop until it is stopped.
    d.sounds = shared_sounds::kitchen("whoo_came.mp3", true);
    d.effects = {shared_effects::success(), shared_effects::firework(), shared_effects::ribbons()};
    return d;
}

// --- What stands on the table ---

void HotChocolate_1::addSprites() {
    // Children of equal order are drawn as they were added, so this order is also the layering:
    // the pan stands in front of the stove, and the ingredients and the spoon pass in front of the
    // pan.
    addHitSprites();
    addStove();
    addPan();
    addIngredients();
    addCandyPanel();
    addBigBottle();
    // The tools start to the right of the 768-wide canvas, here at x 1408, and ToolEntry() slides
    // them in.
    auto s = Sprite::create("hc_spoon1.png", atXS(1408, 320), layoutScale);
    // Any tag other than kSpoonInPan means that the spoon has not touched the pan yet.
    s->setTag(0);
    // The raw pointers kept in members do not own their sprites; they stay valid as long as the
    // sprite stays in the scene tree.
    spoon = s.get();
    addChild(s);
}

// Two sprites that are never shown and serve as hit boxes: dropZone marks the target over the pan,
// and dragProbe follows the finger. Hiding them does not matter, because only their bounding boxes
// are compared.
void HotChocolate_1::addHitSprites() {
    auto zone = Sprite::create("detect_hotizontal.png");
    zone->setPosition(atXS(381, 630));
    zone->setScale(1.25f * layoutScaleX, layoutScaleY);
    zone->setOpacity(100);
    zone->setVisible(false);
    dropZone = zone.get();
    addChild(zone, kHitSpriteZ);

    // Parked far above the 1024-high canvas, so that it cannot meet the drop zone before a drag
    // has placed it.
    auto probe = Sprite::create("detectSpr_img.png", {502, 3940}, layoutScale);
    probe->setOpacity(100);
    probe->setVisible(false);
    dragProbe = probe.get();
    addChild(probe, kHitSpriteZ);
}

// The stove's parts are its children and are placed in its own unscaled coordinates, so they
// follow its scale. touchBegan() converts the touch into the same space before testing them.
void HotChocolate_1::addStove() {
    auto body = Sprite::create("hc_stove.png", atXS(384, 350), layoutScale);
    stove = body.get();
    addChild(body);

    auto plus = Sprite::create("hc_stove_plus.png", {54, 75});
    // The two knobs count separately: plus climbs from 0 and minus falls from 100. The minus count
    // fits the display because cooling is not accepted until heating has reached 100.
    plus->setTag(kCold);
    plusKnob = plus.get();
    stove->addChild(plus);

    auto minus = Sprite::create("hc_stove_minus.png", {123, 75});
    minus->setTag(kHot);
    minusKnob = minus.get();
    stove->addChild(minus);

    auto light = Sprite::create("hc_stove_light1.png", {306, 75});
    stoveLight = light.get();
    stove->addChild(light);

    auto display = Sprite::create("hc_stove_tem.png", {220, 75});
    temperatureDisplay = display.get();
    stove->addChild(display);
    auto label = Label::create("0", "fonts/DIGITAL-7.TTF", 30);
    label->setAlignment(Label::Align::Left);
    label->setColor({0, 255, 0, 255});
    const Size shown = temperatureDisplay->contentSize();
    label->setPosition({shown.width / 2, shown.height / 2 + 3});
    temperatureLabel = label.get();
    temperatureDisplay->addChild(label);

    auto wire = Sprite::create("mixer_wire.png", {50, 201});
    // Anchored at its right end, so the wire runs off to the left from this point.
    wire->setAnchor({1, 0.5f});
    stoveWire = wire.get();
    stove->addChild(wire, kBehindZ);

    auto onOff = Sprite::create("hc_stove_off.png", {375, 76});
    stoveSwitch = onOff.get();
    stove->addChild(onOff);
}

void HotChocolate_1::addPan() {
    auto back = Sprite::create("hc_pan_1.png", atXS(378, 493), layoutScale);
    pan = back.get();
    addChild(back);

    // The layers start at scale 0 and are grown to full size by pourMilk() and pourScoop(), which
    // makes the pan seem to fill.
    auto addLayer = [this](const char* name, Vec2 at) {
        auto s = Sprite::create(name, at, 0);
        Sprite* kept = s.get();
        pan->addChild(s);
        return kept;
    };
    milkLayer = addLayer("hc_milk_bowl.png", {250, 123});
    vanillaLayer = addLayer("hc_vanilla_2.png", {244, 117});
    marshmallowLayer = addLayer("hc_mm_2.png", {335, 113});
    for (std::size_t i = 0; i < panCandies.size(); ++i) {
        auto candy = Sprite::create("hc_candy_1.png", kPanCandies[i]);
        if (i % 2 == 0) candy->setRotation(kTurnedCandy);
        // Already lying in their final places, hidden until IceAction() shows them.
        candy->setVisible(false);
        panCandies[i] = candy.get();
        pan->addChild(candy);
    }
    // The melt hangs in a grid of its own so that the waves bend just this picture and leave the
    // pan and the other layers still.
    auto grid = WaveGrid::create();
    grid->setPosition({0, 0});
    meltGrid = grid.get();
    pan->addChild(grid);
    auto melt = Sprite::create("hc_candy1_ani1.png", {250, 138});
    // The tag is the melt stage, from 0 up to kMeltedStage; stir() raises it and releaseSpoon()
    // reads it.
    melt->setTag(0);
    melt->setOpacity(0);
    meltFrame = melt.get();
    meltGrid->addChild(melt);

    // Added after the pan, the front wall covers whatever lies low in it.
    auto front = Sprite::create("hc_pan_2.png", atXS(378, 493), layoutScale);
    panFront = front.get();
    addChild(front);
}

void HotChocolate_1::addIngredients() {
    auto carton = Sprite::create("hc_milk_1.png", atXS(1200, 800), layoutScale);
    milkCarton = carton.get();
    addChild(carton);

    // Builds a jar in three layers: the back, the contents and the front glass. Because the
    // contents are a separate child, they can shrink behind the glass when a scoop is taken. The
    // last three parameters are references to the members that receive the sprites.
    auto addJar = [this](const char* back, const char* inside, const char* front, Sprite*& jar, Sprite*& contents,
                         Sprite*& glass) {
        auto j = Sprite::create(back, atXS(1372, 770), layoutScale);
        jar = j.get();
        addChild(j);
        const Vec2 centre = jar->contentSize().centre();
        auto c = Sprite::create(inside, centre);
        contents = c.get();
        jar->addChild(c);
        auto f = Sprite::create(front, centre);
        glass = f.get();
        jar->addChild(f);
    };
    // The scoop that the finger drags. It is hidden until pickUpScoop() puts it under the touch.
    auto addHeld = [this](const char* name, Sprite*& held) {
        auto h = Sprite::create(name, atXY(1200, 800), 0.65f * layoutScale);
        h->setVisible(false);
        held = h.get();
        addChild(h);
    };
    addJar("hc_vanilla_1.png", "hc_vanilla_2.png", "hc_vanilla_3.png", vanillaBottle, vanillaInside, vanillaFront);
    addHeld("hc_vanilla_2.png", heldVanilla);
    addJar("hc_mm_1.png", "hc_mm_2.png", "hc_mm_3.png", marshmallowJar, marshmallowInside, marshmallowFront);
    addHeld("hc_mm_2.png", heldMarshmallow);
}

// Fills a bottle with eight candies, a cap and a back wall, all at negative orders, so that the
// bottle's own picture is drawn over them as the front glass. Returns the cap for a caller that
// wants to hide it; candies may be null when the caller has no need to move them later.
Sprite* HotChocolate_1::fillBottle(Node& bottle, int colour, std::array<Sprite*, 8>* candies) {
    const std::string candy = picture("hc_candy_%d.png", colour);
    for (std::size_t i = 0; i < 8; ++i) {
        auto c = Sprite::create(candy.c_str(), kBottleCandies[i]);
        if (i % 2 == 0) c->setRotation(kTurnedCandy);
        if (candies) (*candies)[i] = c.get();
        bottle.addChild(c, kBehindZ);
    }
    const Vec2 centre = bottle.contentSize().centre();
    auto cap = Sprite::create("hc_botle_cap.png", centre);
    Sprite* kept = cap.get();
    bottle.addChild(cap, kBehindZ);
    bottle.addChild(Sprite::create("hc_botle_back.png", centre), kBottleBackZ);
    return kept;
}

void HotChocolate_1::addCandyPanel() {
    auto panel = ScrollView::create(ScrollView::Direction::Horizontal, {768 * layoutScaleX, 200 * layoutScale});
    // Wide enough for bottles 200 apart: bottle 1 is centred at 170 and bottle 3 at 570, before
    // scaling.
    panel->setInnerSize({1300 * layoutScale, 200 * layoutScale});
    panel->setPosition(atXS(1000, 690));
    panel->setBounce(true);
    candyPanel = panel.get();
    // Registers the list with the common scene, so that TouchStatus() switches it together with
    // the other input.
    itemPanel = candyPanel;
    addChild(panel);

    for (int n = 1; n <= kCandyColours; ++n) {
        auto bottle = Button::create(picture("hc_bottle%d.png", n));
        bottle->setTag(n);
        bottle->setScale(layoutScale);
        bottle->setPosition({static_cast<float>(200 * (n - 1) + 170) * layoutScale, 95 * layoutScale});
        bottle->setZoomScale(0);
        bottle->setOnClick([this](Button& b) { touchbtn1(b); });
        fillBottle(*bottle, n, nullptr);
        // Odd bottles are the locked ones. Their items follow as 41 + (n - 1) / 2, so bottle 1
        // gives 41, bottle 3 gives 42 and bottle 5 gives 43; touchbtn1() uses the same formula.
        if (n % 2 == 1) {
            auto badge = Button::create("video_btn.png");
            badge->setScale(0.65f);
            // The badge is a button itself, so its touch is switched off to let a tap on it reach
            // the bottle.
            badge->setTouchEnabled(false);
            badge->setPosition({bottle->contentSize().width / 2, 45});
            videoBadges[kFirstLockedItem + (n - 1) / 2] = badge.get();
            bottle->addChild(badge, kBadgeZ);
        }
        candyBottles[static_cast<std::size_t>(n - 1)] = bottle.get();
        candyPanel->innerContainer().addChild(bottle, kBottleButtonZ);
    }
}

// The large bottle that the candies are poured from. Colour 1 is a placeholder: touchbtn1()
// changes the bottle and its candies to the chosen colour before showing them.
void HotChocolate_1::addBigBottle() {
    auto bottle = Sprite::create("hc_bottle1.png", atXS(480, 700), layoutScale);
    bottle->setVisible(false);
    bigBottle = bottle.get();
    bigBottleCap = fillBottle(*bigBottle, 1, &bigBottleCandies);
    addChild(bottle, kBigBottleZ);
}

// --- Tools coming and going ---

void HotChocolate_1::ToolEntry() {
    // Counts calls, not states, so it must be called once per stage. The first call comes from the
    // common set-up on the first frame, then one each from the milk, the vanilla and the
    // marshmallow pour, from heat() at 100 and from releaseSpoon() once the candies have melted.
    ++entryCount;
    DelaySound(kWhooshSound);
    // The wait of 0.7 s equals the time the previous tool takes to leave, so the two do not cross.
    // Input comes back last, once the tool stands in its place and the hint is shown. The inner
    // lambdas copy hint and kind because they run long after this call has returned.
    const auto arrive = [this](Node* tool, Vec2 place, Vec2 hint, int kind) {
        tool->run(sequence(
            delay(0.7f), moveTo(0.7f, place),
            [this, hint, kind] { ArrowMove(pointerHand, hint, kHintPointsDown, kind); },
            [this] { TouchStatus(true); }));
    };
    const Vec2 jarHint{384 * layoutScaleX - 30 * layoutScale, 910 * layoutScale};
    switch (entryCount) {
        case 1: arrive(milkCarton, atXS(384, 800), atXS(384, 940), kHintBobs); break;
        case 2:
            milkCarton->run(moveTo(0.7f, atXS(1200, 800)));
            arrive(vanillaBottle, atXS(384, 770), jarHint, kHintBobs);
            break;
        case 3:
            vanillaBottle->run(moveTo(0.7f, atXS(1200, 800)));
            arrive(marshmallowJar, atXS(384, 770), jarHint, kHintBobs);
            break;
        case 4:
            marshmallowJar->run(moveTo(0.7f, atXS(1200, 800)));
            arrive(candyPanel, atXS(0, 690), atXS(384, 940), kHintSways);
            break;
        case 5: arrive(spoon, atXS(650, 330), atXS(620, 420), kHintBobs); break;
        case 6: spoonAway(); break;
        default: break;
    }
}

// --- Touches ---

void HotChocolate_1::touchBegan(const Touch& touch) {
    // Bounding boxes are in the parent's space. The carton, the big bottle and the spoon are
    // children of the scene and are tested with the touch itself; jar contents and stove parts
    // need the touch converted into the jar or the stove first.
    touchPoint = touch.location;
    const Vec2 inStove = stove->convertToNodeSpace(touchPoint);
    const Vec2 inVanilla = vanillaBottle->convertToNodeSpace(touchPoint);
    const Vec2 inJar = marshmallowJar->convertToNodeSpace(touchPoint);

    if (milkCarton->boundingBox().contains(touchPoint) && stepState == kWaitMilk)
        pickUpCarton();
    else if (vanillaInside->boundingBox().contains(inVanilla) && stepState == kWaitVanilla)
        pickUpScoop(heldVanilla, vanillaInside, kHoldsVanilla);
    else if (marshmallowInside->boundingBox().contains(inJar) && stepState == kWaitMarshmallow)
        pickUpScoop(heldMarshmallow, marshmallowInside, kHoldsMarshmallow);

    if (bigBottle->boundingBox().contains(touchPoint) && stepState == kWaitBottleTap) {
        pourCandies();
    } else if (stoveSwitch->boundingBox().contains(inStove)) {
        // switchStove(true) moves the state on to kWaitHeat, so the second test cannot fire in the
        // same touch.
        if (stepState == kWaitSwitchOn) switchStove(true);
        if (stepState == kWaitSwitchOff) switchStove(false);
    } else if (plusKnob->boundingBox().contains(inStove) && stepState == kWaitHeat) {
        heat();
    } else if (spoon->boundingBox().contains(touchPoint) && stepState == kWaitStir) {
        pickUpSpoon();
    } else if (minusKnob->boundingBox().contains(inStove) && stepState == kWaitCool) {
        cool();
    }
}

void HotChocolate_1::touchMoved(const Touch& touch) {
    touchPoint = touch.location;
    debugLog("Move: X= %f  and  Y=%f", static_cast<double>(touchPoint.x), static_cast<double>(touchPoint.y));
    const Vec2 inStove = stove->convertToNodeSpace(touchPoint);
    const Vec2 inPan = pan->convertToNodeSpace(touchPoint);
    const Vec2 inBottle = bigBottle->convertToNodeSpace(touchPoint);
    debugLog("nodeStove: X= %f  and  Y=%f", static_cast<double>(inStove.x), static_cast<double>(inStove.y));
    debugLog("nodeHandi: X= %f  and  Y=%f", static_cast<double>(inPan.x), static_cast<double>(inPan.y));
    debugLog("nodeSanta: X= %f  and  Y=%f", static_cast<double>(inBottle.x), static_cast<double>(inBottle.y));
    // A tool that has been dropped successfully has already set heldTool to kHoldsNothing, so
    // further moves of the same finger do nothing.
    switch (heldTool) {
        case kHoldsCarton: dragHeld(milkCarton); break;
        case kHoldsVanilla: dragHeld(heldVanilla); break;
        case kHoldsMarshmallow: dragHeld(heldMarshmallow); break;
        case kHoldsSpoon: stir(); break;
        default: break;
    }
}

void HotChocolate_1::touchEnded(const Touch& touch) {
    touchPoint = touch.location;
    debugLog("End: X= %f  and  Y=%f", static_cast<double>(touchPoint.x), static_cast<double>(touchPoint.y));
    // A tool still held here never reached its target, since dragHeld() lets go of it on a hit.
    if (heldTool == kHoldsCarton || heldTool == kHoldsVanilla || heldTool == kHoldsMarshmallow)
        dropFailed();
    else if (heldTool == kHoldsSpoon)
        releaseSpoon();
    // Cleared last, because dropFailed() reads heldTool to know what to send back.
    heldTool = kHoldsNothing;
}

// --- Milk, vanilla and marshmallows ---

void HotChocolate_1::pickUpCarton() {
    playEffect("tool_pick_up.mp3");
    heldTool = kHoldsCarton;
    // Both a failed drop and the end of the pour send the carton back here.
    homePosition = milkCarton->position();
    milkCarton->setPicture("hc_milk_2.png");
    ArrowMove(pointerHand, {dropZone->position().x, dropZone->position().y + 60 * layoutScale}, kHintPointsDown,
              kHintBobs);
}

// Takes a scoop out of a jar: the held sprite appears under the finger while the contents shrink
// to 0.8. Home is the touch point inside the jar, so a failed scoop flies back to where it was
// taken.
void HotChocolate_1::pickUpScoop(Sprite* held, Sprite* inside, HeldTool tool) {
    playEffect("tool_pick_up.mp3");
    heldTool = tool;
    held->setVisible(true);
    held->setPosition(touchPoint);
    homePosition = touchPoint;
    inside->run(scaleTo(0.1f, 0.8f));
    ArrowMove(pointerHand, {dropZone->position().x, dropZone->position().y + 60 * layoutScale}, kHintPointsDown,
              kHintBobs);
}

// The drop counts the moment the probe under the finger meets the pan, while the finger is still down.
void HotChocolate_1::dragHeld(Sprite* held) {
    held->setPosition(touchPoint);
    dragProbe->setPosition(touchPoint);
    if (!dragProbe->boundingBox().intersects(dropZone->boundingBox())) return;
    // Remembered first, because heldTool is cleared before the pour starts; otherwise lifting the
    // finger would count as a failed drop and send the tool home in the middle of the pour.
    const int tool = heldTool;
    heldTool = kHoldsNothing;
    if (tool == kHoldsCarton) {
        pourMilk();
        stepState = kWaitVanilla;
    } else if (tool == kHoldsVanilla) {
        pourScoop(false);
        stepState = kWaitMarshmallow;
    } else {
        pourScoop(true);
        stepState = kWaitCandyChoice;
    }
}

void HotChocolate_1::pourMilk() {
    pointerHand->setVisible(false);
    TouchStatus(false);
    // The carton needs 0.7 s to move and tilt. The stream then runs 0.4 + 4 s and stops the
    // looping sound at 4.4 s, just before this wait of 4.5 s ends, so the success effect is not
    // cut off with it.
    milkCarton->run(sequence(
        moveTo(0.3f, atXS(495, 660)), rotateTo(0.4f, -50),
        [this] {
            DelayParticle(kMilkStreamEffect, this, {0, 0});
        },
        [this] { DelaySound(kMilkSound); }, delay(4.5f),
        [this] { DelayParticle(kSuccessEffect, pan, pan->contentSize().centre()); }, engine::setRotation(0),
        moveTo(0.5f, homePosition), [this] { ToolEntry(); }));
    // Grows the milk from second 1 to second 5, close to the stream, which shows from about 1.1 to
    // 5.1 s.
    milkLayer->run(sequence(delay(1), scaleTo(4, 1)));
}

void HotChocolate_1::pourScoop(bool marshmallow) {
    Sprite* held = marshmallow ? heldMarshmallow : heldVanilla;
    Sprite* layer = marshmallow ? marshmallowLayer : vanillaLayer;
    pointerHand->setVisible(false);
    TouchStatus(false);
    DelaySound(kScoopSound);
    // The sprinkle effect starts after the 0.5 s move, and by then dragHeld() has set the next
    // state; stepParticle() relies on that to choose its picture.
    held->run(sequence(
        moveTo(0.5f, marshmallow ? atXS(420, 640) : atXS(382, 675)),
        [this] {
            DelayParticle(kSprinkleEffect, this, {0, 0});
        },
        fadeTo(2, 0), [this] { DelaySound(kStopAllSounds); }));
    // This sequence, not the scoop's, ends the stage: 1.5 + 2 + 1 s, so the next tool is called at
    // 4.5 s, after the scoop has faded at 2.5 s.
    layer->run(sequence(delay(1.5f), scaleTo(2, 1), delay(1), [this] { ToolEntry(); }));
}

void HotChocolate_1::dropFailed() {
    playEffect("tool_back_to_place.mp3");
    pointerHand->setVisible(false);
    TouchStatus(false);
    // Shared tail of the failed drop: show the hint over the tool again, then accept touches.
    // stepState has not changed, so the same tool can be picked up once more.
    const auto hintAgain = [this](Vec2 hint) {
        return sequence([this, hint] { ArrowMove(pointerHand, hint, kHintPointsDown, kHintBobs); },
                        [this] { TouchStatus(true); });
    };
    if (heldTool == kHoldsCarton) {
        milkCarton->setPicture("hc_milk_1.png");
        milkCarton->run(sequence(moveTo(0.7f, homePosition), hintAgain(atXS(384, 940))));
        return;
    }
    Sprite* held = heldTool == kHoldsVanilla ? heldVanilla : heldMarshmallow;
    Sprite* inside = heldTool == kHoldsVanilla ? vanillaInside : marshmallowInside;
    held->run(sequence(moveTo(0.7f, homePosition), hide(),
                       hintAgain({384 * layoutScaleX - 30 * layoutScale, 910 * layoutScale})));
    // The contents swell back after 0.7 s, just as the scoop arrives home and hides.
    inside->run(sequence(delay(0.7f), scaleTo(0.1f, 1)));
}

// --- The candies ---

void HotChocolate_1::touchbtn1(Button& sender) {
    // The panel's buttons have their own callbacks and do not pass through touchBegan(), so the
    // state is checked here as well.
    if (stepState != kWaitCandyChoice) return;
    playEffect("button.mp3");
    const int n = sender.tag();
    if (n % 2 == 1) {
        const int item = kFirstLockedItem + (n - 1) / 2;
        if (!isUnlocked(item)) {
            debugLog("Tag=%d", n);
            openVideoOffer(item);
            // Leaves the state at kWaitCandyChoice, so another bottle, or this one after the
            // video, can still be chosen.
            return;
        }
    }
    sender.setEnabled(false);
    // Kept for stir(), which needs the colour to find the picture of each melt stage.
    HC_Liquid_Color = n;

    const std::string candy = picture("hc_candy_%d.png", n);
    for (Sprite* c : panCandies) c->setPicture(candy);
    meltFrame->setPicture(picture("hc_candy%d_ani1.png", n));
    bigBottle->setPicture(picture("hc_bottle%d.png", n));
    bigBottleCap->setVisible(true);
    for (Sprite* c : bigBottleCandies) {
        c->setVisible(true);
        c->setPicture(candy);
    }

    // The state already moves on below, but the bottle cannot be tapped until the sequence has
    // shown it and switched input on again.
    TouchStatus(false);
    const Vec2 at = bigBottle->position();
    bigBottle->run(sequence(
        delay(0.1f), show(), scaleTo(0.1f, 1.1f * layoutScale), scaleTo(0.1f, layoutScale),
        [this] { DelayParticle(kSuccessEffect, bigBottle, bigBottle->contentSize().centre()); }, delay(0.2f),
        [this, at] {
            ArrowMove(pointerHand, {at.x - 30 * layoutScaleX, at.y + 160 * layoutScale}, kHintPointsDown, kHintBobs);
        },
        [this] { TouchStatus(true); }));
    candyPanel->run(sequence(delay(0.2f), moveTo(0.7f, atXY(800, 690))));
    stepState = kWaitBottleTap;
}

void HotChocolate_1::pourCandies() {
    playEffect("button.mp3");
    pointerHand->setVisible(false);
    bigBottleCap->setVisible(false);
    TouchStatus(false);
    stepState = kWaitSwitchOn;
    // The 3 s wait covers the candies: the last one sets off at 1.75 s and bounces for 1 s, so all
    // lie still at 2.75 s, before the bottle turns upright.
    bigBottle->run(sequence(
        delay(0.1f), rotateTo(0.5f, -90), [this] { IceAction(1); }, delay(3), rotateTo(0.5f, 0),
        [this] { DelayParticle(kSuccessEffect, bigBottle, bigBottle->contentSize().centre()); }, delay(0.2f),
        [this] { onFeedBackSound(); }, hide(), delay(0.25f),
        [this] {
            ArrowMove(pointerHand, {552 * layoutScaleX - 50 * layoutScale, 400 * layoutScale}, kHintPointsDown,
                      kHintBobs);
        },
        [this] { TouchStatus(true); }));
}

// The candies leave the tipped bottle one after another, the last first, and bounce into place in the pan.
void HotChocolate_1::IceAction(int n) {
    if (n != 1) return;
    for (int i = 7; i >= 0; --i) {
        // Candy 7 leaves at once, candy 6 after 0.25 s and candy 0 after 1.75 s. The even ones
        // whoosh, which makes four sounds for eight candies.
        const float wait = 0.25f * static_cast<float>(7 - i);
        const auto k = static_cast<std::size_t>(i);
        if (i % 2 == 0) sceneBackground->run(sequence(delay(wait), [this] { DelaySound(kWhooshSound); }));
        // These points are in the bottle's own space and so turn with the tipped bottle.
        bigBottleCandies[k]->run(
            sequence(delay(wait), place({8, 178}), together(moveTo(0.5f, {-88, 236}), rotateBy(0.5f, 360)), hide()));
        // The pan's candy already lies at this point, so the jump ends where it began and shows as
        // two small bounces.
        panCandies[k]->run(sequence(delay(wait), show(), jumpTo(1, kPanCandies[k], 3, 2)));
    }
}

// --- The stove ---

void HotChocolate_1::switchStove(bool on) {
    // Serves both ends of the stove's work: switching on opens the heating, switching off ends the
    // step.
    playEffect("beep.mp3");
    pointerHand->setVisible(false);
    stoveSwitch->setPicture(on ? "hc_stove_on.png" : "hc_stove_off.png");
    stoveLight->setPicture(on ? "hc_stove_light.png" : "hc_stove_light1.png");
    if (on) {
        stepState = kWaitHeat;
        ArrowMove(pointerHand, atXS(190, 375), kHintPointsDown, kHintBobs);
    } else {
        stepState = kFinished;
        finish();
    }
}

void HotChocolate_1::heat() {
    // No tap counts once the knob has reached 100.
    if (plusKnob->tag() > kHot - 1) return;
    plusKnob->run(sequence(scaleTo(0.1f, 0.96f), scaleTo(0.1f, 1)));
    playEffect("beep.mp3");
    plusKnob->setTag(plusKnob->tag() + kTemperatureStep);
    temperatureLabel->setText(std::to_string(plusKnob->tag()));
    if (plusKnob->tag() == kHot) {
        pointerHand->setVisible(false);
        // The fifth entry, which brings the spoon.
        ToolEntry();
        stepState = kWaitStir;
    }
}

void HotChocolate_1::cool() {
    if (minusKnob->tag() < kCold + 1) return;
    minusKnob->run(sequence(scaleTo(0.1f, 0.96f), scaleTo(0.1f, 1)));
    playEffect("beep.mp3");
    minusKnob->setTag(minusKnob->tag() - kTemperatureStep);
    temperatureLabel->setText(std::to_string(minusKnob->tag()));
    if (minusKnob->tag() == kCold) {
        pointerHand->setVisible(false);
        // Points back at the switch, with the same hint position that pourCandies() uses for
        // switching on.
        ArrowMove(pointerHand, {552 * layoutScaleX - 50 * layoutScale, 400 * layoutScale}, kHintPointsDown, kHintBobs);
        stepState = kWaitSwitchOff;
    }
}

// --- Stirring ---

void HotChocolate_1::pickUpSpoon() {
    playEffect("tool_pick_up.mp3");
    heldTool = kHoldsSpoon;
    homePosition = spoon->position();
    // Lowers the target from 630 to 560, so that the spoon has to go deeper into the pan than the
    // ingredients did. Nothing is dropped after this, so it need not be moved back.
    dropZone->setPosition(atXS(381, 560));
    ArrowMove(pointerHand, {dropZone->position().x, dropZone->position().y + 100 * layoutScale}, kHintPointsDown,
              kHintBobs);
}

void HotChocolate_1::stir() {
    // Until it first reaches the pan, the spoon follows the finger anywhere; after that it moves
    // only inside stirArea(). When the finger leaves the area, spoon and probe stay at their last
    // place, and the test below goes by that place.
    if (spoon->tag() != kSpoonInPan || stirArea().contains(touchPoint)) {
        spoon->setPosition(touchPoint);
        dragProbe->setPosition(touchPoint);
    }
    if (!dragProbe->boundingBox().intersects(dropZone->boundingBox())) return;

    // A tick at most every two seconds moves the melt on by one picture, once the melt has fully shown.
    if (sceneBackground->runsNoAction()) {
        pointerHand->setVisible(false);
        sceneBackground->run(delay(2));
        spoon->setTag(kSpoonInPan);
        spoon->setPicture("hc_spoon2.png");
        const int stage = meltFrame->tag();
        // Stage 0 goes to 1 on the first tick after the melt is opaque, and the praise comes with
        // the tick that reaches kMeltedStage. Later ticks just play the stirring sound.
        if (stage <= kMeltedStage - 1 && meltFrame->opacity() == 255) {
            if (stage == kMeltedStage - 1) {
                DelayParticle(kSuccessEffect, pan, pan->contentSize().centre());
                onFeedBackSound();
            }
            meltFrame->setTag(stage + 1);
            debugLog("AddFinalLayer->getTag()=%d", meltFrame->tag());
            meltFrame->setPicture(picture("hc_candy%d_ani%d.png", HC_Liquid_Color, meltFrame->tag()));
        }
        playEffect("mixingSpoon.mp3");
    }
    // Starts the waves if none are scheduled and renews them every ten seconds; releaseSpoon() has
    // to stop them.
    if (meltGrid->runsNoAction()) {
        WaveGrid* grid = meltGrid;
        meltGrid->run(repeatForever(sequence([grid] { grid->runWaves(10, 20, 20, 10, 10); }, delay(10))));
    }
    // Flips the picture back and forth every 0.2 s, which makes the melt appear to swirl.
    if (meltFrame->runsNoAction()) meltFrame->run(sequence(flipX(true), delay(0.2f), flipX(false), delay(0.2f)));
    // Each counted move fades the melt in by 2 and the candies out by 2. From 0 the melt reaches
    // 230 after 115 moves, and the next move sets it to 255, which lets the stages begin.
    if (meltFrame->opacity() <= 229) {
        meltFrame->setOpacity(meltFrame->opacity() + 2);
        for (Sprite* c : panCandies) c->setOpacity(c->opacity() - 2);
    } else {
        meltFrame->setOpacity(255);
    }
}

void HotChocolate_1::releaseSpoon() {
    // Removing the repeating action matters as much as stopping the waves: stir() starts them
    // again only when the grid runs no action.
    meltGrid->stopAllActions();
    meltGrid->stopWaves();
    playEffect("tool_back_to_place.mp3");
    pointerHand->setVisible(false);
    TouchStatus(false);
    // Three outcomes: the candies have melted and the spoon leaves, the spoon never reached the
    // pan and goes home, or it stays in the pan where it was let go and the hint shows above it.
    if (meltFrame->tag() == kMeltedStage) {
        spoon->setPicture("hc_spoon1.png");
        ToolEntry();
        stepState = kWaitCool;
    } else if (spoon->tag() != kSpoonInPan) {
        const Vec2 home = homePosition;
        spoon->run(sequence(
            moveTo(0.7f, home),
            [this, home] {
                ArrowMove(pointerHand, {home.x - 15 * layoutScale, home.y + 100 * layoutScale}, kHintPointsDown,
                          kHintBobs);
            },
            [this] { TouchStatus(true); }));
    } else {
        spoon->run(sequence(
            [this] {
                const Vec2 at = spoon->position();
                ArrowMove(pointerHand, {at.x - 15 * layoutScale, at.y + 100 * layoutScale}, kHintPointsDown, kHintBobs);
            },
            [this] { TouchStatus(true); }));
    }
}

// Lifts the spoon straight up before moving it sideways, then points at the minus knob.
// releaseSpoon() switched input off, and it comes back here at the end.
void HotChocolate_1::spoonAway() {
    const Vec2 at = spoon->position();
    spoon->run(sequence(
        moveTo(1, {at.x, at.y + 300 * layoutScale}), moveTo(1, {1000 * layoutScaleY, at.y + 200 * layoutScaleY}),
        [this] { DelayParticle(kSuccessEffect, pan, pan->contentSize().centre()); },
        [this] { ArrowMove(pointerHand, atXS(255, 375), kHintPointsDown, kHintBobs); }, [this] { TouchStatus(true); }));
}

// --- The finish ---

void HotChocolate_1::finish() {
    // The back and the front of the pan are separate sprites and must run the same motion, or the
    // pan would come apart.
    for (Sprite* part : {pan, panFront})
        part->run(together(scaleTo(1, 1.3f * layoutScale), jumpTo(1, atXY(384, 475), 100 * layoutScale, 1)));
    TouchStatus(false);
    // The 1 s wait matches the pan's jump, so the success effect starts when the pan has landed.
    // DelayTask(1) then hands over to the common completion.
    run(sequence(
        delay(1), [this] { DelayParticle(kSuccessEffect, pan, pan->contentSize().centre()); }, delay(0.1f),
        [this] { onFeedBackSound(); }, delay(0.1f), [this] { DelayTask(1); }));
}

// --- Effects and checks ---

bool HotChocolate_1::stepParticle(int type, Node&, Vec2) {
    // The state has already moved past the pour that is running: kWaitMarshmallow here means that
    // vanilla is falling, and kWaitCandyChoice means marshmallows.
    if (type == kSprinkleEffect) {
        // Vanilla sprinkles; the same fall with marshmallow pieces while the marshmallows pour.
        auto sprinkle = ParticleSystem::create("vanillaParticle.plist");
        if (stepState == kWaitMarshmallow) {
            sprinkle->setPosition(atXS(382, 675));
            sprinkle->setScale(layoutScale);
        } else if (stepState == kWaitCandyChoice) {
            sprinkle->setPosition(atXS(420, 675));
            sprinkle->setScale(0.6f * layoutScale);
            sprinkle->setTexture(Director::instance().textures().get("hc_mm.png"));
            sprinkle->run(moveTo(3, atXS(420, 650)));
        } else {
            // The type is known even when there is nothing to draw, so the answer is still true.
            return true;
        }
        addChild(sprinkle);
        return true;
    }
    if (type == kMilkStreamEffect) {
        auto stream = ParticleSystem::create("milk (2).plist");
        stream->setPosition({-5, 205});
        // Mirrored from left to right. As a child of the carton, the stream also follows the
        // carton's place and tilt.
        stream->setScale(-1, 1);
        stream->setRotation(50);
        stream->run(sequence(delay(0.4f), show(), delay(4), hide(), [this] { DelaySound(kStopAllSounds); }));
        milkCarton->addChild(stream);
        return true;
    }
    return false;
}

void HotChocolate_1::stepCheck() {
    // addCandyPanel() must have registered a badge for each of these items, because operator[]
    // would create a null entry for a missing one.
    for (int item = kFirstLockedItem; item <= kLastLockedItem; ++item)
        if (isUnlocked(item)) videoBadges[item]->setVisible(false);
}

// --- What the player may look at ---

Rect HotChocolate_1::boxOnScreen(const Node* node) {
    // A bounding box is in the parent's space, so it is the parent's transform that takes it to
    // the screen. A node without a parent has its box there already.
    const Node* parent = node->parent();
    return parent ? transformRect(parent->nodeToWorld(), node->boundingBox()) : node->boundingBox();
}

int HotChocolate_1::meltStage() const { return meltFrame->tag(); }

// Reads the number back from the display, which holds "0" at first and afterwards one of the
// knobs' tags.
int HotChocolate_1::temperature() const { return std::stoi(temperatureLabel->text()); }

bool HotChocolate_1::spoonInPan() const { return spoon->tag() == kSpoonInPan; }

bool HotChocolate_1::acceptsTouches() const { return touchListener->isEnabled(); }

bool HotChocolate_1::hintShown() const { return pointerHand->isVisible(); }

bool HotChocolate_1::panelMoving() const {
    // Covers a list that is still scrolling, one under the finger, and one being slid in or out by
    // an action.
    return candyPanel->isMoving() || candyPanel->isDragging() || !candyPanel->runsNoAction();
}

// Gives the same boxes that the touches are tested against, so for the jars it is the contents and
// not the whole jar.
Rect HotChocolate_1::worldBox(Prop prop) const {
    switch (prop) {
        case Prop::Carton: return boxOnScreen(milkCarton);
        case Prop::Vanilla: return boxOnScreen(vanillaInside);
        case Prop::Marshmallow: return boxOnScreen(marshmallowInside);
        case Prop::DropZone: return boxOnScreen(dropZone);
        case Prop::BigBottle: return boxOnScreen(bigBottle);
        case Prop::Switch: return boxOnScreen(stoveSwitch);
        case Prop::PlusKey: return boxOnScreen(plusKnob);
        case Prop::MinusKey: return boxOnScreen(minusKnob);
        case Prop::Spoon: return boxOnScreen(spoon);
        case Prop::Panel: return boxOnScreen(candyPanel);
        case Prop::Pan: return boxOnScreen(pan);
    }
    // Reached only by a value outside the enumeration, which gives an empty box.
    return {};
}

Rect HotChocolate_1::bottleBox(int colour) const {
    // Colours count from 1. A colour outside the panel, such as 0, makes at() throw.
    return boxOnScreen(candyBottles.at(static_cast<std::size_t>(colour - 1)));
}

bool HotChocolate_1::badgeShown(int item) const {
    // Looks the item up without adding it, so an unknown item simply has no badge shown.
    const auto it = videoBadges.find(item);
    return it != videoBadges.end() && it->second->isVisible();
}

Rect HotChocolate_1::stirArea() const {
    // On the unscaled canvas the area is 288 wide and 132 high.
    const Vec2 low = atXS(292, 528), high = atXS(580, 660);
    return {low, {high.x - low.x, high.y - low.y}};
}

Vec2 HotChocolate_1::panPoint(Vec2 inPan) const { return pan->convertToWorldSpace(inPan); }

}  // namespace gleamplate
