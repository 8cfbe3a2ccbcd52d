/*
 * Leads the player through making dough: water, sugar, milk, yeast and butter go into a bowl, a
 * spoon stirs them, flour follows and a second stirring ends the step. The task number says which
 * tool may be picked up, and the held tool decides what a moving finger does. Pouring or finishing
 * a stirring sets the next task and sends for the next tool. Touches are off while tools travel by
 * themselves and come back at the end of those movements. The wall and the spoon's tag carry state
 * too: the wall times the strokes, and the tag tells whether the spoon is in the bowl.
 */
#include "levels/toast/toast_level1.h"

#include <cstdio>
#include <vector>

#include "app/game_state.h"
#include "app/screen_manager.h"
#include "app/sound.h"
#include "engine/actions/action.h"
#include "engine/core/scene.h"
#include "engine/particles/particle_system.h"
#include "engine/platform/log.h"
#include "engine/render/sprite.h"
#include "engine/render/wave_grid.h"
#include "engine/widgets/menu.h"

namespace gleamplate {

using namespace engine;

namespace {

// Numbers of the step's sound table.
constexpr int kPopupOpenSound = 1;
// These numbers tie the sound table in describe() to the DelaySound calls, so both sides have to
// use the same constant.
constexpr int kPopupCloseSound = 2;
constexpr int kWhooshSound = 3;
constexpr int kButterSound = 4;

// Effect types: the completion's confetti, and the five pouring streams.
constexpr int kFireworkEffect = 2;
// The stream numbers are used twice, in the effect table of describe() and in pourScript(), and
// have to agree there. kNoStream is 0, which is also what an empty PourScript holds.
constexpr int kRibbonEffect = 4;
constexpr int kWaterStream = 5;
constexpr int kMilkStream = 6;
constexpr int kYeastStream = 7;
constexpr int kSugarStream = 8;
constexpr int kFlourStream = 9;
constexpr int kNoStream = 0;

// Numbered tasks that the action sequences call.
constexpr int kHintTask = 1;
// Tasks 2 and 3 swap the water picture inside the jug while it is tilted and when it is upright
// again.
constexpr int kJugPouringTask = 2;
constexpr int kJugUprightTask = 3;
constexpr int kFlourEntryTask = 4;
constexpr int kStopFirstFlipTask = 5;
constexpr int kStopSecondFlipTask = 6;
constexpr int kRevealTask = 15;

// Child orders.
constexpr int kHitSpriteZ = 11;
constexpr int kJugFrontZ = 1;
constexpr int kSugarFrontZ = 15;

// An ingredient's tag: ready to be poured, or poured.
constexpr int kReadyToPour = 0;
// The tag changes once, at the moment of pouring, and keeps further finger moves from pouring the
// same tool again.
constexpr int kPoured = 1;

constexpr int kHintPointsUp = 0;
constexpr int kHintPointsDown = 180;
constexpr int kHintBobs = 2;

// The wave that ripples the dough on every counted stroke.
constexpr float kWaveSeconds = 60;
constexpr int kWaveCellsX = 50;
constexpr int kWaveCellsY = 30;
constexpr int kWaves = 50;
constexpr float kWaveAmplitude = 20;
// Every third stroke moves the dough on by one picture.
constexpr int kStrokesPerPicture = 3;

// The spoon's tag before and after it goes into the bowl for stirring 0 or 1.
int spoonBeforeDrop(int stirring) {
    // The tag left by the first stirring is the starting tag of the second. So kSpoonInForFirst
    // also describes the spoon while it waits outside the bowl for its second turn.
    return stirring == 0 ? Toast_Level1::kSpoonWaiting : Toast_Level1::kSpoonInForFirst;
}
int spoonAfterDrop(int stirring) {
    return stirring == 0 ? Toast_Level1::kSpoonInForFirst : Toast_Level1::kSpoonInForSecond;
}

// How each ingredient pours once it is dropped on the bowl (canvas points, degrees, seconds).
struct PourScript {
    // A point of the canvas, turned into a screen point by pour().
    Vec2 pourPoint;
    float moveSeconds;
    float tilt;
    int stream;
    Vec2 streamAt;  // in the tool's own picture
    // How long the tool stays tilted. For the pouring streams it equals the lifetime given in
    // describe(), so the stream ends as the tool turns back.
    float hold;
    // The picture to go back to after a failed drop, or null when picking the tool up did not
    // change its picture.
    const char* waitingPicture;
};

PourScript pourScript(int held) {
    // The jug takes 0.25 s to move, 0.5 s to tilt, 2.5 s to pour, 0.25 s to turn back and 0.5 s to
    // leave, 4 s in all. The waits in fillBowl() are longer than these sums, so the next tool sets
    // off after the last one has gone.
    switch (held) {
        case Toast_Level1::kHoldsJug: return {{530, 565}, 0.25f, -70, kWaterStream, {5, 180}, 2.5f, "toast_water4.png"};
        case Toast_Level1::kHoldsSugar: return {{470, 600}, 0.25f, -50, kSugarStream, {5, 115}, 2, "toast_suger1.png"};
        case Toast_Level1::kHoldsMilk: return {{230, 520}, 0.25f, 70, kMilkStream, {105, 165}, 2, "toast_milk1.png"};
        case Toast_Level1::kHoldsYeast: return {{585, 540}, 0.25f, -50, kYeastStream, {35, 165}, 2, "toast_yeast1.png"};
        case Toast_Level1::kHoldsButter: return {{450, 480}, 0.5f, -60, kNoStream, {}, 2, nullptr};
        case Toast_Level1::kHoldsFlour: return {{560, 600}, 0.25f, -70, kFlourStream, {55, 275}, 3, "toast_flour1.png"};
        default: return {};
    }
}

EffectEntry stream(int type, const char* plist, const char* sound, float rotation, float lifetime, float scaleX = 1) {
    // The stream hangs on the tilted tool, so its rotation is the opposite of the tool's tilt: 70
    // for the jug at -70, and -70 for the milk at 70.
    return {.type = type,
            .plist = plist,
            .sound = sound,
            .rotation = rotation,
            .scaleX = scaleX,
            .aboveEverything = true,
            .lifetime = lifetime};
}

}  // namespace

Toast_Level1::Toast_Level1() : LevelScene(describe()) {}

std::shared_ptr<Scene> Toast_Level1::createScene() { return createSceneOf<Toast_Level1>(); }

StepDescription Toast_Level1::describe() {
    StepDescription d{.bar = kStillMenuBar};
    d.ads = {AdCall::ShowAd};
    d.adManage = false;
    d.foodIndex = kToast;
    d.gate = false;
    // The step brings in its first tool itself: addSprites() ends by calling bringJug().
    d.firstEntry = FirstEntry::ByAddSprites;
    d.following = &ScreenManager::onToast_Level2;
    d.touchOffBeforeLeaving = true;
    d.sounds = {{kPopupOpenSound, "popup_open.mp3"},
                {kPopupCloseSound, "pop_up_close.mp3"},
                {kWhooshSound, "whoo_came.mp3"},
                {kButterSound, "buter.mp3"}};
    d.effects = {{.type = kFireworkEffect, .plist = "fW_%d.plist"},
                 {.type = kRibbonEffect,
                  .plist = "ribbon_fall.plist",
                  .parent = EffectParent::Background,
                  .fixedPosition = true,
                  .position = {384, 1024},
                  .aboveEverything = true},
                 stream(kWaterStream, "waterjug.plist", "pouring_juice.mp3", 70, 2.5f),
                 stream(kMilkStream, "Color_Particle.plist", "add_powder.mp3", -70, 2, -1),
                 stream(kYeastStream, "yeast.plist", "add_powder.mp3", 50, 2),
                 stream(kSugarStream, "Color_Particle.plist", "add_powder.mp3", 50, 2),
                 stream(kFlourStream, "pourFlour.plist", "add_powder.mp3", 70, 3)};
    return d;
}

// --- What stands on the table ---

void Toast_Level1::addSprites() {
    addHitSprites();
    addBowl();
    addTools();
    // Comes last because it moves the jug, which addTools() has just made.
    bringJug();
}

void Toast_Level1::addHitSprites() {
    // The three sprites made here are never seen. Their boxes serve as the stirring area, the
    // pouring area and the small probe that follows the finger.
    auto stir = Sprite::create("detectDiff.png", atXS(384, 345));
    stir->setScale(layoutScaleX, layoutScaleY);
    stir->setVisible(false);
    stirZone = stir.get();
    addChild(stir, kHitSpriteZ);

    auto zone = Sprite::create("detect_hotizontal.png", atXS(385, 531));
    // Stretched to twice its width and one and a half times its height, so a drop counts well
    // around the middle of the zone.
    zone->setScale(2 * layoutScaleX, 1.5f * layoutScaleY);
    zone->setOpacity(0);
    dropZone = zone.get();
    addChild(zone, kHitSpriteZ);

    auto probe = Sprite::create("detectSpr_img.png", atXY(502, 394));
    probe->setScale(layoutScaleX, layoutScaleY);
    probe->setVisible(false);
    dragProbe = probe.get();
    addChild(probe, kHitSpriteZ);
}

void Toast_Level1::addBowl() {
    auto bowl = Sprite::create("toast_bowl1.png", atXS(384, 322), layoutScale);
    doughBowl = bowl.get();
    addChild(bowl);

    // The contents lie on the bowl's own canvas and grow from its middle as they pour in.
    auto content = [this](const char* name, float scale) {
        auto s = Sprite::create(name, {212, 188}, scale);
        Sprite* kept = s.get();
        doughBowl->addChild(s);
        return kept;
    };
    // Four contents start at scale 0 and grow. The butter starts at full size but transparent,
    // because it fades in instead.
    bowlWater = content("toast_bowl_water.png", 0);
    bowlSugar = content("toast_bowl_suger.png", 0);
    bowlMilk = content("toast_bowl_milk.png", 0);
    bowlYeast = content("toast_bowl_yeast.png", 0);
    bowlButter = content("toast_bowl_butter.png", 1);
    bowlButter->setOpacity(0);

    // The spoon is added here so that it draws above the bowl and below its front.
    auto s = Sprite::create("hc_spoon1.png", atXS(1500, 625), layoutScale);
    s->setTag(kSpoonWaiting);
    spoon = s.get();
    addChild(s);

    const char* formats[kStirrings] = {"toast_1ani_%d.png", "toast_2_ani%d.png"};
    const Vec2 places[kStirrings] = {{212, 188}, {208, 177}};
    // Each stirring has a wave grid of its own, so its whole set of pictures ripples together. The
    // names count from 1: the first picture of the first set is toast_1ani_1.png.
    for (std::size_t k = 0; k < kStirrings; ++k) {
        auto grid = WaveGrid::create();
        grid->setPosition({0, 0});
        doughGrids[k] = grid.get();
        doughBowl->addChild(grid);
        for (int i = 0; i < kDoughPictures; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, formats[k], i + 1);
            auto frame = Sprite::create(name, places[k]);
            frame->setOpacity(0);
            doughFrames[k][static_cast<std::size_t>(i)] = frame.get();
            grid->addChild(frame);
        }
    }
    // Added after both sets of dough pictures so that the flour falls on top of the dough. It
    // hides the second set until the stirring fades it out.
    auto flour = Sprite::create("toast_bowl_flour.png", {206, 170}, 0);
    bowlFlour = flour.get();
    doughBowl->addChild(flour);

    // The bowl's front is added after the spoon and covers its lower end. It has the same place
    // and scale as the back, and the two must stay equal.
    auto front = Sprite::create("toast_bowl2.png", atXS(384, 322), layoutScale);
    bowlFront = front.get();
    addChild(front);
}

void Toast_Level1::addTools() {
    // The tools are made beyond the right edge and wait there until enter() or bringJug() fetches
    // them.
    const Vec2 offScreen = atXS(1200, 775);
    auto tool = [this, offScreen](const char* name) {
        auto s = Sprite::create(name, offScreen, layoutScale);
        s->setTag(kReadyToPour);
        Sprite* kept = s.get();
        addChild(s);
        return kept;
    };
    // The parts are children of their tool, so they move and tilt with it. Pouring can then change
    // the water, the sugar or the butter without touching the tool's own picture.
    auto inside = [](Sprite* parent, const char* name, int z) {
        auto s = Sprite::create(name, parent->contentSize().centre());
        Sprite* kept = s.get();
        parent->addChild(s, z);
        return kept;
    };
    waterJug = tool("toast_water4.png");
    jugWater = inside(waterJug, "toast_water2.png", 0);
    // Order 1 puts the jug's front over the water, which has order 0.
    jugFront = inside(waterJug, "toast_water3.png", kJugFrontZ);
    milkTool = tool("toast_milk1.png");
    yeastTool = tool("toast_yeast1.png");
    sugarTool = tool("toast_suger1.png");
    sugarInside = inside(sugarTool, "toast_suger2.png", 0);
    sugarFront = inside(sugarTool, "toast_suger3.png", kSugarFrontZ);
    butterPlate = tool("toast_butter_plate.png");
    plateButter = inside(butterPlate, "toast_butter_butter.png", 0);
    flourTool = tool("toast_flour1.png");
}

void Toast_Level1::bringJug() {
    // Touches stay off for 1.5 seconds, half a second of waiting and one of travel, so the jug
    // cannot be caught on its way.
    TouchStatus(false);
    waterJug->run(sequence(
        delay(0.5f), moveTo(1, atXS(405, 775)), [this] { DelaySound(kWhooshSound); }, [this] { DelayTask(kHintTask); },
        [this] { TouchStatus(true); }));
}

void Toast_Level1::DelayTask(int number) {
    // Numbers without a case are ignored. The hint here points at the place where the tools wait.
    switch (number) {
        case kHintTask: ArrowMove(pointerHand, atXS(505, 700), kHintPointsUp, kHintBobs); break;
        case kJugPouringTask: jugWater->setPicture("toast_water5.png"); break;
        case kJugUprightTask: jugWater->setPicture("toast_water2.png"); break;
        case kFlourEntryTask: enter(flourTool, 0.5f, atXS(405, 800)); break;
        case kStopFirstFlipTask: stopPictures(0); break;
        case kStopSecondFlipTask: stopPictures(1); break;
        case kRevealTask: completionReveal(); break;
        default: break;
    }
}

// --- Touches ---

void Toast_Level1::touchBegan(const Touch& touch) {
    touchPoint = touch.location;
    struct Row {
        int task;
        HeldTool held;
        Sprite* tool;
        const char* heldPicture;
        float hintAbove;
    };
    // Both spoon rows use the same sprite, and the task number tells the two stirrings apart. A
    // null picture means that the tool looks the same when held.
    const Row rows[] = {
        {kWaterTask, kHoldsJug, waterJug, "toast_water1.png", 120},
        {kSugarTask, kHoldsSugar, sugarTool, "toast_suger4.png", 120},
        {kMilkTask, kHoldsMilk, milkTool, "toast_milk2.png", 120},
        {kYeastTask, kHoldsYeast, yeastTool, "toast_yeast2.png", 120},
        {kButterTask, kHoldsButter, butterPlate, nullptr, 90},
        {kFirstStirTask, kHoldsSpoonFirst, spoon, nullptr, 90},
        {kFlourTask, kHoldsFlour, flourTool, "toast_flour2.png", 90},
        {kSecondStirTask, kHoldsSpoonSecond, spoon, nullptr, 90},
    };
    // The box alone is not enough: a tool other than the one the task asks for does not react.
    for (const Row& row : rows)
        if (row.tool->boundingBox().contains(touchPoint) && taskNumber == row.task) {
            pickUp(row.held, row.tool, row.heldPicture, row.hintAbove);
            return;
        }
}

void Toast_Level1::touchMoved(const Touch& touch) {
    touchPoint = touch.location;
    debugLog("Move: X= %f  and  Y=%f", static_cast<double>(touchPoint.x), static_cast<double>(touchPoint.y));
    switch (heldTool) {
        case kHoldsJug:
        case kHoldsSugar:
        case kHoldsMilk:
        case kHoldsYeast:
        case kHoldsButter:
        case kHoldsFlour: dragIngredient(); break;
        case kHoldsSpoonFirst:
        case kHoldsSpoonSecond: {
            // The spoon's tag splits one drag into two jobs. Until the spoon is in the bowl, a
            // move tries to put it in; after that, a move stirs.
            const int stirring = heldTool == kHoldsSpoonFirst ? 0 : 1;
            if (spoon->tag() == spoonBeforeDrop(stirring))
                putSpoonIn(stirring);
            else if (spoon->tag() == spoonAfterDrop(stirring))
                stroke(stirring);
            break;
        }
        default: break;
    }
}

void Toast_Level1::touchEnded(const Touch&) {
    debugLog("Touch ended");
    // The held tool is cleared last, since both ways of ending a drag still need to know what was
    // held. After a successful pour it is already empty, so lifting the finger does nothing more.
    if (heldTool == kHoldsSpoonFirst || heldTool == kHoldsSpoonSecond)
        liftSpoon(heldTool == kHoldsSpoonFirst ? 0 : 1);
    else if (heldTool != kHoldsNothing)
        dropFailed();
    heldTool = kHoldsNothing;
}

// --- Picking up, dragging and pouring the ingredients ---

void Toast_Level1::pickUp(HeldTool tool, Sprite* sprite, const char* heldPicture, float hintAbove) {
    heldTool = tool;
    playEffect("tool_pick_up.mp3");
    pointerHand->setVisible(false);
    if (heldPicture) sprite->setPicture(heldPicture);
    // The hint moves from the tool to the bowl and turns to point down. Its place is measured from
    // the bowl, with a height that depends on the tool.
    const Vec2 bowl = doughBowl->position();
    ArrowMove(pointerHand, {bowl.x - 40 * layoutScale, bowl.y + hintAbove * layoutScale}, kHintPointsDown, kHintBobs);
}

// The drop counts the moment the probe under the finger meets the bowl's zone, while the finger is still down.
void Toast_Level1::dragIngredient() {
    Sprite* tool = toolOf(heldTool);
    // Tool and probe both sit at the finger, but the probe decides, so the size of the tool's
    // picture has no influence on when it pours.
    tool->setPosition(touchPoint);
    dragProbe->setPosition(touchPoint);
    if (dragProbe->boundingBox().intersects(dropZone->boundingBox()) && tool->tag() == kReadyToPour)
        pour(static_cast<HeldTool>(heldTool));
}

void Toast_Level1::pour(HeldTool held) {
    Sprite* tool = toolOf(held);
    // Touches go off here and come back when the next tool has arrived, so nothing can be dragged
    // while the pouring runs.
    TouchStatus(false);
    onFeedBackSound();
    tool->setTag(kPoured);
    // Cleared at once, or lifting the finger would be taken for a failed drop and would send the
    // pouring tool back. The rest of the method uses held, which is unaffected.
    heldTool = kHoldsNothing;
    pointerHand->setVisible(false);

    const PourScript p = pourScript(held);
    const bool jug = held == kHoldsJug;
    // The tool leaves at the height where the finger let it pour, so its way out runs on a slant.
    const float leaveY = touchPoint.y;
    // The script is built in the order it plays. The stream starts after the tilt, when the tool
    // has reached its pouring point, and lasts as long as the hold that follows.
    std::vector<Action> script{moveTo(p.moveSeconds, atXS(p.pourPoint.x, p.pourPoint.y)), rotateTo(0.5f, p.tilt)};
    // The script entry is copied into the callback because it runs after this method has returned.
    if (p.stream != kNoStream) script.emplace_back([this, tool, p] { DelayParticle(p.stream, tool, p.streamAt); });
    if (jug) script.emplace_back([this] { DelayTask(kJugPouringTask); });
    script.push_back(delay(p.hold));
    script.push_back(rotateTo(0.25f, 0));
    if (jug) script.emplace_back([this] { DelayTask(kJugUprightTask); });
    script.push_back(moveTo(0.5f, {1500 * layoutScaleX, leaveY}));
    tool->run(sequence(std::move(script)));
    // Starts the bowl's side at the same moment, so the delays there are counted from the drop and
    // have to fit the script above.
    fillBowl(held);
}

void Toast_Level1::fillBowl(HeldTool held) {
    const Vec2 waiting = atXS(405, 775);
    switch (held) {
        case kHoldsJug:
            // The stream starts at 0.75 s and runs until 3.25 s, while the water grows from 0.8 s
            // to 3.3 s. Changing the pouring times means changing these too.
            bowlWater->run(sequence(delay(0.8f), scaleTo(2.5f, 1)));
            enter(sugarTool, 5, waiting);
            // The task moves on at once, but the next tool can be picked up only after it has
            // arrived and touches are on again.
            taskNumber = kSugarTask;
            break;
        case kHoldsSugar:
            bowlSugar->run(sequence(delay(0.8f), scaleTo(1.5f, 1)));
            // The sugar left in the tool shrinks to 0.85 over the same 1.5 seconds in which the
            // sugar in the bowl grows.
            sugarInside->run(sequence(delay(0.8f), scaleTo(1.5f, 0.85f)));
            enter(milkTool, 4, waiting);
            taskNumber = kMilkTask;
            break;
        case kHoldsMilk:
            bowlMilk->run(sequence(delay(1), scaleTo(1.2f, 1)));
            enter(yeastTool, 4, waiting);
            taskNumber = kYeastTask;
            break;
        case kHoldsYeast:
            bowlYeast->run(sequence(delay(1.2f), scaleTo(1.7f, 1)));
            enter(butterPlate, 4, waiting);
            taskNumber = kButterTask;
            break;
        case kHoldsButter:
            // The butter slides for 1.5 s after a wait of 1 s, so it begins to fade on the plate
            // at 2.5 s, just as the butter in the bowl starts to appear.
            plateButter->run(sequence(
                delay(1), moveBy(1.5f, {-100, 0}), [this] { DelaySound(kButterSound); }, fadeOut(0.5f)));
            bowlButter->run(sequence(delay(2.5f), fadeTo(0.5f, 255)));
            enter(spoon, 4, waiting);
            taskNumber = kFirstStirTask;
            break;
        case kHoldsFlour:
            // The flour grows until 3.9 s, and the spoon sets off at 5 s, so it meets a bowl that
            // is already full.
            bowlFlour->run(sequence(delay(1.2f), scaleTo(2.7f, 1)));
            enter(spoon, 5, waiting);
            taskNumber = kSecondStirTask;
            break;
        default: break;
    }
}

void Toast_Level1::enter(Sprite* tool, float wait, Vec2 at) {
    // Touches are switched on after the arrival and not at the start, because an earlier grab
    // would fight with the movement.
    tool->run(sequence(
        delay(wait), moveTo(1, at), [this] { DelayTask(kHintTask); }, [this] { TouchStatus(true); }));
}

void Toast_Level1::dropFailed() {
    Sprite* tool = toolOf(heldTool);
    stopAllSounds();
    playEffect("tool_back_to_place.mp3");
    // The other tools keep their hint showing until the hint task places it anew at the waiting
    // point.
    if (heldTool == kHoldsJug) pointerHand->setVisible(false);
    TouchStatus(false);
    // The finger is shut out for the quarter second of the way back, after which the same tool can
    // be tried again. The task number has not changed.
    tool->run(sequence(
        moveTo(0.25f, waitingPoint(heldTool)), [this] { DelayTask(kHintTask); }, [this] { TouchStatus(true); }));
    // The butter plate has no picture to go back to and keeps the one it has.
    if (const char* picture = pourScript(heldTool).waitingPicture) tool->setPicture(picture);
}

// --- Stirring ---

void Toast_Level1::putSpoonIn(int stirring) {
    spoon->setPosition(touchPoint);
    // The probe sits at the spoon's lower end and not under the finger, so the end of the spoon
    // has to reach the bowl.
    dragProbe->setPosition(touchPoint + spoonTipOffset());
    if (!dragProbe->boundingBox().intersects(doughBowl->boundingBox())) return;

    // Changing the tag is what turns later moves into strokes. The held tool is kept on purpose,
    // as the stirring goes on with the same spoon.
    spoon->setTag(spoonAfterDrop(stirring));
    spoon->setPicture("hc_spoon2.png");
    TouchStatus(false);
    pointerHand->setVisible(false);
    spoon->run(sequence(moveTo(0.5f, atXS(384, 450)), [this] { TouchStatus(true); }));
    if (stirring == 0) {
        // The first dough picture fades in over the loose ingredients, which take half a second
        // longer to vanish, so the bowl is not empty in between.
        doughFrames[0][0]->run(sequence(fadeTo(1, 255), [this] { StartAction1(0); }));
        for (Sprite* content : {bowlWater, bowlSugar, bowlMilk, bowlYeast, bowlButter}) content->run(fadeOut(1.5f));
        // No stroke counts until the batter has shown.
        sceneBackground->run(delay(1.5f));
    } else {
        doughFrames[1][0]->run(sequence(fadeTo(1.5f, 255), [this] { StartAction2(0); }));
        // The last picture of the first set gives way to the first picture of the second. It takes
        // half a second longer to go than the new one takes to come.
        doughFrames[0][4]->run(fadeOut(2));
        sceneBackground->run(delay(2));
    }
    if (soundVar == 0) soapSound(1);
}

void Toast_Level1::stroke(int stirring) {
    // The finger can lead the spoon within this rectangle. Outside it spoon and probe stay where
    // they last were, and the test below uses that last place. stirRectangle() gives out the same
    // numbers and has to be kept in step.
    const Vec2 low = atXS(295, 365), high = atXS(565, 520);
    if (touchPoint.x >= low.x && touchPoint.x <= high.x && touchPoint.y >= low.y && touchPoint.y <= high.y) {
        spoon->setPosition(touchPoint);
        dragProbe->setPosition(touchPoint + spoonTipOffset());
    }
    // A stroke counts at most once every 0.6 s, the throttle running on the wall.
    if (!dragProbe->boundingBox().intersects(stirZone->boundingBox()) || !sceneBackground->runsNoAction()) return;

    const auto k = static_cast<std::size_t>(stirring);
    // The waves are started again on every counted stroke, so the dough keeps rippling as long as
    // the stirring goes on.
    doughGrids[k]->runWaves(kWaveSeconds, kWaveCellsX, kWaveCellsY, kWaves, kWaveAmplitude);
    pointerHand->setVisible(false);
    spoon->setPicture("hc_spoon2.png");
    // The first counted stroke of the second stirring sends the flour away. Testing for a running
    // action and for opacity keeps the fade from being started again by later strokes.
    if (stirring == 1 && bowlFlour->runsNoAction() && bowlFlour->opacity() != 0) bowlFlour->run(fadeOut(1));
    if (soundVar == 0) soapSound(1);
    // This delay does nothing but keep the wall busy, and no stroke counts until it has run out.
    sceneBackground->run(delay(0.6f));

    const int count = ++strokeCount[k];
    // The end is tested first, so the last stroke finishes the stirring and starts no cross-fade.
    if (count == kStrokesPerStirring) {
        endStirring(stirring);
    } else if (count % kStrokesPerPicture == 0) {
        // Stroke 3 fades picture 0 out and picture 1 in, stroke 6 goes from 1 to 2. Three strokes
        // take at least 1.8 s, longer than the 1 s fade. The total may be at most three times the
        // number of pictures, or n would run past the set.
        const int n = count / kStrokesPerPicture;
        doughFrames[k][static_cast<std::size_t>(n - 1)]->run(fadeOut(1));
        doughFrames[k][static_cast<std::size_t>(n)]->run(
            sequence(fadeTo(1, 255), [this, stirring, n] { startFlipping(stirring, n); }));
    }
}

void Toast_Level1::endStirring(int stirring) {
    const auto k = static_cast<std::size_t>(stirring);
    // The ripple stops at once and the last picture is put up without a fade, whatever was showing
    // before.
    doughGrids[k]->stopAllActions();
    doughGrids[k]->stopWaves();
    if (stirring == 0) {
        doughFrames[0][3]->setOpacity(0);
    } else {
        // After the second stirring the first four pictures of both sets are cleared; the last one
        // of the first set already faded when the spoon went in.
        for (auto& set : doughFrames)
            for (int i = 0; i < kDoughPictures - 1; ++i) set[static_cast<std::size_t>(i)]->setOpacity(0);
    }
    doughFrames[k][kDoughPictures - 1]->setOpacity(255);

    onFeedBackSound();
    taskNumber = stirring == 0 ? kFlourTask : kFinishedTask;
    TouchStatus(false);
    // With nothing held, lifting the finger cannot call the spoon back while it is leaving.
    heldTool = kHoldsNothing;
    const int stopTask = stirring == 0 ? kStopFirstFlipTask : kStopSecondFlipTask;
    // The turning of the pictures ends half a second after the last stroke, through the numbered
    // task of this stirring.
    run(sequence(delay(0.5f), [this, stopTask] { DelayTask(stopTask); }));

    spoon->setPicture("hc_spoon1.png");
    // Only the height is wanted from the conversion. The spoon rises straight up at its present
    // place and then leaves to the right at that height.
    const float y = atXS(0, stirring == 0 ? 530 : 480).y;
    // After the first stirring the flour is sent for 1.7 s later, when the spoon is gone. After
    // the second the finished dough is revealed, 2 s after the last stroke.
    const int then = stirring == 0 ? kFlourEntryTask : kRevealTask;
    spoon->run(sequence(moveTo(0.5f, {spoon->position().x, y}), delay(stirring == 0 ? 0.2f : 0.5f),
                        moveTo(1, {1500 * layoutScaleX, y}), [this, then] { DelayTask(then); }));
}

void Toast_Level1::liftSpoon(int stirring) {
    playEffect("tool_back_to_place.mp3");
    spoon->setPicture("hc_spoon1.png");
    TouchStatus(false);
    // Let go before it reached the bowl, the spoon goes back to the waiting place. Once in the
    // bowl it returns to the middle and waits there for the next touch.
    if (spoon->tag() != spoonAfterDrop(stirring)) {
        spoon->run(sequence(
            moveTo(0.25f, atXS(405, 775)), [this] { DelayTask(kHintTask); }, [this] { TouchStatus(true); }));
        return;
    }
    spoon->run(sequence(
        moveTo(0.25f, atXS(384, 450)), [this] { ArrowMove(pointerHand, atXS(284, 500), kHintPointsDown, kHintBobs); },
        [this] { TouchStatus(true); }));
    // The dough stops where it is; a cross-fade due at this count completes at once.
    const auto k = static_cast<std::size_t>(stirring);
    doughGrids[k]->stopAllActions();
    doughGrids[k]->stopWaves();
    // This stops fades and turning alike, which is why a cross-fade due now is finished by hand
    // below. The turning starts again with the next change of picture.
    for (Sprite* frame : doughFrames[k]) frame->stopAllActions();
    const int count = strokeCount[k];
    // At 6 strokes picture 1 is hidden and picture 2 shown in full. A count of 0 is left out
    // because there is no picture before the first.
    if (count > 0 && count < kStrokesPerStirring && count % kStrokesPerPicture == 0) {
        const int n = count / kStrokesPerPicture;
        doughFrames[k][static_cast<std::size_t>(n - 1)]->setOpacity(0);
        doughFrames[k][static_cast<std::size_t>(n)]->setOpacity(255);
    }
}

void Toast_Level1::StartAction1(int i) { startFlipping(0, i); }

void Toast_Level1::StartAction2(int i) { startFlipping(1, i); }

// The showing dough turns from side to side while it is stirred.
void Toast_Level1::startFlipping(int stirring, int i) {
    // One turn to each side takes a second and repeats until the actions of the picture are
    // stopped.
    doughFrames[static_cast<std::size_t>(stirring)][static_cast<std::size_t>(i)]->run(
        repeatForever(sequence(flipX(true), delay(0.5f), flipX(false), delay(0.5f))));
}

void Toast_Level1::stopPictures(int stirring) {
    for (Sprite* frame : doughFrames[static_cast<std::size_t>(stirring)]) frame->stopAllActions();
}

// --- Lookups ---

Sprite* Toast_Level1::toolOf(int held) const {
    switch (held) {
        case kHoldsJug: return waterJug;
        case kHoldsSugar: return sugarTool;
        case kHoldsMilk: return milkTool;
        case kHoldsYeast: return yeastTool;
        case kHoldsButter: return butterPlate;
        case kHoldsFlour: return flourTool;
        // Both spoon stirrings end up here, and so does an empty hand, so callers have to check
        // for kHoldsNothing themselves.
        default: return spoon;
    }
}

// The flour waits 25 canvas points higher than the others. The place has to match the target given
// to enter(), or toolWaiting() would not recognise the tool as arrived.
Vec2 Toast_Level1::waitingPoint(int held) const { return held == kHoldsFlour ? atXS(405, 800) : atXS(405, 775); }

Rect Toast_Level1::boxOnScreen(const Node* node) {
    // A bounding box is in the space of the node's parent, so the parent's transform brings it to
    // the screen. A node without a parent gives its box unchanged.
    const Node* parent = node->parent();
    return parent ? transformRect(parent->nodeToWorld(), node->boundingBox()) : node->boundingBox();
}

// --- What the player may look at ---

int Toast_Level1::strokes(int stirring) const { return strokeCount.at(static_cast<std::size_t>(stirring)); }

int Toast_Level1::spoonPlace() const { return spoon->tag(); }

bool Toast_Level1::acceptsTouches() const { return touchListener->isEnabled(); }

bool Toast_Level1::hintShown() const { return pointerHand->isVisible(); }

// The point is fixed in the hand's own picture, so the result stays right when the hand is turned
// to point down.
Vec2 Toast_Level1::hintFingertip() const { return pointerHand->nodeToWorld().apply({25, 125}); }

bool Toast_Level1::toolWaiting() const {
    // The table is read with the task number as index, so its order has to be that of the tasks,
    // with the water at 0. The range test below comes before the lookup and turns the finished
    // task away.
    static constexpr int kToolOfTask[] = {kHoldsJug,    kHoldsSugar,      kHoldsMilk,  kHoldsYeast,
                                          kHoldsButter, kHoldsSpoonFirst, kHoldsFlour, kHoldsSpoonSecond};
    if (taskNumber < kWaterTask || taskNumber > kSecondStirTask) return false;
    const int held = kToolOfTask[taskNumber];
    const Sprite* tool = toolOf(held);
    const Vec2 off = tool->position() - waitingPoint(held);
    // The tool has to be at rest and less than half a point from its place, since 0.25 is the
    // square of 0.5. A spoon resting in the bowl therefore does not count as waiting.
    return tool->runsNoAction() && off.x * off.x + off.y * off.y < 0.25f;
}

bool Toast_Level1::spoonMoving() const { return !spoon->runsNoAction(); }

Rect Toast_Level1::worldBox(Prop prop) const {
    switch (prop) {
        case Prop::Jug: return boxOnScreen(waterJug);
        case Prop::Sugar: return boxOnScreen(sugarTool);
        case Prop::Milk: return boxOnScreen(milkTool);
        case Prop::Yeast: return boxOnScreen(yeastTool);
        case Prop::ButterPlate: return boxOnScreen(butterPlate);
        case Prop::Flour: return boxOnScreen(flourTool);
        case Prop::Spoon: return boxOnScreen(spoon);
        case Prop::Bowl: return boxOnScreen(doughBowl);
        case Prop::DropZone: return boxOnScreen(dropZone);
        case Prop::StirZone: return boxOnScreen(stirZone);
        case Prop::Probe: return boxOnScreen(dragProbe);
    }
    return {};
}

Rect Toast_Level1::stirRectangle() const {
    const Vec2 low = atXS(295, 365), high = atXS(565, 520);
    return {low, {high.x - low.x, high.y - low.y}};
}

// The tip lies to the lower left of the finger. The probe is set with this offset both when the
// spoon goes in and while it stirs.
Vec2 Toast_Level1::spoonTipOffset() const { return {-90 * layoutScaleX, -120 * layoutScale}; }

float Toast_Level1::contentScale(Content content) const {
    // Scale tells how far an ingredient has been poured, except for the butter, which has scale 1
    // from the beginning.
    switch (content) {
        case Content::Water: return bowlWater->scale();
        case Content::Sugar: return bowlSugar->scale();
        case Content::Milk: return bowlMilk->scale();
        case Content::Yeast: return bowlYeast->scale();
        case Content::Butter: return bowlButter->scale();
        case Content::Flour: return bowlFlour->scale();
    }
    return 0;
}

int Toast_Level1::contentOpacity(Content content) const {
    // For the butter this is the value that shows whether it is in the bowl. The others are hidden
    // at first by their scale, so their opacity matters when they fade away.
    switch (content) {
        case Content::Water: return bowlWater->opacity();
        case Content::Sugar: return bowlSugar->opacity();
        case Content::Milk: return bowlMilk->opacity();
        case Content::Yeast: return bowlYeast->opacity();
        case Content::Butter: return bowlButter->opacity();
        case Content::Flour: return bowlFlour->opacity();
    }
    return 0;
}

int Toast_Level1::doughOpacity(int stirring, int picture) const {
    // Pictures are counted from 1 here and from 0 in the array, so picture 1 reads entry 0.
    // Numbers outside the set throw.
    return doughFrames.at(static_cast<std::size_t>(stirring)).at(static_cast<std::size_t>(picture - 1))->opacity();
}

bool Toast_Level1::doughWaving(int stirring) const {
    return doughGrids.at(static_cast<std::size_t>(stirring))->isWaving();
}

std::vector<Vec2> Toast_Level1::streamGrains() const {
    std::vector<Vec2> grains;
    // The streams are found among the children of the tools, by type, because no pointer to them
    // is kept. The butter plate is left out, as it pours without a stream.
    for (const Sprite* tool : {waterJug, sugarTool, milkTool, yeastTool, flourTool})
        for (const auto& child : tool->children())
            if (const auto* s = dynamic_cast<const ParticleSystem*>(child.get()); s && s->isVisible())
                for (int i = 0; i < s->particleCount(); ++i) grains.push_back(s->particlePosition(i));
    return grains;
}

}  // namespace gleamplate
