/*
 * Runs the title scene against local HTTPS servers whose documents carry store links of many
 * shapes, and checks which taps reach the Java side's store call. One table drives both tests: the
 * first gives a link to the poster and the badge at once, the second spreads the table over the
 * slots of one list. What a case expects follows from its `opened` value, null meaning that no
 * call is made. Captured stderr shows how often dropped links are reported, and the count of click
 * sounds shows that the taps landed even when nothing opened.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "app/game_state.h"
#include "engine/widgets/button.h"
#include "popups/ring_alert.h"
#include "popups/ring_alert_more_game.h"
#include "popups/web_test_support.h"
#include "screens/splash.h"

using namespace gleamplate;
using namespace screens_test;
using testing_support::HttpsReply;
using testing_support::HttpsServer;

namespace {

constexpr const char* kBanner = "/webservice/api/banner/6";
constexpr const char* kMoreGames = "/webservice/api/moregames/6";
constexpr const char* kSingleGame = "/webservice/api/singlegame/6";
constexpr const char* kPicture = "/picture.png";
constexpr engine::Vec2 kPosterMiddle{384, 512};
constexpr engine::Vec2 kPosterClose{694, 937};
constexpr engine::Vec2 kBadge{685, 650};
constexpr engine::Vec2 kMoreGamesButton{700, 50};

// A store link as the service may send it: `json` is its text inside the document's quotes.
struct LinkCase {
    const char* name;
    // Pasted into the document without escaping, so it must be valid inside a JSON string. The
    // last case's C++ "\\n" sends a backslash and an n, which a JSON reader turns into a real line
    // break.
    const char* json;
    const char* opened;  // what reaches the Java side, or null when the link counts as none
};
const LinkCase kLinks[] = {
    {"https", "https://example.com/store/fine", "https://example.com/store/fine"},
    {"http", "http://example.com/store/plain", "http://example.com/store/plain"},
    {"scheme in capitals", "HTTP://example.com/store/upper", "HTTP://example.com/store/upper"},
    {"javascript", "javascript:alert(1)", nullptr},
    {"file", "file:///data/data/com.cobaltfern.gleamplate/shared_prefs", nullptr},
    {"intent", "intent://scan/#Intent;scheme=zxing;package=com.example;end", nullptr},
    {"market", "market://details?id=com.example.game", nullptr},
    {"data", "data:text/html,<script>alert(1)</script>", nullptr},
    {"empty", "", nullptr},
    {"leading blank", " https://example.com/store/blank", nullptr},
    {"relative path", "/store/relative", nullptr},
    {"no host", "https://", nullptr},
    {"line break inside", "https://example.com/store\\nline", nullptr},
};

// How many lines of `log` report store links that open nothing.
int droppedLinkLines(const std::string& log) {
    std::istringstream lines(log);
    int n = 0;
    // The comparison adds 0 or 1, so a line counts once however often the phrase occurs in it.
    for (std::string line; std::getline(lines, line);) n += line.find("store links of the") != std::string::npos;
    return n;
}

class StoreLinksTest : public web_test::WebTest {
protected:
    // Every link that went to the Java side's store call, oldest first.
    std::vector<std::string> opened() const {
        std::vector<std::string> links;
        for (const auto& c : java->calls)
            if (c.method == "showMoreApps") links.push_back(c.args.at(0));
        return links;
    }
    // Null while the title has no child with this tag, or when that child is of another type.
    static RingAlert* poster(const Splash& title) { return dynamic_cast<RingAlert*>(title.childByTag(102)); }
    // A list at horizontal scale 0 counts as hidden and is skipped, so null means that no list is
    // open.
    static RingAlert_MoreGame* shownList(const engine::Node& scene) {
        for (const auto& c : scene.children())
            if (auto* l = dynamic_cast<RingAlert_MoreGame*>(c.get()); l && l->scaleX() != 0) return l;
        return nullptr;
    }
    static std::string picture() { return web_test::builtPicture("web_new_game_icon.png"); }
};

// The poster and the badge each take one link a visit: a fresh game for each case.
TEST_F(StoreLinksTest, ThePosterAndTheBadgeOpenOnlyWebLinks) {
    for (const LinkCase& c : kLinks) {
        SCOPED_TRACE(c.name);
        // The framework has already run SetUp for the test body, so each round first ends the game
        // before it. The last SetUp is left for the framework's own TearDown.
        TearDown();
        SetUp();
        HttpsServer docs;
        HttpsServer pics;
        pics.serve(kPicture, HttpsReply::page(web_test::builtPicture("splash_bg.png")));
        pics.serve("/icon.png", HttpsReply::page(picture()));
        pics.start();
        const std::string link = c.json;
        docs.serve(kBanner, HttpsReply::page(R"({"banner1":[{"bannerportrait":")" + pics.url(kPicture) +
                                             R"(","ituneslink":")" + link + R"("}]})"));
        docs.serve(kSingleGame, HttpsReply::page(R"({"singlegame":[{"icon":")" + pics.url("/icon.png") +
                                                 R"(","ituneslink":")" + link + R"("}]})"));
        // The list's document fails on purpose: only the banner and the new game's document can
        // then report a dropped link, which gives the 2 expected below.
        docs.serve(kMoreGames, HttpsReply::page("down", 503));
        use(docs, {&pics});

        // Capturing starts before the launch because the reports are expected while the documents
        // load, not at the taps.
        testing::internal::CaptureStderr();
        launch();
        Splash* title = running<Splash>();
        ASSERT_NE(title, nullptr);
        ASSERT_TRUE(settle([&] { return poster(*title) && poster(*title)->isShown() && isNewGameTextureLoaded; }));
        advance(1);
        tap(kPosterMiddle);
        tap(kPosterMiddle);
        tap(kPosterClose);
        // The badge belongs to the title, which has to accept input again after the poster is
        // closed.
        ASSERT_TRUE(settle([&] { return title->acceptsInput(); }, 2500));
        advance(1);
        tap(kBadge);
        tap(kBadge);
        const std::string log = testing::internal::GetCapturedStderr();

        // Two taps on the poster and two on the badge make 4 calls. The vector's fill value is
        // built even for a count of 0, so a null `opened` must become "" first.
        const std::vector<std::string> expected(c.opened ? 4 : 0, c.opened ? c.opened : "");
        EXPECT_EQ(opened(), expected);
        EXPECT_EQ(droppedLinkLines(log), c.opened ? 0 : 2) << "one line for each document, none for a tap";
        // Two taps on the poster, one on its close button and two on the badge.
        EXPECT_EQ(played("button.mp3"), 5);  // the taps still click
        // The game goes while both servers, locals of this round, still exist.
        game.reset();
    }
}

// Sixteen links in one list: each slot opens its own link only when it is a web link.
TEST_F(StoreLinksTest, TheMoreGamesListOpensOnlyWebLinks) {
    constexpr int kSlots = 16;
    // A case beyond the sixteenth would have no slot to be tapped in, so it stops the build.
    static_assert(std::size(kLinks) <= kSlots);
    HttpsServer docs;
    HttpsServer pics;
    pics.serve(kPicture, HttpsReply::page(picture()));
    pics.start();
    std::string list;
    for (int i = 0; i < kSlots; ++i) {
        // The 13 cases take slots 0 to 12, and slots 13 to 15 get plain web links as filler.
        const std::string link = i < static_cast<int>(std::size(kLinks))
                                     ? kLinks[i].json
                                     : "https://example.com/store/game" + std::to_string(i);
        list += std::string(i ? "," : "") + R"({"icon":")" + pics.url(kPicture) + R"(","ituneslink":")" + link +
                R"(","appname":"Game )" + std::to_string(i) + R"("})";
    }
    docs.serve(kMoreGames, HttpsReply::page(R"({"moregame":[)" + list + "]}"));
    use(docs, {&pics});

    testing::internal::CaptureStderr();
    launch();
    Splash* title = running<Splash>();
    ASSERT_NE(title, nullptr);
    ASSERT_TRUE(settle([] { return isLoadedAllImageFromServer == 1; }));
    ASSERT_TRUE(settle([&] { return title->acceptsInput(); }, 2500));
    advance(1);
    tap(kMoreGamesButton);
    RingAlert_MoreGame* shown = shownList(*title);
    ASSERT_NE(shown, nullptr);
    advance(1);
    for (std::size_t i = 0; i < std::size(kLinks); ++i) {
        SCOPED_TRACE(kLinks[i].name);
        const engine::Node& slot = *shown->slot(static_cast<int>(i));
        const auto before = opened().size();
        // The tap point comes from the slot's current transform, so it is worked out only after
        // the list has had time to open.
        const engine::Vec2 at = engine::transformRect(slot.nodeToWorld(), {{0, 0}, slot.contentSize()}).centre();
        tap(at);
        tap(at);
        const std::vector<std::string> all = opened();
        // The calls pile up over the loop, so only the new ones are compared: for slot 1, `before`
        // is 2 and the entries from index 2 on must be the two http links.
        const std::vector<std::string> now(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
        EXPECT_EQ(now, std::vector<std::string>(kLinks[i].opened ? 2 : 0, kLinks[i].opened ? kLinks[i].opened : ""));
    }
    // Read after the taps, so a report made by a tap would raise the count above 1 as well.
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(droppedLinkLines(log), 1) << "one line for the whole list";
    // One click opens the list and each of the 13 slots is tapped twice: 1 + 2 * 13 = 27.
    EXPECT_EQ(played("button.mp3"), 1 + 2 * static_cast<int>(std::size(kLinks)));
}

}  // namespace
