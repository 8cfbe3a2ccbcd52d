#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <typeindex>
#include <vector>

#include "app/game_state.h"
#include "engine/core/director.h"
#include "engine/core/scene.h"
#include "screens/last_screen.h"
#include "support/game/game_fixture.h"
#include "support/game/hot_chocolate_1_player.h"
#include "support/game/menu_players.h"
#include "support/game/monkey.h"
#include "support/game/player.h"
#include "support/game/toast_level9_player.h"

using namespace gleamplate;

namespace {

// A monkey burst at the start of every scene and after every this many turns of the player.
constexpr int kTurnsBetweenBursts = 40;
// After this many bursts in one scene the monkey rests, so that a scene always gets a quiet finish.
constexpr int kBurstsPerScene = 8;
// "Not now", "home" and back send the game back to the recipe choice or the title now and then, so after this
// many scenes the monkey rests and the player plays on to the end.
constexpr int kWildScenes = 30;
constexpr int kScenesPerGame = kWildScenes + 40;
// Game time the player has for a step between two bursts, and after the last one.
constexpr float kStepLimit = 300;

bool finalSceneRuns() {
    engine::Scene* scene = engine::Director::instance().runningScene();
    if (!scene || engine::Director::instance().isInTransition()) return false;
    for (const auto& c : scene->children())
        if (dynamic_cast<LastScreen*>(c.get())) return true;
    return false;
}

int fromEnvironment(const char* name, int otherwise) {
    const char* value = std::getenv(name);
    return value && *value ? std::atoi(value) : otherwise;
}

// GLEAMPLATE_MONKEY_SEED plays one seed; GLEAMPLATE_MONKEY_SEEDS=n plays seeds 1..n; by default three seeds.
std::vector<std::uint32_t> seeds() {
    if (const char* one = std::getenv("GLEAMPLATE_MONKEY_SEED"); one && *one)
        return {static_cast<std::uint32_t>(std::strtoul(one, nullptr, 10))};
    std::vector<std::uint32_t> all;
    for (int s = 1; s <= fromEnvironment("GLEAMPLATE_MONKEY_SEEDS", 3); ++s)
        all.push_back(static_cast<std::uint32_t>(s));
    return all;
}

// The whole game from the launch, with a child let loose on the screen at the start of every scene and every
// few moves; after each burst the player must still be able to finish the step it is in.
class MonkeyTest : public testing_support::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        testing_support::teachWholeGame();
        testing_support::teachToastLevel9Player();
        testing_support::HotMilkPlayer::wantedColour = 2;
    }

    void play(int recipe, std::uint32_t seed) {
        SCOPED_TRACE("monkey seed " + std::to_string(seed));
        const int burst = fromEnvironment("GLEAMPLATE_MONKEY_EVENTS", 60);
        testing_support::RecipeChoicePlayer::wantedRecipe = recipe;
        launch();
        testing_support::Monkey monkey(*this, seed);
        testing_support::Player probe(*this);
        for (int scenes = 0; !finalSceneRuns(); ++scenes) {
            ASSERT_LT(scenes, kScenesPerGame) << "monkey seed " << seed << ": the game never reached its end";
            ASSERT_TRUE(waitUntil([&] { return probe.currentLayer() || finalSceneRuns(); }, 30))
                << "monkey seed " << seed << ": no scene the player knows came up";
            if (finalSceneRuns()) break;
            const std::type_index kind(typeid(*probe.currentLayer()));
            auto finished = [&] {
                if (finalSceneRuns()) return true;
                const engine::Node* layer = probe.currentLayer();
                return layer && std::type_index(typeid(*layer)) != kind;
            };
            if (scenes >= kWildScenes) {
                ASSERT_TRUE(monkey.closePopups());
                ASSERT_TRUE(testing_support::Player(*this).playUntil(finished, kStepLimit))
                    << "monkey seed " << seed << ": the player could not finish " << kind.name();
                continue;
            }
            for (int bursts = 0;; ++bursts) {
                monkey.burst(burst);
                ASSERT_FALSE(engine::Director::instance().hasEnded()) << "monkey seed " << seed << ": the game quit";
                if (finished()) break;
                ASSERT_TRUE(monkey.closePopups())
                    << "monkey seed " << seed << ": an alert would not close in " << kind.name();
                // A fresh player, as one that comes to the screen after the child and reads it as it is.
                testing_support::Player player(*this);
                int turns = 0;
                const bool lastBurst = bursts + 1 >= kBurstsPerScene;
                player.afterMove = [&](engine::Node&) { ++turns; };
                player.playUntil([&] { return finished() || (!lastBurst && turns >= kTurnsBetweenBursts); },
                                 kStepLimit);
                if (finished()) break;
                ASSERT_FALSE(lastBurst) << "monkey seed " << seed << ": the player could not finish " << kind.name()
                                        << " after " << monkey.events() << " monkey events";
            }
        }
        events += monkey.events();
        std::printf("monkey seed %u: %llu events\n", seed, static_cast<unsigned long long>(monkey.events()));
    }

    std::uint64_t events = 0;
};

TEST_F(MonkeyTest, HotChocolateCanBeFinishedWhateverAChildDoes) {
    for (std::uint32_t seed : seeds()) {
        TearDown();
        SetUp();
        play(kHotChocolate, seed);
        if (HasFatalFailure()) break;
    }
    RecordProperty("monkey_events", std::to_string(events));
}

TEST_F(MonkeyTest, ToastCanBeFinishedWhateverAChildDoes) {
    for (std::uint32_t seed : seeds()) {
        TearDown();
        SetUp();
        play(kToast, seed);
        if (HasFatalFailure()) break;
    }
    RecordProperty("monkey_events", std::to_string(events));
}

}  // namespace
