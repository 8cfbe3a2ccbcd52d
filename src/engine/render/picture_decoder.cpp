#include "engine/render/picture_decoder.h"

#include <SDL.h>
#include <SDL_image.h>
#include <spng.h>
#include <turbojpeg.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

namespace engine {

namespace {

// Text, colour profiles and the like are of no use to the game; a damaged or hostile file cannot make the
// decoder hold more than this of them.
constexpr std::size_t kMaxAncillaryBytes = std::size_t{1} << 20;

constexpr std::array<std::uint8_t, 8> kPngSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

bool isPng(std::span<const std::uint8_t> bytes) {
    return bytes.size() >= kPngSignature.size() &&
           std::equal(kPngSignature.begin(), kPngSignature.end(), bytes.begin());
}

bool isJpeg(std::span<const std::uint8_t> bytes) {
    return bytes.size() >= 3 && bytes[0] == 0xff && bytes[1] == 0xd8 && bytes[2] == 0xff;
}

struct PngDeleter {
    void operator()(spng_ctx* ctx) const { spng_ctx_free(ctx); }
};
using PngContext = std::unique_ptr<spng_ctx, PngDeleter>;

// A PNG reader over `bytes` that never reads past them.
PngContext openPng(std::span<const std::uint8_t> bytes, int maxSide) {
    PngContext ctx(spng_ctx_new(0));
    if (!ctx) return nullptr;
    const auto side = static_cast<std::uint32_t>(maxSide);
    if (spng_set_png_buffer(ctx.get(), bytes.data(), bytes.size()) != 0 ||
        spng_set_image_limits(ctx.get(), side, side) != 0 ||
        spng_set_chunk_limits(ctx.get(), kMaxAncillaryBytes, kMaxAncillaryBytes) != 0)
        return nullptr;
    return ctx;
}

bool pngSize(std::span<const std::uint8_t> bytes, int& width, int& height) {
    // The largest side a PNG can declare, so that the size of any well-formed header can be asked for.
    constexpr int kLargestPngSide = 0x7fffffff;
    const PngContext ctx = openPng(bytes, kLargestPngSide);
    spng_ihdr ihdr{};
    if (!ctx || spng_get_ihdr(ctx.get(), &ihdr) != 0) return false;
    width = static_cast<int>(ihdr.width);
    height = static_cast<int>(ihdr.height);
    return true;
}

bool jpegSize(std::span<const std::uint8_t> bytes, int& width, int& height) {
    tjhandle handle = tjInitDecompress();
    if (!handle) return false;
    int subsampling = 0, colourSpace = 0;
    const bool ok = tjDecompressHeader3(handle, bytes.data(), static_cast<unsigned long>(bytes.size()), &width, &height,
                                        &subsampling, &colourSpace) == 0;
    tjDestroy(handle);
    return ok;
}

// Turns the decoder's RGBA bytes into premultiplied ARGB words in place, and tells whether every pixel is opaque.
bool premultiplyInPlace(SDL_Surface* surface) {
    bool opaque = true;
    for (int y = 0; y < surface->h; ++y) {
        auto* row = static_cast<std::uint8_t*>(surface->pixels) + static_cast<std::ptrdiff_t>(y) * surface->pitch;
        for (int x = 0; x < surface->w; ++x) {
            std::uint8_t* p = row + static_cast<std::ptrdiff_t>(x) * 4;
            const std::uint32_t a = p[3];
            std::uint32_t r = p[0], g = p[1], b = p[2];
            if (a != 255) {
                opaque = false;
                r = r * a / 255;
                g = g * a / 255;
                b = b * a / 255;
            }
            const std::uint32_t argb = a << 24 | r << 16 | g << 8 | b;
            std::memcpy(p, &argb, sizeof argb);
        }
    }
    return opaque;
}

DecodedPixels decodePng(std::span<const std::uint8_t> bytes, PictureBounds bounds) {
    DecodedPixels out;
    const PngContext ctx = openPng(bytes, bounds.maxSide);
    spng_ihdr ihdr{};
    std::size_t size = 0;
    if (!ctx || spng_get_ihdr(ctx.get(), &ihdr) != 0) return out;
    const int w = static_cast<int>(ihdr.width), h = static_cast<int>(ihdr.height);
    if (!bounds.admit(w, h) || spng_decoded_image_size(ctx.get(), SPNG_FMT_RGBA8, &size) != 0) return out;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    // Rows of four-byte pixels are never padded, so the decoder can fill the surface directly.
    if (!surface || surface->pitch != w * 4 || size != static_cast<std::size_t>(surface->pitch) * h ||
        spng_decode_image(ctx.get(), surface->pixels, size, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS) != 0) {
        SDL_FreeSurface(surface);
        return out;
    }
    out.opaque = premultiplyInPlace(surface);
    out.surface = surface;
    return out;
}

DecodedPixels decodeJpeg(std::span<const std::uint8_t> bytes, PictureBounds bounds) {
    DecodedPixels out;
    int w = 0, h = 0;
    if (!jpegSize(bytes, w, h) || !bounds.admit(w, h)) return out;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) return out;
    SDL_Surface* loaded = IMG_LoadJPG_RW(rw);
    SDL_RWclose(rw);
    if (!loaded) return out;
    // A JPEG has no alpha channel.
    out.opaque = true;
    out.surface = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    return out;
}

}  // namespace

DecodedPixels::~DecodedPixels() {
    if (surface) SDL_FreeSurface(surface);
}

DecodedPixels::DecodedPixels(DecodedPixels&& other) noexcept
    : surface(std::exchange(other.surface, nullptr)), opaque(other.opaque) {}

DecodedPixels& DecodedPixels::operator=(DecodedPixels&& other) noexcept {
    if (this != &other) {
        if (surface) SDL_FreeSurface(surface);
        surface = std::exchange(other.surface, nullptr);
        opaque = other.opaque;
    }
    return *this;
}

bool pictureSize(std::span<const std::uint8_t> bytes, int& width, int& height) {
    if (isPng(bytes)) return pngSize(bytes, width, height);
    if (isJpeg(bytes)) return jpegSize(bytes, width, height);
    return false;
}

DecodedPixels decodePixels(std::span<const std::uint8_t> bytes, PictureBounds bounds) {
    // SDL's image reader would also take a dozen other formats; nothing the game reads is in one of them.
    if (bytes.size() > static_cast<std::size_t>(SDL_MAX_SINT32)) return {};
    if (isPng(bytes)) return decodePng(bytes, bounds);
    if (isJpeg(bytes)) return decodeJpeg(bytes, bounds);
    return {};
}

DecodedPixels PendingPicture::take() {
    std::unique_lock lock(mutex_);
    if (state_ == State::Waiting) {
        state_ = State::Decoding;
        lock.unlock();
        DecodedPixels pixels = decodePixels(bytes_, bounds_);
        lock.lock();
        pixels_ = std::move(pixels);
        state_ = State::Done;
        bytes_ = {};
    }
    done_.wait(lock, [this] { return state_ == State::Done; });
    return std::move(pixels_);
}

bool PendingPicture::decoded() {
    std::lock_guard lock(mutex_);
    return state_ == State::Done;
}

void PendingPicture::decodeIfWaiting() {
    {
        std::lock_guard lock(mutex_);
        if (state_ != State::Waiting) return;
        state_ = State::Decoding;
    }
    DecodedPixels pixels = decodePixels(bytes_, bounds_);
    {
        std::lock_guard lock(mutex_);
        pixels_ = std::move(pixels);
        state_ = State::Done;
        bytes_ = {};
    }
    done_.notify_all();
}

PictureDecoder::PictureDecoder() {
    // The software rasteriser wants most of the cores while drawing, and the pixels a thread has decoded wait in
    // memory until they are uploaded: two threads build a scene in a fraction of a frame's budget already.
    const unsigned cores = std::max(2u, std::thread::hardware_concurrency());
    const unsigned count = std::min(2u, cores - 1);
    for (unsigned i = 0; i < count; ++i) threads_.emplace_back([this] { work(); });
}

PictureDecoder::~PictureDecoder() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (auto& t : threads_) t.join();
}

std::shared_ptr<PendingPicture> PictureDecoder::decode(std::vector<std::uint8_t> bytes, PictureBounds bounds) {
    auto picture = std::make_shared<PendingPicture>(std::move(bytes), bounds);
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(picture);
    }
    wake_.notify_one();
    return picture;
}

void PictureDecoder::work() {
    for (;;) {
        std::shared_ptr<PendingPicture> picture;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (stopping_) {
                // SDL keeps an error message per thread; a thread it did not start must free its own.
                SDL_TLSCleanup();
                return;
            }
            picture = queue_.front().lock();
            queue_.pop_front();
        }
        if (picture) picture->decodeIfWaiting();
    }
}

}  // namespace engine
