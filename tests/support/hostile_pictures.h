#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testing_support {

using Bytes = std::vector<std::uint8_t>;

// A picture file made for a test, with what it is.
struct PictureFile {
    std::string name;
    Bytes bytes;
};

// An RGBA PNG of `width` x `height` with a smooth pattern and, where `seeThrough`, transparent parts.
Bytes makePng(int width, int height, bool seeThrough = true);
// A palette PNG with a transparency chunk, of the kind whose cut-off copies once froze a decoder.
Bytes makePalettePng(int width, int height);
// A JPEG of `width` x `height` with a smooth pattern.
Bytes makeJpeg(int width, int height);

// Well-formed pictures of the other kinds that files from elsewhere come in, each 8 x 6 and mid grey
// (128, 128, 128) where opaque: PNG in grey, grey with alpha, 16 bits a channel, two bits a palette entry and
// interlaced; JPEG in grey and progressive.
std::vector<PictureFile> otherKindsOfPicture();
// `png` with its header declaring `width` x `height` (its checksum mended, so only the size is a lie).
Bytes withPngSize(Bytes png, std::uint32_t width, std::uint32_t height);
// `jpeg` with its frame header declaring `width` x `height`.
Bytes withJpegSize(Bytes jpeg, std::uint16_t width, std::uint16_t height);

// Damaged and lying pictures made from small valid ones: every truncation of a PNG, a palette PNG and a JPEG;
// each of the first hundred bytes of each changed (to `changesPerByte` other values spread over the 255, all of
// them for 255); declared sizes from 0 up to 65535 x 65535; other formats that a general image reader would take.
std::vector<PictureFile> hostilePictures(int changesPerByte);

}  // namespace testing_support
