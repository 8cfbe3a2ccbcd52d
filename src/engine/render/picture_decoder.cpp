#include "engine/render/picture_decoder.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <utility>

#include "engine/render/texture.h"

namespace engine {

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

DecodedPixels decodePixels(std::span<const std::uint8_t> bytes) {
    DecodedPixels out;
    int w = 0, h = 0;
    if (!peekDecodableSize(bytes, w, h)) return out;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    SDL_Surface* loaded = IMG_Load_RW(rw, 1);
    if (!loaded) return out;
    // Without an alpha channel, a colour key or a palette (which may carry transparency) every pixel is opaque.
    out.opaque = loaded->format->Amask == 0 && !loaded->format->palette && !SDL_HasColorKey(loaded);
    // SDL premultiplies only ARGB8888 pixels (it refuses other layouts), so pictures are decoded into that.
    out.surface = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    // Filtering premultiplied pixels keeps scaled and rotated edges free of dark fringes.
    if (out.surface && !out.opaque)
        SDL_PremultiplyAlpha(out.surface->w, out.surface->h, SDL_PIXELFORMAT_ARGB8888, out.surface->pixels,
                             out.surface->pitch, SDL_PIXELFORMAT_ARGB8888, out.surface->pixels, out.surface->pitch);
    return out;
}

DecodedPixels PendingPicture::take() {
    std::unique_lock lock(mutex_);
    if (state_ == State::Waiting) {
        state_ = State::Decoding;
        lock.unlock();
        DecodedPixels pixels = decodePixels(bytes_);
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
    DecodedPixels pixels = decodePixels(bytes_);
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

std::shared_ptr<PendingPicture> PictureDecoder::decode(std::vector<std::uint8_t> bytes) {
    auto picture = std::make_shared<PendingPicture>(std::move(bytes));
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
