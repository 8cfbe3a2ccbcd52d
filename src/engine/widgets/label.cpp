/*
 * Renders text with SDL_ttf into a texture of the label's size. The setters return early when
 * nothing changes and otherwise call render, which takes the font from a shared cache, draws the
 * text in white, copies it into a transparent box, premultiplies the pixels and uploads them.
 * Without a font or a renderer the content size is still set, but there is no texture.
 */
#include "engine/widgets/label.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <utility>

#include "engine/core/director.h"
#include "engine/platform/log.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "engine/storage/files.h"

namespace engine {

namespace {

// Opened fonts by (path, size), kept for the life of the program: a game uses a handful. The cache holds its
// own reference to the font library (which counts them), so that the fonts close before the library goes.
class FontCache {
public:
    // TTF_Init returns 0 on success. After a failure ready_ stays false, so open returns null and
    // TTF_Quit is not called for an init that never counted.
    FontCache() : ready_(TTF_Init() == 0) {}
    ~FontCache() {
        for (auto& [key, font] : fonts_)
            if (font) TTF_CloseFont(font);
        if (ready_) TTF_Quit();
    }
    FontCache(const FontCache&) = delete;
    FontCache& operator=(const FontCache&) = delete;

    // The font asset (or absolute path) `font` at `size` points; null when it cannot be opened.
    TTF_Font* open(const std::string& font, int size) {
        if (!ready_ || font.empty()) return nullptr;
        // The key is the name as given, not the resolved path, so a later change of asset root
        // does not reopen a cached font.
        const auto key = std::make_pair(font, size);
        if (const auto it = fonts_.find(key); it != fonts_.end()) return it->second;
        const std::string path = std::filesystem::path(font).is_absolute() ? font : files().assetPath(font);
        TTF_Font* opened = TTF_OpenFont(path.c_str(), size);
        if (!opened) reportMissingAsset(font);
        // Failures are stored as null too: a missing font is looked for and reported here once per
        // size, not on every render.
        fonts_.emplace(key, opened);
        return opened;
    }

private:
    bool ready_;
    std::map<std::pair<std::string, int>, TTF_Font*> fonts_;
};

TTF_Font* openFont(const std::string& font, int size) {
    static FontCache cache;
    return cache.open(font, size);
}

int ttfAlign(Label::Align a) {
    switch (a) {
        case Label::Align::Left: return TTF_WRAPPED_ALIGN_LEFT;
        case Label::Align::Centre: return TTF_WRAPPED_ALIGN_CENTER;
        case Label::Align::Right: return TTF_WRAPPED_ALIGN_RIGHT;
    }
    return TTF_WRAPPED_ALIGN_CENTER;
}

// Pictures are drawn as premultiplied alpha; the font library hands out straight alpha.
void premultiply(SDL_Surface& s) {
    SDL_LockSurface(&s);
    for (int y = 0; y < s.h; ++y) {
        // Rows can be padded, so each one is found by pitch, which counts bytes, and not by width.
        // The pixels must be 32-bit with alpha in the top byte.
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(s.pixels) +
                                                     static_cast<std::ptrdiff_t>(y) * s.pitch);
        for (int x = 0; x < s.w; ++x) {
            const std::uint32_t p = row[x];
            const std::uint32_t a = p >> 24;
            // Half-transparent red 0x80ff0000 becomes 0x80800000, as 255 * 128 / 255 = 128. The
            // division rounds down, and alpha 0 clears the colour altogether.
            const std::uint32_t r = ((p >> 16) & 0xff) * a / 255, g = ((p >> 8) & 0xff) * a / 255,
                                b = (p & 0xff) * a / 255;
            row[x] = a << 24 | r << 16 | g << 8 | b;
        }
    }
    SDL_UnlockSurface(&s);
}

struct SurfaceFree {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceFree>;

}  // namespace

Label::Label() = default;

std::shared_ptr<Label> Label::create(std::string_view text, std::string_view font, float size) {
    auto label = std::make_shared<Label>();
    label->text_ = text;
    label->font_ = font;
    label->size_ = size;
    label->render();
    return label;
}

void Label::setText(std::string_view text) {
    if (text == text_) return;
    text_ = text;
    render();
}

void Label::setFont(std::string_view font) {
    if (font == font_) return;
    font_ = font;
    render();
}

void Label::setFontSize(float size) {
    if (size == size_) return;
    size_ = size;
    render();
}

void Label::setAlignment(Align a) {
    if (a == align_) return;
    align_ = a;
    render();
}

void Label::setDimensions(Size s) {
    if (s == dimensions_) return;
    dimensions_ = s;
    render();
}

float Label::lineWidth(const std::string& text, std::string_view font, float size) {
    // Rounds the size as render does, so that the measured width belongs to the font size that is
    // drawn: 12.4 gives 12, and 0.2 is raised to 1.
    TTF_Font* opened = openFont(std::string(font), std::max(1, static_cast<int>(std::lround(size))));
    int w = 0, h = 0;
    if (!opened || TTF_SizeUTF8(opened, text.c_str(), &w, &h) != 0) return 0;
    return static_cast<float>(w);
}

void Label::render() {
    const int points = std::max(1, static_cast<int>(std::lround(size_)));
    TTF_Font* font = openFont(font_, points);
    // A wrap width of 0 makes SDL_ttf break lines at newlines only.
    const int wrap = std::max(0, static_cast<int>(std::lround(dimensions_.width)));
    SurfacePtr text;
    if (font && !text_.empty()) {
        // The alignment is kept in the font, which labels of the same font and size share, so it
        // has to be set again before each rendering.
        TTF_SetFontWrappedAlign(font, ttfAlign(align_));
        text.reset(TTF_RenderUTF8_Blended_Wrapped(font, text_.c_str(), SDL_Color{255, 255, 255, 255},
                                                  static_cast<std::uint32_t>(wrap)));
    }
    const int textW = text ? text->w : 0;
    // An empty text still takes the height of one line when the font is open, with zero width
    // unless a width is set.
    const int textH = text ? text->h : (font ? TTF_FontHeight(font) : 0);
    const int w = dimensions_.width > 0 ? wrap : textW;
    const int h = dimensions_.height > 0 ? std::max(1, static_cast<int>(std::lround(dimensions_.height))) : textH;
    // Comes before the early returns so that layout has a size even when no texture can be made.
    setContentSize({static_cast<float>(w), static_cast<float>(h)});

    Renderer* renderer = Director::instance().renderer();
    if (!text || !renderer || w <= 0 || h <= 0) {
        setTexture(nullptr);
        return;
    }
    SurfacePtr box(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!box) {
        setTexture(nullptr);
        return;
    }
    SDL_FillRect(box.get(), nullptr, 0);
    // The font library pads centred and right-aligned lines to the wrap width itself; a block that still comes
    // back narrower than the box (left-aligned, or a font library that fits it) is placed by the alignment here.
    const int x = align_ == Align::Left ? 0 : align_ == Align::Right ? w - textW : (w - textW) / 2;
    SDL_Rect at{x, (h - textH) / 2, textW, textH};
    // Copies colour and alpha unchanged. Blending onto the transparent box would already multiply
    // the colour by alpha, and premultiply would do it a second time, darkening the soft edges of
    // the letters.
    SDL_SetSurfaceBlendMode(text.get(), SDL_BLENDMODE_NONE);
    SDL_BlitSurface(text.get(), nullptr, box.get(), &at);
    premultiply(*box);
    SDL_Texture* handle = SDL_CreateTextureFromSurface(renderer->handle(), box.get());
    if (!handle) {
        setTexture(nullptr);
        return;
    }
    SDL_SetTextureScaleMode(handle, SDL_ScaleModeLinear);
    setTexture(std::make_shared<Texture>(handle, w, h, Alpha::Premultiplied));
}

}  // namespace engine
