/*
 * Checks the limits on what the title scene takes from the network: the side of a picture for its
 * use, the length of a document, the length of a name, and HTTPS for documents even behind a
 * redirect. Values at a limit must be taken, and values past it must show nothing and leave saved
 * files alone. One helper builds the three documents around a single picture address. The tests
 * serve them, wait for requests and network to settle, then look at the scene, the shared web
 * variables and the saved files, and several end by pressing play to show that the title still
 * works.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "app/game_state.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "engine/widgets/button.h"
#include "engine/widgets/label.h"
#include "popups/ring_alert.h"
#include "popups/ring_alert_more_game.h"
#include "popups/web_document.h"
#include "popups/web_test_support.h"
#include "screens/level_select.h"
#include "screens/splash.h"
#include "support/hostile_pictures.h"

using namespace gleamplate;
using namespace screens_test;
using testing_support::HttpsReply;
using testing_support::HttpsServer;
using web_document::PictureUse;

namespace {

constexpr engine::Vec2 kPlay{366, 550};
constexpr const char* kBanner = "/webservice/api/banner/6";
constexpr const char* kMoreGames = "/webservice/api/moregames/6";
constexpr const char* kSingleGame = "/webservice/api/singlegame/6";

// Built from the iterators, so zero bytes inside a picture are kept and do not end the string.
std::string text(const testing_support::Bytes& b) { return {b.begin(), b.end()}; }

// The three documents, every picture in them at `picture`.
struct Documents {
    std::string banner, moreGames, singleGame;
};
// Both arguments are pasted in as they are, so `name` may hold JSON escapes, which the reader of
// the document then resolves. The names test relies on this.
Documents documents(const std::string& picture, const std::string& name = "Game") {
    Documents d;
    d.banner = R"({"banner1":[{"bannerlandscape":")" + picture + R"(","bannerportrait":")" + picture +
               R"(","ituneslink":"https://example.com/store/poster"}]})";
    std::string list;
    // The list gets sixteen elements that differ only in the number at the end of their store
    // link.
    for (int i = 0; i < 16; ++i)
        list += std::string(i ? "," : "") + R"({"icon":")" + picture + R"(","ituneslink":"https://example.com/store/)" +
                std::to_string(i) + R"(","appname":")" + name + R"("})";
    d.moreGames = R"({"moregame":[)" + list + "]}";
    d.singleGame = R"({"singlegame":[{"icon":")" + picture + R"(","ituneslink":"https://example.com/store/new"}]})";
    return d;
}

class WebBoundaryTest : public web_test::WebTest {
protected:
    void serveDocuments(HttpsServer& server, const Documents& d) {
        server.serve(kBanner, HttpsReply::page(d.banner));
        server.serve(kMoreGames, HttpsReply::page(d.moreGames));
        server.serve(kSingleGame, HttpsReply::page(d.singleGame));
    }
    // The title comes alive whatever the service sent, and play still leads to the recipe choice.
    void expectTheTitlePlaysOn(Splash* title) {
        ASSERT_TRUE(settle([&] { return title->acceptsInput(); }, 2500));
        advance(1);
        tap(kPlay);
        ASSERT_TRUE(settle([] { return running<LevelSelect>() != nullptr; }, 300));
    }
    static bool posterShown(const Splash* title) {
        // The cast gives null for a missing child as well as for one of another type, and both
        // count as not shown.
        const auto* poster = dynamic_cast<const RingAlert*>(title->childByTag(102));
        return poster != nullptr && poster->isShown();
    }
    static bool badgeShown(const Splash* title) { return title->badge() && title->badge()->isVisible(); }
};

TEST_F(WebBoundaryTest, EveryHostilePictureFromTheNetworkShowsNothingOrFitsItsUseAndTheTitlePlaysOn) {
    const auto corpus = testing_support::hostilePictures(1);
    HttpsServer pictures;
    for (std::size_t i = 0; i < corpus.size(); ++i)
        pictures.serve("/h/" + std::to_string(i), HttpsReply::page(text(corpus[i].bytes)));
    pictures.start();
    HttpsServer server;
    // This server has no documents to give, so the pictures come only from the direct fetches in
    // the loop.
    use(server, {&pictures});
    launch();
    Splash* title = running<Splash>();
    ASSERT_NE(title, nullptr);
    // Each use and the largest side it takes.
    const struct {
        PictureUse use;
        int maxSide;
    } uses[] = {{PictureUse::Poster, 2048}, {PictureUse::GameIcon, 512}, {PictureUse::NewGameIcon, 512}};
    int shown = 0;
    for (std::size_t i = 0; i < corpus.size(); ++i) {
        SCOPED_TRACE(corpus[i].name);
        // The uses take turns: picture 0 is fetched as a poster, 1 as a list icon, 2 as the new
        // game's icon and 3 as a poster again. Each picture is tried for one use only.
        const auto [use, maxSide] = uses[i % 3];
        bool arrived = false;
        std::shared_ptr<engine::Texture> texture;
        // The callback writes to locals of this round, so the loop waits for `arrived` before it
        // moves on. It is set apart from the texture because a refused picture also calls back,
        // with null.
        ASSERT_TRUE(web_document::fetchPicture(pictures.url("/h/" + std::to_string(i)), use, title->weak_from_this(),
                                               [&](std::shared_ptr<engine::Texture> t) {
                                                   arrived = true;
                                                   texture = std::move(t);
                                               }));
        ASSERT_TRUE(settle([&] { return arrived; }, 3000));
        // Either outcome is accepted, a refusal or a texture within the limit, since the corpus
        // may hold pictures that decode after all.
        if (texture) {
            ++shown;
            EXPECT_LE(texture->width(), maxSide);
            EXPECT_LE(texture->height(), maxSide);
        }
    }
    // Without this the loop would also pass if every picture were refused.
    EXPECT_GT(shown, 0);
    expectTheTitlePlaysOn(title);
}

// What once froze the game or took gigabytes, as the poster, every icon of the list and the new game's badge.
TEST_F(WebBoundaryTest, PicturesThatAreBrokenOrTooLargeForTheirUseShowNothingAnywhere) {
    testing_support::Bytes cutInTransparency = testing_support::makePalettePng(32, 32);
    const auto trns = text(cutInTransparency).find("tRNS");
    ASSERT_NE(trns, std::string::npos);
    // In a PNG the chunk's data follows its four-letter type. Keeping 5 bytes from the start of
    // "tRNS" leaves the type and one byte of transparency, and the file ends there.
    cutInTransparency.resize(trns + 5);
    struct Case {
        const char* name;
        testing_support::Bytes bytes;
    };
    // The declared sizes sit on tiny files, so the size must be refused from the header. At four
    // bytes a pixel, 8192 x 8192 would take 256 MiB and 65535 x 65535 about 17 GB. The picture of
    // 2049 x 4 really has its size and is one past the poster's 2048, the largest side of the
    // three uses.
    const Case cases[] = {
        {"a palette picture that ends inside its transparency", cutInTransparency},
        {"declares 8192 x 8192", testing_support::withPngSize(testing_support::makePng(16, 12), 8192, 8192)},
        {"declares 65535 x 65535", testing_support::withPngSize(testing_support::makePng(16, 12), 65535, 65535)},
        {"a real picture one pixel wider than any use takes", testing_support::makePng(2049, 4)},
        {"a JPEG declaring 65500 x 65500",
         testing_support::withJpegSize(testing_support::makeJpeg(16, 16), 65500, 65500)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        HttpsServer pictures;
        pictures.serve("/p", HttpsReply::page(text(c.bytes)));
        pictures.start();
        HttpsServer server;
        serveDocuments(server, documents(pictures.url("/p")));
        use(server, {&pictures});
        launch();
        Splash* title = running<Splash>();
        ASSERT_NE(title, nullptr);
        // The poster and the badge each ask once; the list's chain ends quietly at its first icon.
        ASSERT_TRUE(settle([&] { return pictures.hits("/p") == 3; }));
        // A hit is counted when the request arrives, so the transfer may still be running. The
        // checks that nothing is shown mean something only once the network is quiet and the
        // decoded results have had frames to be handed over.
        ASSERT_TRUE(settleNetwork());
        // Pictures are decoded on threads of their own and handed over in a later frame.
        runFrames(30);
        EXPECT_FALSE(posterShown(title));
        EXPECT_FALSE(badgeShown(title));
        EXPECT_FALSE(isNewGameTextureLoaded);
        EXPECT_EQ(isLoadedAllImageFromServer, 0);
        EXPECT_FALSE(std::filesystem::exists(writable("webPoster1.png")));
        expectTheTitlePlaysOn(title);
        // The game ends before the servers of this round are destroyed.
        game.reset();
    }
}

TEST_F(WebBoundaryTest, PicturesAtTheLargestSizeOfTheirUseAreShown) {
    HttpsServer pictures;
    pictures.serve("/poster", HttpsReply::page(text(testing_support::makePng(2048, 2048, false))));
    pictures.serve("/icon", HttpsReply::page(text(testing_support::makeJpeg(512, 512))));
    pictures.start();
    HttpsServer server;
    Documents d = documents(pictures.url("/icon"));
    // Only the banner points to the large picture. The list and the badge keep the 512 x 512 one,
    // because 2048 is past what an icon may have.
    d.banner = documents(pictures.url("/poster")).banner;
    serveDocuments(server, d);
    use(server, {&pictures});
    launch();
    Splash* title = running<Splash>();
    ASSERT_TRUE(settle([&] { return posterShown(title) && badgeShown(title) && isLoadedAllImageFromServer == 1; }));
    // Index 15 is the last of the sixteen icons, so the whole list was loaded at full size.
    EXPECT_EQ(webTexture[15]->width(), 512);
    EXPECT_EQ(webNewGameTexture->height(), 512);
}

TEST_F(WebBoundaryTest, DocumentsAreTakenOverHttpsOnlyAlsoAfterARedirect) {
    HttpsServer pictures;
    pictures.serve("/i", HttpsReply::page(web_test::builtPicture("web_new_game_icon.png")));
    pictures.start();
    const Documents d = documents(pictures.url("/i"));
    HttpsServer clear({"127.0.0.1"}, HttpsServer::Transport::Cleartext);
    // The cleartext server holds complete, valid documents, so the only reason to refuse them is
    // how they are carried.
    serveDocuments(clear, d);
    clear.start();
    HttpsServer server;
    for (const char* path : {kBanner, kMoreGames, kSingleGame})
        server.serve(path, HttpsReply::redirect(clear.url(path)));
    use(server, {&pictures});
    testing::internal::CaptureStderr();
    launch();
    Splash* title = running<Splash>();
    // The three requests do reach the HTTPS server, so what is refused is the step to the
    // redirect's target and not the first request.
    ASSERT_TRUE(settle([&] { return server.hits(kBanner) + server.hits(kMoreGames) + server.hits(kSingleGame) == 3; }));
    ASSERT_TRUE(settleNetwork());
    const std::string logged = testing::internal::GetCapturedStderr();
    // Nothing in the clear was fetched, kept or used.
    EXPECT_EQ(clear.hits(kBanner) + clear.hits(kMoreGames) + clear.hits(kSingleGame), 0);
    // The documents name a picture that is really served, so a hit here would show that one of
    // them had been read.
    EXPECT_EQ(pictures.hits("/i"), 0);
    for (const char* file : {"bannerFile.json", "moregame.json", "singlegame.json"}) {
        EXPECT_FALSE(std::filesystem::exists(writable(file))) << file;
        // One line for each document.
        const std::string line = std::string("web document ") + file + ": redirected";
        EXPECT_NE(logged.find(line), std::string::npos) << logged;
        // The first and the last place of the line are the same only when it occurs exactly once.
        EXPECT_EQ(logged.find(line), logged.rfind(line)) << logged;
    }
    EXPECT_EQ(webPosterGameLink, "");
    EXPECT_EQ(webStrName[0], "");
    EXPECT_EQ(webIconLink_Stable, "");
    expectTheTitlePlaysOn(title);
}

TEST_F(WebBoundaryTest, ARedirectToAnotherHttpsAddressAndPicturesInTheClearAreStillTaken) {
    // Pictures, unlike documents, may come over plain HTTP, so this server carries the icon and no
    // document.
    HttpsServer clear({"127.0.0.1"}, HttpsServer::Transport::Cleartext);
    clear.serve("/i", HttpsReply::page(web_test::builtPicture("web_new_game_icon.png")));
    clear.start();
    HttpsServer server;
    const Documents d = documents(clear.url("/i"));
    server.serve("/moved", HttpsReply::page(d.singleGame));
    // The target is relative, so it resolves to the same HTTPS server and the document never
    // leaves HTTPS.
    server.serve(kSingleGame, HttpsReply::redirect("/moved"));
    use(server);
    launch();
    Splash* title = running<Splash>();
    ASSERT_TRUE(settle([&] { return badgeShown(title); }));
    // The link proves that the document behind the redirect was read, and the badge above that its
    // cleartext picture was taken.
    EXPECT_EQ(webIconLink_Stable, "https://example.com/store/new");
}

TEST_F(WebBoundaryTest, EachDocumentHasACapOnItsLengthAndALongerOneShowsNothingAndKeepsTheOldFile) {
    struct Case {
        const char* path;
        const char* file;
        // The longest body still accepted, in bytes. It must not be smaller than the document
        // itself: the padding is worked out by unsigned subtraction, which would wrap to a huge
        // count.
        std::size_t cap;
        std::string document;
    };
    const Documents d = documents("https://127.0.0.1:1/none.png");
    const Case cases[] = {
        {kBanner, "bannerFile.json", 64 * 1024, d.banner},
        {kMoreGames, "moregame.json", 256 * 1024, d.moreGames},
        {kSingleGame, "singlegame.json", 64 * 1024, d.singleGame},
    };
    // A chunked answer announces no length, so the cap has to hold while the body is being read
    // and not only against a header.
    for (const bool chunked : {false, true}) {
        // Exactly at the cap, one byte past it and 16 MiB past it. For the banner this gives
        // bodies of 65536, 65537 and 16842752 bytes.
        for (const std::size_t extra : {std::size_t{0}, std::size_t{1}, std::size_t{16} << 20}) {
            SCOPED_TRACE(std::to_string(extra) + (chunked ? " over, sent without a length" : " over"));
            TearDown();
            SetUp();
            HttpsServer server;
            for (const Case& c : cases) {
                // The old content differs from any served body, so the check afterwards can tell a
                // kept file from a replaced one.
                writeFile(c.file, "old");
                // Padding that any JSON reader skips, up to the cap and past it by `extra`.
                std::string body = c.document + std::string(c.cap - c.document.size() + extra, ' ');
                server.serve(c.path, chunked ? HttpsReply::chunks(std::move(body)) : HttpsReply::page(std::move(body)));
            }
            use(server);
            launch();
            Splash* title = running<Splash>();
            ASSERT_TRUE(
                settle([&] { return server.hits(kBanner) + server.hits(kMoreGames) + server.hits(kSingleGame) == 3; }));
            ASSERT_TRUE(settleNetwork());
            for (const Case& c : cases) {
                const auto saved = engine::Files::readAll(writable(c.file));
                ASSERT_TRUE(saved.has_value());
                // At the cap the file holds the body with its padding, so its size equals the cap.
                // Past it the old text must still be there unchanged.
                if (extra == 0)
                    EXPECT_EQ(saved->size(), c.cap) << c.file;
                else
                    EXPECT_EQ(std::string(saved->begin(), saved->end()), "old") << c.file;
            }
            EXPECT_EQ(webIconLink_Stable, extra == 0 ? "https://example.com/store/new" : "");
            EXPECT_EQ(webStrName[0], extra == 0 ? "Game" : "");
            expectTheTitlePlaysOn(title);
            game.reset();
        }
    }
}

TEST_F(WebBoundaryTest, NamesAreCutToWhatTheirSlotShowsWithoutSplittingALetter) {
    const struct {
        std::string name;
        // What the stored name must be after JSON escapes are resolved and the text is cut to 24
        // letters. Control characters stay in it, as they are replaced only in the label.
        std::string shown;
        bool whole = false;  // the slot shows all of it
        // Used to check that the label's cut falls between letters: with 2, a text of 47 bytes
        // would have half a letter at its end.
        std::size_t bytesPerLetter = 1;
        // For the name with control characters each of them becomes one blank, so the carriage
        // return and the bell at its end leave two.
        std::string label = "";  // what the slot shows when it is not `shown`
    } cases[] = {
        {"Sprinkle Donut Shop", "Sprinkle Donut Shop", true},
        // JSON escapes: a name on one line whatever it holds.
        {"Two\\nlines\\tand\\r\\u0007", "Two\nlines\tand\r\a", true, 1, "Two lines and  "},
        {std::string(24, 'W'), std::string(24, 'W')},
        {std::string(300, 'W'), std::string(24, 'W')},
        // Two bytes a letter: 24 letters are 48 bytes.
        {[] {
             std::string s;
             // Each pass adds one accented letter as its two UTF-8 bytes, so the name is 100
             // letters and 200 bytes long. A cut counted in bytes would keep only 12 letters.
             for (int i = 0; i < 100; ++i) s += "\xc3\xa9";
             return s;
         }(),
         [] {
             std::string s;
             for (int i = 0; i < 24; ++i) s += "\xc3\xa9";
             return s;
         }(),
         false, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.substr(0, 30));
        TearDown();
        SetUp();
        HttpsServer server;
        server.serve(kMoreGames, HttpsReply::page(documents("https://127.0.0.1:1/none.png", c.name).moreGames));
        use(server);
        launch();
        // Waits for the last slot's name. The icons' address is no help here, as the names must be
        // stored without any picture having loaded.
        ASSERT_TRUE(settle([&] { return !webStrName[15].empty(); }));
        EXPECT_EQ(webStrName[15], c.shown);
        // The label shows as much of it as fits between the icon and the slot's arrow.
        const auto* list = childOf<RingAlert_MoreGame>(*running<Splash>());
        ASSERT_NE(list, nullptr);
        const engine::Label* label = nullptr;
        // The slot also has children of other types. The loop keeps the last label it meets.
        for (const auto& child : list->slot(15)->children())
            if (const auto* l = dynamic_cast<const engine::Label*>(child.get())) label = l;
        ASSERT_NE(label, nullptr);
        EXPECT_LE(label->contentSize().width, 200);
        // One line, as high as a plain name's.
        EXPECT_LE(label->contentSize().height,
                  engine::Label::create("Game", label->font(), label->fontSize())->contentSize().height);
        const std::string& expected = c.label.empty() ? c.shown : c.label;
        // The label may be cut further to fit its width, so it only has to be the beginning of the
        // expected text.
        EXPECT_TRUE(expected.starts_with(label->text()));
        EXPECT_EQ(label->text().size() % c.bytesPerLetter, 0u);
        // An empty label would pass both checks above, so a name known to fit must be shown in
        // full.
        if (c.whole) {
            EXPECT_EQ(label->text(), expected);
        }
        game.reset();
    }
}

}  // namespace
