#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/geometry.h"
#include "engine/render/picture_decoder.h"

struct SDL_Texture;

namespace engine {

class Renderer;

// How a texture's colours relate to its alpha. Pictures are premultiplied when they are decoded; stills drawn
// by render textures keep straight alpha so that cutting their alpha leaves their colour alone.
enum class Alpha { Premultiplied, Straight };

// A picture on the GPU. Its size is in pixels.
class Texture {
public:
    // `opaque` tells that every pixel has full alpha, which lets the renderer draw it without blending.
    Texture(SDL_Texture* handle, int width, int height, Alpha alpha, bool opaque = false);
    // A picture of a known size still being decoded: it is uploaded the first time its pixels are needed.
    Texture(Renderer& renderer, int width, int height, std::shared_ptr<PendingPicture> pending);
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // Puts decoded pixels on the GPU. Returns null for pixels that were no picture, or when the upload fails.
    static std::shared_ptr<Texture> fromPixels(Renderer& renderer, const DecodedPixels& pixels);
    // Reads and decodes a PNG or JPEG file on this thread, refusing pictures past `bounds` before allocating.
    // Returns null on failure.
    static std::shared_ptr<Texture> load(Renderer& renderer, const std::string& path, PictureBounds bounds);

    // The GPU texture; null for a picture that could not be decoded. Waits for a picture still being decoded.
    SDL_Texture* handle() const {
        if (pending_) upload();
        return handle_;
    }
    Size size() const { return {static_cast<float>(width_), static_cast<float>(height_)}; }
    int width() const { return width_; }
    int height() const { return height_; }
    Alpha alpha() const { return alpha_; }
    // Uploads a pending picture whose decoding has finished. True when nothing is left pending.
    bool uploadIfDecoded();
    // True when every pixel has full alpha, as with pictures that have no alpha channel.
    bool opaque() const {
        if (pending_) upload();
        return opaque_;
    }
    // The number of textures alive in the process.
    static std::size_t liveCount();

private:
    // Takes the decoded pixels of a pending picture and puts them on the GPU.
    void upload() const;

    // Set together by upload(), which the accessors call on the drawing thread.
    mutable SDL_Texture* handle_;
    int width_;
    int height_;
    Alpha alpha_;
    mutable bool opaque_ = false;
    mutable std::shared_ptr<PendingPicture> pending_;
    Renderer* renderer_ = nullptr;
};

// Reads a picture file of a sane size whole. False when it cannot be read.
bool readPictureFile(const std::string& path, std::vector<std::uint8_t>& bytes);

}  // namespace engine
