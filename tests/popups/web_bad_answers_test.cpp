/*
 * Answers the title scene's three web requests with broken bodies, error statuses, unusable
 * pictures and good documents at bad moments, and checks that nothing is taken from them. The
 * table of documents names each path with its array and members, so one generator can write a
 * well-formed body for any of the three and a case only has to say how it departs from that. The
 * first test runs its cases in a fresh game each and ends each by pressing play. The other two
 * cover an answer that cannot be saved and answers that arrive for a scene already replaced.
 */
#include <gtest/gtest.h>

#include "engine/storage/files.h"

#include <filesystem>

#include "app/game_state.h"
#include "engine/render/sprite.h"
#include "engine/storage/settings.h"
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

constexpr engine::Vec2 kPlay{366, 550};

// The shape of one service document: the path that serves it, the name of its top-level array and
// the members of an element in that array.
struct Document {
    const char* path;
    const char* array;
    std::vector<std::string> members;
};
const Document kDocuments[] = {
    {"/webservice/api/banner/6", "banner1", {"bannerlandscape", "bannerportrait", "ituneslink"}},
    {"/webservice/api/moregames/6", "moregame", {"icon", "ituneslink", "appname"}},
    {"/webservice/api/singlegame/6", "singlegame", {"icon", "ituneslink"}},
};

// One element with every member of `d` set to `value` (a JSON value), 16 times over.
std::string document(const Document& d, const std::string& value, int elements = 16) {
    // `value` goes in as raw JSON, so a string has to bring its own quotes. For the third
    // document, the value 5 and one element, the result is
    // {"singlegame":[{"icon":5,"ituneslink":5}]}.
    std::string list;
    for (int i = 0; i < elements; ++i) {
        std::string element;
        for (const auto& m : d.members) element += (element.empty() ? "" : ",") + ("\"" + m + "\":" + value);
        list += (i ? ",{" : "{") + element + "}";
    }
    return "{\"" + std::string(d.array) + "\":[" + list + "]}";
}

// Where the fault lies: in the document's text, in the HTTP status, or in the pictures that sound
// documents point to. The last kind relaxes some checks, since its documents are rightly accepted.
enum class Kind { Body, Status, Pictures };

struct Case {
    const char* name;
    // With Status, `body` is null and must not be called, because calling an empty std::function
    // throws.
    Kind kind;
    // Body for every document; "@" is replaced by a well-formed document whose members are all this value.
    std::function<std::string(const Document&, const std::string& pictureUrl)> body;
};

class WebBadAnswersTest : public web_test::WebTest {
protected:
    // After anything the service sends, the title comes alive and play still leads to the recipe choice.
    void expectTheGameStillPlays(Splash* title) {
        // A failed ASSERT leaves only this helper, so the caller runs on to its next statement
        // with the failure recorded.
        ASSERT_TRUE(settle([&] { return title->acceptsInput(); }, 2500));
        auto* poster = dynamic_cast<RingAlert*>(title->childByTag(102));
        // A poster that was never made and one that exists but stays hidden are both fine, and the
        // same goes for the badge.
        EXPECT_TRUE(poster == nullptr || !poster->isShown());
        EXPECT_TRUE(title->badge() == nullptr || !title->badge()->isVisible());
        advance(1);
        tap(kPlay);
        ASSERT_TRUE(settle([] { return running<LevelSelect>() != nullptr; }, 300));
    }
};

TEST_F(WebBadAnswersTest, NothingTheServiceSendsStopsTheGame) {
    // Nesting this deep can exhaust the stack of a parser that recurses once per bracket. Two
    // cases hold this string by reference, so it has to outlive the table.
    const std::string deep = std::string(200000, '[');
    const Case cases[] = {
        {"not JSON", Kind::Body, [](const Document&, const std::string&) { return std::string("<html>oops"); }},
        {"cut short", Kind::Body,
         [](const Document& d, const std::string&) { return document(d, "\"x\"").substr(0, 40); }},
        {"two bytes", Kind::Body, [](const Document&, const std::string&) { return std::string("{}"); }},
        {"empty", Kind::Body, [](const Document&, const std::string&) { return std::string(); }},
        {"absurdly deep", Kind::Body, [&](const Document&, const std::string&) { return deep; }},
        {"deep inside the array", Kind::Body,
         [&](const Document& d, const std::string&) { return "{\"" + std::string(d.array) + "\":" + deep; }},
        {"no such array", Kind::Body,
         [](const Document&, const std::string&) { return std::string(R"({"other":[]})"); }},
        {"array is a string", Kind::Body,
         [](const Document& d, const std::string&) { return "{\"" + std::string(d.array) + "\":\"x\"}"; }},
        {"element not an object", Kind::Body,
         [](const Document& d, const std::string&) { return "{\"" + std::string(d.array) + "\":[1,2]}"; }},
        {"member a number", Kind::Body, [](const Document& d, const std::string&) { return document(d, "5"); }},
        {"member missing", Kind::Body,
         [](const Document& d, const std::string&) {
             // The table's entry is const, so a copy loses its last member: `appname` for the list
             // and `ituneslink` for the other two.
             Document fewer = d;
             fewer.members.pop_back();
             return document(fewer, "\"https://127.0.0.1:1/x.png\"");
         }},
        {"one good element, then a bad one", Kind::Body,
         [](const Document& d, const std::string& url) {
             std::string good = document(d, "\"" + url + "\"", 1);
             // The text ends in "]}", so two characters before the end is just behind the first
             // element, and the bad element becomes the array's second.
             good.insert(good.size() - 2, ",{\"icon\":null}");
             return good;
         }},
        {"server error", Kind::Status, nullptr},
        {"pictures that do not decode", Kind::Pictures,
         [](const Document& d, const std::string& url) { return document(d, "\"" + url + "\""); }},
        {"pictures on the local disk", Kind::Pictures,
         [](const Document& d, const std::string&) { return document(d, "\"file://" + writable("local.png") + "\""); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        // A picture that does decode, so the local disk case cannot pass merely because the file
        // was missing or broken.
        writeFile("local.png", web_test::builtPicture("web_icon.png"));
        HttpsServer pictures;
        // It starts with the GIF signature, so a check of the first bytes alone would accept it.
        pictures.serve("/p.png", HttpsReply::page("GIF89a but not really a picture"));
        pictures.start();
        HttpsServer server;
        for (const Document& d : kDocuments) {
            // The status is tested first because this kind has no `body` to call.
            if (c.kind == Kind::Status)
                server.serve(d.path, HttpsReply::page("{\"oops\":1}", 500));
            else
                server.serve(d.path, HttpsReply::page(c.body(d, pictures.url("/p.png"))));
        }
        use(server, {&pictures});
        launch();
        Splash* title = running<Splash>();
        ASSERT_NE(title, nullptr);
        ASSERT_TRUE(settle([&] {
            int hits = 0;
            for (const Document& d : kDocuments) hits += server.hits(d.path);
            // A picture that fails ends the list's icon chain quietly, with the hidden list still open.
            return hits == 3 && engine::http().readyCount() == 0 &&
                   (c.kind == Kind::Pictures || AlertIndex_MoreGame == 0);
        }));
        // The documents of the Pictures kind are well formed, so their links may be stored and
        // these checks would not hold for them.
        if (c.kind != Kind::Pictures) {
            // Nothing was taken from a bad document.
            EXPECT_EQ(webPosterURL, "");
            EXPECT_EQ(webPosterGameLink, "");
            EXPECT_EQ(webStrName[0], "");
            EXPECT_EQ(webIconLink_Stable, "");
        }
        EXPECT_EQ(isLoadedAllImageFromServer, 0);
        EXPECT_FALSE(isNewGameTextureLoaded);
        EXPECT_FALSE(std::filesystem::exists(writable("webPoster1.png")));
        expectTheGameStillPlays(title);
        // By now every answer has been handled.
        EXPECT_EQ(isLoadedAllImageFromServer, 0);
        EXPECT_FALSE(isNewGameTextureLoaded);
        // Ends the game before this round's servers go out of scope.
        game.reset();
    }
}

TEST_F(WebBadAnswersTest, AnAnswerThatCannotBeSavedKeepsTheOldFileAndShowsNothing) {
    const std::string old = R"({"moregame":[]})";
    writeFile("moregame.json", old);
    // A directory takes the temporary name, so no file can be written under it and the save has to
    // fail.
    std::filesystem::create_directory(writable("moregame.json.tmp"));
    HttpsServer pictures;
    pictures.serve("/i.png", HttpsReply::page(web_test::builtPicture("web_icon.png")));
    pictures.start();
    HttpsServer server;
    // The document itself is good. Had it been accepted, its icons would have been requested and
    // its names stored, which the checks below rule out.
    server.serve(kDocuments[1].path, HttpsReply::page(document(kDocuments[1], "\"" + pictures.url("/i.png") + "\"")));
    use(server, {&pictures});
    launch();
    Splash* title = running<Splash>();
    ASSERT_TRUE(settle([&] { return server.hits(kDocuments[1].path) == 1 && AlertIndex_MoreGame == 0; }));
    EXPECT_EQ(pictures.hits("/i.png"), 0);
    EXPECT_EQ(webStrName[0], "");
    const auto kept = engine::Files::readAll(writable("moregame.json"));
    ASSERT_TRUE(kept.has_value());
    EXPECT_EQ(std::string(kept->begin(), kept->end()), old);
    expectTheGameStillPlays(title);
}

TEST_F(WebBadAnswersTest, AnswersForATitleSceneThatIsGoneAreDropped) {
    HttpsServer pictures;
    pictures.serve("/i.png", HttpsReply::page(web_test::builtPicture("web_icon.png")));
    pictures.start();
    HttpsServer server;
    for (const Document& d : kDocuments)
        server.serve(d.path, HttpsReply::page(document(d, "\"" + pictures.url("/i.png") + "\"")));
    use(server, {&pictures});
    launch();
    // All three answers are in before the next frame, which replaces the title scene at once.
    for (int i = 0; i < 5000 && engine::http().readyCount() < 3; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // No frame has run since the answers came in, so all three still wait in the queue. This makes
    // sure that the scene change really happens ahead of them.
    ASSERT_EQ(engine::http().readyCount(), 3u);
    engine::Director::instance().replaceScene(LevelSelect::createScene());
    runFrames(10);
    // The answers are good and so is the picture, so a single request here would mean that an
    // answer was still acted on after its scene had gone.
    EXPECT_EQ(pictures.hits("/i.png"), 0);
    EXPECT_EQ(webStrName[0], "");
    EXPECT_EQ(webIconLink_Stable, "");
    EXPECT_EQ(engine::settings().getString(keys::posterGameLink(1)), "");
    ASSERT_TRUE(settle([] { return running<LevelSelect>() && running<LevelSelect>()->acceptsInput(); }, 600));
}

}  // namespace
