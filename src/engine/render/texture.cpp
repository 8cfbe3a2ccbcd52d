/*
 * Holds pictures on the GPU, filled at once from decoded pixels or later from a pending picture. A
 * pending one keeps a null handle until an accessor needs it or uploadIfDecoded() finds it ready;
 * upload() then takes the pixels and drops the pending state. Both ways create the SDL texture
 * through uploadPixels().
 */
#include "engine/render/texture.h"

#include <SDL.h>

#include <atomic>

#include "engine/platform/log.h"
#include "engine/render/picture_decoder.h"
#include "engine/render/renderer.h"

namespace engine {

namespace {
// Counts the textures alive, cached or not, so that a long run can show whether pictures pile up.
std::atomic<std::size_t> liveTextures{0};
}  // namespace

Texture::Texture(SDL_Texture* handle, int width, int height, Alpha alpha, bool opaque)
    : handle_(handle), width_(width), height_(height), alpha_(alpha), opaque_(opaque) {
    ++liveTextures;
}

Texture::Texture(Renderer& renderer, int width, int height, std::shared_ptr<PendingPicture> pending)
    : handle_(nullptr),
      width_(width),
      height_(height),
      alpha_(Alpha::Premultiplied),
      pending_(std::move(pending)),
      renderer_(&renderer) {
    ++liveTextures;
}

namespace {

// The surface's rows must already be ARGB8888, as SDL_UpdateTexture() copies them without
// converting. Returns null when SDL cannot create the texture; the surface stays with `pixels`.
SDL_Texture* uploadPixels(Renderer& renderer, const DecodedPixels& pixels) {
    SDL_Surface* s = pixels.surface;
    SDL_Texture* t =
        SDL_CreateTexture(renderer.handle(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, s->w, s->h);
    if (t) {
        SDL_UpdateTexture(t, nullptr, s->pixels, s->pitch);
        SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    }
    return t;
}

}  // namespace

void Texture::upload() const {
    const DecodedPixels pixels = pending_->take();
    // Dropped before the result is checked, so a broken picture is tried once: later calls see
    // nothing pending and get the null handle, with opaque_ still false.
    pending_.reset();
    if (!pixels.surface) {
        debugLog("a picture of %dx%d could not be decoded; it shows nothing", width_, height_);
        return;
    }
    opaque_ = pixels.opaque;
    handle_ = uploadPixels(*renderer_, pixels);
}

// Never waits, since upload() runs only after decoded() says yes. A failed decode also returns
// true, as nothing is pending any more.
bool Texture::uploadIfDecoded() {
    if (pending_ && pending_->decoded()) upload();
    return !pending_;
}

Texture::~Texture() {
    --liveTextures;
    if (handle_) SDL_DestroyTexture(handle_);
}

std::size_t Texture::liveCount() { return liveTextures.load(); }

std::shared_ptr<Texture> Texture::fromPixels(Renderer& renderer, const DecodedPixels& pixels) {
    if (!pixels.surface) return nullptr;
    SDL_Texture* t = uploadPixels(renderer, pixels);
    if (!t) return nullptr;
    return std::make_shared<Texture>(t, pixels.surface->w, pixels.surface->h, Alpha::Premultiplied, pixels.opaque);
}

bool readPictureFile(const std::string& path, std::vector<std::uint8_t>& bytes) {
    SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
    if (!rw) return false;
    const Sint64 size = SDL_RWsize(rw);
    // SDL reports an unknown size as a negative number. The upper limit, 268435456 bytes, is
    // checked before the buffer is allocated.
    if (size <= 0 || size > (Sint64{256} << 20)) {
        SDL_RWclose(rw);
        return false;
    }
    bytes.resize(static_cast<std::size_t>(size));
    const std::size_t got = SDL_RWread(rw, bytes.data(), 1, bytes.size());
    SDL_RWclose(rw);
    // A short read counts as failure, though `bytes` then keeps its full resized length.
    return got == bytes.size();
}

std::shared_ptr<Texture> Texture::load(Renderer& renderer, const std::string& path, PictureBounds bounds) {
    std::vector<std::uint8_t> bytes;
    return readPictureFile(path, bytes) ? fromPixels(renderer, decodePixels(bytes, bounds)) : nullptr;
}

}  // namespace engine
