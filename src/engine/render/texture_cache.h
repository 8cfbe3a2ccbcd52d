#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/render/picture_decoder.h"

namespace engine {

class Renderer;
class Texture;

// Pictures by asset name, decoded once. Files of the writable directory are decoded afresh on every request.
//
// Asset pictures are decoded on two threads of their own: get() answers at once with a picture of the right
// size, uploaded by uploadDecoded() once its pixels are ready, or waited for when it is drawn before that. A scene
// that asks for its pictures while it is built thus has them decoded side by side, mostly while the transition
// still shows the scene before it. Bytes from elsewhere (the network) go through decodeLater(), whose result is
// never waited for.
class TextureCache {
public:
    using Decoded = std::function<void(std::shared_ptr<Texture>)>;

    explicit TextureCache(Renderer* renderer);
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // An asset picture by its name (relative to the asset root). Logs a missing asset once; returns null then, or
    // for a file that is no picture. A picture whose body turns out broken shows nothing.
    std::shared_ptr<Texture> get(std::string_view name);
    // A picture from an absolute path, never cached, decoded on this thread.
    std::shared_ptr<Texture> loadUncached(const std::string& path, PictureBounds bounds = kAssetPictureBounds);
    // Decodes `bytes` on a picture thread within `bounds`; `done` runs in a later frame on the engine's thread with
    // the texture, or with null when the bytes are no picture within bounds. The engine's thread never decodes
    // them, however long the picture threads take.
    void decodeLater(std::vector<std::uint8_t> bytes, PictureBounds bounds, Decoded done);
    // Uploads the pictures whose decoding has finished, so that their pixels are not held twice, and hands the
    // finished ones of decodeLater() over. Called once a frame.
    void uploadDecoded();
    // Drops the pictures nobody holds any more.
    void purgeUnused();
    std::size_t size() const { return textures_.size(); }

private:
    struct Later {
        std::shared_ptr<PendingPicture> picture;
        Decoded done;
    };

    Renderer* renderer_;
    std::unique_ptr<PictureDecoder> decoder_;
    // Handed out and perhaps still being decoded.
    std::vector<std::weak_ptr<Texture>> decoding_;
    std::vector<Later> later_;
    std::unordered_map<std::string, std::shared_ptr<Texture>> textures_;
};

}  // namespace engine
