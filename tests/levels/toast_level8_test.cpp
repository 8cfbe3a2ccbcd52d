#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <set>
#include <string>

#include "app/game_state.h"
#include "app/screen_manager.h"
#include "engine/audio/recording_audio.h"
#include "engine/core/director.h"
#include "engine/core/scene.h"
#include "engine/storage/settings.h"
#include "levels/toast/toast_level8.h"
#include "support/game/game_fixture.h"
#include "support/game/player.h"
#include "support/game/recorded_sound.h"
#include "support/game/step_test.h"
#include "support/game/toast_level8_player.h"

using namespace gleamplate;
using engine::Rect;
using engine::Vec2;

namespace {

using Step = Toast_Level8;
using Prop = Step::Prop;
using testing_support::ToastCreamPlayer;

using testing_support::played;
using testing_support::sound;
using testing_support::stopsOfAllEffects;

int praises() {
    int n = 0;
    for (const char* voice : {"awesome.mp3", "fabuslous.mp3", "fantastic.mp3", "have_so_much_funn.mp3",
                              "impressive.mp3", "nicework.mp3", "perfect-04.mp3", "thank_kindly.mp3", "woderful.mp3"})
        n += played(voice);
    return n;
}

// The middle colour of each flavour's cream, light and full mixed.
constexpr std::array<engine::Color, 6> kFlavours{{{255, 161, 197, 255},
                                                  {172, 111, 73, 255},
                                                  {255, 225, 115, 255},
                                                  {148, 230, 192, 255},
                                                  {148, 204, 251, 255},
                                                  {199, 166, 247, 255}}};

int distance(engine::Color a, engine::Color b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

// The flavour (0..5) whose cream is nearest to `c`.
int flavourOf(engine::Color c) {
    int best = 0;
    for (int f = 1; f < 6; ++f)
        if (distance(c, kFlavours[static_cast<std::size_t>(f)]) <
            distance(c, kFlavours[static_cast<std::size_t>(best)]))
            best = f;
    return best;
}

class ToastLevel8Test : public testing_support::StepTest {
protected:
    ToastLevel8Test() : StepTest(testing_support::teachToastLevel8Player) {}

    // Enters the step through the scene switcher and waits until the first bowl is in and the spoon may be taken.
    Step* open() {
        ScreenManager::onToast_Level8();
        Step* step = nullptr;
        waitUntil([&] { return (step = running<Step>()) != nullptr; }, 2);
        if (step) waitUntil([step] { return step->acceptsTouches(); }, 5);
        return step;
    }
    static bool near(Vec2 a, Vec2 b, float by = 0.5f) { return std::abs(a.x - b.x) < by && std::abs(a.y - b.y) < by; }
    // The hint hand, turned to point down, bobs 10 points up and down; its fingertip is 30 S right of and 60 S
    // below its place.
    bool bobsBelow(Vec2 fingertip, Vec2 place) const {
        return std::abs(fingertip.x - (place.x + 30 * scale())) < 0.5f &&
               std::abs(fingertip.y - (place.y - 60 * scale())) <= 10.5f;
    }
    void playUntil(const std::function<bool()>& done, float limit = 120) {
        testing_support::Player player(*this);
        ASSERT_TRUE(player.playUntil(done, limit));
    }
    // Presses the empty spoon and moves it until it scoops; the finger stays down.
    void scoop(Step& step) {
        press(step.spoonHandle());
        moveFinger(step.worldBox(Prop::DipZone).centre() - step.spoonProbeOffset());
    }
    // Where the spreader's blade goes over the toast, and the finger for it.
    Vec2 spreadFinger(const Step& step, float dx) const {
        return step.worldBox(Prop::DropZone).centre() + Vec2{dx * scale(), 0} - step.spreaderProbeOffset();
    }
};

class ToastLevel8PlayTest : public ToastLevel8Test, public testing::WithParamInterface<engine::Size> {
protected:
    ToastLevel8PlayTest() { visibleSize = GetParam(); }
};

TEST_P(ToastLevel8PlayTest, PlayerSpreadsSixFlavoursIntoOneSpreadByTouchesAlone) {
    // Earlier choices of flavour do not matter here.
    T_Top_Flavour = {3, 3, 3, 3, 3, 3};
    AdManage = false;
    Step* step = open();
    ASSERT_NE(step, nullptr);
    // The banner is hidden, never shown, and the interstitial routine asked for once.
    EXPECT_GE(java->count("hideAd"), 1);
    EXPECT_EQ(java->count("showAd"), 0);
    EXPECT_EQ(java->count("loadAdmob"), 1);
    EXPECT_TRUE(AdManage);
    const engine::Color crumb = colourAt(step->onToast({165, 140}));
    const Vec2 rimPoint{step->worldBox(Prop::Plate).minX() + 24 * scale(), step->onToast({165, 140}).y};
    const engine::Color rim = colourAt(rimPoint);

    // Screenshots of every sub-step: each bowl waiting, the scoop, the carry, each blob landing, the spreader
    // waiting and every stage of the spreading half done.
    std::set<std::string> taken;
    auto once = [&](const std::string& name, bool when) {
        if (when && taken.insert(name).second) keepScreenshot(name);
    };
    std::array<engine::Color, Step::kBowls> blobColours{};
    bool blobsSampled = false;
    once("bowl1_1_waiting", true);
    testing_support::Player player(*this);
    player.afterMove = [&](engine::Node&) {
        const int b = step->state();
        const std::string bowl = "bowl" + std::to_string(b + 1);
        if (b < Step::kBowls) {
            once(bowl + "_1_waiting", step->acceptsTouches() && step->bowlInPlace() && !step->spoonMoving() &&
                                          step->spoonLoad() == Step::kSpoonEmpty);
            once(bowl + "_2_scooping", step->spoonLoad() == Step::kSpoonLoaded && step->spoonCreamOpacity() > 120 &&
                                           step->spoonCreamOpacity() < 200);
            once(bowl + "_3_carried", step->spoonLoad() == Step::kSpoonLoaded && step->acceptsTouches() &&
                                          step->worldBox(Prop::Probe).intersects(step->worldBox(Prop::DropZone)));
            once(bowl + "_4_placed", step->spoonLoad() == Step::kSpoonPlacing && step->blobScale(b) == 1);
        }
        if (b == Step::kSpreading && !blobsSampled && step->acceptsTouches() && !step->spreaderMoving()) {
            blobsSampled = true;
            keepScreenshot("spread_0_waiting");
            for (int i = 0; i < Step::kBowls; ++i)
                blobColours[static_cast<std::size_t>(i)] = colourAt(step->onToast(step->blobCentre(i)));
        }
        once("spread_1_blobs_half", step->spreaderStage() == Step::kBlobsToFirst && step->layerOpacity(1) >= 120);
        once("spread_2_first_half", step->spreaderStage() == Step::kFirstToSecond && step->layerOpacity(2) >= 120);
        once("spread_3_second_half", step->spreaderStage() == Step::kSecondToThird && step->layerOpacity(3) >= 120);
        once("spread_4_done",
             step->state() == Step::kFinished && step->worldBox(Prop::Spreader).minX() > visibleSize.width);
    };
    ASSERT_TRUE(player.playUntil([&] { return step->nextReady(); }, 150));
    keepScreenshot("next");

    EXPECT_EQ(step->state(), Step::kFinished);
    EXPECT_EQ(step->spreaderStage(), Step::kSpreadDone);
    EXPECT_TRUE(step->spreaderHasCream());
    EXPECT_EQ(step->layerOpacity(1), 0);
    EXPECT_EQ(step->layerOpacity(2), 0);
    EXPECT_EQ(step->layerOpacity(3), 255);
    for (int i = 0; i < Step::kBowls; ++i) {
        SCOPED_TRACE(i);
        // Each blob landed where the finger let it go and showed the cream of its own bowl, flavours 1 to 6.
        EXPECT_TRUE(near(step->blobCentre(i), ToastCreamPlayer::blobSpot(i)));
        EXPECT_FLOAT_EQ(step->blobScale(i), 1);
        EXPECT_EQ(step->blobOpacity(i), 0);
        EXPECT_EQ(flavourOf(blobColours[static_cast<std::size_t>(i)]), i);
    }
    // The pastel spread covers the toast where the crumb showed at the start, and the plate's rim beside the
    // toast is as white as it was.
    const engine::Color middle = colourAt(step->onToast({165, 140}));
    EXPECT_GT(distance(middle, crumb), 60);
    EXPECT_GT(std::min({middle.r, middle.g, middle.b}), 150);
    const engine::Color rimNow = colourAt(rimPoint);
    EXPECT_LT(distance(rimNow, rim), 24);
    EXPECT_GT(std::min({rimNow.r, rimNow.g, rimNow.b}), 200);
}

INSTANTIATE_TEST_SUITE_P(Screens, ToastLevel8PlayTest,
                         testing::Values(engine::Size{768, 1024}, engine::Size{1080, 2340}),
                         [](const testing::TestParamInfo<engine::Size>& size) {
                             return std::to_string(static_cast<int>(size.param.width)) + "x" +
                                    std::to_string(static_cast<int>(size.param.height));
                         });

TEST_F(ToastLevel8Test, TheSpoonScoopsOnItsOwnAndTheBlobLandsUnderTheSpoonWhereTheFingerLifts) {
    Step* step = open();
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(played("whoo_came.mp3"), 1);
    EXPECT_TRUE(near(step->worldBox(Prop::CurrentBowl).centre(), atXS(380, 740)));
    EXPECT_TRUE(bobsBelow(step->hintFingertip(), atXS(600, 810) - Vec2{40 * scale(), 0}));
    // A touch that starts on neither tool takes nothing.
    tap(atXS(100, 300));
    EXPECT_EQ(step->held(), Step::kHoldsNothing);

    const int praisesBefore = praises();
    scoop(*step);
    EXPECT_EQ(step->spoonLoad(), Step::kSpoonLoaded);
    EXPECT_EQ(praises(), praisesBefore + 1);
    EXPECT_FALSE(step->acceptsTouches());
    advance(0.95f);
    EXPECT_FALSE(step->acceptsTouches());
    advance(0.1f);
    EXPECT_TRUE(step->acceptsTouches());
    EXPECT_EQ(step->spoonCreamOpacity(), 255);
    EXPECT_FLOAT_EQ(step->bowlCreamScale(0), 0.8f);
    EXPECT_TRUE(near(step->spoonAt(), atXS(570, 930)));
    EXPECT_TRUE(step->hintShown());

    // The finger never lifted: the next move carries the spoon on and hides the demonstration. Passing over the
    // bowl again scoops nothing more.
    const Vec2 overBowl = step->worldBox(Prop::DipZone).centre() - step->spoonProbeOffset() + Vec2{5, 0};
    moveFinger(overBowl);
    EXPECT_TRUE(near(step->spoonAt(), overBowl));
    EXPECT_FALSE(step->hintShown());
    EXPECT_TRUE(step->acceptsTouches());
    EXPECT_EQ(praises(), praisesBefore + 1);

    // The blob lands 180 left of and 140 below the lifting finger, in the toast's own units.
    const Vec2 spot{120, 150};
    const Vec2 lift = step->onToast(spot + Vec2{180, 140});
    moveFinger(lift);
    release(lift);
    EXPECT_EQ(step->spoonLoad(), Step::kSpoonPlacing);
    EXPECT_EQ(step->held(), Step::kHoldsNothing);
    EXPECT_EQ(played("add_batter.mp3"), 1);
    EXPECT_EQ(played("tool_back_to_place.mp3"), 0);
    EXPECT_TRUE(near(step->blobCentre(0), spot));
    EXPECT_FALSE(step->acceptsTouches());
    advance(1.02f);
    EXPECT_FLOAT_EQ(step->blobScale(0), 1);

    // 2.5 s after the release the used bowl goes; the next one is in 2.5 s later and the spoon is empty again.
    advance(3.9f);
    EXPECT_FALSE(step->acceptsTouches());
    advance(0.12f);
    EXPECT_TRUE(step->acceptsTouches());
    EXPECT_EQ(step->state(), 1);
    EXPECT_TRUE(step->bowlInPlace());
    EXPECT_EQ(step->spoonLoad(), Step::kSpoonEmpty);
    EXPECT_EQ(step->spoonCreamOpacity(), 0);
    EXPECT_TRUE(near(step->spoonAt(), atXS(700, 855)));
    EXPECT_EQ(played("whoo_came.mp3"), 2);
    EXPECT_EQ(played("particle.mp3"), 1);
}

TEST_F(ToastLevel8Test, FailedDropsGoBackInAQuarterSecondAndThePlayGoesOn) {
    Step* step = open();
    ASSERT_NE(step, nullptr);
    const Vec2 rest = atXS(700, 855);
    const Vec2 scoopPoint = atXS(570, 930);

    // An empty spoon let go over the toast only goes back to where it was taken, with touches off meanwhile.
    press(step->spoonHandle());
    const Vec2 overToast = step->releaseFor({165, 145});
    moveFinger(overToast);
    ASSERT_EQ(step->spoonLoad(), Step::kSpoonEmpty);
    int back = played("tool_back_to_place.mp3");
    int stops = stopsOfAllEffects();
    release(overToast);
    EXPECT_EQ(played("tool_back_to_place.mp3"), back + 1);
    EXPECT_EQ(stopsOfAllEffects(), stops + 1);
    EXPECT_EQ(step->blobScale(0), 0);
    EXPECT_FALSE(step->acceptsTouches());
    advance(0.2f);
    EXPECT_FALSE(step->acceptsTouches());
    advance(0.07f);
    EXPECT_TRUE(step->acceptsTouches());
    EXPECT_TRUE(near(step->spoonAt(), rest));
    EXPECT_FALSE(step->spoonMoving());
    EXPECT_TRUE(bobsBelow(step->hintFingertip(), atXS(600, 810) - Vec2{40 * scale(), 0}));
    keepScreenshot("failed_1_empty_spoon_back");

    // A loaded spoon let go beside the toast goes back over the bowl, still loaded, while touches stay on.
    scoop(*step);
    ASSERT_TRUE(waitUntil([&] { return step->acceptsTouches(); }, 2));
    const Vec2 beside = atXS(700, 300);
    moveFinger(beside);
    back = played("tool_back_to_place.mp3");
    stops = stopsOfAllEffects();
    release(beside);
    EXPECT_EQ(played("tool_back_to_place.mp3"), back + 1);
    EXPECT_EQ(stopsOfAllEffects(), stops + 1);
    EXPECT_TRUE(step->acceptsTouches());
    EXPECT_EQ(step->spoonLoad(), Step::kSpoonLoaded);
    // On its way it cannot be taken: a drag to the toast meanwhile neither stops it nor places a blob.
    advance(0.1f);
    press(step->spoonHandle());
    EXPECT_EQ(step->held(), Step::kHoldsNothing);
    moveFinger(step->releaseFor({165, 145}));
    release(step->releaseFor({165, 145}));
    EXPECT_EQ(step->spoonLoad(), Step::kSpoonLoaded);
    EXPECT_EQ(step->blobScale(0), 0);
    advance(0.12f);
    EXPECT_FALSE(step->spoonMoving());
    EXPECT_TRUE(near(step->spoonAt(), scoopPoint));
    EXPECT_TRUE(step->hintShown());
    keepScreenshot("failed_2_loaded_spoon_back");
    // Taken again it carries its spoonful to the toast.
    press(step->spoonHandle());
    const Vec2 lift = step->releaseFor({165, 145});
    moveFinger(lift);
    release(lift);
    EXPECT_EQ(step->spoonLoad(), Step::kSpoonPlacing);
    EXPECT_TRUE(near(step->blobCentre(0), {165, 145}));

    // Play on to the spreader; let go beside the toast, it goes back to its rest.
    playUntil([&] { return step->state() == Step::kSpreading && step->acceptsTouches() && !step->spreaderMoving(); });
    const Vec2 spreaderRest = atXS(730, 345);
    press(step->spreaderHandle());
    ASSERT_EQ(step->held(), Step::kHoldsSpreader);
    moveFinger(atXS(700, 700));
    back = played("tool_back_to_place.mp3");
    release(atXS(700, 700));
    EXPECT_EQ(played("tool_back_to_place.mp3"), back + 1);
    EXPECT_FALSE(step->acceptsTouches());
    advance(0.27f);
    EXPECT_TRUE(step->acceptsTouches());
    EXPECT_FALSE(step->spreaderMoving());
    EXPECT_TRUE(near(step->spreaderAt(), spreaderRest));
    EXPECT_TRUE(bobsBelow(step->hintFingertip(), atXS(580, 500)));
    EXPECT_EQ(step->spreaderStage(), Step::kBlobsToFirst);
    keepScreenshot("failed_3_spreader_back");
}

TEST_F(ToastLevel8Test, EachStrokeOverTheToastCountsAndALiftInMidSpreadKeepsTheStage) {
    Step* step = open();
    ASSERT_NE(step, nullptr);
    playUntil([&] { return step->state() == Step::kSpreading && step->acceptsTouches() && !step->spreaderMoving(); });
    const int mixing = played("mixingSpoon.mp3");

    // Moves with the blade away from the toast only move the spreader.
    press(step->spreaderHandle());
    for (int i = 0; i < 5; ++i) moveFinger(atXS(700, 600 + 10 * i));
    EXPECT_EQ(step->blobOpacity(0), 255);
    EXPECT_EQ(step->layerOpacity(1), 0);
    EXPECT_FALSE(step->spreaderHasCream());
    EXPECT_EQ(played("mixingSpoon.mp3"), mixing);

    // The first stroke over the toast puts cream on the blade; each stroke moves the opacities by 2.
    int frames = 0;
    auto strokes = [&](int n) {
        for (int i = 0; i < n; ++i, ++frames) moveFinger(spreadFinger(*step, (frames % 2 ? 20.f : -20.f)));
    };
    strokes(1);
    EXPECT_TRUE(step->spreaderHasCream());
    EXPECT_EQ(played("mixingSpoon.mp3"), mixing + 1);
    for (int i = 0; i < Step::kBowls; ++i) EXPECT_EQ(step->blobOpacity(i), 253);
    EXPECT_EQ(step->layerOpacity(1), 2);
    strokes(112);
    EXPECT_EQ(step->blobOpacity(0), 29);
    EXPECT_EQ(step->layerOpacity(1), 226);
    EXPECT_EQ(step->spreaderStage(), Step::kBlobsToFirst);
    // The 114th stroke switches the stage.
    strokes(1);
    EXPECT_EQ(step->spreaderStage(), Step::kFirstToSecond);
    EXPECT_EQ(step->blobOpacity(5), 0);
    EXPECT_EQ(step->layerOpacity(1), 255);
    // The sound plays at most once a second.
    EXPECT_LE(played("mixingSpoon.mp3") - mixing, frames / 60 + 1);
    EXPECT_GE(played("mixingSpoon.mp3") - mixing, frames / 60);

    // A lift halfway through the next stage leaves it as it is; taken up again, it goes on from there.
    strokes(50);
    const Vec2 at = spreadFinger(*step, 0);
    release(at);
    EXPECT_FALSE(step->acceptsTouches());
    EXPECT_TRUE(waitUntil([&] { return step->acceptsTouches(); }, 0.5f));
    EXPECT_EQ(step->spreaderStage(), Step::kFirstToSecond);
    EXPECT_EQ(step->layerOpacity(1), 155);
    EXPECT_EQ(step->layerOpacity(2), 100);
    keepScreenshot("spread_lifted_mid_stage");
    press(step->spreaderHandle());
    ASSERT_EQ(step->held(), Step::kHoldsSpreader);
    strokes(64);
    EXPECT_EQ(step->spreaderStage(), Step::kSecondToThird);
    EXPECT_EQ(step->layerOpacity(2), 255);
    strokes(113);
    EXPECT_EQ(step->state(), Step::kSpreading);
    EXPECT_EQ(step->layerOpacity(3), 226);
    EXPECT_TRUE(step->acceptsTouches());
    // The 342nd counted stroke finishes: the smooth spread alone shows, and neither tool can be taken again.
    const int praisesBefore = praises();
    strokes(1);
    EXPECT_EQ(step->state(), Step::kFinished);
    EXPECT_EQ(step->spreaderStage(), Step::kSpreadDone);
    EXPECT_EQ(step->layerOpacity(2), 0);
    EXPECT_EQ(step->layerOpacity(3), 255);
    EXPECT_EQ(step->held(), Step::kHoldsNothing);
    EXPECT_EQ(praises(), praisesBefore + 1);
    EXPECT_FALSE(step->acceptsTouches());
    release(spreadFinger(*step, 0));

    // The spreader waits a second, leaves in one more, and Next comes with the reveal 1.5 s after that.
    const Vec2 spreaderAt = step->worldBox(Prop::Spreader).centre();
    advance(0.95f);
    EXPECT_TRUE(near(step->worldBox(Prop::Spreader).centre(), spreaderAt));
    advance(1.1f);
    EXPECT_GT(step->worldBox(Prop::Spreader).minX(), visibleSize.width);
    EXPECT_FALSE(step->nextReady());
    ASSERT_TRUE(waitUntil([&] { return step->nextReady(); }, 1.6f));
}

}  // namespace
