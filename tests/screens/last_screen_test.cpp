/*
 * Drives the closing scene with taps, the back key and simulated time, and checks it by
 * screenshots, saved pixels, recorded sounds and calls to the Java side. A picture file is put in
 * the writable folder or taken away before the scene opens, since the scene looks for it while
 * being built. The share test goes the other way: it deletes the file and reads back what the tap
 * writes under the same name.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <fstream>

#include "app/build_settings.h"
#include "app/game_state.h"
#include "engine/render/render_texture.h"
#include "engine/render/sprite.h"
#include "engine/storage/files.h"
#include "engine/storage/settings.h"
#include "screens/last_screen.h"
#include "screens/level_select.h"
#include "screens/screen_test_support.h"

using namespace gleamplate;
using namespace screens_test;
using engine::Color;
using engine::Vec2;

namespace {

constexpr Vec2 kMoreGamesButton{204, 60};
constexpr Vec2 kHomeButton{324, 60};
constexpr Vec2 kShareButton{444, 60};
constexpr Vec2 kRateButton{564, 60};
constexpr Vec2 kMiddle{384, 512};
// Red and green lie 180 apart, so with the default tolerance of near() no grey can pass for the
// dish.
constexpr Color kDish{220, 40, 40, 255};

// Compares channel by channel and leaves alpha out, since JPEG and scaling shift colours a little:
// against a red of 220, 196 still matches and 195 does not.
bool near(Color a, Color b, int tolerance = 24) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

enum class Picture { Dish, Missing, Damaged };

class LastScreenTest : public ScreenTest {
protected:
    std::string picturePath() const { return engine::files().writableDir() + "RenderedImage.jpg"; }

    // Leaves "RenderedImage.jpg" as the last step would, or not at all, or as bytes that are no picture.
    void leavePicture(Picture p) {
        // Clears what an earlier case left; removing a file that is not there is no error.
        std::filesystem::remove(picturePath());
        if (p == Picture::Dish) {
            auto still = engine::RenderTexture::create(96, 128);
            ASSERT_NE(still, nullptr);
            still->clear(kDish);
            ASSERT_TRUE(still->saveToFile(picturePath(), engine::ImageFormat::Jpeg));
        } else if (p == Picture::Damaged) {
            // The temporary stream closes at the end of this statement, so the bytes are on disk
            // before the scene looks for them.
            std::ofstream(picturePath()) << "\xff\xd8 not really a picture";
        }
    }
    LastScreen* openFinal() {
        engine::Director::instance().runScene(LastScreen::createScene());
        return running<LastScreen>();
    }
    Color onScreen(Vec2 at) {
        int w = 0, h = 0;
        const auto rgba = screenshot(w, h);
        return colourAt(rgba, w, h, at);
    }
    // The colour at `at` in the saved picture, which is stored top row first at the visible size.
    Color inSavedPicture(Vec2 at) {
        SDL_Surface* loaded = IMG_Load(picturePath().c_str());
        // Transparent black is far from the dish's red, so an unreadable file fails the dish check
        // instead of crashing the test.
        if (!loaded) return {0, 0, 0, 0};
        // On a little-endian machine this format lies in memory as R, G, B, A, whatever the file
        // was decoded to.
        SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);
        SDL_FreeSurface(loaded);
        const std::vector<std::uint8_t> rgba(static_cast<std::uint8_t*>(s->pixels),
                                             static_cast<std::uint8_t*>(s->pixels) + s->pitch * s->h);
        // Copied like the pixels, because the surface is gone when colourAt() needs them.
        const int w = s->w, h = s->h;
        SDL_FreeSurface(s);
        return colourAt(rgba, w, h, at);
    }
};

TEST_F(LastScreenTest, ShowsTheDishInItsSpunInFrameOrAnEmptyFrameAndWorksEitherWay) {
    struct Case {
        const char* name;
        Picture picture;
    };
    for (const Case& c :
         {Case{"dish", Picture::Dish}, Case{"missing", Picture::Missing}, Case{"damaged", Picture::Damaged}}) {
        SCOPED_TRACE(c.name);
        // The cases share one fixture, so the calls of the round before must not count in this
        // one.
        java->calls.clear();
        leavePicture(c.picture);
        LastScreen* last = openFinal();
        ASSERT_NE(last, nullptr);
        EXPECT_EQ(indexScene, 1);
        EXPECT_TRUE(AdManage);
        EXPECT_TRUE(last->acceptsInput());
        EXPECT_EQ(last->dish()->texture() != nullptr, c.picture == Picture::Dish);
        advance(0.7f);
        EXPECT_EQ(java->count("loadChartboost"), 0);
        EXPECT_EQ(near(onScreen(kMiddle), kDish), c.picture == Picture::Dish);
        if (c.picture == Picture::Dish) keepScreenshot("final_scene.png");
        if (c.picture == Picture::Missing) keepScreenshot("final_scene_without_picture.png");
        // The advert call falls between 0.7 s and 0.7 + 0.2 = 0.9 s after opening.
        advance(0.2f);
        EXPECT_EQ(java->count("loadChartboost"), 1);  // no cached poster: an interstitial instead
        pressBack();                                  // the keys do nothing here
        EXPECT_EQ(running<LastScreen>(), last);

        tap(kHomeButton);
        EXPECT_FALSE(last->acceptsInput());
        ASSERT_TRUE(waitUntil([] { return running<LevelSelect>() != nullptr; }, 0.6f));
    }
}

TEST_F(LastScreenTest, ShareRewritesThePictureWithoutTheMenuThenHandsItOver) {
    leavePicture(Picture::Dish);
    LastScreen* last = openFinal();
    ASSERT_NE(last, nullptr);
    advance(1);
    const Color button = onScreen(kShareButton);
    for (int share = 1; share <= 2; ++share) {
        SCOPED_TRACE(share);
        // With the old file gone, its existence after the tap proves that this round wrote it.
        std::filesystem::remove(picturePath());
        tap(kShareButton);
        ASSERT_TRUE(std::filesystem::exists(picturePath()));
        EXPECT_EQ(java->count("ShareImageJNI"), share - 1);  // the file comes first
        EXPECT_TRUE(near(inSavedPicture(kMiddle), kDish));
        // The wider tolerance makes this check stricter: some channel has to differ by more than
        // 40.
        EXPECT_FALSE(near(inSavedPicture(kShareButton), button, 40));  // the buttons are left out
        runFrames(2);
        EXPECT_EQ(java->count("ShareImageJNI"), share);
        EXPECT_TRUE(last->acceptsInput());
        advance(0.5f);
    }
}

TEST_F(LastScreenTest, RateOpensTheStorePageOncePerPulseAndMoreGamesOfflineOnlyClicks) {
    leavePicture(Picture::Dish);
    LastScreen* last = openFinal();
    ASSERT_NE(last, nullptr);
    advance(1);
    java->calls.clear();
    tap(kRateButton);
    tap(kRateButton);  // during the pulse: a click only
    advance(0.5f);
    EXPECT_EQ(played("button.mp3"), 2);
    ASSERT_EQ(java->count("showMoreApps"), 1);
    EXPECT_EQ(lastArgs("showMoreApps"), std::vector<std::string>{build::kStoreLink});
    tap(kRateButton);
    advance(0.5f);
    EXPECT_EQ(java->count("showMoreApps"), 2);

    tap(kMoreGamesButton);
    advance(0.5f);
    // Two clicks in the first pulse, one for the later Rate tap and one for More Games.
    EXPECT_EQ(played("button.mp3"), 4);
    EXPECT_EQ(java->count("showMoreApps"), 2);
}

}  // namespace
