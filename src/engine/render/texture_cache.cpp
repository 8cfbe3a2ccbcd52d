/*
 * Hands out asset pictures by name, sharing one texture per name, and passes the decoding to a
 * PictureDecoder. get() and decodeLater() queue work, and uploadDecoded(), called regularly, turns
 * finished work into GPU textures and runs the waiting callbacks. Without a renderer there is no
 * decoder, and requests not already in the cache yield null.
 */
#include "engine/render/texture_cache.h"

#include <utility>
#include <vector>

#include "engine/platform/log.h"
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
    // The size is needed right away because the texture is handed out before its pixels exist.
    // Failures are not cached, so asking again reads the file again.
    if (!readPictureFile(files().assetPath(name), bytes) || !pictureSize(bytes, w, h) ||
        !kAssetPictureBounds.admit(w, h)) {
        reportMissingAsset(name);
        return nullptr;
    }
    auto texture = std::make_shared<Texture>(*renderer_, w, h, decoder_->decode(std::move(bytes), kAssetPictureBounds));
    decoding_.push_back(texture);
    textures_.emplace(key, texture);
    return texture;
}

std::shared_ptr<Texture> TextureCache::loadUncached(const std::string& path, PictureBounds bounds) {
    return renderer_ ? Texture::load(*renderer_, path, bounds) : nullptr;
}

void TextureCache::decodeLater(std::vector<std::uint8_t> bytes, PictureBounds bounds, Decoded done) {
    if (!decoder_) {
        // Here `done` runs before decodeLater() returns, not in a later frame.
        done(nullptr);
        return;
    }
    later_.push_back({decoder_->decode(std::move(bytes), bounds), std::move(done)});
}

void TextureCache::uploadDecoded() {
    // An entry leaves the list once its texture is gone or has nothing left to upload.
    std::erase_if(decoding_, [](const std::weak_ptr<Texture>& weak) {
        const auto texture = weak.lock();
        return !texture || texture->uploadIfDecoded();
    });
    if (later_.empty()) return;
    // Taken out first: a completion may well ask for the next picture.
    std::vector<Later> finished;
    for (auto it = later_.begin(); it != later_.end();) {
        if (it->picture->decoded()) {
            finished.push_back(std::move(*it));
            it = later_.erase(it);
        } else {
            ++it;
        }
    }
    for (Later& l : finished) l.done(Texture::fromPixels(*renderer_, l.picture->take()));
}

void TextureCache::purgeUnused() {
    // A count of one means that only this map holds the texture; the weak pointers in decoding_ do
    // not add to it.
    std::erase_if(textures_, [](const auto& entry) { return entry.second.use_count() == 1; });
}

}  // namespace engine
