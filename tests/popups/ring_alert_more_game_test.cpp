/*
 * Checks the more-games pop-up, which works in two roles: a hidden instance under the title
 * fetches sixteen icons one after another into shared globals, and a visible instance later shows
 * them without fetching again. isLoadedAllImageFromServer turns 1 when the whole set is in, and
 * until then the button leads to the developer link instead of the list. AlertIndex_MoreGame tells
 * whether a list, hidden or visible, is still active. The servers must be ready before launch,
 * since the title starts the chain itself.
 */
#include <gtest/gtest.h>

#include <functional>

#include "app/build_settings.h"
#include "app/game_state.h"
#include "app/screen_manager.h"
#include "engine/platform/platform.h"
#include "engine/render/sprite.h"
#include "engine/render/texture_cache.h"
#include "engine/widgets/button.h"
#include "engine/widgets/scroll_view.h"
#include "levels/common/level_scene.h"
#include "popups/ring_alert.h"
#include "popups/ring_alert_more_game.h"
#include "popups/web_test_support.h"
#include "screens/level_select.h"
#include "screens/splash.h"

using namespace gleamplate;
using namespace screens_test;
using testing_support::HttpsReply;
using testing_support::HttpsServer;

namespace {

constexpr const char* kMoreGames = "/webservice/api/moregames/6";
constexpr engine::Vec2 kPlay{366, 550};
// In the coordinates of the 768 x 1024 portrait canvas. The wide-screen test stretches it to 1024
// x 768, which gives (933.3, 37.5).
constexpr engine::Vec2 kMoreGamesButton{700, 50};

std::string iconPath(int i) { return "/icons/" + std::to_string(i) + ".png"; }

// A more-games document of `count` games whose icons are on `pictures`.
std::string moreGamesDocument(const HttpsServer& pictures, int count) {
    // The comma goes in front of each entry but the first, so the array stays valid JSON; a count
    // of 0 gives an empty array. Entry 2 gets the icon address ending in /icons/2.png, the link
    // ending in game2 and the name Game 2.
    std::string list;
    for (int i = 0; i < count; ++i) {
        if (i) list += ",";
        list += R"({"icon":")" + pictures.url(iconPath(i)) + R"(","ituneslink":"https://example.com/store/game)" +
                std::to_string(i) + R"(","appname":"Game )" + std::to_string(i) + R"("})";
    }
    return R"({"moregame":[)" + list + "]}";
}

class MoreGamesTest : public web_test::WebTest {
protected:
    // Serves every icon, then the list of `count` games.
    void serveList(int count) {
        // Sixteen icons are served whatever the count is. With 18 games, entries 16 and 17 name
        // pictures this server does not have; with 15, the last picture served is never named.
        for (int i = 0; i < 16; ++i) pictures.serve(iconPath(i), HttpsReply::page(iconBytes()));
        // Started before the document is built, which embeds this server's addresses.
        pictures.start();
        server.serve(kMoreGames, HttpsReply::page(moreGamesDocument(pictures, count)));
        use(server, {&pictures});
    }
    static std::string iconBytes() { return web_test::builtPicture("web_new_game_icon.png"); }
    // Finds a list the player can see. A pop-up with a horizontal scale of 0 is skipped, so the
    // instance that merely fetches icons does not count as an open list.
    static RingAlert_MoreGame* list(const engine::Node& scene) {
        for (const auto& c : scene.children())
            if (auto* l = dynamic_cast<RingAlert_MoreGame*>(c.get()); l && l->scaleX() != 0) return l;
        return nullptr;
    }
    // Unlike list, this takes the pop-up whatever its scale, so it also finds the hidden one.
    static RingAlert_MoreGame* prefetch(const engine::Node& scene) { return childOf<RingAlert_MoreGame>(scene); }
    // Going through the node's world transform gives the centre where the node is at this moment,
    // so it stays right after the list has been scrolled.
    static engine::Vec2 onScreen(const engine::Node& n) {
        return engine::transformRect(n.nodeToWorld(), {{0, 0}, n.contentSize()}).centre();
    }
    // The total over all sixteen icons. If it stays the same across an action, that action fetched
    // no icon.
    int iconHits() const {
        int n = 0;
        for (int i = 0; i < 16; ++i) n += pictures.hits(iconPath(i));
        return n;
    }

    HttpsServer server;
    HttpsServer pictures;
};

TEST_F(MoreGamesTest, TheIconsArriveOneByOneAndTheListThenOpensAtOnce) {
    serveList(18);
    launch();
    Splash* title = running<Splash>();
    ASSERT_NE(title, nullptr);
    // Stops the chain in the middle: with five icons done, the sixth (index 5) may be on its way,
    // but index 6 must not have been asked for yet.
    ASSERT_TRUE(settle([&] { return prefetch(*title) && prefetch(*title)->nextIcon() == 5; }));
    EXPECT_EQ(pictures.hits(iconPath(6)), 0);  // never more than one icon on its way
    EXPECT_EQ(isLoadedAllImageFromServer, 0);
    ASSERT_TRUE(settle([] { return isLoadedAllImageFromServer == 1; }));
    for (int i = 0; i < 16; ++i) EXPECT_EQ(pictures.hits(iconPath(i)), 1) << i;
    // The names go further than the icons: the eighteenth game has its name stored although only
    // sixteen pictures are fetched.
    EXPECT_EQ(webStrName[17], "Game 17");
    for (int i = 0; i < 16; ++i) EXPECT_NE(webTexture[static_cast<std::size_t>(i)], nullptr) << i;

    ASSERT_TRUE(settle([&] { return title->acceptsInput(); }, 2500));
    advance(1);
    tap(kMoreGamesButton);
    RingAlert_MoreGame* shown = list(*title);
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->isListShown());
    EXPECT_EQ(iconHits(), 16);  // from memory
    EXPECT_FALSE(title->acceptsInput());
    advance(1);
    runFrames(1, 1.0f / 60, true);
    keepScreenshot("web_more_games.png");

    // Two columns, slot 0 at the top left.
    const engine::Vec2 s0 = onScreen(*shown->slot(0)), s1 = onScreen(*shown->slot(1)), s2 = onScreen(*shown->slot(2));
    // Slots 0 and 1 share a row, and slot 2 starts the next one. World y grows upwards, so the
    // lower row has the smaller y.
    EXPECT_LT(s0.x, s1.x);
    EXPECT_FLOAT_EQ(s0.y, s1.y);
    EXPECT_NEAR(s0.y - s2.y, 128, 0.5f);

    tap(onScreen(*shown->slot(5)));
    EXPECT_EQ(lastArgs("showMoreApps"), std::vector<std::string>{"https://example.com/store/game5"});

    // The last row lies below the view until the list is scrolled.
    const float before = onScreen(*shown->slot(15)).y;
    // Sixteen slots in two columns make eight rows; at 128 per row the last lies 7 x 128 = 896
    // below the first. Dragging upwards brings it into view, and its position has to be read again
    // for the tap.
    drag({384, 300}, {384, 600});
    advance(1);
    EXPECT_GT(onScreen(*shown->slot(15)).y, before + 50);
    tap(onScreen(*shown->slot(15)));
    EXPECT_EQ(lastArgs("showMoreApps"), std::vector<std::string>{"https://example.com/store/game15"});

    tap({704, 987});  // the close button on the panel's upper right corner
    // The list does not vanish with the tap, so frames run until it has left the scene.
    ASSERT_TRUE(settle([&] { return list(*title) == nullptr; }, 120));
    EXPECT_EQ(AlertIndex_MoreGame, 0);
    ASSERT_TRUE(settle([&] { return title->acceptsInput(); }, 10));

    // Elsewhere the list opens once the title scene has opened it.
    ScreenManager::onLevelSelect();
    ASSERT_TRUE(settle([] { return running<LevelSelect>() && running<LevelSelect>()->acceptsInput(); }, 600));
    LevelSelect* choice = running<LevelSelect>();
    tap({700, 960});
    EXPECT_NE(list(*choice), nullptr);
    EXPECT_EQ(iconHits(), 16);

    // And in a cooking step.
    ScreenManager::onHotChocolate_1();
    ASSERT_TRUE(settle([] { return running<LevelScene>() != nullptr; }, 600));
    LevelScene* step = running<LevelScene>();
    advance(5);
    tap({700, 950});
    ASSERT_NE(list(*step), nullptr);
    EXPECT_TRUE(list(*step)->isListShown());
    EXPECT_EQ(iconHits(), 16);
}

TEST_F(MoreGamesTest, AListOfFifteenGamesNeverOpens) {
    serveList(15);
    launch();
    Splash* title = running<Splash>();
    // Indices 0 to 14 have arrived, and the chain stands at the sixteenth entry, which the
    // document lacks.
    ASSERT_TRUE(settle([&] { return prefetch(*title) && prefetch(*title)->nextIcon() == 15; }));
    // Extra frames, so that a flag set late or a further request would still be noticed below.
    runFrames(30);
    EXPECT_EQ(isLoadedAllImageFromServer, 0);
    EXPECT_EQ(iconHits(), 15);
    // The sixteenth icon, which has no address, just ends the chain: the hidden list does not close.
    EXPECT_EQ(AlertIndex_MoreGame, kMoreGamesList);
    ASSERT_TRUE(settle([&] { return title->acceptsInput(); }, 2500));
    advance(1);
    tap(kMoreGamesButton);
    EXPECT_EQ(list(*title), nullptr);
    EXPECT_EQ(lastArgs("showMoreApps"), std::vector<std::string>{build::kDeveloperLink});
}

TEST_F(MoreGamesTest, IconsThatArriveAfterThePlayTapEndTheChain) {
    serveList(16);
    launch();
    Splash* title = running<Splash>();
    // At least one icon has arrived, so the chain is under way when the title is left.
    ASSERT_TRUE(settle([&] { return prefetch(*title) && prefetch(*title)->nextIcon() >= 1; }));
    isSplash = false;  // as the play tap leaves it
    // Here the chain ends by closing the hidden list, unlike in the fifteen-game case, where the
    // index keeps its value.
    ASSERT_TRUE(settle([] { return AlertIndex_MoreGame == 0; }));
    // The number reached so far depends on timing, so the test compares it with itself a second
    // later instead of with a fixed number.
    const int hits = iconHits();
    advance(1);
    EXPECT_EQ(iconHits(), hits);
    EXPECT_EQ(isLoadedAllImageFromServer, 0);
}

// Both web pop-ups let go of the pictures that nothing holds any more as they open.
TEST_F(MoreGamesTest, OpeningAWebPopupDropsThePicturesNobodyHolds) {
    // Offline, so that no download adds a picture to the cache while its size is being compared.
    java->online = false;
    launch();
    ASSERT_NE(running<Splash>(), nullptr);
    struct Case {
        const char* name;
        // Returns the owning pointer, so the pop-up is still alive when the cache is measured.
        std::function<std::shared_ptr<engine::Node>()> open;
    };
    const Case cases[] = {
        {"web poster",
         [] {
             AlertIndex = kTitlePoster;
             return std::shared_ptr<engine::Node>(RingAlert::create());
         }},
        {"more-games list",
         [] {
             AlertIndex_MoreGame = kMoreGamesList;
             return std::shared_ptr<engine::Node>(RingAlert_MoreGame::create());
         }},
    };
    engine::TextureCache& cache = engine::Director::instance().textures();
    for (const Case& c : cases) {
        // Purging first makes the baseline count just the pictures that something holds; otherwise
        // the pop-up's own purge could push the size below it.
        cache.purgeUnused();
        const std::size_t held = cache.size();
        ASSERT_NE(cache.get("selection_table.png"), nullptr);  // the recipe choice's table, let go at once
        // Proves that the unheld table really sits in the cache. Without this, the equality after
        // opening could hold with nothing dropped.
        ASSERT_EQ(cache.size(), held + 1);
        const auto popup = c.open();
        ASSERT_NE(popup, nullptr) << c.name;
        EXPECT_EQ(cache.size(), held) << c.name;
    }
}

TEST_F(MoreGamesTest, OfflineTheListClosesItselfWithAMessage) {
    java->online = false;
    launch();
    Splash* title = running<Splash>();
    AlertIndex_MoreGame = kMoreGamesList;
    auto popup = RingAlert_MoreGame::create();
    ASSERT_NE(popup, nullptr);
    // The list has to be in a running scene and get frames before it can close itself, which the
    // next two frames allow.
    title->addChild(popup, 101, 1001);
    runFrames(2);
    EXPECT_EQ(list(*title), nullptr);
    EXPECT_EQ(AlertIndex_MoreGame, 0);
    const auto& messages = static_cast<engine::RecordingPlatform&>(engine::platform()).messages();
    // An assertion rather than an expectation, because the lines below index the first message.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].title, "No connection to store");
    EXPECT_EQ(messages[0].text, "Please check your internet connection and try again");
    // The title scene hears the close and takes input again once its intro is over.
    ASSERT_TRUE(settle([&] { return title->acceptsInput(); }, 2500));
}

}  // namespace

namespace {

// On a screen wider than high the list opens in its wide board, in the middle of the screen.
class LandscapeMoreGamesTest : public MoreGamesTest {
protected:
    // Set in the constructor because gtest runs it before SetUp, so the size is in place before
    // anything is launched.
    LandscapeMoreGamesTest() { visibleSize = {1024, 768}; }
};

TEST_F(LandscapeMoreGamesTest, TheListOpensInTheMiddleOfAWideScreen) {
    serveList(16);
    launch();
    Splash* title = running<Splash>();
    ASSERT_NE(title, nullptr);
    ASSERT_TRUE(settle([] { return isLoadedAllImageFromServer == 1; }));
    ASSERT_TRUE(settle([&] { return title->acceptsInput(); }, 2500));
    advance(1);
    // The title lays out on its portrait canvas, stretched to the screen.
    tap({kMoreGamesButton.x * 1024 / 768, kMoreGamesButton.y * 768 / 1024});
    RingAlert_MoreGame* shown = list(*title);
    ASSERT_NE(shown, nullptr);
    advance(1);
    runFrames(1, 1.0f / 60, true);
    keepScreenshot("web_more_games_landscape.png");
    // The middle of the first slot has to lie on the screen; a board laid out for the tall screen
    // could put it outside.
    const engine::Vec2 first = onScreen(*shown->slot(0));
    EXPECT_GT(first.x, 0);
    EXPECT_LT(first.x, 1024);
    EXPECT_GT(first.y, 0);
    EXPECT_LT(first.y, 768);
}

}  // namespace
