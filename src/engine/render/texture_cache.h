#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace engine {

class Renderer;
class Texture;

// Pictures by asset name, decoded once. Files of the writable directory are decoded afresh on every request.
class TextureCache {
public:
    explicit TextureCache(Renderer* renderer) : renderer_(renderer) {}

    // An asset picture by its name (relative to the asset root). Logs a missing asset once; returns null then.
    std::shared_ptr<Texture> get(std::string_view name);
    // A picture from an absolute path, never cached.
    std::shared_ptr<Texture> loadUncached(const std::string& path);
    // Drops the pictures nobody holds any more.
    void purgeUnused();
    std::size_t size() const { return textures_.size(); }

private:
    Renderer* renderer_;
    std::unordered_map<std::string, std::shared_ptr<Texture>> textures_;
};

}  // namespace engine
