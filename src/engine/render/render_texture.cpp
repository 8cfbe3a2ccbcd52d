#include "engine/render/render_texture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <future>
#include <mutex>
#include <utility>
#include <vector>

#include "engine/core/director.h"
#include "engine/platform/log.h"

namespace engine {

RenderTexture::RenderTexture(Renderer& renderer, int width, int height)
    : renderer_(renderer), target_(std::make_unique<RenderTarget>(renderer, width, height)) {
    Sprite::setTexture(target_->texture());
    setContentSize(target_->texture()->size());
    // Unwritten pixels are transparent, not whatever the GPU had.
    renderer_.pushTarget(*target_);
    renderer_.clear(kTransparent);
    renderer_.popTarget();
}

std::shared_ptr<RenderTexture> RenderTexture::create(int width, int height) {
    Renderer* r = Director::instance().renderer();
    if (!r) return nullptr;
    return std::make_shared<RenderTexture>(*r, width, height);
}

void RenderTexture::begin() {
    if (drawing_) return;
    drawing_ = true;
    renderer_.pushTarget(*target_);
}

void RenderTexture::beginWithClear(Color color) {
    begin();
    renderer_.clear(color);
}

void RenderTexture::clear(Color color) {
    const bool wasDrawing = drawing_;
    begin();
    renderer_.clear(color);
    if (!wasDrawing) end();
}

void RenderTexture::drawNode(Node& node) {
    if (!drawing_) return;
    std::vector<Director::DrawItem> items;
    const Transform base = node.parent() ? node.parent()->nodeToWorld() : Transform{};
    Director::collectDrawList(node, base, items);
    Director::drawItems(renderer_, items);
}

void RenderTexture::setAlphaOnly(bool on) { renderer_.setAlphaOnly(on); }

void RenderTexture::end() {
    if (!drawing_) return;
    renderer_.setAlphaOnly(false);
    renderer_.popTarget();
    drawing_ = false;
}

std::vector<std::uint8_t> RenderTexture::readPixels(int& width, int& height) {
    const bool wasDrawing = drawing_;
    begin();
    auto pixels = renderer_.readPixels(width, height);
    if (!wasDrawing) end();
    return pixels;
}

namespace {

// The save being written on a thread of its own, if any.
std::mutex saveMutex;
std::future<void> backgroundSave;

// Writes RGBA rows, top row first, beside the old file and renames them over it, so a reader never sees half a
// picture.
bool writePicture(std::vector<std::uint8_t>& pixels, int w, int h, const std::string& path, ImageFormat format) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_ABGR8888);
    if (!surface) return false;
    const std::string temporary = path + ".part";
    bool ok = false;
    if (format == ImageFormat::Png) {
        ok = IMG_SavePNG(surface, temporary.c_str()) == 0;
    } else {
        SDL_Surface* rgb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGB24, 0);
        ok = rgb && IMG_SaveJPG(rgb, temporary.c_str(), 90) == 0;
        if (rgb) SDL_FreeSurface(rgb);
    }
    SDL_FreeSurface(surface);
    if (ok) ok = std::rename(temporary.c_str(), path.c_str()) == 0;
    if (!ok) std::remove(temporary.c_str());
    return ok;
}

}  // namespace

bool RenderTexture::saveToFile(const std::string& path, ImageFormat format) {
    int w = 0, h = 0;
    std::vector<std::uint8_t> pixels = readPixels(w, h);
    return writePicture(pixels, w, h, path, format);
}

void RenderTexture::saveToFileInBackground(const std::string& path, ImageFormat format) {
    // One save at a time: two saves of one file would share its temporary file, and stills asked for faster than
    // they are written would pile up in memory.
    finishBackgroundSaves();
    int w = 0, h = 0;
    std::vector<std::uint8_t> taken = readPixels(w, h);
    const std::lock_guard lock(saveMutex);
    backgroundSave = std::async(std::launch::async, [pixels = std::move(taken), w, h, path, format]() mutable {
        if (!writePicture(pixels, w, h, path, format)) log("cannot save %s", path.c_str());
        // SDL keeps an error message per thread; a thread it did not start must free its own.
        SDL_TLSCleanup();
    });
}

void RenderTexture::finishBackgroundSaves() {
    const std::lock_guard lock(saveMutex);
    if (backgroundSave.valid()) backgroundSave.get();
}

}  // namespace engine
