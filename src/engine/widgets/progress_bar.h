#pragma once

#include <memory>
#include <string_view>

#include "engine/core/node.h"
#include "engine/render/renderer.h"

namespace engine {

class Texture;

// A picture shown in part, growing from a midpoint as its percentage rises: timers, fill levels, loading bars.
//
// The midpoint is where the bar starts, in 0..1 of the picture; the change rate says how much each axis follows
// the percentage (1 grows with it, 0 always shows whole). A bar that grows from the left: midpoint (0, 0.5),
// rate (1, 0). Its anchor is its centre, like a sprite's.
class ProgressBar : public Node {
public:
    // An empty bar; use create().
    ProgressBar();
    // A bar showing the asset picture `name`, sized to it. A missing picture leaves an empty bar.
    static std::shared_ptr<ProgressBar> create(std::string_view name);
    // A bar showing `texture`, sized to it.
    static std::shared_ptr<ProgressBar> create(std::shared_ptr<Texture> texture);

    // Replaces the picture, keeping the bar's size.
    void setTexture(std::shared_ptr<Texture> texture) { texture_ = std::move(texture); }
    const std::shared_ptr<Texture>& texture() const { return texture_; }
    // How the picture blends with what is below, written as for straight alpha.
    BlendFunc blend() const { return blend_; }
    void setBlend(BlendFunc b) { blend_ = b; }

    // Where the bar grows from, in 0..1 of the picture; values clamp to 0..1.
    Vec2 midpoint() const { return midpoint_; }
    void setMidpoint(Vec2 m);
    // How much each axis follows the percentage; values clamp to 0..1.
    Vec2 changeRate() const { return changeRate_; }
    void setChangeRate(Vec2 r);
    // How full the bar is, 0..100; values outside clamp. It starts empty.
    float percentage() const { return percentage_; }
    void setPercentage(float percent);

    // The part of the picture shown, in 0..1 of the content box (y up).
    Rect visiblePart() const;

    // Draws the visible part as one quad with cropped texture coordinates.
    void draw(Renderer& renderer, const Transform& world) override;

private:
    std::shared_ptr<Texture> texture_;
    BlendFunc blend_ = kBlendNormal;
    Vec2 midpoint_{0, 0.5f};
    Vec2 changeRate_{1, 0};
    float percentage_ = 0;
};

}  // namespace engine
