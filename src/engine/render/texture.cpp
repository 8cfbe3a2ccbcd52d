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
    pending_.reset();
    if (!pixels.surface) {
        debugLog("a picture of %dx%d could not be decoded; it shows nothing", width_, height_);
        return;
    }
    opaque_ = pixels.opaque;
    handle_ = uploadPixels(*renderer_, pixels);
}

bool Texture::uploadIfDecoded() {
    if (pending_ && pending_->decoded()) upload();
    return !pending_;
}

Texture::~Texture() {
    --liveTextures;
    if (handle_) SDL_DestroyTexture(handle_);
}

std::size_t Texture::liveCount() { return liveTextures.load(); }

namespace {

std::uint32_t bigEndian16(const std::uint8_t* p) { return static_cast<std::uint32_t>(p[0] << 8 | p[1]); }
std::uint32_t bigEndian32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
           static_cast<std::uint32_t>(p[2]) << 8 | p[3];
}

}  // namespace

bool peekImageSize(std::span<const std::uint8_t> b, int& width, int& height) {
    static constexpr std::uint8_t kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (b.size() >= 24 && std::equal(kPng, kPng + 8, b.begin())) {
        width = static_cast<int>(bigEndian32(&b[16]) & 0x7fffffff);
        height = static_cast<int>(bigEndian32(&b[20]) & 0x7fffffff);
        return true;
    }
    if (b.size() >= 4 && b[0] == 0xff && b[1] == 0xd8) {
        std::size_t i = 2;
        while (i + 9 < b.size()) {
            if (b[i] != 0xff) return false;
            const std::uint8_t marker = b[i + 1];
            if (marker == 0xff) {
                ++i;
                continue;
            }
            const std::uint32_t length = bigEndian16(&b[i + 2]);
            const bool frame = marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
            if (frame) {
                height = static_cast<int>(bigEndian16(&b[i + 5]));
                width = static_cast<int>(bigEndian16(&b[i + 7]));
                return true;
            }
            i += 2 + length;
        }
    }
    return false;
}

bool peekDecodableSize(std::span<const std::uint8_t> bytes, int& width, int& height) {
    return peekImageSize(bytes, width, height) && width > 0 && height > 0 && width <= kMaxTextureSide &&
           height <= kMaxTextureSide;
}

std::shared_ptr<Texture> Texture::decode(Renderer& renderer, std::span<const std::uint8_t> bytes) {
    const DecodedPixels pixels = decodePixels(bytes);
    if (!pixels.surface) return nullptr;
    SDL_Texture* t = uploadPixels(renderer, pixels);
    if (!t) return nullptr;
    return std::make_shared<Texture>(t, pixels.surface->w, pixels.surface->h, Alpha::Premultiplied, pixels.opaque);
}

bool readPictureFile(const std::string& path, std::vector<std::uint8_t>& bytes) {
    SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
    if (!rw) return false;
    const Sint64 size = SDL_RWsize(rw);
    if (size <= 0 || size > (Sint64{256} << 20)) {
        SDL_RWclose(rw);
        return false;
    }
    bytes.resize(static_cast<std::size_t>(size));
    const std::size_t got = SDL_RWread(rw, bytes.data(), 1, bytes.size());
    SDL_RWclose(rw);
    return got == bytes.size();
}

std::shared_ptr<Texture> Texture::load(Renderer& renderer, const std::string& path) {
    std::vector<std::uint8_t> bytes;
    return readPictureFile(path, bytes) ? decode(renderer, bytes) : nullptr;
}

}  // namespace engine
