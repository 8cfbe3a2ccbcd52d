#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "app/game_state.h"
#include "engine/core/director.h"
#include "engine/core/scene.h"
#include "screens/last_screen.h"
#include "support/game/game_fixture.h"
#include "support/game/hot_chocolate_1_player.h"
#include "support/game/menu_players.h"
#include "support/game/player.h"

using namespace gleamplate;

namespace {

bool finalSceneRuns() {
    engine::Scene* scene = engine::Director::instance().runningScene();
    if (!scene || engine::Director::instance().isInTransition()) return false;
    for (const auto& c : scene->children())
        if (dynamic_cast<LastScreen*>(c.get())) return true;
    return false;
}

// The whole game from the launch, played through the screen by the player.
class RecipeTest : public testing_support::GameTest, public ::testing::WithParamInterface<engine::Size> {
protected:
    RecipeTest() { visibleSize = GetParam(); }
    void SetUp() override {
        GameTest::SetUp();
        testing_support::teachWholeGame();
        testing_support::HotMilkPlayer::wantedColour = 2;  // other tests choose other jars
    }
};

TEST_P(RecipeTest, HotChocolateFromTheLaunchToTheFinalPicture) {
    testing_support::RecipeChoicePlayer::wantedRecipe = kHotChocolate;
    launch();
    testing_support::Player player(*this);
    ASSERT_TRUE(player.playUntil(finalSceneRuns, 600));
    EXPECT_TRUE(std::filesystem::exists(dataDir() / "RenderedImage.jpg"));
    EXPECT_EQ(FoodIndex, kHotChocolate);
}

TEST_P(RecipeTest, ToastFromTheLaunchToTheFinalPicture) {
    testing_support::RecipeChoicePlayer::wantedRecipe = kToast;
    launch();
    testing_support::Player player(*this);
    ASSERT_TRUE(player.playUntil(finalSceneRuns, 900));
    EXPECT_TRUE(std::filesystem::exists(dataDir() / "RenderedImage.jpg"));
    EXPECT_EQ(FoodIndex, kToast);
}

INSTANTIATE_TEST_SUITE_P(Screens, RecipeTest, ::testing::Values(engine::Size{768, 1024}, engine::Size{1080, 2340}));

// The picture tour: plays a recipe and keeps a picture of the screen every half second of play, and whenever
// a new scene starts. Run through scripts/tour.sh, which names the folder and the screen.
class TourTest : public testing_support::GameTest {
protected:
    TourTest() {
        if (const char* size = std::getenv("GLEAMPLATE_TOUR_SIZE")) {
            int w = 0, h = 0;
            if (std::sscanf(size, "%dx%d", &w, &h) == 2) visibleSize = {static_cast<float>(w), static_cast<float>(h)};
        }
    }
    void tour(int recipe) {
        const char* dir = std::getenv("GLEAMPLATE_TOUR_DIR");
        ASSERT_NE(dir, nullptr) << "GLEAMPLATE_TOUR_DIR names the folder for the pictures";
        std::filesystem::create_directories(dir);
        testing_support::teachWholeGame();
        testing_support::RecipeChoicePlayer::wantedRecipe = recipe;
        testing_support::HotMilkPlayer::wantedColour = 2;
        launch();
        testing_support::Player player(*this);
        int shot = 0;
        const engine::Node* lastLayer = nullptr;
        std::uint64_t lastFrame = 0;
        player.afterMove = [&](engine::Node& layer) {
            const std::uint64_t frame = engine::Director::instance().frameCount();
            if (&layer == lastLayer && frame < lastFrame + 30) return;
            lastLayer = &layer;
            lastFrame = frame;
            char name[64];
            std::snprintf(name, sizeof name, "/%04d.png", shot++);
            saveScreenshot(dir + std::string(name));
        };
        EXPECT_TRUE(player.playUntil(finalSceneRuns, 900));
        saveScreenshot(dir + std::string("/final.png"));
        // The final picture spins in for half a second; the last picture shows it at rest.
        advance(1.0f);
        saveScreenshot(dir + std::string("/final_at_rest.png"));
    }
};

TEST_F(TourTest, DISABLED_HotChocolate) { tour(kHotChocolate); }
TEST_F(TourTest, DISABLED_Toast) { tour(kToast); }

}  // namespace
