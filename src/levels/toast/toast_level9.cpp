/*
 * Takes the toast from decorating through eating to leaving, with the current phase deciding what
 * the button and a tap do. Stamps hang on the bread, so they move, show and hide with it. Done
 * starts a banner whose callback turns the decorated scene into a still picture and hides the live
 * bread. After that, taps inside the bread's box take bites out of the picture, until the camera
 * button ends the step.
 */
#include "levels/toast/toast_level9.h"

#include "app/screen_manager.h"
#include "app/sound.h"
#include "engine/core/director.h"
#include "engine/platform/log.h"
#include "engine/render/render_texture.h"
#include "engine/render/sprite.h"
#include "engine/storage/files.h"
#include "engine/widgets/menu.h"

namespace gleamplate {

using namespace engine;

namespace {

constexpr int kDishZ = 0;
constexpr int kMaskZ = -100;
// Higher than the dish, so the still covers the plate and bread it was taken from.
constexpr int kStillZ = 11;

// The placement points are in the bread's own units because boxParent() returns the bread. With
// its scale of 1.05 and a layoutScale of 1, two points 100 apart end up 105 apart on the layer.
DecorPlan toastPlan() {
    DecorPlan p;
    p.categories = sweetCategories(26);
    p.panelStart = {1500, 0, 450};
    p.panelRest = {720, 450, 0};
    p.categoryTopY = 580;
    p.stampSeconds = 0.35f;
    p.stampDoneAt = 3;
    p.hintAbove = -110;  // the hand bobs below the toast's middle, pointing up at it
    // Boxes 1 to 22 run clockwise along the crust from the top left; the others lie inside.
    p.placementBoxes = {
        {86.68f, 236.83f},  {122.41f, 247.34f}, {164.44f, 252.60f}, {209.63f, 250.50f}, {248.52f, 244.19f},
        {268.48f, 207.41f}, {282.14f, 174.83f}, {281.09f, 139.10f}, {287.40f, 101.27f}, {289.50f, 65.54f},
        {284.25f, 51.88f},  {244.31f, 49.77f},  {204.38f, 50.83f},  {164.44f, 51.88f},  {126.61f, 51.88f},
        {86.68f, 44.52f},   {48.84f, 43.47f},   {36.23f, 66.59f},   {35.18f, 101.27f},  {37.28f, 134.90f},
        {45.69f, 170.63f},  {61.46f, 205.31f},  {114.00f, 212.66f}, {151.83f, 218.97f}, {186.51f, 226.33f},
        {223.29f, 217.92f}, {241.16f, 185.34f}, {250.62f, 153.81f}, {256.92f, 118.08f}, {259.03f, 85.50f},
        {89.83f, 207.41f},  {79.32f, 176.93f},  {69.86f, 145.41f},  {66.71f, 110.73f},  {69.86f, 78.15f},
        {112.95f, 174.83f}, {144.48f, 189.54f}, {181.26f, 195.85f}, {213.84f, 186.39f}, {219.09f, 150.66f},
        {184.41f, 162.22f}, {152.88f, 159.07f}, {124.51f, 144.36f}, {100.34f, 147.51f}, {99.29f, 113.88f},
        {131.87f, 110.73f}, {161.29f, 125.44f}, {192.82f, 128.59f}, {102.44f, 79.20f},  {136.07f, 81.30f},
        {164.44f, 91.81f},  {190.72f, 75.00f},  {199.12f, 102.32f}, {228.55f, 121.24f}, {228.55f, 86.56f},
        {261.13f, 40.32f},  {114.00f, 40.32f},  {151.83f, 39.27f},  {186.51f, 37.16f},  {296.86f, 44.52f},
        {36.23f, 42.42f},   {225.40f, 41.37f},  {67.76f, 39.27f},   {267.43f, 233.68f}};
    p.eatingPhase = Toast_Level9::kEatingPhase;
    // Once Done is pressed the toast on screen is a picture being bitten; a closed pop-up must not bring the
    // decorating panel back over it.
    p.panelReturnsAfterDone = false;
    // Every bite asks for its voice, so quick bites may repeat one.
    p.biteVoicesWait = false;
    p.replay = &ScreenManager::onToast_Level9;
    return p;
}

}  // namespace

Toast_Level9::Toast_Level9() : DecoratingStep(decoratingDescription({AdCall::HideAd}, true), toastPlan()) {}

std::shared_ptr<Scene> Toast_Level9::createScene() { return createSceneOf<Toast_Level9>(); }

// --- What stands on the table ---

void Toast_Level9::addDish() {
    // Plate and bread share one z, so the plate has to be added first to lie underneath.
    auto plate = Sprite::create("toast_plate_big.png");
    plate->setPosition(atXY(385, 301));
    plate->setScale(1.05f * layoutScale);
    toastPlate = plate.get();
    addChild(plate, kDishZ);

    auto bread = Sprite::create("toast_bread.png");
    // The height is measured from the plate, which must already be placed: at layoutScale 1 the
    // bread sits 30 above it.
    bread->setPosition({387 * layoutScaleX, toastPlate->position().y + 30 * layoutScale});
    bread->setScale(1.05f * layoutScale);
    toastBread = bread.get();
    addChild(bread, kDishZ);

    auto cream = Sprite::create("toast_bread_cream3.png");
    // A child is placed in its parent's unscaled space, so the bread's scale must not be applied
    // again here.
    cream->setPosition(toastBread->contentSize().centre());
    breadCream = cream.get();
    toastBread->addChild(cream, kDishZ);
}

void Toast_Level9::addStills() {
    auto bite = Sprite::create("eating.png");
    bite->setPosition(atXY(396, 335));
    bite->setScale(layoutScale);
    bite->setBlend(kBlendCut);
    clipSource = bite.get();
    addChild(bite, kMaskZ);

    auto still = RenderTexture::create(static_cast<int>(visibleSize.width), static_cast<int>(visibleSize.height));
    // If no render texture can be made, GeneratingRenderTexture() later returns early and the live
    // bread stays on show.
    if (!still) return;
    still->setPosition({visibleSize.width / 2, visibleSize.height / 2});
    still->setVisible(false);
    clipTexture = still.get();
    addChild(still, kStillZ);
}

// All three return the bread, so addDish() must have run before any of them is called.
Node& Toast_Level9::boxParent() const { return *toastBread; }
Node& Toast_Level9::stampParent() const { return *toastBread; }
Node& Toast_Level9::hintAnchor() const { return *toastBread; }

// --- Done, eating and the camera ---

void Toast_Level9::onNextLevel() {
    // Runs before the press handlers, otherwise it would cut off the sounds they start.
    stopAllSounds();
    // One button serves two phases: it means Done while decorating and camera while eating. In the
    // leaving phase a press only stops the sounds.
    if (phase() == kDecorating)
        pressDone();
    else if (phase() == kEatingPhase)
        pressCamera();
}

void Toast_Level9::pressDone() {
    playSound("button.mp3");
    setPhase(kEatingPhase);
    // The phase already says eating, but the picture is not taken until the banner's callback
    // runs, so touches are turned off here.
    TouchStatus(false);
    prepareCameraButton();
    clearPanel(categoryCount());
    showBanner("tap_to_eat.png", *toastPlate, [this] { Next_Wait(kStartEating); });
}

void Toast_Level9::Next_Wait(int which) {
    if (which == kStartEating) GeneratingRenderTexture();
}

void Toast_Level9::GeneratingRenderTexture() {
    if (!clipTexture) return;
    // The base class name is spelled out because this class's own method of the same name hides
    // it. The bread must still be visible here, or the picture would lack the toast and its
    // stamps.
    LevelScene::GeneratingRenderTexture({sceneBackground, sceneTable, toastPlate, toastBread}, true);
    clipTexture->setPosition({visibleSize.width / 2, visibleSize.height / 2});
    // Left visible, the live bread would show through every bite instead of the plate.
    toastBread->setVisible(false);
    // Saved before the first bite, so the file holds the whole toast.
    clipTexture->saveToFile(files().writableDir() + "RenderedImage.jpg", ImageFormat::Jpeg);
}

// The bite's shape is cut out of the picture, and the plate beneath shows through.
void Toast_Level9::cutBite() { drawTextureRendering(); }

void Toast_Level9::pressCamera() {
    playSound("button.mp3");
    playSound("camera.mp3");
    nextButton->setEnabled(false);
    nextButton->setVisible(false);
    // Leaving the eating phase also ends biting, since touchBegan() tests for that phase.
    setPhase(kLeavingPhase);
    ScreenManager::onLastScreen(0.2f);
}

// --- Touches ---

void Toast_Level9::touchBegan(const Touch& touch) {
    // boundingBox() is in the space of the bread's parent, which is this node, so the touch is
    // converted to that space before the two are compared.
    touchPoint = convertToNodeSpace(touch.location);
    stampAt(touchPoint);
    // The bread may be hidden by now, but its box still marks where a bite counts.
    if (phase() == kEatingPhase && toastBread->boundingBox().contains(touchPoint)) takeBite();
}

void Toast_Level9::touchMoved(const Touch& touch) { touchPoint = convertToNodeSpace(touch.location); }

void Toast_Level9::touchEnded(const Touch& touch) {
    touchPoint = convertToNodeSpace(touch.location);
    debugLog("Move: X= %f  and  Y=%f", static_cast<double>(touchPoint.x), static_cast<double>(touchPoint.y));
}

// --- What a player may read ---

Rect Toast_Level9::breadBox() const { return transformRect(nodeToWorld(), toastBread->boundingBox()); }

bool Toast_Level9::hintShown() const { return pointerHand->isVisible(); }

// The hand's picture points up with its fingertip left of the middle, near the top.
Vec2 Toast_Level9::hintFingertip() const { return pointerHand->convertToWorldSpace({25, 125}); }

}  // namespace gleamplate
