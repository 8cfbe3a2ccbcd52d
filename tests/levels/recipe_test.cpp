#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/game_state.h"
#include "engine/core/director.h"
#include "engine/core/scene.h"
#include "levels/hot_chocolate/hot_chocolate_1.h"
#include "levels/hot_chocolate/hot_chocolate_2.h"
#include "levels/hot_chocolate/hot_chocolate_3.h"
#include "levels/hot_chocolate/hot_chocolate_4.h"
#include "levels/hot_chocolate/hot_chocolate_5.h"
#include "levels/hot_chocolate/hot_chocolate_6.h"
#include "levels/toast/toast_level1.h"
#include "levels/toast/toast_level2.h"
#include "levels/toast/toast_level3.h"
#include "levels/toast/toast_level4.h"
#include "levels/toast/toast_level6.h"
#include "levels/toast/toast_level7.h"
#include "levels/toast/toast_level8.h"
#include "levels/toast/toast_level9.h"
#include "screens/last_screen.h"
#include "screens/level_select.h"
#include "screens/splash.h"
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

// Scenes by the names of their layers' types, which a failure prints.
using Scenes = std::vector<std::string>;

template <class... Layers>
Scenes scenesOf() {
    return {typeid(Layers).name()...};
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
    // Plays `recipe` from the launch until the final picture; true when it came. `scenes` are the scenes played
    // on the way, in the order they came.
    bool playRecipe(int recipe, float limit, Scenes& scenes) {
        testing_support::RecipeChoicePlayer::wantedRecipe = recipe;
        launch();
        testing_support::Player player(*this);
        player.afterMove = [&scenes](engine::Node& layer) {
            const std::string kind = typeid(layer).name();
            if (scenes.empty() || scenes.back() != kind) scenes.push_back(kind);
        };
        return player.playUntil(finalSceneRuns, limit);
    }
};

TEST_P(RecipeTest, HotChocolateFromTheLaunchToTheFinalPicture) {
    Scenes scenes;
    ASSERT_TRUE(playRecipe(kHotChocolate, 600, scenes));
    EXPECT_EQ(scenes, (scenesOf<Splash, LevelSelect, HotChocolate_1, HotChocolate_2, HotChocolate_3, HotChocolate_4,
                                HotChocolate_5, HotChocolate_6>()));
    EXPECT_TRUE(std::filesystem::exists(dataDir() / "RenderedImage.jpg"));
    EXPECT_EQ(FoodIndex, kHotChocolate);
}

TEST_P(RecipeTest, ToastFromTheLaunchToTheFinalPicture) {
    Scenes scenes;
    ASSERT_TRUE(playRecipe(kToast, 900, scenes));
    // The whipping of the drink is the toast's fifth step.
    EXPECT_EQ(scenes, (scenesOf<Splash, LevelSelect, Toast_Level1, Toast_Level2, Toast_Level3, Toast_Level4,
                                HotChocolate_2, Toast_Level6, Toast_Level7, Toast_Level8, Toast_Level9>()));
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
