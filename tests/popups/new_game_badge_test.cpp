/*
 * Runs the title scene against local HTTPS servers, one for the single-game document and one for
 * the icons it names, and checks when the badge sprite becomes visible. The servers have to be set
 * up before launch, because the title fetches the document without further prompting. The tests
 * then run frames with settle until the global isNewGameTextureLoaded or the servers' hit counts
 * show how far the download has come.
 */
#include <gtest/gtest.h>

#include "app/game_state.h"
#include "app/screen_manager.h"
#include "engine/render/sprite.h"
#include "popups/web_test_support.h"
#include "screens/splash.h"

using namespace gleamplate;
using namespace screens_test;
using testing_support::HttpsReply;
using testing_support::HttpsServer;

namespace {

constexpr const char* kSingleGame = "/webservice/api/singlegame/6";
constexpr engine::Vec2 kBadge{685, 650};

class NewGameBadgeTest : public web_test::WebTest {
protected:
    // Serves a single-game document of two games; the second one is the one to show.
    void serveBadge(HttpsReply icon) { serveBadge(server, pictures, std::move(icon)); }
    // The picture server starts before the document is built, because the document embeds that
    // server's addresses. The first icon is a valid picture too, so zero hits on it later means it
    // was passed over, not that it failed.
    void serveBadge(HttpsServer& docs, HttpsServer& pics, HttpsReply icon) {
        pics.serve("/first.png", HttpsReply::page(web_test::builtPicture("web_icon.png")));
        pics.serve("/second.png", std::move(icon));
        pics.start();
        docs.serve(kSingleGame, HttpsReply::page(R"({"singlegame":[{"icon":")" + pics.url("/first.png") +
                                                 R"(","ituneslink":"https://example.com/store/first"},{"icon":")" +
                                                 pics.url("/second.png") +
                                                 R"(","ituneslink":"https://example.com/store/second"}]})"));
        use(docs, {&pics});
    }
    // A missing title or a title without a badge sprite counts as not shown.
    static bool badgeShown(const Splash* title) {
        const engine::Sprite* badge = title ? title->badge() : nullptr;
        return badge && badge->isVisible();
    }

    HttpsServer server;
    HttpsServer pictures;
};

TEST_F(NewGameBadgeTest, TheLastGameOfTheDocumentGetsTheBadgeForTheRun) {
    serveBadge(HttpsReply::page(web_test::builtPicture("web_new_game_icon.png")));
    launch();
    Splash* title = running<Splash>();
    ASSERT_NE(title, nullptr);
    EXPECT_FALSE(badgeShown(title));
    ASSERT_TRUE(settle([] { return isNewGameTextureLoaded; }));
    EXPECT_TRUE(badgeShown(title));
    EXPECT_EQ(pictures.hits("/first.png"), 0);
    EXPECT_EQ(webIconLink_Stable, "https://example.com/store/second");

    ASSERT_TRUE(settle([&] { return title->acceptsInput(); }, 2500));
    advance(1);
    runFrames(1, 1.0f / 60, true);
    keepScreenshot("web_new_game_badge.png");
    tap(kBadge);
    EXPECT_EQ(lastArgs("showMoreApps"), std::vector<std::string>{"https://example.com/store/second"});

    // A later visit shows the held icon at once and asks for nothing.
    ScreenManager::onSplash();
    // The old title may still be running, or no title at all, while the scenes change, so the wait
    // is for a different, non-null one.
    ASSERT_TRUE(settle([&] { return running<Splash>() != title && running<Splash>() != nullptr; }, 300));
    EXPECT_TRUE(badgeShown(running<Splash>()));
    advance(1);
    EXPECT_EQ(server.hits(kSingleGame), 1);
    EXPECT_EQ(pictures.hits("/second.png"), 1);
}

TEST_F(NewGameBadgeTest, AnIconThatCannotBeShownLeavesTheBadgeHidden) {
    struct Case {
        const char* name;
        HttpsReply icon;
        bool leaveFirst;  // the play tap comes before the icon
    };
    const Case cases[] = {
        {"icon missing", HttpsReply::page("gone", 404), false},
        {"icon not a picture", HttpsReply::page("<html>not a picture</html>"), false},
        {"icon after the play tap", HttpsReply::page(web_test::builtPicture("web_new_game_icon.png")), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture is rebuilt by hand for each row, since gtest does that once per test, not
        // per loop pass.
        TearDown();
        SetUp();
        // Fresh servers start each case with zero hits, which the wait for exactly one hit relies
        // on.
        HttpsServer docs;
        HttpsServer pics;
        serveBadge(docs, pics, c.icon);
        launch();
        Splash* title = running<Splash>();
        ASSERT_NE(title, nullptr);
        if (c.leaveFirst) isSplash = false;
        ASSERT_TRUE(settle([&] { return pics.hits("/second.png") == 1 && engine::http().readyCount() == 0; }));
        advance(0.5f);
        EXPECT_FALSE(badgeShown(title));
        EXPECT_FALSE(isNewGameTextureLoaded);
        // The game goes before this case's servers leave scope at the end of the loop body.
        game.reset();
    }
}

}  // namespace
