#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/core/geometry.h"
#include "engine/render/texture.h"

struct SDL_Renderer;
struct SDL_Window;

namespace engine {

enum class BlendFactor : std::uint8_t {
    Zero,
    One,
    SrcColor,
    OneMinusSrcColor,
    SrcAlpha,
    OneMinusSrcAlpha,
    DstColor,
    OneMinusDstColor,
    DstAlpha,
    OneMinusDstAlpha,
};

struct BlendFunc {
    BlendFactor src = BlendFactor::One;
    BlendFactor dst = BlendFactor::OneMinusSrcAlpha;
    constexpr bool operator==(const BlendFunc&) const = default;
};

// Blend functions as they are written for straight-alpha pictures; the renderer adapts them to the texture.
inline constexpr BlendFunc kBlendNormal{BlendFactor::SrcAlpha, BlendFactor::OneMinusSrcAlpha};
inline constexpr BlendFunc kBlendAdditive{BlendFactor::SrcAlpha, BlendFactor::One};
// The cut: where the source is opaque, the destination's alpha goes to zero.
inline constexpr BlendFunc kBlendCut{BlendFactor::Zero, BlendFactor::OneMinusSrcAlpha};

// One corner of a triangle. The layout matches the renderer's own vertex, so batches go out without copying.
struct Vertex {
    Vec2 position;
    Color color;
    Vec2 uv;
};

class RenderTarget;

// Draws textured triangles through SDL_Renderer, batching consecutive draws that share a texture and a blend.
class Renderer {
public:
    // Takes over `renderer` (and not the window, which the host owns). Fails loudly if the renderer cannot do
    // custom blending.
    explicit Renderer(SDL_Renderer* renderer);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Sets how the visible area of `visible` points maps into an output of `output` pixels, letterboxed; drawing
    // on the screen stays inside the visible area.
    void setViewport(Size visible, Size output);
    Size visibleSize() const { return visible_; }
    // Converts a world point to pixels of the current target (y down), as drawing does.
    Vec2 worldToTarget(Vec2 world) const {
        applyProjection(world);
        return world;
    }
    // Converts a point of the output (pixels, y down) to the visible area (y up), clamped to it.
    Vec2 outputToVisible(Vec2 pixel) const;

    // Starts a frame: clears the output to the letterbox colour.
    void beginFrame();
    // Flushes and presents.
    void endFrame();

    // Draws a quad; corners in world space in the order lower-left, lower-right, upper-left, upper-right.
    void drawQuad(const Texture* texture, BlendFunc blend, const Vertex (&corners)[4]);
    // Draws indexed triangles in world space.
    void drawTriangles(const Texture* texture, BlendFunc blend, std::span<const Vertex> vertices,
                       std::span<const int> indices);
    void fillRect(const Rect& r, Color color);
    void flush();

    // Draws into a texture until popTarget(); its space is its pixels with y up.
    void pushTarget(RenderTarget& target);
    void popTarget();
    // Limits writing to the alpha channel (true) or restores all channels.
    void setAlphaOnly(bool on);
    // Clears the current target.
    void clear(Color color);

    // Reads the current target's pixels as RGBA rows, top row first.
    std::vector<std::uint8_t> readPixels(int& width, int& height);

    SDL_Renderer* handle() const { return renderer_; }
    // Draw calls issued since the last beginFrame().
    int drawCalls() const { return drawCalls_; }

private:
    struct Batch;
    int blendModeFor(BlendFunc blend, Alpha alpha);
    void applyProjection(Vec2& p) const;
    void bindTarget();

    SDL_Renderer* renderer_;
    Size visible_{768, 1024};
    Size output_{768, 1024};
    float scale_ = 1;
    Vec2 offset_;
    std::vector<RenderTarget*> targets_;
    bool alphaOnly_ = false;

    // The current batch.
    const Texture* batchTexture_ = nullptr;
    int batchBlend_ = 0;
    std::vector<Vertex> vertices_;
    std::vector<int> indices_;
    int drawCalls_ = 0;
    std::vector<std::pair<std::uint32_t, int>> blendModes_;
};

// A texture that can be drawn into.
class RenderTarget {
public:
    RenderTarget(Renderer& renderer, int width, int height);
    std::shared_ptr<Texture> texture() const { return texture_; }
    int width() const { return texture_->width(); }
    int height() const { return texture_->height(); }

private:
    std::shared_ptr<Texture> texture_;
};

}  // namespace engine
