/*
 * Draws small scenes and checks the pixels read back, and in places the number of draw calls.
 * Sprites go into a scene that the Director runs, and screenshot() then yields RGBA rows with
 * their width and height; other tests draw nodes straight into a RenderTexture between begin and
 * end and read that. A sprite's position is its centre, and one world unit is one pixel here, so
 * the expected points can be worked out from positions and scales. The draw call count belongs to
 * the latest frame, so it is read right after the frame it judges.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/director.h"
#include "engine/core/scene.h"
#include "engine/platform/application.h"
#include "engine/render/render_texture.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "engine/render/texture_cache.h"
#include "engine/storage/files.h"
#include "support/engine_fixture.h"

using namespace engine;

namespace {

// Adds lookup by world position to the engine fixture; tests that think in image rows call pixel()
// directly.
class RenderTest : public testing_support::EngineTest {
protected:
    // In an image 1024 rows high, world y 300 is row 1024 - 1 - 300 = 723. The - 1 keeps y 0 on
    // the last row instead of one past the end.
    Color at(const std::vector<std::uint8_t>& rgba, int w, int h, Vec2 world) {
        // World y runs up, image rows run down.
        return pixel(rgba, w, static_cast<int>(world.x), h - 1 - static_cast<int>(world.y));
    }
};

TEST_F(RenderTest, SpritesSharingATextureGoOutInOneDrawCall) {
    auto scene = Scene::create();
    for (int i = 0; i < 50; ++i) {
        auto s = Sprite::create("pictures/red_40.png");
        s->setPosition({10.0f + 10 * i, 100});
        // Each sprite gets its own position and angle, so a change of transform must not split the
        // batch.
        s->setRotation(static_cast<float>(i * 7));
        scene->addChild(s);
    }
    Director::instance().runScene(scene);
    runFrames(1, 1.0f / 60, true);
    EXPECT_EQ(app().renderer().drawCalls(), 1);
}

TEST_F(RenderTest, GlobalZDrawsAboveEveryNodeOfALowerOneAndNegativeLocalZBehindTheParent) {
    auto scene = Scene::create();
    auto low = Sprite::create("pictures/blue_100.png");
    low->setPosition({200, 200});
    auto behind = Sprite::create("pictures/green_100.png");
    behind->setPosition({50, 50});
    // The local z of -1 puts the child before its own parent in drawing order, although it was
    // added to it.
    low->addChild(behind, -1);
    auto raised = Sprite::create("pictures/red_40.png");
    raised->setGlobalZ(1);
    raised->setPosition({0, 0});
    auto holder = Node::create();
    holder->setPosition({240, 240});
    holder->addChild(raised);
    scene->addChild(holder);  // added first, yet drawn last
    scene->addChild(low);
    Director::instance().runScene(scene);
    int w = 0, h = 0;
    const auto px = screenshot(w, h);
    EXPECT_EQ(at(px, w, h, {200, 200}), (Color{0, 0, 255, 255}));  // the child sits behind its parent
    // Both pictures cover this point: blue spans 150 to 250 on each axis and red 220 to 260.
    // Drawing order alone decides the colour.
    EXPECT_EQ(at(px, w, h, {245, 245}), (Color{255, 0, 0, 255}));  // global z 1 wins over later siblings
}

TEST_F(RenderTest, CutMakesAHoleInTheStillsAlphaAndKeepsItsColour) {
    auto scene = Scene::create();
    auto below = Sprite::create("pictures/green_100.png");
    // Scaled to 800 x 800, the picture spans y 112 to 912 and more than the full width, which
    // takes in every point checked below.
    below->setScale(8);
    below->setPosition({384, 512});
    scene->addChild(below);
    auto wall = Sprite::create("pictures/blue_100.png");
    wall->setScale(8);
    wall->setPosition({384, 512});

    auto still = RenderTexture::create(768, 1024);
    ASSERT_TRUE(still);
    // Centred like this, a 768 x 1024 texture has its pixels at the same coordinates as the world,
    // so at() serves for both the texture and the screenshot.
    still->setPosition({384, 512});
    scene->addChild(still, 1);
    still->beginWithClear({0, 0, 0, 255});
    still->drawNode(*wall);
    still->end();

    auto mask = Sprite::create("pictures/disc_100.png");
    mask->setBlend(kBlendCut);
    mask->setPosition({200, 300});
    // A plain begin() keeps what the texture already holds; clearing here would wipe out the wall
    // before the mask cuts it.
    still->begin();
    // Limits the drawing to the alpha channel, so the mask's own colour never reaches the wall's.
    still->setAlphaOnly(true);
    still->drawNode(*mask);
    still->end();

    int sw = 0, sh = 0;
    const auto held = still->readPixels(sw, sh);
    EXPECT_EQ(at(held, sw, sh, {600, 800}), (Color{0, 0, 255, 255}));  // opaque after the scene was drawn in
    EXPECT_EQ(at(held, sw, sh, {200, 300}), (Color{0, 0, 255, 0}));    // cut: colour kept, alpha gone

    Director::instance().runScene(scene);
    int w = 0, h = 0;
    const auto px = screenshot(w, h);
    // The still holds (0, 0, 255, 0) in the hole. Adding that colour unweighted would turn the
    // green below into (0, 255, 255), so pure green shows that the still's alpha is applied to its
    // colour when it is drawn.
    EXPECT_EQ(at(px, w, h, {200, 300}), (Color{0, 255, 0, 255}));  // the live node shows through the hole, no glow
    EXPECT_EQ(at(px, w, h, {600, 800}), (Color{0, 0, 255, 255}));
    EXPECT_EQ(at(px, w, h, {150, 300}), (Color{0, 0, 255, 255}));  // just outside the disc
}

TEST_F(RenderTest, SavedPictureIsUprightReplacesTheOldFileAndDecodesAfresh) {
    auto picture = Sprite::create("pictures/updown_64.png");
    picture->setPosition({32, 32});
    auto still = RenderTexture::create(64, 64);
    still->beginWithClear({255, 0, 0, 255});
    still->drawNode(*picture);
    still->end();

    const std::string path = files().writableDir() + "RenderedImage.png";
    {
        // Leaves a file that is no picture under the same name, so the later load succeeds only if
        // the save replaced it.
        std::FILE* old = std::fopen(path.c_str(), "wb");
        std::fputs("old", old);
        std::fclose(old);
    }
    ASSERT_TRUE(still->saveToFile(path, ImageFormat::Png));
    ASSERT_TRUE(still->saveToFile(files().writableDir() + "RenderedImage.jpg", ImageFormat::Jpeg));
    EXPECT_FALSE(std::filesystem::exists(path + ".part"));
    // A save in the background is whole once the saves are finished, even with its render texture gone.
    still->saveToFileInBackground(files().writableDir() + "Still.png", ImageFormat::Png);
    // Drops the test's hold on the texture while the save may still be running, so the save cannot
    // depend on it. The wait on the next line has to come before the file is read.
    still.reset();
    RenderTexture::finishBackgroundSaves();

    for (const char* name : {"RenderedImage.png", "RenderedImage.jpg", "Still.png"}) {
        // Goes past the texture cache, so the pixels come from the file just written.
        auto texture = Director::instance().textures().loadUncached(files().writableDir() + name);
        ASSERT_TRUE(texture) << name;
        auto shown = Sprite::create(texture);
        shown->setPosition({32, 32});
        auto check = RenderTexture::create(64, 64);
        check->beginWithClear({0, 0, 0, 255});
        check->drawNode(*shown);
        check->end();
        int w = 0, h = 0;
        const auto px = check->readPixels(w, h);
        // Rows count from the top here, so 5 is near the upper edge and 58 near the lower. The
        // limits leave room for JPEG's losses, and the low red in row 58 also shows that the
        // picture covered the red clear colour.
        EXPECT_GT(pixel(px, w, 32, 5).r, 240) << name << ": the top stays on top";
        EXPECT_LT(pixel(px, w, 32, 58).r, 15) << name;
    }
}

TEST_F(RenderTest, HalfTransparentPicturesBlendByTheirAlpha) {
    auto glass = Sprite::create("pictures/half_red_40.png");
    glass->setPosition({20, 20});
    auto still = RenderTexture::create(40, 40);
    still->beginWithClear({0, 0, 0, 255});
    still->drawNode(*glass);
    still->end();
    int w = 0, h = 0;
    const Color c = pixel(still->readPixels(w, h), w, 20, 20);
    // Red at about half alpha over black gives 255 x 128 / 255 = 128.
    EXPECT_NEAR(c.r, 128, 3);  // a picture that is not premultiplied on decoding comes out at full strength
    EXPECT_EQ(c.g, 0);
}

TEST_F(RenderTest, PicturesWithoutAlphaReplaceWhatIsBelowOnlyAtFullOpacity) {
    // Pictures whose every pixel is opaque are drawn without blending, whether or not they have an alpha channel;
    // a fading one must still blend.
    EXPECT_TRUE(Director::instance().textures().get("pictures/grey_rgb_100.png")->opaque());
    EXPECT_TRUE(Director::instance().textures().get("pictures/blue_100.png")->opaque());
    EXPECT_FALSE(Director::instance().textures().get("pictures/disc_100.png")->opaque());
    struct Case {
        int opacity;
        Color expected;
    };
    // At opacity 128 the grey weighs 128 / 255, about 0.5: red and green become 200 x 0.5 = 100,
    // and blue 100 + 255 x 0.5 = 227. Drawn without blending, the cover would give 200 in all
    // three.
    for (const Case& c : {Case{255, {200, 200, 200, 255}}, Case{128, {100, 100, 227, 255}}}) {
        auto scene = Scene::create();
        auto below = Sprite::create("pictures/blue_100.png");
        below->setPosition({100, 100});
        auto grey = Sprite::create("pictures/grey_rgb_100.png");
        grey->setPosition({100, 100});
        grey->setOpacity(c.opacity);
        scene->addChild(below);
        scene->addChild(grey);
        Director::instance().runScene(scene);
        int w = 0, h = 0;
        const auto shot = screenshot(w, h);
        const Color got = at(shot, w, h, {100, 100});
        EXPECT_NEAR(got.r, c.expected.r, 3) << c.opacity;
        EXPECT_NEAR(got.g, c.expected.g, 3) << c.opacity;
        EXPECT_NEAR(got.b, c.expected.b, 3) << c.opacity;
        Director::instance().reset();
    }
}

TEST_F(RenderTest, APictureHidingTheWholeScreenSavesDrawingWhatIsUnderIt) {
    // Blue and red pictures with an opaque grey one stretched over the screen between them in drawing order.
    struct Case {
        const char* what;
        int greyOpacity;
        float greyRotation;
        int blueGlobalZ;
        bool blueShows;
        int drawCalls;
    };
    // Each picture has its own texture and costs one call, so three calls mean nothing was
    // skipped. The tilted cover still hides the blue picture, but a rotated one does not count as
    // covering the screen, so blue is drawn anyway.
    const Case cases[] = {
        {"hidden", 255, 0, 0, false, 2},
        {"seen through a fading cover", 128, 0, 0, true, 3},
        {"under a tilted cover", 255, 3, 0, false, 3},
        {"raised above the cover", 255, 0, 1, true, 3},
    };
    for (const Case& c : cases) {
        auto scene = Scene::create();
        auto blue = Sprite::create("pictures/blue_100.png");
        blue->setPosition({100, 100});
        blue->setGlobalZ(c.blueGlobalZ);
        auto grey = Sprite::create("pictures/grey_rgb_100.png");
        grey->setPosition({384, 512});
        // 1200 x 1200 around the middle of the screen reaches past every edge, even when tilted by
        // 3 degrees.
        grey->setScale(12);
        grey->setRotation(c.greyRotation);
        grey->setOpacity(c.greyOpacity);
        auto red = Sprite::create("pictures/red_40.png");
        red->setPosition({600, 600});
        scene->addChild(blue);
        scene->addChild(grey);
        scene->addChild(red);
        Director::instance().runScene(scene);
        int w = 0, h = 0;
        const auto shot = screenshot(w, h);
        EXPECT_EQ(app().renderer().drawCalls(), c.drawCalls) << c.what;
        const Color under = at(shot, w, h, {100, 100});
        // Plain grey has equal blue and red (200 and 200), so the test is false; blue under the
        // half-faded cover gives about 227 against 100, and bare blue 255 against 0.
        EXPECT_EQ(under.b > under.r + 50, c.blueShows) << c.what;
        EXPECT_EQ(at(shot, w, h, {600, 600}), (Color{255, 0, 0, 255})) << c.what;
        Director::instance().reset();
    }
}

TEST_F(RenderTest, NothingSpillsIntoTheLetterboxBars) {
    int w = 0, h = 0;
    // This first screenshot serves only to learn the window's size.
    screenshot(w, h);
    // A square visible area in the tall window leaves bars above and below it.
    const float side = static_cast<float>(w);
    app().renderer().setViewport({side, side}, {static_cast<float>(w), static_cast<float>(h)});
    // In a 768 x 1024 window each bar is (1024 - 768) / 2 = 128 rows, and the last visible row is
    // 1024 - 128 - 1 = 895.
    const int bar = (h - w) / 2;
    auto scene = Scene::create();
    auto red = Sprite::create("pictures/red_40.png");
    red->setPosition({side / 2, 0});  // half of it below the visible area
    // 40 x 4 = 160 units high and centred on the lower edge, the picture would reach 80 rows into
    // the bar if nothing clipped it.
    red->setScale(4);
    scene->addChild(red);
    Director::instance().runScene(scene);
    const auto shot = screenshot(w, h);
    const int x = w / 2, lastRow = h - bar - 1;
    EXPECT_EQ(pixel(shot, w, x, lastRow - 4), (Color{255, 0, 0, 255}));
    EXPECT_EQ(pixel(shot, w, x, lastRow + 4), kBlack);
    // Gives the renderer back a view that fills the window, without bars.
    app().renderer().setViewport({static_cast<float>(w), static_cast<float>(h)},
                                 {static_cast<float>(w), static_cast<float>(h)});
}

TEST_F(RenderTest, APictureWhoseBodyIsBrokenKeepsItsSizeAndShowsNothing) {
    // Asset pictures are decoded after they are handed out: the header is whole, the pixels are cut off.
    auto broken = Sprite::create("pictures/broken_body.png");
    // The size comes from the header alone, so layout can rely on it even though the pixels never
    // arrive.
    EXPECT_EQ(broken->contentSize(), (Size{100, 100}));
    broken->setPosition({200, 200});
    auto good = Sprite::create("pictures/green_100.png");
    good->setPosition({500, 500});
    auto scene = Scene::create();
    scene->addChild(broken);
    scene->addChild(good);
    Director::instance().runScene(scene);
    int w = 0, h = 0;
    const auto shot = screenshot(w, h);
    EXPECT_EQ(at(shot, w, h, {200, 200}), kBlack);
    EXPECT_EQ(at(shot, w, h, {500, 500}), (Color{0, 255, 0, 255}));
    // The single call is the green picture's; the broken one is left out rather than drawn as an
    // empty quad.
    EXPECT_EQ(app().renderer().drawCalls(), 1);
}

}  // namespace
