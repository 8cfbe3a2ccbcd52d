#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "app/game_state.h"
#include "app/java_callbacks.h"
#include "app/screen_manager.h"
#include "engine/audio/recording_audio.h"
#include "engine/core/director.h"
#include "engine/render/render_texture.h"
#include "engine/render/sprite.h"
#include "engine/storage/files.h"
#include "levels/hot_chocolate/hot_chocolate_6.h"
#include "screens/last_screen.h"
#include "support/game/game_fixture.h"
#include "support/game/hot_chocolate_6_player.h"
#include "support/game/player.h"
#include "support/game/recorded_sound.h"
#include "support/game/twin_steps.h"

using namespace gleamplate;
using engine::Rect;
using engine::Vec2;

namespace {

using Step = HotChocolate_6;
using Pixels = std::vector<std::uint8_t>;

using testing_support::played;
using testing_support::sound;

// The state of the effect `file` as last started.
engine::EffectState lastEffectState(const std::string& file) {
    int id = 0;
    for (const auto& e : sound().events())
        if (e.kind == engine::AudioEvent::Kind::PlayEffect && e.path.ends_with("/" + file)) id = e.id;
    return id ? sound().effectState(id) : engine::EffectState::Stopped;
}

using screens_test::running;
using testing_support::difference;
using testing_support::Image;
using testing_support::load;
using testing_support::shows;

// The mean colour of a square of pixels around `p` (pixels from the lower left) of RGBA rows stored top first.
engine::Color mean(const Pixels& rgba, int w, int h, Vec2 p, int half) {
    int r = 0, g = 0, b = 0, n = 0;
    for (int dy = -half; dy <= half; ++dy)
        for (int dx = -half; dx <= half; ++dx) {
            const int x = std::clamp(static_cast<int>(p.x) + dx, 0, w - 1);
            const int y = std::clamp(h - 1 - static_cast<int>(p.y) + dy, 0, h - 1);
            const engine::Color c = testing_support::EngineTest::pixel(rgba, w, x, y);
            r += c.r;
            g += c.g;
            b += c.b;
            ++n;
        }
    return {static_cast<std::uint8_t>(r / n), static_cast<std::uint8_t>(g / n), static_cast<std::uint8_t>(b / n), 255};
}

class HotChocolate6Test : public testing_support::DecoratingTest<Step> {
protected:
    HotChocolate6Test() : DecoratingTest(&testing_support::teachHotChocolate6Player) {}

    // Enters the step through the scene switcher, with the drink as the earlier steps left it.
    Step* open(int colour = 3, std::array<int, 3> flavours = {4, 5, 6}) {
        HC_Liquid_Color = colour;
        HC_Top_Flavour = flavours;
        return openThrough(&ScreenManager::onHotChocolate_6);
    }
    std::string picturePath(const std::string& name) const { return engine::files().writableDir() + name; }

    // The colour of the screen at a world point.
    engine::Color at(const Pixels& rgba, int w, int h, Vec2 p) const {
        const float s = static_cast<float>(w) / visibleSize.width;
        return pixel(rgba, w, std::clamp(static_cast<int>(p.x * s), 0, w - 1),
                     std::clamp(h - 1 - static_cast<int>(p.y * s), 0, h - 1));
    }
    // The mean colour difference of two screens over a square of `half` points around `p`.
    int patchDifference(const Pixels& a, const Pixels& b, int w, int h, Vec2 p, float half) const {
        int total = 0, n = 0;
        for (float dy = -half; dy <= half; dy += half / 4)
            for (float dx = -half; dx <= half; dx += half / 4) {
                total += difference(at(a, w, h, p + Vec2{dx, dy}), at(b, w, h, p + Vec2{dx, dy}));
                ++n;
            }
        return total / n;
    }

    // How much of what `node` draws the decorating still covers: the share of its opaque pixels where the still
    // is opaque too (0 when every hole lies over it).
    float coveredShare(Step& step, const engine::Node& decoration) {
        // Drawing sorts the node's children, which a reader of the step may not do otherwise.
        auto& node = const_cast<engine::Node&>(decoration);
        const int w = static_cast<int>(visibleSize.width), h = static_cast<int>(visibleSize.height);
        auto alone = engine::RenderTexture::create(w, h);
        alone->beginWithClear(engine::kTransparent);
        alone->drawNode(node);
        alone->end();
        int aw = 0, ah = 0, sw = 0, sh = 0;
        const Pixels drawn = alone->readPixels(aw, ah);
        const Pixels still = step.decoratingStill().readPixels(sw, sh);
        int opaque = 0, covered = 0;
        for (std::size_t i = 3; i < drawn.size(); i += 4) {
            if (drawn[i] < 200) continue;
            ++opaque;
            covered += still[i] > 128;
        }
        EXPECT_GT(opaque, 100) << "the decoration draws nothing";
        return opaque ? static_cast<float>(covered) / static_cast<float>(opaque) : 1;
    }

    // Uses a category as a child does: its button, its thumbnail `item` (near the top of the list), and for the
    // stamp kinds a tap on the cup. Returns once touches are back.
    void use(Step& step, int category, int item = 2, int box = 0) {
        if (step.shownCategory() != category) tap(step.categoryButtonPoint(category));
        tap(step.thumbnailBox(category, item).centre());
        if (step.isStampCategory(category)) tap(step.boxPoint(box));
        ASSERT_TRUE(waitUntil([&] { return step.acceptsTouches(); }, 1));
        runFrames(2);
    }
};

// --- The whole step by touches, on a tablet and on a tall phone ---

struct Screen {
    engine::Size size;
    int colour;
    std::array<int, 3> flavours;
};

class HotChocolate6PlayTest : public HotChocolate6Test, public testing::WithParamInterface<Screen> {
protected:
    HotChocolate6PlayTest() { visibleSize = GetParam().size; }
};

TEST_P(HotChocolate6PlayTest, TouchesAloneDecorateDrinkEatAndReachTheFinalPicture) {
    const Screen screen = GetParam();
    Step* step = open(screen.colour, screen.flavours);
    ASSERT_NE(step, nullptr);

    std::set<std::string> kept;
    auto once = [&](const std::string& name, bool now) {
        if (now && kept.insert(name).second) keepScreenshot(name);
    };
    std::uint64_t phaseStart = 0;
    int lastPhase = 0;
    testing_support::Player player(*this);
    player.afterMove = [&](engine::Node& layer) {
        auto* s = dynamic_cast<Step*>(&layer);
        if (!s) return;
        const std::uint64_t frame = engine::Director::instance().frameCount();
        if (s->phase() != lastPhase) {
            lastPhase = s->phase();
            phaseStart = frame;
        }
        const std::uint64_t inPhase = frame - phaseStart;
        once("01_panel_in", s->panelSettled() && s->stamps().empty());
        once("02_candy_chosen", s->chosenItem(Step::kCandy) == 6 && s->stamps().empty());
        once("03_candy_stamped", s->stamps().size() == 2 && s->acceptsTouches());
        once("04_fruit_list", s->shownCategory() == Step::kFruit);
        once("05_fruit_stamped", s->stamps().size() == 4 && s->acceptsTouches());
        once("06_horn_list", s->shownCategory() == Step::kHorn);
        once("07_horn_on", s->categoryWasUsed(Step::kHorn) && s->shownCategory() == Step::kEars);
        once("08_ears_on", s->categoryWasUsed(Step::kEars) && s->shownCategory() == Step::kSprinkles);
        once("09_sprinkles_chosen", s->chosenItem(Step::kSprinkles) == 10 && s->acceptsTouches());
        once("11_drink_banner_falls", s->phase() == Step::kDrinkingPhase && inPhase == 120);
        once("12_drink_banner_landed", s->phase() == Step::kDrinkingPhase && inPhase == 250);
        once("13_mid_drink", s->isDrinking() && s->hornHeight() < 400);
        once("14_eat_banner", s->phase() == Step::kEatingPhase && inPhase == 250);
        once("15_first_bite", s->bites() == 1);
        once("16_four_bites", s->bites() == 4);
        once("17_camera", s->cameraOffered());
    };

    // Candy, fruit, horn and ears make four kinds; the first sprinkles stamp is the fifth, and Done comes with it.
    ASSERT_TRUE(player.playUntil([&] { return step->doneOffered(); }, 120));
    EXPECT_EQ(step->stamps().size(), 5u);
    for (int c = 1; c <= 5; ++c) EXPECT_TRUE(step->categoryWasUsed(c)) << "category " << c;
    EXPECT_TRUE(shows(step->horn(), "hc5_horn4.png"));
    EXPECT_TRUE(shows(step->ears(), "hc5_ear8.png"));
    EXPECT_TRUE(shows(*step->stamps().front(), "hc5_candy6.png"));
    EXPECT_TRUE(shows(*step->stamps().back(), "hc5_sprinkles10.png"));

    // Nothing the drink wears is hidden under the decorating still, whatever the screen's shape.
    advance(1.5f);  // the sparkles of the last choices have gone
    EXPECT_LT(coveredShare(*step, step->horn()), 0.005f);
    EXPECT_LT(coveredShare(*step, step->ears()), 0.005f);
    for (const engine::Sprite* stamp : step->stamps()) EXPECT_LT(coveredShare(*step, *stamp), 0.005f);
    if (screen.size == engine::Size{768, 1024}) {
        // On the 3:4 canvas the holes lie exactly at their canvas points.
        const std::array<Vec2, 4> canvasPoints{Vec2{396, 335}, Vec2{361, 633}, Vec2{356, 303}, Vec2{347, 512}};
        for (std::size_t i = 0; i < 4; ++i) {
            EXPECT_FLOAT_EQ(step->masks()[i]->position().x, canvasPoints[i].x) << "mask " << i;
            EXPECT_FLOAT_EQ(step->masks()[i]->position().y, canvasPoints[i].y) << "mask " << i;
        }
    }

    ASSERT_TRUE(player.playUntil([&] { return step->doneOffered() && step->stamps().size() == 6; }, 30));
    keepScreenshot("10_done_offered");
    int w = 0, h = 0;
    const Pixels beforeDone = screenshot(w, h);
    const Vec2 hornMiddle = step->horn().convertToWorldSpace({55, 150});
    const engine::Sprite& stamp = *step->stamps().front();
    const Vec2 firstStamp = stamp.convertToWorldSpace(stamp.contentSize().centre());
    const Vec2 panelMiddle = step->panel().convertToWorldSpace(step->panel().contentSize().centre());
    const Vec2 menuButton{68 * visibleSize.width / 768, 960 * visibleSize.height / 1024};
    ASSERT_TRUE(player.playUntil([&] { return step->phase() == Step::kDrinkingPhase; }, 5));

    // The saved picture holds the decorated drink as it was, and neither the panel nor the menu.
    const Image saved = load(picturePath("RenderedImage.jpg"));
    engine::RenderTexture::finishBackgroundSaves();
    const Image still = load(picturePath("RenderedImage.png"));
    ASSERT_EQ(saved.width, static_cast<int>(visibleSize.width));
    ASSERT_EQ(saved.height, static_cast<int>(visibleSize.height));
    ASSERT_EQ(still.width, saved.width);
    auto inFile = [&](const Image& image, Vec2 p) { return mean(image.rgba, image.width, image.height, p, 2); };
    auto onScreen = [&](Vec2 p) { return mean(beforeDone, w, h, p * (static_cast<float>(w) / visibleSize.width), 2); };
    for (Vec2 p : {hornMiddle, firstStamp}) EXPECT_LT(difference(inFile(saved, p), onScreen(p)), 45);
    for (Vec2 p : {panelMiddle, menuButton}) {
        EXPECT_GT(difference(inFile(saved, p), onScreen(p)), 60);
        EXPECT_LT(difference(inFile(saved, p), inFile(still, p)), 30);
    }

    // Drinking, then the eating banner; every bite shows.
    ASSERT_TRUE(player.playUntil([&] { return step->phase() == Step::kEatingPhase && step->acceptsTouches(); }, 30));
    EXPECT_TRUE(step->drinkEmpty());
    EXPECT_FALSE(step->cream(1).isVisible());
    const Pixels beforeBite = screenshot(w, h);
    ASSERT_TRUE(player.playUntil([&] { return step->bites() == 1; }, 5));
    const Vec2 bite = step->masks()[0]->position();
    advance(1);  // the crumbs have fallen
    EXPECT_GT(patchDifference(beforeBite, screenshot(w, h), w, h, bite, 12 * scale()), 25);

    ASSERT_TRUE(player.playUntil([&] { return running<LastScreen>() != nullptr; }, 60));
    LastScreen* last = running<LastScreen>();
    ASSERT_NE(last, nullptr);
    ASSERT_NE(last->dish(), nullptr);
    EXPECT_TRUE(last->dish()->texture());
    advance(2);
    keepScreenshot("18_last_screen");
    EXPECT_EQ(played("camera.mp3"), 1);
    EXPECT_GE(played("drinkGlass.mp3"), 1);
    EXPECT_EQ(played("eat_sound_effect.mp3"), 8);
}

INSTANTIATE_TEST_SUITE_P(Screens, HotChocolate6PlayTest,
                         testing::Values(Screen{{768, 1024}, 2, {1, 4, 6}}, Screen{{1080, 2340}, 5, {3, 1, 2}}),
                         [](const testing::TestParamInfo<Screen>& s) {
                             return std::to_string(static_cast<int>(s.param.size.width)) + "x" +
                                    std::to_string(static_cast<int>(s.param.size.height));
                         });

// --- A locked item ---

TEST_F(HotChocolate6Test, ALockedItemGoesThroughTheVideoOfferAndThenStamps) {
    Step* step = open();
    ASSERT_NE(step, nullptr);
    ASSERT_TRUE(waitUntil([&] { return step->panelSettled(); }, 3));
    ASSERT_TRUE(step->badgeShown(Step::kCandy, 1));

    tap(step->thumbnailBox(Step::kCandy, 1).centre());
    ASSERT_EQ(alerts(*step), 1);
    EXPECT_EQ(AlertIndexEx, kVideoOffer);
    EXPECT_EQ(requestVideoItemIndex, 1);
    EXPECT_EQ(step->chosenItem(Step::kCandy), 2);
    advance(0.5f);
    // Yes on the offer asks the Java side for the video.
    const Vec2 centre{384, 512};
    tap(centre + Vec2{169 - 264, 135 - 230});
    advance(0.4f);
    EXPECT_EQ(java->count("FaceBook_Reward"), 1);
    EXPECT_EQ(alerts(*step), 0);
    EXPECT_TRUE(step->acceptsTouches());
    EXPECT_TRUE(step->badgeShown(Step::kCandy, 1));

    callbacks::myCppFunction();
    runFrames(1);
    EXPECT_FALSE(step->badgeShown(Step::kCandy, 1));
    EXPECT_TRUE(step->badgeShown(Step::kCandy, 3));
    tap(step->thumbnailBox(Step::kCandy, 1).centre());
    EXPECT_EQ(alerts(*step), 0);
    EXPECT_EQ(step->chosenItem(Step::kCandy), 1);
    tap(step->boxPoint(9));
    ASSERT_EQ(step->stamps().size(), 1u);
    EXPECT_TRUE(shows(*step->stamps().back(), "hc5_candy1.png"));
    ASSERT_TRUE(waitUntil([&] { return step->acceptsTouches(); }, 1));

    // Fruit 3 is video item 7, and its badges are made with the fruit list.
    tap(step->categoryButtonPoint(Step::kFruit));
    EXPECT_TRUE(step->badgeShown(Step::kFruit, 3));
    tap(step->thumbnailBox(Step::kFruit, 3).centre());
    EXPECT_EQ(requestVideoItemIndex, 7);
    EXPECT_EQ(alerts(*step), 1);
}

// --- When Done comes ---

struct DoneCase {
    const char* name;
    std::vector<int> uses;  // categories in the order they are used
    int doneAt;             // the use after which Done shows, or -1
};

TEST_F(HotChocolate6Test, DoneComesOnceEnoughKindsAreOnTheDrink) {
    constexpr int C = Step::kCandy, F = Step::kFruit, S = Step::kSprinkles, H = Step::kHorn, E = Step::kEars;
    const std::vector<DoneCase> cases{
        {"a stamp of the fourth kind", {C, F, H, S, E, C}, 3},
        {"a horn as the fourth kind waits for the next stamp", {C, F, S, H, C}, 4},
        {"ears as the fifth kind", {C, F, S, H, E}, 4},
        {"a first sprinkles stamp as the fifth kind", {C, F, H, E, S}, 4},
        {"a stamp after horn and ears", {C, H, E, F, S}, 3},
        {"one kind many times", {C, C, C, C, F, F}, -1},
    };
    for (const DoneCase& c : cases) {
        SCOPED_TRACE(c.name);
        Step* step = open();
        ASSERT_NE(step, nullptr);
        ASSERT_TRUE(waitUntil([&] { return step->panelSettled(); }, 3));
        const int sparkles = played("particle.mp3");
        int worn = 0, shownAt = -1;
        for (std::size_t i = 0; i < c.uses.size(); ++i) {
            use(*step, c.uses[i], 2, static_cast<int>(i));
            worn += !step->isStampCategory(c.uses[i]);
            if (shownAt < 0 && step->doneOffered()) shownAt = static_cast<int>(i);
        }
        EXPECT_EQ(shownAt, c.doneAt);
        // Each horn or ears choice sparkles once; Done adds its firework at most once.
        EXPECT_EQ(played("particle.mp3") - sparkles - worn, c.doneAt < 0 ? 0 : 1);
    }
}

// --- Pop-ups after Done ---

TEST_F(HotChocolate6Test, APopUpEndsTheHoldAndLeavesTheDrinkAndItsBitesAlone) {
    Step* step = open();
    ASSERT_NE(step, nullptr);
    ASSERT_TRUE(playUntil([&] { return step->phase() == Step::kDrinkingPhase && step->acceptsTouches(); }, 120));
    EXPECT_FALSE(step->panelSettled());
    const Vec2 drink = step->drinkPoint();

    // Holding drinks a little every frame, however long the frames are.
    press(drink);
    runFrames(29);
    EXPECT_TRUE(step->isDrinking());
    EXPECT_NEAR(step->hornHeight(), 487 - 30 * 1.2f, 0.01f);
    runFrames(10, 1.0f / 30);
    EXPECT_NEAR(step->hornHeight(), 487 - 40 * 1.2f, 0.01f);
    EXPECT_EQ(lastEffectState("drinkGlass.mp3"), engine::EffectState::Playing);

    // The back key while the finger is down: the hold and its sound end, and the drink waits.
    pressBack();
    ASSERT_EQ(alerts(*step), 1);
    EXPECT_FALSE(step->isDrinking());
    EXPECT_EQ(lastEffectState("drinkGlass.mp3"), engine::EffectState::Stopped);
    const float held = step->hornHeight();
    advance(0.5f);
    EXPECT_EQ(step->hornHeight(), held);
    release(drink);

    // Closing it brings neither the panel nor a new still.
    engine::RenderTexture::finishBackgroundSaves();
    std::filesystem::remove(picturePath("RenderedImage.png"));
    closeExitAlert();
    ASSERT_EQ(alerts(*step), 0);
    EXPECT_TRUE(step->acceptsTouches());
    advance(2.5f);
    EXPECT_GT(step->panel().position().x, visibleSize.width);
    engine::RenderTexture::finishBackgroundSaves();
    EXPECT_FALSE(std::filesystem::exists(picturePath("RenderedImage.png")));

    // Holding again goes on from the same height, with the sound again.
    const int sips = played("drinkGlass.mp3");
    press(drink);
    runFrames(4);
    EXPECT_EQ(played("drinkGlass.mp3"), sips + 1);
    EXPECT_NEAR(step->hornHeight(), held - 5 * 1.2f, 0.01f);
    release(drink);

    // Eating: a pop-up closed between two bites keeps the first one and lets the second show.
    ASSERT_TRUE(playUntil([&] { return step->phase() == Step::kEatingPhase && step->acceptsTouches(); }, 30));
    const Rect topping = step->toppingBox();
    const Vec2 first{topping.minX() + 0.35f * topping.size.width, topping.minY() + 0.5f * topping.size.height};
    const Vec2 second{topping.minX() + 0.65f * topping.size.width, topping.minY() + 0.5f * topping.size.height};
    const Vec2 uneatenSpot{topping.minX() + 0.5f * topping.size.width, topping.minY() + 0.72f * topping.size.height};
    int w = 0, h = 0;
    const Pixels uneaten = screenshot(w, h);
    tap(first);
    advance(1);  // the crumbs have fallen
    const Pixels bitten = screenshot(w, h);
    EXPECT_GT(patchDifference(uneaten, bitten, w, h, first, 12 * scale()), 25);

    pressBack();
    ASSERT_EQ(alerts(*step), 1);
    closeExitAlert();
    ASSERT_EQ(alerts(*step), 0);
    advance(2.5f);
    EXPECT_GT(step->panel().position().x, visibleSize.width);
    engine::RenderTexture::finishBackgroundSaves();
    EXPECT_FALSE(std::filesystem::exists(picturePath("RenderedImage.png")));
    const Pixels afterPopUp = screenshot(w, h);
    EXPECT_LT(patchDifference(bitten, afterPopUp, w, h, first, 12 * scale()), 6);
    EXPECT_LT(patchDifference(bitten, afterPopUp, w, h, uneatenSpot, 12 * scale()), 6);  // the topping is still there
    tap(second);
    advance(1);
    EXPECT_GT(patchDifference(afterPopUp, screenshot(w, h), w, h, second, 12 * scale()), 25);
    EXPECT_EQ(step->bites(), 2);
}

TEST_F(HotChocolate6Test, APopUpClosedWhileDecoratingTakesANewStillAndBringsThePanelAndReplayStartsAgain) {
    Step* step = open();
    ASSERT_NE(step, nullptr);
    advance(0.5f);
    EXPECT_FALSE(step->panelSettled());  // still on its way in
    engine::RenderTexture::finishBackgroundSaves();
    std::filesystem::remove(picturePath("RenderedImage.png"));
    pressBack();
    ASSERT_EQ(alerts(*step), 1);
    closeExitAlert();
    engine::RenderTexture::finishBackgroundSaves();
    EXPECT_TRUE(std::filesystem::exists(picturePath("RenderedImage.png")));
    ASSERT_TRUE(waitUntil([&] { return step->panelSettled(); }, 3));
    EXPECT_TRUE(step->acceptsTouches());

    // Replay starts the step anew.
    tap(step->replayPoint());
    const Step* before = step;
    ASSERT_TRUE(waitUntil([&] { return running<Step>() != nullptr && running<Step>() != before; }, 3));
    EXPECT_EQ(running<Step>()->stamps().size(), 0u);
}

}  // namespace
