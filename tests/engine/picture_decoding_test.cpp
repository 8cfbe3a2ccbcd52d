#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>

#include "engine/render/picture_decoder.h"
#include "support/hostile_pictures.h"

using namespace engine;
using testing_support::Bytes;

namespace {

// The bounds of a small picture from outside, such as a game's icon.
constexpr PictureBounds kIconBounds{512, std::size_t{512} * 512};

std::uint32_t pixelAt(const DecodedPixels& p, int x, int y) {
    std::uint32_t v = 0;
    std::memcpy(&v, static_cast<const std::uint8_t*>(p.surface->pixels) + y * p.surface->pitch + x * 4, sizeof v);
    return v;
}

TEST(PictureDecodingTest, PngAndJpegDecodeToPremultipliedPixelsOfTheirSize) {
    // The 8 x 8 block at (0, 0) has alpha 0x40; the one at (8, 0) is opaque, coloured (56, 112, 168) at x = 8.
    const DecodedPixels png = decodePixels(testing_support::makePng(16, 12), kIconBounds);
    ASSERT_NE(png.surface, nullptr);
    EXPECT_EQ(png.surface->w, 16);
    EXPECT_EQ(png.surface->h, 12);
    EXPECT_FALSE(png.opaque);
    EXPECT_EQ(pixelAt(png, 8, 0), 0xff3870a8u);
    EXPECT_EQ(pixelAt(png, 1, 0) >> 24, 0x40u);
    // Colour 7 x 0x40 / 255, premultiplied.
    EXPECT_EQ(pixelAt(png, 1, 0) >> 16 & 0xff, 7u * 0x40 / 255);

    const DecodedPixels opaque = decodePixels(testing_support::makePng(16, 12, false), kIconBounds);
    ASSERT_NE(opaque.surface, nullptr);
    EXPECT_TRUE(opaque.opaque);

    const DecodedPixels palette = decodePixels(testing_support::makePalettePng(32, 32), kIconBounds);
    ASSERT_NE(palette.surface, nullptr);
    // Index 0 is fully transparent, index 2 opaque.
    EXPECT_EQ(pixelAt(palette, 0, 0), 0u);
    EXPECT_EQ(pixelAt(palette, 2, 0) >> 24, 0xffu);

    const DecodedPixels jpeg = decodePixels(testing_support::makeJpeg(16, 16), kIconBounds);
    ASSERT_NE(jpeg.surface, nullptr);
    EXPECT_EQ(jpeg.surface->w, 16);
    EXPECT_TRUE(jpeg.opaque);
}

TEST(PictureDecodingTest, PicturesOfEveryOtherKindDecodeToTheirPixels) {
    for (const auto& file : testing_support::otherKindsOfPicture()) {
        SCOPED_TRACE(file.name);
        const DecodedPixels pixels = decodePixels(file.bytes, kIconBounds);
        ASSERT_NE(pixels.surface, nullptr);
        EXPECT_EQ(pixels.surface->w, 8);
        EXPECT_EQ(pixels.surface->h, 6);
        for (const auto& [x, y] : {std::pair{0, 0}, std::pair{7, 5}, std::pair{3, 2}}) {
            const std::uint32_t p = pixelAt(pixels, x, y);
            EXPECT_EQ(p >> 24, 0xffu);
            for (const int shift : {16, 8, 0})
                EXPECT_NEAR(static_cast<int>(p >> shift & 0xff), 128, 2) << x << "," << y;
        }
    }
}

TEST(PictureDecodingTest, DamagedAndLyingPicturesFailOrDecodeWithinBoundsAndNeverHang) {
    // Among them the one that froze the old decoder for good: a 32 x 32 palette picture whose file ends inside
    // its transparency chunk.
    int decoded = 0, refused = 0;
    for (const auto& file : testing_support::hostilePictures(255)) {
        SCOPED_TRACE(file.name);
        const DecodedPixels pixels = decodePixels(file.bytes, kIconBounds);
        if (!pixels.surface) {
            ++refused;
            continue;
        }
        ++decoded;
        EXPECT_TRUE(kIconBounds.admit(pixels.surface->w, pixels.surface->h));
        int w = 0, h = 0;
        ASSERT_TRUE(pictureSize(file.bytes, w, h));
        EXPECT_EQ(w, pixels.surface->w);
        EXPECT_EQ(h, pixels.surface->h);
    }
    // Changes to bytes that nothing checks (a JPEG's tables, a colour in the palette) still give a picture.
    EXPECT_GT(decoded, 100);
    EXPECT_GT(refused, 1000);
}

TEST(PictureDecodingTest, TheSizeIsAskedOfTheDecoderAndALargerOneIsRefusedForItsUse) {
    struct Case {
        Bytes bytes;
        int width, height;
        bool icon;          // within the icon's bounds
        bool asset;         // within the bounds of the game's own pictures
        bool known = true;  // a size the decoder reads at all (a JPEG's sides end at 65500)
    };
    const Case cases[] = {
        {testing_support::withPngSize(testing_support::makePng(16, 12), 512, 512), 512, 512, true, true},
        {testing_support::withPngSize(testing_support::makePng(16, 12), 513, 1), 513, 1, false, true},
        {testing_support::withPngSize(testing_support::makePng(16, 12), 8192, 8192), 8192, 8192, false, false},
        {testing_support::withPngSize(testing_support::makePng(16, 12), 65535, 65535), 65535, 65535, false, false},
        {testing_support::withJpegSize(testing_support::makeJpeg(16, 16), 512, 300), 512, 300, true, true},
        {testing_support::withJpegSize(testing_support::makeJpeg(16, 16), 4097, 16), 4097, 16, false, false},
        {testing_support::withJpegSize(testing_support::makeJpeg(16, 16), 65500, 65500), 65500, 65500, false, false},
        {testing_support::withJpegSize(testing_support::makeJpeg(16, 16), 65535, 65535), 0, 0, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        int w = 0, h = 0;
        ASSERT_EQ(pictureSize(c.bytes, w, h), c.known);
        if (c.known) {
            EXPECT_EQ(w, c.width);
            EXPECT_EQ(h, c.height);
        }
        EXPECT_EQ(kIconBounds.admit(w, h), c.icon);
        EXPECT_EQ(kAssetPictureBounds.admit(w, h), c.asset);
        // A PNG's body still holds 16 x 12 pixels, which never decode as another size; a JPEG cut short decodes
        // as far as it goes, but only within bounds.
        const DecodedPixels pixels = decodePixels(c.bytes, kAssetPictureBounds);
        if (!c.asset || c.bytes[0] == 0x89) {
            EXPECT_EQ(pixels.surface, nullptr);
        }
    }
    int w = 0, h = 0;
    EXPECT_FALSE(pictureSize(Bytes(200, 0x42), w, h));
}

TEST(PictureDecodingTest, APictureAtTheLargestSizeItsUseTakesDecodes) {
    const DecodedPixels largest = decodePixels(testing_support::makePng(512, 512), kIconBounds);
    ASSERT_NE(largest.surface, nullptr);
    EXPECT_EQ(decodePixels(testing_support::makePng(513, 16), kIconBounds).surface, nullptr);
    EXPECT_EQ(decodePixels(testing_support::makeJpeg(513, 16), kIconBounds).surface, nullptr);
    EXPECT_NE(decodePixels(testing_support::makeJpeg(512, 16), kIconBounds).surface, nullptr);
}

}  // namespace
