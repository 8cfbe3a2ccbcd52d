#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

class PictureDecoder;
class Renderer;
class Texture;

// Pictures by asset name, decoded once. Files of the writable directory are decoded afresh on every request.
//
// Asset pictures are decoded on two threads of their own: get() answers at once with a picture of the right
// size, uploaded by uploadDecoded() once its pixels are ready, or waited for when it is drawn before that. A scene
// that asks for its pictures while it is built thus has them decoded side by side, mostly while the transition
// still shows the scene before it.
class TextureCache {
public:
    explicit TextureCache(Renderer* renderer);
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // An asset picture by its name (relative to the asset root). Logs a missing asset once; returns null then, or
    // for a file that is no picture. A picture whose body turns out broken shows nothing.
    std::shared_ptr<Texture> get(std::string_view name);
    // A picture from an absolute path, never cached.
    std::shared_ptr<Texture> loadUncached(const std::string& path);
    // Uploads the pictures whose decoding has finished, so that their pixels are not held twice.
    void uploadDecoded();
    // Drops the pictures nobody holds any more.
    void purgeUnused();
    std::size_t size() const { return textures_.size(); }

private:
    Renderer* renderer_;
    std::unique_ptr<PictureDecoder> decoder_;
    // Handed out and perhaps still being decoded.
    std::vector<std::weak_ptr<Texture>> decoding_;
    std::unordered_map<std::string, std::shared_ptr<Texture>> textures_;
};

}  // namespace engine
