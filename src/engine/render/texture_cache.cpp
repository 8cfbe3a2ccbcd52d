#include "engine/render/texture_cache.h"

#include <vector>

#include "engine/platform/log.h"
#include "engine/render/picture_decoder.h"
#include "engine/render/texture.h"
#include "engine/storage/files.h"

namespace engine {

TextureCache::TextureCache(Renderer* renderer) : renderer_(renderer) {
    if (renderer_) decoder_ = std::make_unique<PictureDecoder>();
}

TextureCache::~TextureCache() = default;

std::shared_ptr<Texture> TextureCache::get(std::string_view name) {
    const std::string key(name);
    if (const auto it = textures_.find(key); it != textures_.end()) return it->second;
    if (!renderer_) return nullptr;
    std::vector<std::uint8_t> bytes;
    int w = 0, h = 0;
    if (!readPictureFile(files().assetPath(name), bytes) || !peekDecodableSize(bytes, w, h)) {
        reportMissingAsset(name);
        return nullptr;
    }
    auto texture = std::make_shared<Texture>(*renderer_, w, h, decoder_->decode(std::move(bytes)));
    decoding_.push_back(texture);
    textures_.emplace(key, texture);
    return texture;
}

std::shared_ptr<Texture> TextureCache::loadUncached(const std::string& path) {
    return renderer_ ? Texture::load(*renderer_, path) : nullptr;
}

void TextureCache::uploadDecoded() {
    std::erase_if(decoding_, [](const std::weak_ptr<Texture>& weak) {
        const auto texture = weak.lock();
        return !texture || texture->uploadIfDecoded();
    });
}

void TextureCache::purgeUnused() {
    std::erase_if(textures_, [](const auto& entry) { return entry.second.use_count() == 1; });
}

}  // namespace engine
