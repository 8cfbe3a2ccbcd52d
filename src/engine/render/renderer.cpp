/*
 * Gathers triangles into shared vertex and index buffers and hands them to SDL in batches, one
 * call for a run of draws with the same texture and blend mode. Positions arrive with y pointing
 * up and are projected as they are queued, to the letterboxed screen or to the innermost render
 * target. That is why pushTarget, popTarget, clear and readPixels flush first: queued triangles
 * would otherwise land in the wrong target or come too late. A frame runs from beginFrame to
 * endFrame, which flushes the rest before presenting.
 */
#include "engine/render/renderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <stdexcept>
#include <string>

namespace engine {

// flush() passes the vertex array to SDL through a reinterpret_cast, which holds only while both
// layouts agree.
static_assert(sizeof(Vertex) == sizeof(SDL_Vertex), "Vertex must match SDL_Vertex");
static_assert(offsetof(Vertex, color) == offsetof(SDL_Vertex, color));
static_assert(offsetof(Vertex, uv) == offsetof(SDL_Vertex, tex_coord));

namespace {

SDL_BlendFactor toSdl(BlendFactor f) {
    switch (f) {
        case BlendFactor::Zero: return SDL_BLENDFACTOR_ZERO;
        case BlendFactor::One: return SDL_BLENDFACTOR_ONE;
        case BlendFactor::SrcColor: return SDL_BLENDFACTOR_SRC_COLOR;
        case BlendFactor::OneMinusSrcColor: return SDL_BLENDFACTOR_ONE_MINUS_SRC_COLOR;
        case BlendFactor::SrcAlpha: return SDL_BLENDFACTOR_SRC_ALPHA;
        case BlendFactor::OneMinusSrcAlpha: return SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA;
        case BlendFactor::DstColor: return SDL_BLENDFACTOR_DST_COLOR;
        case BlendFactor::OneMinusDstColor: return SDL_BLENDFACTOR_ONE_MINUS_DST_COLOR;
        case BlendFactor::DstAlpha: return SDL_BLENDFACTOR_DST_ALPHA;
        case BlendFactor::OneMinusDstAlpha: return SDL_BLENDFACTOR_ONE_MINUS_DST_ALPHA;
    }
    return SDL_BLENDFACTOR_ONE;
}

SDL_BlendMode compose(BlendFactor srcColor, BlendFactor dstColor, BlendFactor srcAlpha, BlendFactor dstAlpha) {
    return SDL_ComposeCustomBlendMode(toSdl(srcColor), toSdl(dstColor), SDL_BLENDOPERATION_ADD, toSdl(srcAlpha),
                                      toSdl(dstAlpha), SDL_BLENDOPERATION_ADD);
}

}  // namespace

Renderer::Renderer(SDL_Renderer* renderer) : renderer_(renderer) {
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer_, &info);
    if (std::string(info.name) == "software")
        throw std::runtime_error("the software renderer has no custom blend modes; use opengl or opengles2");
    // Room for 1024 quads, at four vertices and six indices each, before a batch has to grow its
    // buffers.
    vertices_.reserve(4096);
    indices_.reserve(6144);
}

// The SDL renderer is not destroyed here; it stays with whoever passed it in.
Renderer::~Renderer() = default;

void Renderer::setViewport(Size visible, Size output) {
    visible_ = visible;
    output_ = output;
    // The smaller ratio keeps the whole visible area on screen. For 960x640 shown on 1920x1080 the
    // scale is min(2, 1.6875) = 1.6875, the picture is 1620 wide, and each side bar is (1920 -
    // 1620) / 2 = 150. The visible size must not be zero.
    scale_ = std::min(output.width / visible.width, output.height / visible.height);
    offset_ = {(output.width - visible.width * scale_) / 2, (output.height - visible.height * scale_) / 2};
    // Nothing drawn to the screen spills into the letterbox bars. Render targets keep no clip of their own.
    const SDL_Rect area{static_cast<int>(std::lround(offset_.x)), static_cast<int>(std::lround(offset_.y)),
                        static_cast<int>(std::lround(visible.width * scale_)),
                        static_cast<int>(std::lround(visible.height * scale_))};
    SDL_RenderSetClipRect(renderer_, &area);
}

// Undoes the screen branch of applyProjection, y flip included. A pixel in a letterbox bar is
// clamped to the nearest edge of the visible area.
Vec2 Renderer::outputToVisible(Vec2 pixel) const {
    const Vec2 p{(pixel.x - offset_.x) / scale_, visible_.height - (pixel.y - offset_.y) / scale_};
    return {std::clamp(p.x, 0.0f, visible_.width), std::clamp(p.y, 0.0f, visible_.height)};
}

void Renderer::beginFrame() {
    drawCalls_ = 0;
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    // SDL's clear ignores the clip rectangle, so the letterbox bars turn black too.
    SDL_RenderClear(renderer_);
}

void Renderer::endFrame() {
    flush();
    SDL_RenderPresent(renderer_);
}

void Renderer::applyProjection(Vec2& p) const {
    if (!targets_.empty()) {
        // Render targets are drawn pixel for pixel, without scale or offset; only y is flipped. In
        // a target 100 high, y = 30 becomes 70.
        p.y = static_cast<float>(targets_.back()->height()) - p.y;
        return;
    }
    p = {offset_.x + p.x * scale_, offset_.y + (visible_.height - p.y) * scale_};
}

int Renderer::blendModeFor(BlendFunc blend, Alpha alpha) {
    // The source factor takes the low four bits and the destination factor the next four, so
    // factor values must stay below 16 or keys would collide. Both flags belong in the key because
    // they change the composed mode.
    const std::uint32_t key = static_cast<std::uint32_t>(blend.src) | static_cast<std::uint32_t>(blend.dst) << 4 |
                              (alpha == Alpha::Premultiplied ? 1u << 8 : 0u) | (alphaOnly_ ? 1u << 9 : 0u);
    for (const auto& [k, mode] : blendModes_)
        if (k == key) return mode;
    // Premultiplied pictures already carry alpha in their colour, so "source alpha" becomes "one" for colour.
    BlendFactor srcColor = blend.src;
    if (alpha == Alpha::Premultiplied && srcColor == BlendFactor::SrcAlpha) srcColor = BlendFactor::One;
    BlendFactor dstColor = blend.dst;
    // Alpha accumulates the usual way, so that stills drawn over transparency end up opaque where covered.
    const BlendFactor srcAlpha = blend.src == BlendFactor::SrcAlpha ? BlendFactor::One : blend.src;
    // With One and OneMinusSrcAlpha, half alpha over half alpha gives 0.5 + 0.5 * 0.5 = 0.75;
    // SrcAlpha as the source factor would give only 0.5.
    const BlendFactor dstAlpha = blend.dst;
    // Zero and One leave the target's colour as it is, while alpha still follows the requested
    // blend.
    if (alphaOnly_) {
        srcColor = BlendFactor::Zero;
        dstColor = BlendFactor::One;
    }
    const int mode = static_cast<int>(compose(srcColor, dstColor, srcAlpha, dstAlpha));
    blendModes_.emplace_back(key, mode);
    return mode;
}

void Renderer::drawQuad(const Texture* texture, BlendFunc blend, const Vertex (&corners)[4]) {
    // Corners 1 and 2 form the shared diagonal, so corners must come row by row, as in fillRect,
    // not around the outline.
    static constexpr int kQuadIndices[6] = {0, 1, 2, 2, 1, 3};
    drawTriangles(texture, blend, corners, kQuadIndices);
}

void Renderer::drawTriangles(const Texture* texture, BlendFunc blend, std::span<const Vertex> vertices,
                             std::span<const int> indices) {
    // A picture that could not be decoded shows nothing (not a plain quad).
    if (texture && !texture->handle()) return;
    const Alpha alpha = texture ? texture->alpha() : Alpha::Straight;
    // An opaque picture drawn at full alpha replaces what is below: without blending the rasteriser need not read
    // the target, and can drop whatever earlier draws it covers.
    const bool replaces =
        !alphaOnly_ && blend == kBlendNormal && (!texture || texture->opaque()) &&
        std::all_of(vertices.begin(), vertices.end(), [](const Vertex& v) { return v.color.a == 255; });
    const int mode = replaces ? static_cast<int>(SDL_BLENDMODE_NONE) : blendModeFor(blend, alpha);
    if (texture != batchTexture_ || mode != batchBlend_) {
        // The old batch must go out while batchTexture_ and batchBlend_ still describe it.
        flush();
        batchTexture_ = texture;
        batchBlend_ = mode;
    }
    // Indices count from the caller's first vertex, so they are shifted past those already queued:
    // a second quad in a batch gets 4, 5, 6, 6, 5, 7. Read after the flush above, which may have
    // emptied the buffer.
    const int base = static_cast<int>(vertices_.size());
    for (Vertex v : vertices) {
        applyProjection(v.position);
        // The tint has to be premultiplied like the picture it multiplies: red 200 at alpha 128
        // becomes 200 * 128 / 255 = 100.
        if (alpha == Alpha::Premultiplied) {
            v.color.r = static_cast<std::uint8_t>(v.color.r * v.color.a / 255);
            v.color.g = static_cast<std::uint8_t>(v.color.g * v.color.a / 255);
            v.color.b = static_cast<std::uint8_t>(v.color.b * v.color.a / 255);
        }
        vertices_.push_back(v);
    }
    for (int i : indices) indices_.push_back(base + i);
}

void Renderer::fillRect(const Rect& r, Color color) {
    const Vertex q[4] = {{{r.minX(), r.minY()}, color, {0, 0}},
                         {{r.maxX(), r.minY()}, color, {0, 0}},
                         {{r.minX(), r.maxY()}, color, {0, 0}},
                         {{r.maxX(), r.maxY()}, color, {0, 0}}};
    drawQuad(nullptr, kBlendNormal, q);
}

void Renderer::flush() {
    if (indices_.empty()) return;
    const auto mode = static_cast<SDL_BlendMode>(batchBlend_);
    // SDL takes the blend mode from the texture for textured geometry and from the renderer for
    // plain geometry.
    if (batchTexture_)
        SDL_SetTextureBlendMode(batchTexture_->handle(), mode);
    else
        SDL_SetRenderDrawBlendMode(renderer_, mode);
    SDL_RenderGeometry(renderer_, batchTexture_ ? batchTexture_->handle() : nullptr,
                       reinterpret_cast<const SDL_Vertex*>(vertices_.data()), static_cast<int>(vertices_.size()),
                       indices_.data(), static_cast<int>(indices_.size()));
    ++drawCalls_;
    vertices_.clear();
    indices_.clear();
}

void Renderer::bindTarget() {
    SDL_SetRenderTarget(renderer_, targets_.empty() ? nullptr : targets_.back()->texture()->handle());
}

// Only the address is kept, so the target must outlive its matching popTarget. Targets nest, and
// drawing returns to the one below.
void Renderer::pushTarget(RenderTarget& target) {
    flush();
    targets_.push_back(&target);
    bindTarget();
}

void Renderer::popTarget() {
    flush();
    // A pop without a push is harmless to the stack and binds the screen.
    if (!targets_.empty()) targets_.pop_back();
    bindTarget();
}

// Counts from the next draw, since blendModeFor reads the flag as triangles are queued. clear() is
// not affected and still writes all four channels.
void Renderer::setAlphaOnly(bool on) {
    if (on == alphaOnly_) return;
    flush();
    alphaOnly_ = on;
}

void Renderer::clear(Color color) {
    flush();
    SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b, color.a);
    SDL_RenderClear(renderer_);
}

std::vector<std::uint8_t> Renderer::readPixels(int& width, int& height) {
    flush();
    if (!targets_.empty()) {
        width = targets_.back()->width();
        height = targets_.back()->height();
    } else {
        SDL_GetRendererOutputSize(renderer_, &width, &height);
    }
    // Rows are packed without padding, four bytes a pixel, matching the pitch of width * 4 passed
    // below.
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ABGR8888, pixels.data(), width * 4);
    return pixels;
}

RenderTarget::RenderTarget(Renderer& renderer, int width, int height) {
    SDL_Texture* t = SDL_CreateTexture(renderer.handle(), SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_TARGET,
                                       std::max(1, width), std::max(1, height));
    if (t) SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    texture_ = std::make_shared<Texture>(t, std::max(1, width), std::max(1, height), Alpha::Straight);
}

}  // namespace engine
