/*
 * Checks the web poster, a pop-up that opens with the title, reads the banner document for the
 * current slot, fetches or reloads its picture and then slides in. Between runs its state lives in
 * the settings (turn index, stored link, cached flag, last poster) and in one picture file per
 * slot; within a run it lives in the globals AlertIndex and isWebPosterLoaded. Settings, files and
 * servers therefore have to be prepared before launch. Closing the poster moves the turn on and
 * marks the picture as reusable, and the final scene later shows that saved picture again without
 * a server.
 */
#include <gtest/gtest.h>

#include "app/game_state.h"
#include "app/screen_manager.h"
#include "engine/render/render_texture.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "engine/storage/settings.h"
#include "engine/widgets/button.h"
#include "popups/ring_alert.h"
#include "popups/ring_alert_extra.h"
#include "popups/web_test_support.h"
#include "screens/last_screen.h"
#include "screens/level_select.h"
#include "screens/splash.h"

using namespace gleamplate;
using namespace screens_test;
using engine::settings;
using testing_support::HttpsReply;
using testing_support::HttpsServer;

namespace {

constexpr const char* kBanner = "/webservice/api/banner/6";
constexpr const char* kPicture = "/pictures/poster.png";
constexpr engine::Vec2 kPlay{366, 550};
// The poster, centred and 690 x 920: its middle, and its close button at (655, 885) on it.
constexpr engine::Vec2 kPosterMiddle{384, 512};
// On the 768 x 1024 screen the centred poster starts at ((768 - 690) / 2, (1024 - 920) / 2) = (39,
// 52), so the button lies at (39 + 655, 52 + 885). This holds only once the poster has come to
// rest.
constexpr engine::Vec2 kPosterClose{694, 937};

// A banner document whose slot `slot` holds the given (portrait picture, link) pairs.
std::string bannerDocument(int slot, const std::vector<std::pair<std::string, std::string>>& elements) {
    // The slot number becomes part of the key: slot 3 gives an object whose one member is banner3.
    // The wide address differs from the portrait one, so a poster that took the wrong field would
    // leave the local picture without a hit.
    std::string list;
    for (const auto& [picture, link] : elements) {
        if (!list.empty()) list += ",";
        list += R"({"bannerlandscape":"https://127.0.0.1:1/wide.png","bannerportrait":")" + picture +
                R"(","ituneslink":")" + link + R"("})";
    }
    return R"({"banner)" + std::to_string(slot) + R"(":[)" + list + "]}";
}

class RingAlertTest : public web_test::WebTest {
protected:
    // Serves slot `slot` with two elements, the last naming the local poster and `link` (the last one wins).
    void servePoster(int slot, const std::string& link, HttpsReply picture = HttpsReply::page(posterBytes())) {
        // The picture server has to be running before the document is built from its addresses.
        // The decoy is named but never served; its hit count shows whether the first element was
        // wrongly chosen.
        pictures.serve(kPicture, std::move(picture));
        pictures.start();
        server.serve(kBanner, HttpsReply::page(
                                  bannerDocument(slot, {{pictures.url("/decoy.png"), "https://example.com/store/decoy"},
                                                        {pictures.url(kPicture), link}})));
        use(server, {&pictures});
    }
    // A later run: the first-run settings are written, and the poster turn is at `slot`.
    static void startAtSlot(int slot) {
        // Call this before launch, since the title reads the turn as it opens the poster.
        settings().setBool(keys::kIsFirstTime, true);
        settings().setBool(keys::kIsSound, true);
        settings().setInt(keys::kPosterTurnIndex, slot);
    }
    static std::string posterBytes() { return web_test::builtPicture("splash_bg.png"); }
    // Null once the poster has left the title, or if the child with this tag is of another type.
    // The pointer is looked up afresh each time because the poster can remove itself between
    // frames.
    static RingAlert* poster(const Splash& title) { return dynamic_cast<RingAlert*>(title.childByTag(102)); }
    Splash* title() {
        launch();
        return running<Splash>();
    }
    // The poster's close button on screen, wherever the poster is in its slide.
    static engine::Vec2 closeButtonOf(RingAlert& alert) {
        // Looks two levels down and takes the first button found. Without one it returns a point
        // outside the screen, so a tap there hits nothing.
        for (const auto& c : alert.children())
            for (const auto& g : c->children())
                if (auto* b = dynamic_cast<engine::Button*>(g.get()))
                    return engine::transformRect(b->nodeToWorld(), {{0, 0}, b->contentSize()}).centre();
        return {-1, -1};
    }
    std::shared_ptr<engine::Texture> savedPoster(int slot) const {
        // The picture is written in the background, so pending saves are finished before the file
        // is read; otherwise a poster just shown could look unsaved.
        engine::RenderTexture::finishBackgroundSaves();
        return engine::Texture::load(*engine::Director::instance().renderer(),
                                     writable("webPoster" + std::to_string(slot) + ".png"),
                                     engine::kAssetPictureBounds);
    }

    HttpsServer server;
    HttpsServer pictures;
};

TEST_F(RingAlertTest, FirstRunDownloadsShowsSavesAndAdvancesTheSlot) {
    startAtSlot(1);
    servePoster(1, "https://example.com/store/first");
    Splash* t = title();
    ASSERT_NE(t, nullptr);
    ASSERT_TRUE(settle([&] { return poster(*t) && poster(*t)->isShown(); }));
    EXPECT_EQ(isWebPosterLoaded, kPosterShowing);
    EXPECT_EQ(pictures.hits(kPicture), 1);
    EXPECT_EQ(pictures.hits("/decoy.png"), 0);
    // Lets the slide finish, as the taps below use the resting positions.
    advance(1.2f);
    runFrames(1, 1.0f / 60, true);
    keepScreenshot("web_poster.png");
    EXPECT_FALSE(t->acceptsInput());

    // Checked before the close on purpose: the picture is saved when it is shown, while the cached
    // flag and the turn follow with the close.
    auto saved = savedPoster(1);
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->width(), 690);
    EXPECT_EQ(saved->height(), 920);

    tap(kPosterMiddle);
    EXPECT_EQ(lastArgs("showMoreApps"), std::vector<std::string>{"https://example.com/store/first"});
    EXPECT_NE(poster(*t), nullptr);  // the poster stays up

    tap(kPosterClose);
    // The close does three things: it marks slot 1 as cached, remembers it as the last poster for
    // the final scene, and moves the turn from 1 to 2.
    EXPECT_TRUE(settings().getBool(keys::posterCached(1)));
    EXPECT_EQ(settings().getInt(keys::kLastPosterWas), 1);
    EXPECT_EQ(settings().getInt(keys::kPosterTurnIndex), 2);
    // The settings change with the tap, but the poster itself needs some frames to leave.
    ASSERT_TRUE(settle([&] { return poster(*t) == nullptr; }, 120));
    EXPECT_EQ(AlertIndex, 0);
    // The title comes alive after its intro, the poster gone.
    ASSERT_TRUE(settle([&] { return t->acceptsInput(); }, 1500));
}

// What a slot's earlier visit left behind decides whether the picture is fetched again.
TEST_F(RingAlertTest, TheSavedPosterIsUsedOnlyForTheSameLinkAfterAClose) {
    // Each row sets the stored link, the flag and the file, then gives the expected number of
    // downloads and the flag while the new poster is still up.
    struct Case {
        const char* name;
        const char* storedLink;
        bool cached;
        const char* savedFile;  // "" for none, else "poster" or "garbage"
        int pictureHits;
        bool cachedAfter;
    };
    // The saved file is used when the link matches, the flag is set and the file loads; if one of
    // these fails, the picture is fetched once. In the second row the file is fine but the flag is
    // not, so it costs one hit. In the last row the new link also clears the flag, because the old
    // file belongs to another game.
    const Case cases[] = {
        {"same link, closed before", "https://example.com/store/same", true, "poster", 0, true},
        {"same link, never closed", "https://example.com/store/same", false, "poster", 1, false},
        {"same link, saved file gone", "https://example.com/store/same", true, "", 1, true},
        {"same link, saved file broken", "https://example.com/store/same", true, "garbage", 1, true},
        {"changed link", "https://example.com/store/old", true, "poster", 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row needs its own settings and files, so the fixture is torn down and set up again
        // within the one test.
        TearDown();
        SetUp();
        // Servers of its own keep each row's hit count apart from the earlier rows.
        HttpsServer local;
        HttpsServer localPictures;
        localPictures.serve(kPicture, HttpsReply::page(posterBytes()));
        localPictures.start();
        startAtSlot(3);
        settings().setString(keys::posterGameLink(3), c.storedLink);
        settings().setBool(keys::posterCached(3), c.cached);
        if (std::string(c.savedFile) == "poster") writeFile("webPoster3.png", posterBytes());
        if (std::string(c.savedFile) == "garbage") writeFile("webPoster3.png", "not a picture");
        local.serve(kBanner, HttpsReply::page(
                                 bannerDocument(3, {{localPictures.url(kPicture), "https://example.com/store/same"}})));
        use(local, {&localPictures});
        Splash* t = title();
        ASSERT_NE(t, nullptr);
        ASSERT_TRUE(settle([&] { return poster(*t) && poster(*t)->isShown(); }));
        EXPECT_EQ(localPictures.hits(kPicture), c.pictureHits);
        EXPECT_EQ(settings().getString(keys::posterGameLink(3)), "https://example.com/store/same");
        // No close has happened yet, so this is the flag as the opening left it. A missing or
        // broken file does not clear it; a changed link does.
        EXPECT_EQ(settings().getBool(keys::posterCached(3)), c.cachedAfter);
        // Ends the game while this row's servers still exist.
        game.reset();
    }
}

TEST_F(RingAlertTest, AChangedLinkWhosePictureFailsShowsNothingAndForgetsTheOldPoster) {
    startAtSlot(2);
    settings().setString(keys::posterGameLink(2), "https://example.com/store/old");
    settings().setBool(keys::posterCached(2), true);
    writeFile("webPoster2.png", posterBytes());
    // The link is new but its picture cannot be had, so neither the old nor the new poster may
    // appear.
    servePoster(2, "https://example.com/store/new", HttpsReply::page("gone", 404));
    Splash* t = title();
    // The request has been made and no finished reply waits to be handled; the half second after
    // it gives a wrongly shown poster time to appear.
    ASSERT_TRUE(settle([&] { return pictures.hits(kPicture) == 1 && engine::http().readyCount() == 0; }));
    advance(0.5f);
    // The pop-up stays in the scene unshown, so the check is on isShown and not on its absence.
    ASSERT_NE(poster(*t), nullptr);
    EXPECT_FALSE(poster(*t)->isShown());
    // The flag falls as soon as the link differs, whether or not the new picture arrives. Left
    // set, it would pair the new link with the old game's file.
    EXPECT_FALSE(settings().getBool(keys::posterCached(2)));
    // Nor will the final scene show the old game's picture for this slot.
    settings().setInt(keys::kLastPosterWas, 2);
    EXPECT_FALSE(settings().getBool(keys::posterCached(settings().getInt(keys::kLastPosterWas))));
}

TEST_F(RingAlertTest, ClosingSlotFiveWrapsToOne) {
    startAtSlot(5);
    servePoster(5, "https://example.com/store/five");
    Splash* t = title();
    ASSERT_TRUE(settle([&] { return poster(*t) && poster(*t)->isShown(); }));
    advance(1);
    tap(kPosterClose);
    // The turn runs from 1 to 5 and starts over, so after slot 5 comes 1, while the last poster
    // remains 5.
    EXPECT_EQ(settings().getInt(keys::kPosterTurnIndex), 1);
    EXPECT_EQ(settings().getInt(keys::kLastPosterWas), 5);
}

TEST_F(RingAlertTest, APosterClosedDuringItsSlideIsSavedUnderItsOwnSlot) {
    startAtSlot(4);
    servePoster(4, "https://example.com/store/four");
    Splash* t = title();
    ASSERT_TRUE(settle([&] { return poster(*t) && poster(*t)->isShown(); }));
    advance(0.5f);  // still sliding
    // The fixed close position is no use during the slide, so the button is located where it is
    // now.
    tap(closeButtonOf(*poster(*t)));
    EXPECT_EQ(settings().getInt(keys::kPosterTurnIndex), 5);
    ASSERT_TRUE(settle([&] { return poster(*t) == nullptr; }, 120));
    // The close has already moved the turn to 5 while the picture belongs to slot 4. A file name
    // taken from the setting at that point would be webPoster5.png, so both names are checked.
    EXPECT_NE(savedPoster(4), nullptr);
    EXPECT_FALSE(std::filesystem::exists(writable("webPoster5.png")));
    EXPECT_TRUE(settings().getBool(keys::posterCached(4)));
}

TEST_F(RingAlertTest, APosterTakenAwayAsItArrivesLeavesNoShowingPosterBehind) {
    // No slot is set here: on a first run the turn begins at slot 1.
    servePoster(1, "https://example.com/store/first");
    Splash* t = title();
    ASSERT_TRUE(settle([&] { return poster(*t) && poster(*t)->isShown(); }));
    ASSERT_EQ(isWebPosterLoaded, kPosterShowing);
    // Removed from outside, the poster never goes through its own close, yet the showing state has
    // to be given up all the same.
    t->removeChild(poster(*t), true);  // as the play tap does
    runFrames(1);
    EXPECT_NE(isWebPosterLoaded, kPosterShowing);

    // The next visit, offline, still comes alive.
    java->online = false;
    ScreenManager::onSplash();
    ASSERT_TRUE(settle([] { return running<Splash>() != nullptr && running<Splash>()->acceptsInput(); }, 2500));
}

TEST_F(RingAlertTest, AFailingListFetchDoesNotWakeTheTitleUnderThePoster) {
    // Registered before the shared server is put to use, so the title's first request for the list
    // already meets the failure.
    server.serve("/webservice/api/moregames/6", HttpsReply::page("down", 503));
    servePoster(1, "https://example.com/store/first");
    Splash* t = title();
    // Waits for both events in either order: the poster is up, and the failed list fetch has
    // closed the hidden list. That close is what could wake the title too early.
    ASSERT_TRUE(settle([&] {
        return poster(*t) && poster(*t)->isShown() && AlertIndex_MoreGame == 0 &&
               server.hits("/webservice/api/moregames/6") == 1;
    }));
    EXPECT_EQ(isWebPosterLoaded, kPosterShowing);
    // The title must stay asleep because of the poster, not because its own intro is still
    // running.
    advance(20);  // past the loading bar and the intro
    EXPECT_FALSE(t->acceptsInput());
    tap(kPosterClose);
    ASSERT_TRUE(settle([&] { return t->acceptsInput(); }, 120));
}

// The poster opens with the title but shows itself only when its picture arrives, by then above an exit alert
// opened after it: the taps on it are the poster's, and the alert answers again once the poster has gone.
TEST_F(RingAlertTest, APosterThatSlidesInOverTheExitAlertTakesTheTapsOnIt) {
    constexpr engine::Vec2 kAlertYes{289, 417};  // both lie under the poster
    constexpr engine::Vec2 kAlertNo{479, 417};
    // The picture is held back until releaseStalls, which lets the test open the exit alert first
    // and have the poster arrive second.
    servePoster(1, "https://example.com/store/first", HttpsReply::stalled(posterBytes(), std::chrono::seconds(30)));
    Splash* t = title();
    // The title has to be ready for the back key, and the picture request already out, before the
    // alert is opened.
    ASSERT_TRUE(settle([&] { return t->isPlayEnabled() && pictures.hits(kPicture) == 1; }));
    ASSERT_FALSE(poster(*t)->isShown());
    pressBack();
    pictures.releaseStalls();
    ASSERT_TRUE(settle([&] { return poster(*t)->isShown(); }));
    advance(1);

    tap(kAlertYes);
    tap(kAlertNo);
    EXPECT_FALSE(engine::Director::instance().hasEnded());
    // One call per tap: both went to the poster, although the alert's buttons lie at the same
    // points.
    EXPECT_EQ(java->count("showMoreApps"), 2);
    EXPECT_EQ(lastArgs("showMoreApps"), std::vector<std::string>{"https://example.com/store/first"});

    tap(kPosterClose);
    ASSERT_TRUE(settle([&] { return poster(*t) == nullptr; }, 120));
    // The same point as before, now uncovered, reaches the alert. The link count staying at 2
    // below confirms that the poster no longer takes taps.
    tap(kAlertNo);
    advance(0.4f);
    EXPECT_EQ(screens_test::childOf<RingAlertExtra>(*t), nullptr);
    EXPECT_TRUE(t->acceptsInput());
    EXPECT_EQ(java->count("showMoreApps"), 2);
}

TEST_F(RingAlertTest, AnAnswerForARemovedPosterIsDropped) {
    servePoster(1, "https://example.com/store/first");
    Splash* t = title();
    // The banner answer has arrived by the time the poster is removed, so its handling falls to a
    // pop-up that is gone.
    ASSERT_TRUE(answerReady());
    t->removeChild(poster(*t), true);
    runFrames(5);
    // The stored link is written when an answer is taken in, so an empty one, together with no
    // picture request, shows that the answer was dropped whole.
    EXPECT_EQ(settings().getString(keys::posterGameLink(1)), "");
    EXPECT_EQ(pictures.hits(kPicture), 0);
}

TEST_F(RingAlertTest, TheFinalSceneShowsTheLastPosterUntilClosed) {
    // The final scene needs the last slot, that slot's cached flag and its file. All three are
    // written by hand here, and no server takes part.
    settings().setInt(keys::kLastPosterWas, 3);
    settings().setBool(keys::posterCached(3), true);
    writeFile("webPoster3.png", web_test::builtPicture("splash_bg.png"));
    launch();
    auto scene = LastScreen::createScene();
    ScreenManager::goToScene(scene);
    ASSERT_TRUE(settle([] { return running<LastScreen>() != nullptr; }, 300));
    LastScreen* last = running<LastScreen>();
    ASSERT_TRUE(settle([&] { return childOf<RingAlert>(*last) != nullptr; }, 120));
    RingAlert* alert = childOf<RingAlert>(*last);
    EXPECT_EQ(alert->mode(), kCachedPoster);
    advance(1.2f);
    EXPECT_FALSE(last->acceptsInput());
    // Counted beforehand because other parts of the game may have made this call already; what
    // matters is that the tap adds none.
    const int opened = java->count("showMoreApps");
    tap(kPosterMiddle);
    EXPECT_EQ(java->count("showMoreApps"), opened);  // not tappable
    tap(kPosterClose);
    ASSERT_TRUE(settle([&] { return childOf<RingAlert>(*last) == nullptr; }, 120));
    EXPECT_EQ(AlertIndex, 0);
    ASSERT_TRUE(settle([&] { return last->acceptsInput(); }, 60));
}

TEST_F(RingAlertTest, TheFinalSceneTreatsABrokenSavedPosterAsNone) {
    settings().setInt(keys::kLastPosterWas, 3);
    // Flag and slot claim a usable poster, so the unreadable file alone has to keep it from
    // showing.
    settings().setBool(keys::posterCached(3), true);
    writeFile("webPoster3.png", "broken");
    launch();
    ScreenManager::goToScene(LastScreen::createScene());
    ASSERT_TRUE(settle([] { return running<LastScreen>() != nullptr; }, 300));
    // Time enough for a poster to have come up, as the checks below are about its absence.
    advance(1.5f);
    EXPECT_EQ(childOf<RingAlert>(*running<LastScreen>()), nullptr);
    EXPECT_EQ(AlertIndex, 0);
    EXPECT_GE(java->count("loadChartboost"), 1);
    EXPECT_TRUE(running<LastScreen>()->acceptsInput());
}

}  // namespace

namespace {

// On a screen wider than high the poster comes from "bannerlandscape", stands in the middle of the screen in its
// wide frame and is saved wide.
class LandscapeRingAlertTest : public RingAlertTest {
protected:
    // Set before SetUp runs, so the game launches on the wide screen.
    LandscapeRingAlertTest() { visibleSize = {1024, 768}; }
};

TEST_F(LandscapeRingAlertTest, TheWidePosterStandsInTheMiddleAndIsSavedWide) {
    startAtSlot(1);
    pictures.serve(kPicture, HttpsReply::page(posterBytes()));
    pictures.start();
    // Written out here because bannerDocument puts the given picture in the portrait field. The
    // roles are swapped: the local picture is the wide one, so a poster that read the portrait
    // field would never be shown.
    server.serve(kBanner, HttpsReply::page(R"({"banner1":[{"bannerlandscape":")" + pictures.url(kPicture) +
                                           R"(","bannerportrait":"https://127.0.0.1:1/tall.png",)"
                                           R"("ituneslink":"https://example.com/store/wide"}]})"));
    use(server, {&pictures});
    Splash* t = title();
    ASSERT_NE(t, nullptr);
    ASSERT_TRUE(settle([&] { return poster(*t) && poster(*t)->isShown(); }));
    advance(1.2f);
    runFrames(1, 1.0f / 60, true);
    keepScreenshot("web_poster_landscape.png");
    auto saved = savedPoster(1);
    ASSERT_NE(saved, nullptr);
    // Width and height are swapped against the portrait poster's 690 x 920, although the served
    // picture is the same.
    EXPECT_EQ(saved->width(), 920);
    EXPECT_EQ(saved->height(), 690);
    // The middle of the 1024 x 768 screen, which a centred poster covers.
    tap({512, 384});
    EXPECT_EQ(lastArgs("showMoreApps"), std::vector<std::string>{"https://example.com/store/wide"});
}

}  // namespace
