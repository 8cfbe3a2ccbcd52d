/*
 * Builds small valid PNG and JPEG files in memory, then derives damaged or lying ones from them.
 * The makers fill pixel buffers with fixed patterns and hand them to libspng or TurboJPEG, so the
 * same call gives the same picture. The size changers patch the finished bytes directly, since an
 * encoder would not write a header that disagrees with its pixels. The big list at the end
 * combines both, naming every entry after the change made to it. A failed encoding throws, so a
 * broken picture is never handed out by accident.
 */
#include "support/hostile_pictures.h"

#include <spng.h>
#include <turbojpeg.h>
#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace testing_support {

namespace {

// Throws instead of using a test assertion, so these helpers can return values and be called
// outside a test body.
void require(bool ok, const char* what) {
    if (!ok) throw std::runtime_error(std::string("test pictures: ") + what);
}

// The pixels must already be laid out as the header describes, because the encoder is told to take
// them in the PNG's own format. A null palette or transparency table leaves that chunk out.
Bytes encodePng(const spng_ihdr& header, const Bytes& pixels, const spng_plte* palette, const spng_trns* trns) {
    spng_ctx* ctx = spng_ctx_new(SPNG_CTX_ENCODER);
    require(ctx != nullptr, "no encoder");
    spng_set_option(ctx, SPNG_ENCODE_TO_BUFFER, 1);
    // libspng's setters take pointers to non-const structs, so each gets a local copy.
    spng_ihdr ihdr = header;
    spng_set_ihdr(ctx, &ihdr);
    if (palette) {
        spng_plte plte = *palette;
        spng_set_plte(ctx, &plte);
    }
    if (trns) {
        spng_trns t = *trns;
        spng_set_trns(ctx, &t);
    }
    const int encoded = spng_encode_image(ctx, pixels.data(), pixels.size(), SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE);
    std::size_t length = 0;
    int error = 0;
    // Fetching the buffer hands its ownership to the caller, so it outlives the context and must
    // be released with free. The context is freed before the check, so a failed encoding does not
    // leak it.
    auto* buffer = static_cast<std::uint8_t*>(spng_get_png_buffer(ctx, &length, &error));
    spng_ctx_free(ctx);
    require(encoded == 0 && buffer != nullptr, "PNG encoding failed");
    Bytes png(buffer, buffer + length);
    std::free(buffer);
    return png;
}

// Each channel has its own slope and wraps at 256: at x 3, y 2 the channels are 21 + 30 = 51, 42 +
// 20 = 62 and 63 + 10 = 73.
std::uint8_t pattern(int x, int y, int channel) {
    return static_cast<std::uint8_t>((x * (channel + 1) * 7 + y * (3 - channel) * 5) & 0xff);
}

// PNG stores its numbers with the highest byte first, so 513 becomes 0, 0, 2, 1 whatever the
// machine's byte order.
void putBigEndian32(std::uint8_t* p, std::uint32_t v) {
    p[0] = static_cast<std::uint8_t>(v >> 24);
    p[1] = static_cast<std::uint8_t>(v >> 16);
    p[2] = static_cast<std::uint8_t>(v >> 8);
    p[3] = static_cast<std::uint8_t>(v);
}

void add(std::vector<PictureFile>& out, std::string name, Bytes bytes) {
    out.push_back({std::move(name), std::move(bytes)});
}

}  // namespace

Bytes makePng(int width, int height, bool seeThrough) {
    spng_ihdr ihdr{};
    ihdr.width = static_cast<std::uint32_t>(width);
    ihdr.height = static_cast<std::uint32_t>(height);
    ihdr.bit_depth = 8;
    ihdr.color_type = SPNG_COLOR_TYPE_TRUECOLOR_ALPHA;
    Bytes pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + x) * 4];
            for (int c = 0; c < 3; ++c) p[c] = pattern(x, y, c);
            // The alpha goes by 8 x 8 blocks, see-through where the block's column plus row
            // divides by 3. In a 16 x 12 picture only the top left block is, as the other sums are
            // 1, 1 and 2.
            p[3] = seeThrough && (x / 8 + y / 8) % 3 == 0 ? 0x40 : 0xff;
        }
    return encodePng(ihdr, pixels, nullptr, nullptr);
}

Bytes makePalettePng(int width, int height) {
    spng_ihdr ihdr{};
    ihdr.width = static_cast<std::uint32_t>(width);
    ihdr.height = static_cast<std::uint32_t>(height);
    ihdr.bit_depth = 8;
    ihdr.color_type = SPNG_COLOR_TYPE_INDEXED;
    spng_plte plte{};
    plte.n_entries = 4;
    for (std::uint32_t i = 0; i < 4; ++i)
        plte.entries[i] = {static_cast<std::uint8_t>(60 * i), 200, static_cast<std::uint8_t>(250 - 60 * i), 255};
    spng_trns trns{};
    // The table may be shorter than the palette: entry 0 is clear, entry 1 half clear, and entries
    // 2 and 3 stay opaque because they are not listed.
    trns.n_type3_entries = 2;
    trns.type3_alpha[0] = 0;
    trns.type3_alpha[1] = 128;
    Bytes pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    // One byte a pixel, cycling through the four entries, so no index points past the palette.
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint8_t>(i % 4);
    return encodePng(ihdr, pixels, &plte, &trns);
}

Bytes makeJpeg(int width, int height) {
    Bytes rgb(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 3; ++c)
                rgb[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + x) * 3 + c] = pattern(x, y, c);
    tjhandle handle = tjInitCompress();
    require(handle != nullptr, "no JPEG encoder");
    unsigned char* out = nullptr;
    unsigned long length = 0;
    // A null output pointer makes TurboJPEG allocate the buffer, which is why tjFree releases it;
    // the 0 after the width means rows without padding.
    const int ok = tjCompress2(handle, rgb.data(), width, 0, height, TJPF_RGB, &out, &length, TJSAMP_420, 85, 0);
    tjDestroy(handle);
    require(ok == 0, "JPEG encoding failed");
    Bytes jpeg(out, out + length);
    tjFree(out);
    return jpeg;
}

std::vector<PictureFile> otherKindsOfPicture() {
    constexpr int w = 8, h = 6;
    std::vector<PictureFile> out;
    const auto png = [&](const char* name, std::uint8_t colourType, std::uint8_t depth, std::uint8_t interlace,
                         const Bytes& pixels, const spng_plte* palette = nullptr) {
        spng_ihdr ihdr{};
        ihdr.width = w;
        ihdr.height = h;
        ihdr.bit_depth = depth;
        ihdr.color_type = colourType;
        ihdr.interlace_method = interlace;
        add(out, name, encodePng(ihdr, pixels, palette, nullptr));
    };
    // The pattern starts afresh on each row, and `bytesPerRow` has to match the kind of picture: 8
    // pixels need 64 bytes as 16-bit RGBA but only 2 bytes at two bits a pixel.
    const auto filled = [](std::size_t bytesPerRow, std::initializer_list<std::uint8_t> pattern) {
        Bytes b;
        for (int y = 0; y < h; ++y)
            for (std::size_t i = 0; i < bytesPerRow; ++i) b.push_back(*(pattern.begin() + i % pattern.size()));
        return b;
    };
    png("grey PNG", SPNG_COLOR_TYPE_GRAYSCALE, 8, 0, filled(w, {128}));
    png("grey and alpha PNG", SPNG_COLOR_TYPE_GRAYSCALE_ALPHA, 8, 0, filled(w * 2, {128, 255}));
    // Both bytes of a sample are equal, so byte order does not matter: 0x8080 reduces to 128 in
    // eight bits, and 0xffff is opaque.
    png("16-bit PNG", SPNG_COLOR_TYPE_TRUECOLOR_ALPHA, 16, 0, filled(w * 8, {128, 128, 128, 128, 128, 128, 255, 255}));
    // The rows are given in plain order; the encoder splits them into the interlacing passes.
    png("interlaced PNG", SPNG_COLOR_TYPE_TRUECOLOR, 8, 1, filled(w * 3, {128}));
    spng_plte plte{};
    plte.n_entries = 1;
    plte.entries[0] = {128, 128, 128, 255};
    png("2-bit palette PNG", SPNG_COLOR_TYPE_INDEXED, 2, 0, filled(2, {0}), &plte);

    // `channels` must agree with `pixelFormat`, because the encoder works out the row length from
    // the format and would otherwise read past the buffer.
    const auto jpeg = [&](const char* name, int flags, int subsampling, int pixelFormat, int channels) {
        const Bytes pixels(static_cast<std::size_t>(w * h * channels), 128);
        tjhandle handle = tjInitCompress();
        require(handle != nullptr, "no JPEG encoder");
        unsigned char* encoded = nullptr;
        unsigned long length = 0;
        const int ok =
            tjCompress2(handle, pixels.data(), w, 0, h, pixelFormat, &encoded, &length, subsampling, 90, flags);
        tjDestroy(handle);
        require(ok == 0, "JPEG encoding failed");
        add(out, name, Bytes(encoded, encoded + length));
        tjFree(encoded);
    };
    jpeg("grey JPEG", 0, TJSAMP_GRAY, TJPF_GRAY, 1);
    jpeg("progressive JPEG", TJFLAG_PROGRESSIVE, TJSAMP_444, TJPF_RGB, 3);
    return out;
}

Bytes withPngSize(Bytes png, std::uint32_t width, std::uint32_t height) {
    // The header chunk follows the 8-byte signature: length, "IHDR", 13 bytes of data, then their checksum.
    require(png.size() > 33, "not a PNG");
    // Width sits at 8 + 4 + 4 = 16 and height at 20. The checksum covers the chunk's type and data
    // but not its length, so it runs over 4 + 13 = 17 bytes from offset 12 and is stored at 29. It
    // has to be computed after both sizes are written.
    putBigEndian32(&png[16], width);
    putBigEndian32(&png[20], height);
    const auto crc = static_cast<std::uint32_t>(crc32(0, &png[12], 17));
    putBigEndian32(&png[29], crc);
    return png;
}

Bytes withJpegSize(Bytes jpeg, std::uint16_t width, std::uint16_t height) {
    // Looks for a baseline (0xc0) or progressive (0xc2) frame marker, starting after the two-byte
    // start marker. Behind the marker come a two-byte length and one byte of precision, so the
    // height is at offset 5 and the width at 7. The loop's limit keeps the last write, at offset
    // 8, inside the buffer.
    for (std::size_t i = 2; i + 9 < jpeg.size(); ++i) {
        if (jpeg[i] == 0xff && (jpeg[i + 1] == 0xc0 || jpeg[i + 1] == 0xc2)) {
            jpeg[i + 5] = static_cast<std::uint8_t>(height >> 8);
            jpeg[i + 6] = static_cast<std::uint8_t>(height);
            jpeg[i + 7] = static_cast<std::uint8_t>(width >> 8);
            jpeg[i + 8] = static_cast<std::uint8_t>(width);
            return jpeg;
        }
    }
    throw std::runtime_error("test pictures: no frame header");
}

std::vector<PictureFile> hostilePictures(int changesPerByte) {
    std::vector<PictureFile> out;
    const PictureFile originals[] = {
        {"png", makePng(16, 12)}, {"palette png", makePalettePng(32, 32)}, {"jpeg", makeJpeg(16, 16)}};
    for (const PictureFile& o : originals) {
        // The lengths run from 0 to one byte short of the whole file, so the intact original is
        // not in the list.
        for (std::size_t length = 0; length < o.bytes.size(); ++length)
            add(out, o.name + " cut to " + std::to_string(length), Bytes(o.bytes.begin(), o.bytes.begin() + length));
        const std::size_t changed = std::min<std::size_t>(100, o.bytes.size());
        for (std::size_t at = 0; at < changed; ++at)
            for (int k = 1; k <= changesPerByte; ++k) {
                Bytes b = o.bytes;
                // The sum wraps at 256. With 3 changes the steps are 85, 170 and 255, so a byte of
                // 200 becomes 29, 114 and 199. For 1 to 255 changes the steps are distinct and
                // never 0, so each copy differs from the original; with 0 the loop does not run
                // and nothing is divided.
                b[at] = static_cast<std::uint8_t>(b[at] + k * 255 / changesPerByte);
                add(out, o.name + " byte " + std::to_string(at) + " +" + std::to_string(k * 255 / changesPerByte),
                    std::move(b));
            }
    }
    // The values lie on and next to powers of two and at the ends of the 16-bit, signed 32-bit and
    // unsigned 32-bit ranges. Pairing each width with itself adds the squares, so some sizes, such
    // as 1x1, occur twice.
    const std::uint32_t sides[] = {0, 1, 511, 512, 513, 2048, 2049, 4096, 8192, 16384, 65535, 0x7fffffff, 0xffffffff};
    for (const std::uint32_t w : sides)
        for (const std::uint32_t h :
             {std::uint32_t{1}, std::uint32_t{512}, std::uint32_t{8192}, std::uint32_t{65535}, w}) {
            add(out, "png declaring " + std::to_string(w) + "x" + std::to_string(h),
                withPngSize(makePng(16, 12), w, h));
            // A JPEG frame header has 16 bits for each side, so larger values would be cut by the
            // casts and no longer match the name.
            if (w <= 65535 && h <= 65535)
                add(out, "jpeg declaring " + std::to_string(w) + "x" + std::to_string(h),
                    withJpegSize(makeJpeg(16, 16), static_cast<std::uint16_t>(w), static_cast<std::uint16_t>(h)));
        }
    // A general image reader takes these from their first bytes; the game reads none of them.
    add(out, "gif", Bytes{'G', 'I', 'F', '8', '9', 'a', 0x10, 0, 0x10, 0, 0x80, 0, 0, 0xff, 0, 0, 0, 0, 0, 0x3b});
    add(out, "bmp", Bytes{'B', 'M', 0x3e, 0, 0, 0, 0, 0, 0, 0, 0x3e, 0, 0, 0, 0x28, 0, 0, 0, 0xff, 0xff, 0, 0});
    add(out, "empty", Bytes{});
    add(out, "signature only", Bytes{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'});
    add(out, "jpeg start only", Bytes{0xff, 0xd8, 0xff});
    return out;
}

}  // namespace testing_support
