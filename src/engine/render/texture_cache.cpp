#include "engine/render/texture_cache.h"

#include "engine/platform/log.h"
#include "engine/render/texture.h"
#include "engine/storage/files.h"

namespace engine {

std::shared_ptr<Texture> TextureCache::get(std::string_view name) {
    const std::string key(name);
    if (const auto it = textures_.find(key); it != textures_.end()) return it->second;
    if (!renderer_) return nullptr;
    auto texture = Texture::load(*renderer_, files().assetPath(name));
    if (!texture) {
        reportMissingAsset(name);
        return nullptr;
    }
    textures_.emplace(key, texture);
    return texture;
}

std::shared_ptr<Texture> TextureCache::loadUncached(const std::string& path) {
    return renderer_ ? Texture::load(*renderer_, path) : nullptr;
}

void TextureCache::purgeUnused() {
    std::erase_if(textures_, [](const auto& entry) { return entry.second.use_count() == 1; });
}

}  // namespace engine
