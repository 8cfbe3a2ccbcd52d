#include "engine/render/texture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <atomic>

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

std::shared_ptr<Texture> Texture::decode(Renderer& renderer, std::span<const std::uint8_t> bytes) {
    int w = 0, h = 0;
    if (!peekImageSize(bytes, w, h) || w <= 0 || h <= 0 || w > kMaxTextureSide || h > kMaxTextureSide) return nullptr;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    SDL_Surface* loaded = IMG_Load_RW(rw, 1);
    if (!loaded) return nullptr;
    // Without an alpha channel, a colour key or a palette (which may carry transparency) every pixel is opaque.
    const bool opaque = loaded->format->Amask == 0 && !loaded->format->palette && !SDL_HasColorKey(loaded);
    // SDL premultiplies only ARGB8888 pixels (it refuses other layouts), so pictures are decoded into that.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) return nullptr;
    // Filtering premultiplied pixels keeps scaled and rotated edges free of dark fringes.
    SDL_PremultiplyAlpha(rgba->w, rgba->h, SDL_PIXELFORMAT_ARGB8888, rgba->pixels, rgba->pitch,
                         SDL_PIXELFORMAT_ARGB8888, rgba->pixels, rgba->pitch);
    SDL_Texture* t =
        SDL_CreateTexture(renderer.handle(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, rgba->w, rgba->h);
    if (t) {
        SDL_UpdateTexture(t, nullptr, rgba->pixels, rgba->pitch);
        SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    }
    const int tw = rgba->w, th = rgba->h;
    SDL_FreeSurface(rgba);
    if (!t) return nullptr;
    return std::make_shared<Texture>(t, tw, th, Alpha::Premultiplied, opaque);
}

std::shared_ptr<Texture> Texture::load(Renderer& renderer, const std::string& path) {
    SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
    if (!rw) return nullptr;
    const Sint64 size = SDL_RWsize(rw);
    if (size <= 0 || size > (Sint64{256} << 20)) {
        SDL_RWclose(rw);
        return nullptr;
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    const std::size_t got = SDL_RWread(rw, bytes.data(), 1, bytes.size());
    SDL_RWclose(rw);
    if (got != bytes.size()) return nullptr;
    return decode(renderer, bytes);
}

}  // namespace engine
