/*
 * Runs the last step of the drink through four phases: decorating, drinking, eating and leaving.
 * The next button ends decorating and eating, while the sinking drink itself ends drinking. Masks
 * and hit tests are worked out from the live mug, and the two stills are painted from it. A still
 * has to be painted before holes are cut in it, and a live sprite has to be drawn into a still
 * before it is hidden. The phase, the current mask and the wall's tag are the state these methods
 * share.
 */
#include "levels/hot_chocolate/hot_chocolate_6.h"

#include <cstdio>
#include <string>

#include "app/game_state.h"
#include "app/screen_manager.h"
#include "app/sound.h"
#include "engine/actions/action.h"
#include "engine/core/director.h"
#include "engine/platform/log.h"
#include "engine/render/render_texture.h"
#include "engine/render/sprite.h"
#include "engine/storage/files.h"
#include "engine/widgets/button.h"
#include "engine/widgets/menu.h"
#include "popups/popup_gate.h"

namespace gleamplate {

using namespace engine;

namespace {

// The front glass at 15 has to stay above both stills, at 10 and 11, because the decorating still
// is painted without it and would otherwise cover it.
constexpr int kGlassZ = 0;
constexpr int kEarsZ = 11;
constexpr int kGlassFrontZ = 15;
constexpr int kMaskZ = -100;
constexpr int kDrinkStillZ = 10;
constexpr int kDecoratingStillZ = 11;
constexpr float kSinkPerFrame = 1.2f;
constexpr float kHornEmptyBelow = 285;

DecorPlan drinkPlan() {
    DecorPlan p;
    // Categories are known by number later on. The horn and then the ears have to follow the
    // sweets in this order, because the taps look for them as kHorn (4) and kEars (5).
    p.categories = sweetCategories(1);
    // The drink alone may also wear a horn and ears.
    p.categories.push_back({"BT_unicorn.png", "hc5_horn_thumb%d.png", "hc5_horn%d.png", 160, 16, {35, 30}, 0, 2});
    p.categories.push_back({"BT_ears.png", "hc5_ear_thumb%d.png", "hc5_ear%d.png", 160, 21, {35, 30}, 0, 0});
    p.panelStart = {1500, 512, 0};
    p.panelRest = {720, 511, 0};
    p.categoryTopY = 760;
    p.stampSeconds = 0.15f;
    p.stampDoneAt = 4;
    p.hintAbove = 110;
    p.placementBoxes = {
        {150.59f, 473.25f}, {130.59f, 453.25f}, {97.64f, 430.29f},  {78.68f, 403.33f},  {72.69f, 369.39f},
        {54.72f, 340.43f},  {55.71f, 315.48f},  {155.55f, 455.25f}, {164.53f, 417.31f}, {185.50f, 387.36f},
        {214.45f, 371.38f}, {237.41f, 347.42f}, {245.40f, 318.47f}, {84.67f, 294.51f},  {119.61f, 286.52f},
        {155.55f, 289.52f}, {189.49f, 289.52f}, {223.44f, 295.51f}, {130.59f, 422.30f}, {115.62f, 396.34f},
        {104.63f, 375.38f}, {93.65f, 343.43f},  {91.65f, 323.46f},  {146.56f, 393.35f}, {165.53f, 366.39f},
        {192.49f, 353.41f}, {211.46f, 328.45f}, {133.59f, 371.38f}, {125.60f, 344.43f}, {126.60f, 317.47f},
        {157.55f, 343.43f}, {157.55f, 317.47f}, {189.49f, 325.46f}};
    p.eatingPhase = HotChocolate_6::kEatingPhase;
    p.panelReturnsAfterDone = false;
    p.biteVoicesWait = true;
    p.replay = &ScreenManager::onHotChocolate_6;
    return p;
}

// Fills one or two numbers into a picture name. A pattern with a single %d ignores b, and a name
// longer than 63 characters would be cut short.
std::string pictureName(const char* pattern, int a, int b = 0) {
    char name[64];
    std::snprintf(name, sizeof name, pattern, a, b);
    return name;
}

// Cuts the shapes of `masks` out of `still`: only its alpha is written, so the colours stay as they were.
void cut(RenderTexture& still, std::initializer_list<Sprite*> masks) {
    // The still is not cleared here, so new holes add to the ones already cut. That is what lets
    // bites pile up.
    still.begin();
    still.setAlphaOnly(true);
    for (Sprite* mask : masks) {
        // The masks wait behind the wall, out of sight; here they are drawn as if shown.
        const bool shown = mask->isVisible();
        mask->setVisible(true);
        still.drawNode(*mask);
        mask->setVisible(shown);
    }
    still.setAlphaOnly(false);
    still.end();
}

}  // namespace

HotChocolate_6::HotChocolate_6() : DecoratingStep(decoratingDescription({AdCall::ShowAd}, false), drinkPlan()) {}

std::shared_ptr<Scene> HotChocolate_6::createScene() { return createSceneOf<HotChocolate_6>(); }

// --- What stands on the table ---

void HotChocolate_6::addDish() {
    // The mug's back is the parent of the liquid, the cream, the horn and the ears, so their
    // positions are in the mug's units and need no layout scale of their own. The raw pointers
    // stay usable because the nodes are held by their parents.
    auto mug = Sprite::create("hc4_glass1.png");
    mug->setPosition(atXY(396, 335));
    mug->setScale(layoutScale);
    glassBack = mug.get();
    addChild(mug, kGlassZ);

    auto liquid = Sprite::create(pictureName("hc4_shake%d.png", HC_Liquid_Color));
    liquid->setPosition({141, 157});
    drinkLiquid = liquid.get();
    glassBack->addChild(liquid);

    // The horn exists from the start, though hidden, because its height is also the measure of how
    // much has been drunk. Being added before the cream, it is drawn behind it.
    auto horn = Sprite::create("hc5_horn1.png");
    horn->setPosition({147, 487});
    horn->setVisible(false);
    unicornHorn = horn.get();
    glassBack->addChild(horn);

    for (int layer = 1; layer <= 3; ++layer) {
        const int flavour = HC_Top_Flavour[static_cast<std::size_t>(layer - 1)];
        // Layer 2 with flavour 3 gives hc4_cream2_3.png. The three tiers share one position, so
        // any offset between them has to be in the pictures.
        auto cream = Sprite::create(pictureName("hc4_cream%d_%d.png", layer, flavour));
        cream->setPosition({133, 367});
        creamLayers[static_cast<std::size_t>(layer - 1)] = cream.get();
        glassBack->addChild(cream);
    }

    auto ears = Sprite::create("hc5_ear1.png");
    ears->setPosition({140, 364});
    ears->setVisible(false);
    ears->setScale(0.7f);
    unicornEars = ears.get();
    glassBack->addChild(ears, kEarsZ);

    // A separate child of the scene and not of the mug, as it has to lie above the stills while
    // the mug lies below them. Its place and scale must match those of the back.
    auto front = Sprite::create("hc4_glass2.png");
    front->setPosition(atXY(396, 335));
    front->setScale(layoutScale);
    glassFront = front.get();
    addChild(front, kGlassFrontZ);
}

Vec2 HotChocolate_6::besideMug(float x, float y) const {
    // Takes the offset from the mug's canvas place (396, 335), scales it and adds it to where the
    // mug really stands. At a layout scale of 1, (361, 633) lands 35 to the left of the mug's
    // position and 298 above it.
    const Vec2 m = glassBack->position();
    return {m.x + (x - 396) * layoutScale, m.y + (y - 335) * layoutScale};
}

void HotChocolate_6::addStills() {
    // Gives back the raw pointer of a mask that the scene now holds. The cutting blend is what
    // makes the mask take alpha away when it is drawn into a still.
    auto addMask = [this](const char* picture, Vec2 at, float scale) {
        auto mask = Sprite::create(picture);
        mask->setPosition(at);
        mask->setScale(scale * layoutScale);
        mask->setBlend(kBlendCut);
        Sprite* kept = mask.get();
        addChild(mask, kMaskZ);
        return kept;
    };
    // The holes have to lie over the mug's contents, which scale with the mug, so they are placed from the mug.
    clipSource = addMask("hc4_glass2_1.png", besideMug(396, 335), 1);
    hornClip = addMask("hc5_hornblack1.png", besideMug(361, 633), 1.06f);
    liquidClip = addMask("hc4_shake1.png", besideMug(356, 303), 1);
    creamClip = addMask("hc4_cream.png", besideMug(347, 512), 1.05f);

    const int w = static_cast<int>(visibleSize.width);
    const int h = static_cast<int>(visibleSize.height);
    auto drinkStill = RenderTexture::create(w, h);
    auto decoratingStill = RenderTexture::create(w, h);
    // Both stills are kept or neither is. After this return the two pointers are null, which is
    // why the drawing methods below test them first.
    if (!drinkStill || !decoratingStill) return;
    for (auto* still : {drinkStill.get(), decoratingStill.get()}) {
        still->setPosition({visibleSize.width / 2, visibleSize.height / 2});
        still->setVisible(false);
    }
    biteTexture = drinkStill.get();
    clipTexture = decoratingStill.get();
    addChild(drinkStill, kDrinkStillZ);
    addChild(decoratingStill, kDecoratingStillZ);
}

Node& HotChocolate_6::boxParent() const { return *glassBack; }
// The topmost cream tier: whatever is attached to it sinks and hides together with the cream.
Node& HotChocolate_6::stampParent() const { return *creamLayers[2]; }
Node& HotChocolate_6::hintAnchor() const { return *glassBack; }

// --- Decorating ---

void HotChocolate_6::startDecorating() {
    // The still is painted first and cut second. The other way round, clearing it for painting
    // would fill the holes again.
    GeneratingRenderTexture();
    drawTextureRendering();
    DecoratingStep::startDecorating();
}

void HotChocolate_6::GeneratingRenderTexture() {
    if (!clipTexture) return;
    clipTexture->setVisible(true);
    clipTexture->beginWithClear(kBlack);
    // Drawing the mug's back brings its contents with it. The front glass is left out, since the
    // live one shows above this still.
    for (Node* n : {static_cast<Node*>(sceneBackground), static_cast<Node*>(sceneTable), static_cast<Node*>(glassBack)})
        clipTexture->drawNode(*n);
    clipTexture->end();
    clipTexture->setPosition({visibleSize.width / 2, visibleSize.height / 2});
    clipTexture->saveToFileInBackground(files().writableDir() + "RenderedImage.png", ImageFormat::Png);
}

void HotChocolate_6::drawTextureRendering() {
    if (!clipTexture || !biteTexture) return;
    // Before eating, four holes open the decorating still so that the live drink shows through.
    // While eating, clipSource is the bite picture and the cut goes into the other still.
    if (phase() != kEatingPhase)
        cut(*clipTexture, {clipSource, hornClip, liquidClip, creamClip});
    else
        cut(*biteTexture, {clipSource});
}

void HotChocolate_6::thumbnailTapped(Button& sender) {
    // The hundreds of the tag are the category: a tag of 402 gives 4, the horn.
    switch (sender.tag() / 100) {
        case kHorn: UnicornChange(sender); break;
        case kEars: EarChange(sender); break;
        default: DecoratingStep::thumbnailTapped(sender); break;
    }
}

void HotChocolate_6::wearItem(int category, int item) {
    // There is one horn and one pair of ears, so a second choice swaps the picture and adds
    // nothing. Item 2 of the horns loads hc5_horn2.png.
    Sprite* worn = category == kHorn ? unicornHorn : unicornEars;
    worn->setVisible(true);
    worn->setPicture(pictureName(categoryOf(category).item, item));
    run(sequence([this, worn] { DelayParticle(kSuccessEffect, worn, worn->contentSize().centre()); }));
}

void HotChocolate_6::DelayTask(int number) {
    if (number == kSavePicture)
        savePicture();
    else
        DecoratingStep::DelayTask(number);
}

// --- Done, drinking, eating and the camera ---

void HotChocolate_6::onNextLevel() {
    // In the drinking and leaving phases a press does no more than stop the sounds.
    stopAllSounds();
    if (phase() == kDecorating)
        pressDone();
    else if (phase() == kEatingPhase)
        pressCamera();
}

// The picture for the final scene: the drink as decorated, without the panel, the menu or a banner.
void HotChocolate_6::savePicture() {
    // Borrows the still that eating will use later. It is hidden at this point and is cleared and
    // painted afresh when eating starts. The front glass is drawn too, as this picture has to be
    // complete by itself.
    if (!biteTexture) return;
    biteTexture->beginWithClear(kBlack);
    for (Node* n : {static_cast<Node*>(sceneBackground), static_cast<Node*>(sceneTable), static_cast<Node*>(glassBack),
                    static_cast<Node*>(glassFront)})
        biteTexture->drawNode(*n);
    biteTexture->end();
    biteTexture->setPosition({visibleSize.width / 2, visibleSize.height / 2});
    biteTexture->saveToFile(files().writableDir() + "RenderedImage.jpg", ImageFormat::Jpeg);
}

void HotChocolate_6::pressDone() {
    playSound("button.mp3");
    // The picture is taken before the phase changes, while the drink still stands at full height.
    DelayTask(kSavePicture);
    setPhase(kDrinkingPhase);
    TouchStatus(false);
    prepareCameraButton();
    clearPanel(categoryCount());
    showBanner("tap_to_drink.png", *glassBack, [] {});
}

void HotChocolate_6::stepFrame() {
    // A pop-up takes the finger's lift for itself, so the hold ends as it opens.
    if (drinking && PopupGate::blocks(*this)) stopDrinking();
    if (drinking && !drinkEmpty()) drinkFrame();
}

void HotChocolate_6::stopDrinking() {
    // The pieces keep the height they have reached, so the next hold goes on from there.
    drinking = false;
    DelaySound(kStopAllSounds);
}

// Each frame of holding lowers the drink a little, so holding longer drinks more whatever the frame rate.
void HotChocolate_6::drinkFrame() {
    for (Sprite* s : {creamLayers[0], creamLayers[1], creamLayers[2], drinkLiquid, unicornHorn, unicornEars})
        s->setPosition(s->position() - Vec2{0, kSinkPerFrame});
    debugLog("value is %f", static_cast<double>(unicornHorn->position().y));
    // The horn sinks even when it was never chosen and stays hidden, so the limit works for a
    // drink without one.
    if (unicornHorn->position().y < kHornEmptyBelow && !nextButton->isVisible()) {
        drinkLiquid->setVisible(false);
        run(sequence([this] { DelayParticle(kSuccessEffect, glassFront, glassFront->contentSize().centre()); },
                     delay(0.5f)));
        stopAllSounds();
        drinking = false;
        // The wall's tag is the record that drinkEmpty() reads. Once it is set, neither a frame
        // nor a new touch can lower the drink again.
        sceneBackground->setTag(kDrinkEmpty);
        Next_Wait(kStartEating);
    }
}

void HotChocolate_6::Next_Wait(int which) {
    if (which == kStartEating) {
        // The mug mask has done its cutting, so clipSource is free to become the bite. From here
        // on, cutting means biting.
        clipSource->removeFromParent();
        auto bite = Sprite::create("eating.png");
        bite->setPosition(atXY(396, 335));
        bite->setScale(layoutScale);
        bite->setBlend(kBlendCut);
        clipSource = bite.get();
        addChild(bite, kMaskZ);

        // The phase has to be set before the first bite, because drawTextureRendering chooses its
        // still and its mask by it.
        setPhase(kEatingPhase);
        TouchStatus(false);
        prepareCameraButton();
        clearPanel(3);
        showBanner("tap_to_eat.png", *glassBack, [this] { GeneratingRenderTexture1(); });
    } else if (which == kToLastScreen) {
        ScreenManager::onLastScreen(0.25f);
    }
}

void HotChocolate_6::GeneratingRenderTexture1() {
    if (!biteTexture) return;
    biteTexture->setVisible(true);
    biteTexture->beginWithClear(kBlack);
    // The decorating still goes on last, over the sunken drink, so the topping appears in the new
    // picture just where the holes let it through.
    for (Node* n : {static_cast<Node*>(sceneBackground), static_cast<Node*>(sceneTable), static_cast<Node*>(glassBack),
                    static_cast<Node*>(clipTexture)})
        biteTexture->drawNode(*n);
    biteTexture->end();
    biteTexture->setPosition({visibleSize.width / 2, visibleSize.height / 2});
    // Hidden after the painting, or they would be missing from the still. With them gone, a bite
    // opens onto the mug and the table instead of a second copy of the topping.
    for (Sprite* s : {creamLayers[0], creamLayers[1], creamLayers[2], unicornEars, unicornHorn}) s->setVisible(false);
}

void HotChocolate_6::cutBite() { drawTextureRendering(); }

void HotChocolate_6::pressCamera() {
    playSound("camera.mp3");
    // The button is switched off and the phase moved on, so the one-second wait for the last
    // screen cannot be started twice.
    nextButton->setEnabled(false);
    setPhase(kLeavingPhase);
    TouchStatus(false);
    run(sequence(delay(1), [this] { Next_Wait(kToLastScreen); }));
}

// --- Touches ---

bool HotChocolate_6::onTopping(Vec2 inMug) const {
    // Tests boxes and not visibility, since these sprites are already hidden while the topping is
    // eaten.
    for (const Sprite* s : {creamLayers[0], creamLayers[1], creamLayers[2], unicornEars, unicornHorn})
        if (s->boundingBox().contains(inMug)) return true;
    return false;
}

void HotChocolate_6::touchBegan(const Touch& touch) {
    touchPoint = convertToNodeSpace(touch.location);
    debugLog("began: X= %f  and  Y=%f", static_cast<double>(touchPoint.x), static_cast<double>(touchPoint.y));
    // The boxes of the cream, horn and ears are in the mug's space, so the touch has to be brought
    // there before it is compared with them.
    const Vec2 inMug = glassBack->convertToNodeSpace(convertToWorldSpace(touchPoint));
    debugLog("nodeCupCake: X= %f  and  Y=%f", static_cast<double>(inMug.x), static_cast<double>(inMug.y));

    stampAt(touchPoint);

    const Sprite* drink = creamLayers[0];
    // Drinking starts on the cream, once the panel is away and while some drink is left. The last
    // test also refuses a cream tier that has sunk too far down.
    if (drink->boundingBox().contains(inMug) && decorPanel->tag() == kPanelPutAway && !drinkEmpty() &&
        drink->position().y >= drink->contentSize().height / 2 - 330) {
        drinking = true;
        DelaySound(kDrinkSound);
    }

    if (phase() == kEatingPhase && touchPoint.y > 173 * layoutScale && onTopping(inMug)) takeBite();
}

void HotChocolate_6::touchMoved(const Touch& touch) { touchPoint = convertToNodeSpace(touch.location); }

void HotChocolate_6::touchEnded(const Touch& touch) {
    touchPoint = convertToNodeSpace(touch.location);
    debugLog("Move: X= %f  and  Y=%f", static_cast<double>(touchPoint.x), static_cast<double>(touchPoint.y));
    // Stopping the drink also stops the sounds, so while eating a lifted finger leaves them
    // playing.
    if (phase() != kEatingPhase) stopDrinking();
}

// --- What a player may read ---

bool HotChocolate_6::drinkEmpty() const { return sceneBackground->tag() == kDrinkEmpty; }

Vec2 HotChocolate_6::drinkPoint() const {
    // Taken from the cream's present box, so the point moves down as the drink sinks.
    return glassBack->convertToWorldSpace(creamLayers[0]->boundingBox().centre());
}

Rect HotChocolate_6::toppingBox() const {
    return transformRect(glassBack->nodeToWorld(), creamLayers[0]->boundingBox());
}

float HotChocolate_6::hornHeight() const { return unicornHorn->position().y; }

}  // namespace gleamplate
