#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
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
#include "levels/toast/toast_level9.h"
#include "screens/last_screen.h"
#include "support/game/game_fixture.h"
#include "support/game/hot_chocolate_6_player.h"
#include "support/game/player.h"
#include "support/game/recorded_sound.h"
#include "support/game/toast_level9_player.h"
#include "support/game/twin_steps.h"

using namespace gleamplate;
using engine::Rect;
using engine::Vec2;

namespace {

using Step = Toast_Level9;
using Pixels = std::vector<std::uint8_t>;

using testing_support::played;
using testing_support::sound;

using screens_test::running;
using testing_support::difference;
using testing_support::Image;
using testing_support::load;
using testing_support::shows;

class ToastLevel9Test : public testing_support::DecoratingTest<Step> {
protected:
    ToastLevel9Test() : DecoratingTest(&testing_support::teachToastLevel9Player) {}

    // Enters the step through the scene switcher, as the spreading step does.
    Step* open() { return openThrough(&ScreenManager::onToast_Level9); }
    std::string picturePath() const { return engine::files().writableDir() + "RenderedImage.jpg"; }

    Image screen() {
        Image image;
        image.rgba = screenshot(image.width, image.height);
        return image;
    }
    // The mean colour of a picture of the whole screen over a square of `half` points around the world point `p`.
    engine::Color at(const Image& image, Vec2 p, float half = 2) const {
        const float s = static_cast<float>(image.width) / visibleSize.width;
        int r = 0, g = 0, b = 0, n = 0;
        for (float dy = -half; dy <= half; dy += std::max(half / 3, 1.0f))
            for (float dx = -half; dx <= half; dx += std::max(half / 3, 1.0f)) {
                const int x = std::clamp(static_cast<int>((p.x + dx) * s), 0, image.width - 1);
                const int y = std::clamp(image.height - 1 - static_cast<int>((p.y + dy) * s), 0, image.height - 1);
                const engine::Color c = pixel(image.rgba, image.width, x, y);
                r += c.r;
                g += c.g;
                b += c.b;
                ++n;
            }
        return {static_cast<std::uint8_t>(r / n), static_cast<std::uint8_t>(g / n), static_cast<std::uint8_t>(b / n),
                255};
    }
    // The mean colour difference of two pictures of the screen over a grid of points spread across `area`.
    int areaDifference(const Image& a, const Image& b, const Rect& area) const {
        int total = 0, n = 0;
        for (int i = 0; i <= 8; ++i)
            for (int j = 0; j <= 8; ++j) {
                const Vec2 p{area.minX() + area.size.width * static_cast<float>(i) / 8,
                             area.minY() + area.size.height * static_cast<float>(j) / 8};
                total += difference(at(a, p), at(b, p));
                ++n;
            }
        return total / n;
    }
    // The plate drawn alone, as it would show with nothing on it.
    Image plateAlone(const Step& step) {
        // Drawing sorts the node's children, which a reader of the step may not do otherwise.
        auto& plate = const_cast<engine::Sprite&>(step.plate());
        auto alone =
            engine::RenderTexture::create(static_cast<int>(visibleSize.width), static_cast<int>(visibleSize.height));
        alone->beginWithClear(engine::kTransparent);
        alone->drawNode(plate);
        alone->end();
        Image image;
        image.rgba = alone->readPixels(image.width, image.height);
        return image;
    }

    // Uses a stamp category as a child does: its button, its thumbnail `item` (near the top of the list) and a
    // tap on placement box `box`. Returns once touches are back.
    void stamp(Step& step, int category, int box, int item = 2) {
        if (step.shownCategory() != category) tap(step.categoryButtonPoint(category));
        tap(step.thumbnailBox(category, item).centre());
        tap(step.boxPoint(box));
        ASSERT_TRUE(waitUntil([&] { return step.acceptsTouches(); }, 1));
        runFrames(2);
    }
};

// --- The whole step by touches, on a tablet and on a tall phone ---

class ToastLevel9PlayTest : public ToastLevel9Test, public testing::WithParamInterface<engine::Size> {
protected:
    ToastLevel9PlayTest() { visibleSize = GetParam(); }
};

TEST_P(ToastLevel9PlayTest, TouchesAloneDecorateEatAndReachTheFinalPicture) {
    Step* step = open();
    ASSERT_NE(step, nullptr);
    EXPECT_TRUE(AdManage);
    EXPECT_EQ(java->count("hideAd"), 1);
    EXPECT_EQ(java->count("showAd"), 0);
    const Image empty = screen();
    keepScreenshot("01_start");

    std::set<std::string> kept;
    auto once = [&](const std::string& name, bool now) {
        if (now && kept.insert(name).second) keepScreenshot(name);
    };
    testing_support::Player player(*this);
    player.afterMove = [&](engine::Node& layer) {
        auto* s = dynamic_cast<Step*>(&layer);
        if (!s) return;
        once("02_panel_in", s->panelSettled() && s->stamps().empty());
        once("03_candy_chosen", s->chosenItem(Step::kCandy) == 4 && s->stamps().empty());
        once("04_candy_stamped", s->stamps().size() == 2 && s->acceptsTouches());
        once("05_fruit_list", s->shownCategory() == Step::kFruit && s->chosenItem(Step::kFruit) != 8);
        once("06_fruit_chosen", s->chosenItem(Step::kFruit) == 8 && s->stamps().size() == 2);
        once("07_fruit_stamped", s->stamps().size() == 4 && s->acceptsTouches());
        once("08_sprinkles_chosen", s->chosenItem(Step::kSprinkles) == 10 && s->acceptsTouches());
    };

    // Candy and fruit make two kinds; the first sprinkles stamp is the third, and Done comes with it.
    ASSERT_TRUE(player.playUntil([&] { return step->doneOffered(); }, 120));
    EXPECT_EQ(step->stamps().size(), 5u);
    for (int c = 1; c <= 3; ++c) EXPECT_TRUE(step->categoryWasUsed(c)) << "category " << c;
    EXPECT_TRUE(shows(*step->stamps().front(), "hc5_candy4.png"));
    EXPECT_TRUE(shows(*step->stamps()[2], "hc5_fruit8.png"));
    EXPECT_TRUE(shows(*step->stamps().back(), "hc5_sprinkles10.png"));
    for (const engine::Sprite* s : step->stamps()) EXPECT_EQ(s->parent(), &step->bread());

    // A stamp after Done is still a stamp; then Done is pressed.
    ASSERT_TRUE(player.playUntil([&] { return step->doneOffered() && step->stamps().size() == 6; }, 30));
    advance(1);  // the last stamp has grown and the firework has faded
    keepScreenshot("09_done_offered");
    const Image beforeDone = screen();
    const Vec2 panelMiddle = step->panel().convertToWorldSpace(step->panel().contentSize().centre());
    const Vec2 menuButton{68 * visibleSize.width / 768, 960 * visibleSize.height / 1024};
    const Rect toast = step->breadBox();
    const Vec2 plate = step->plate().position();
    const Rect underBanner{{toast.minX() + 0.15f * toast.size.width, plate.y - 110 * scale()},
                           {0.7f * toast.size.width, 110 * scale()}};
    tap(step->nextPoint());
    ASSERT_EQ(step->phase(), Step::kEatingPhase);
    EXPECT_FALSE(step->acceptsTouches());

    // The picture is taken as the eating banner ends, without the banner that then lies over the toast.
    advance(2.5f);
    keepScreenshot("10_eat_banner_falls");
    advance(2.5f);
    EXPECT_FALSE(std::filesystem::exists(picturePath()));
    keepScreenshot("11_eat_banner_landed");
    const Image bannerDown = screen();
    const std::uint64_t landed = engine::Director::instance().frameCount();
    ASSERT_TRUE(waitUntil([&] { return std::filesystem::exists(picturePath()); }, 1));
    const auto framesToPicture = engine::Director::instance().frameCount() - landed;
    EXPECT_LE(framesToPicture, 20u);  // 5.25 s after Done
    EXPECT_TRUE(step->acceptsTouches());
    EXPECT_FALSE(step->bread().isVisible());
    const Image saved = load(picturePath());
    ASSERT_EQ(saved.width, static_cast<int>(visibleSize.width));
    ASSERT_EQ(saved.height, static_cast<int>(visibleSize.height));
    EXPECT_GT(areaDifference(bannerDown, beforeDone, underBanner), 40);
    EXPECT_LT(areaDifference(saved, beforeDone, underBanner), 16);
    EXPECT_LT(areaDifference(saved, beforeDone, toast), 16);
    for (const engine::Sprite* s : step->stamps()) {
        const Vec2 p = s->convertToWorldSpace(s->contentSize().centre());
        EXPECT_LT(difference(at(saved, p), at(beforeDone, p)), 45);
    }
    // Where the panel and the menu button were, the picture holds only the kitchen.
    EXPECT_GT(difference(at(saved, panelMiddle), at(beforeDone, panelMiddle)), 60);
    EXPECT_LT(difference(at(saved, panelMiddle), at(empty, panelMiddle)), 30);
    EXPECT_GT(difference(at(saved, menuButton), at(beforeDone, menuButton)), 60);
    advance(0.5f);
    keepScreenshot("12_eating_still");

    // Each bite shows the plate beneath the toast.
    const Image plateOnly = plateAlone(*step);
    const Image uneaten = screen();
    ASSERT_TRUE(player.playUntil([&] { return step->bites() == 1; }, 5));
    const Vec2 bite = step->biteMask().position();
    EXPECT_TRUE(toast.contains(bite));
    advance(1);  // the crumbs have fallen
    keepScreenshot("13_first_bite");
    const Image bitten = screen();
    const float half = 10 * scale();
    EXPECT_GT(difference(at(uneaten, bite, half), at(plateOnly, bite, half)), 40);
    EXPECT_LT(difference(at(bitten, bite, half), at(plateOnly, bite, half)), 20);

    player.afterMove = [&](engine::Node& layer) {
        auto* s = dynamic_cast<Step*>(&layer);
        if (!s) return;
        once("14_four_bites", s->bites() == 4);
        once("15_eight_bites", s->bites() == 8);
        once("16_camera", s->cameraOffered());
    };
    ASSERT_TRUE(player.playUntil([&] { return step->cameraOffered(); }, 30));
    EXPECT_EQ(step->bites(), 8);
    advance(1.5f);
    keepScreenshot("17_camera_settled");

    // The camera opens the final picture at once, in a short fade.
    tap(step->nextPoint());
    EXPECT_EQ(step->phase(), Step::kLeavingPhase);
    const std::uint64_t pressed = engine::Director::instance().frameCount();
    ASSERT_TRUE(waitUntil([&] { return running<LastScreen>() != nullptr; }, 2));
    const auto fadeFrames = engine::Director::instance().frameCount() - pressed;
    EXPECT_GE(fadeFrames, 8u);
    EXPECT_LE(fadeFrames, 16u);  // 0.2 s
    LastScreen* last = running<LastScreen>();
    ASSERT_NE(last->dish(), nullptr);
    EXPECT_TRUE(last->dish()->texture());
    advance(2);
    keepScreenshot("18_last_screen");
    EXPECT_EQ(played("camera.mp3"), 1);
    EXPECT_EQ(played("eat_sound_effect.mp3"), 8);
    EXPECT_EQ(played("decoration_tap.mp3"), 6);
    EXPECT_EQ(played("whoo_came.mp3"), 3);
}

INSTANTIATE_TEST_SUITE_P(Screens, ToastLevel9PlayTest,
                         testing::Values(engine::Size{768, 1024}, engine::Size{1080, 2340}),
                         [](const testing::TestParamInfo<engine::Size>& s) {
                             return std::to_string(static_cast<int>(s.param.width)) + "x" +
                                    std::to_string(static_cast<int>(s.param.height));
                         });

// --- Locked items ---

TEST_F(ToastLevel9Test, ALockedItemGoesThroughTheVideoOfferAndThenStamps) {
    Step* step = open();
    ASSERT_NE(step, nullptr);
    ASSERT_TRUE(waitUntil([&] { return step->panelSettled(); }, 3));
    for (int item = 1; item <= 9; item += 2) EXPECT_TRUE(step->badgeShown(Step::kCandy, item));

    tap(step->thumbnailBox(Step::kCandy, 1).centre());
    ASSERT_EQ(alerts(*step), 1);
    EXPECT_EQ(AlertIndexEx, kVideoOffer);
    EXPECT_EQ(requestVideoItemIndex, 26);
    EXPECT_EQ(step->chosenItem(Step::kCandy), 2);
    EXPECT_FALSE(step->acceptsTouches());
    advance(0.5f);
    // Yes on the offer asks the Java side for the video.
    tap(Vec2{384, 512} + Vec2{169 - 264, 135 - 230});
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
    // The hand points at the toast for a while.
    ASSERT_TRUE(step->hintShown());
    EXPECT_TRUE(step->breadBox().contains(step->hintFingertip()));
    advance(3.1f);
    EXPECT_FALSE(step->hintShown());
    tap(step->boxPoint(40));
    ASSERT_EQ(step->stamps().size(), 1u);
    EXPECT_TRUE(shows(*step->stamps().back(), "hc5_candy1.png"));
    ASSERT_TRUE(waitUntil([&] { return step->acceptsTouches(); }, 1));

    // The fruit list brings its five badges; fruit 3 is video item 32 and sprinkles 9 is item 40.
    tap(step->categoryButtonPoint(Step::kFruit));
    for (int item = 1; item <= 9; item += 2) EXPECT_TRUE(step->badgeShown(Step::kFruit, item));
    tap(step->thumbnailBox(Step::kFruit, 3).centre());
    EXPECT_EQ(requestVideoItemIndex, 32);
    EXPECT_EQ(alerts(*step), 1);
}

// --- When Done comes ---

TEST_F(ToastLevel9Test, DoneComesWithTheFirstStampOfTheThirdKindAndOnlyOnce) {
    constexpr int C = Step::kCandy, F = Step::kFruit, S = Step::kSprinkles;
    struct Case {
        const char* name;
        std::vector<int> uses;  // categories in the order they are stamped
        int doneAt;             // the stamp after which Done shows, or -1
    };
    const std::vector<Case> cases{
        {"candy, candy, fruit, sprinkles", {C, C, F, S, S, C}, 3},
        {"sprinkles, fruit, candy", {S, F, C, F}, 2},
        {"two kinds many times", {C, F, C, F, C, F}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Step* step = open();
        ASSERT_NE(step, nullptr);
        ASSERT_TRUE(waitUntil([&] { return step->panelSettled(); }, 3));
        const int fireworks = played("particle.mp3");
        int shownAt = -1;
        for (std::size_t i = 0; i < c.uses.size(); ++i) {
            stamp(*step, c.uses[i], 23 + static_cast<int>(i) * 5);
            if (shownAt < 0 && step->doneOffered()) shownAt = static_cast<int>(i);
        }
        EXPECT_EQ(step->stamps().size(), c.uses.size());
        EXPECT_EQ(shownAt, c.doneAt);
        EXPECT_EQ(played("particle.mp3") - fireworks, c.doneAt < 0 ? 0 : 1);
    }
}

TEST_F(ToastLevel9Test, ATapOnTheToastBetweenTheBoxesStampsNothing) {
    Step* step = open();
    ASSERT_NE(step, nullptr);
    ASSERT_TRUE(waitUntil([&] { return step->panelSettled(); }, 3));
    // The boxes cover the toast but for the rim of its crust; a point on the right crust lies outside them all.
    const Rect toast = step->breadBox();
    const Vec2 gap{toast.minX() + 314.0f / 330 * toast.size.width, toast.minY() + 140.0f / 290 * toast.size.height};
    const float halfBox = 20 * 1.3f * 1.05f * scale();
    for (int b = 0; b < step->boxCount(); ++b) {
        const Vec2 d = step->boxPoint(b) - gap;
        ASSERT_TRUE(std::abs(d.x) > halfBox || std::abs(d.y) > halfBox) << "box " << b;
    }
    tap(gap);
    EXPECT_TRUE(step->stamps().empty());
    EXPECT_EQ(played("decoration_tap.mp3"), 0);
    EXPECT_TRUE(step->acceptsTouches());
    tap(step->boxPoint(45));
    EXPECT_EQ(step->stamps().size(), 1u);
}

// --- Pop-ups: the panel comes back only while decorating ---

TEST_F(ToastLevel9Test, AClosedPopUpBringsThePanelBackWhileDecoratingButNotOverTheEating) {
    Step* step = open();
    ASSERT_NE(step, nullptr);
    ASSERT_TRUE(waitUntil([&] { return step->panelSettled(); }, 3));

    // While decorating, the panel comes back to its place from wherever it is when a pop-up closes.
    pressBack();
    ASSERT_EQ(alerts(*step), 1);
    closeExitAlert();
    ASSERT_EQ(alerts(*step), 0);
    EXPECT_TRUE(step->acceptsTouches());
    EXPECT_FALSE(step->panelSettled());  // it waits a second, then glides
    ASSERT_TRUE(waitUntil([&] { return step->panelSettled(); }, 3));

    ASSERT_TRUE(playUntil([&] { return step->phase() == Step::kEatingPhase && step->acceptsTouches(); }, 120));
    const Rect toast = step->breadBox();
    const Vec2 first{toast.minX() + 0.35f * toast.size.width, toast.centre().y};
    const Vec2 second{toast.minX() + 0.65f * toast.size.width, toast.centre().y};
    const Vec2 uneatenSpot{toast.centre().x, toast.minY() + 0.8f * toast.size.height};

    // Two quick bites both see the count 2 when their voice is due.
    tap(first);
    advance(0.1f);
    tap(first);
    advance(1);  // the crumbs have fallen
    EXPECT_EQ(played("tasty.mp3"), 2);
    EXPECT_EQ(played("yummy.mp3"), 0);
    const Image bitten = screen();

    pressBack();
    ASSERT_EQ(alerts(*step), 1);
    closeExitAlert();
    ASSERT_EQ(alerts(*step), 0);
    EXPECT_TRUE(step->acceptsTouches());
    advance(2.5f);
    EXPECT_GT(step->panel().position().x, visibleSize.width) << "the panel came back over the eating";
    const Image afterPopUp = screen();
    EXPECT_LT(difference(at(bitten, first, 10 * scale()), at(afterPopUp, first, 10 * scale())), 6);
    EXPECT_LT(difference(at(bitten, uneatenSpot, 10 * scale()), at(afterPopUp, uneatenSpot, 10 * scale())), 6);

    // The eating goes on.
    tap(second);
    advance(1);
    EXPECT_GT(difference(at(afterPopUp, second, 10 * scale()), at(screen(), second, 10 * scale())), 40);
    EXPECT_EQ(step->bites(), 3);
}

TEST_F(ToastLevel9Test, ReplayStartsTheToastAgain) {
    Step* step = open();
    ASSERT_NE(step, nullptr);
    ASSERT_TRUE(waitUntil([&] { return step->panelSettled(); }, 3));
    stamp(*step, Step::kCandy, 41);
    tap(step->replayPoint());
    const Step* before = step;
    ASSERT_TRUE(waitUntil([&] { return running<Step>() != nullptr && running<Step>() != before; }, 3));
    EXPECT_TRUE(running<Step>()->stamps().empty());
}

// --- Two dishes in one run ---

TEST_F(ToastLevel9Test, TheFinalPictureShowsTheDishJustMadeAfterAnotherOne) {
    testing_support::teachHotChocolate6Player();
    // The final scene's picture of a point of the screen the dish was on.
    auto onFinal = [&](const Image& final, const LastScreen& last, Vec2 p) {
        const engine::Sprite& dish = *last.dish();
        const Vec2 local{p.x / visibleSize.width * dish.contentSize().width,
                         p.y / visibleSize.height * dish.contentSize().height};
        return at(final, dish.convertToWorldSpace(local), 3);
    };
    auto playToTheEnd = [&]() -> LastScreen* {
        if (!playUntil([&] { return running<LastScreen>() != nullptr; }, 200)) return nullptr;
        advance(2);  // the frame has spun in
        return running<LastScreen>();
    };

    ScreenManager::onHotChocolate_6();
    ASSERT_TRUE(waitUntil([&] { return running<HotChocolate_6>() != nullptr; }, 3));
    LastScreen* last = playToTheEnd();
    ASSERT_NE(last, nullptr);
    const Image drink = load(picturePath());
    const Image drinkFinal = screen();

    Step* step = open();
    ASSERT_NE(step, nullptr);
    const Rect toast = step->breadBox();
    last = playToTheEnd();
    ASSERT_NE(last, nullptr);
    keepScreenshot("19_last_screen_after_the_drink");
    const Image toastPicture = load(picturePath());
    const Image toastFinal = screen();

    int toOwn = 0, toDrink = 0, n = 0;
    for (int i = 1; i < 8; ++i)
        for (int j = 1; j < 8; ++j) {
            const Vec2 p{toast.minX() + toast.size.width * static_cast<float>(i) / 8,
                         toast.minY() + toast.size.height * static_cast<float>(j) / 8};
            toOwn += difference(onFinal(toastFinal, *last, p), at(toastPicture, p, 3));
            toDrink += difference(onFinal(toastFinal, *last, p), at(drink, p, 3));
            ++n;
        }
    EXPECT_LT(toOwn / n, 25);
    EXPECT_GT(toDrink / n, 60);
    EXPECT_GT(areaDifference(drinkFinal, toastFinal, toast), 40);
}

}  // namespace
