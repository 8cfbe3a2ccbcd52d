#pragma once

#include <memory>
#include <string_view>

#include "engine/core/node.h"
#include "engine/render/renderer.h"

namespace engine {

class Texture;

// A picture on a node. Its anchor is its centre.
class Sprite : public Node {
public:
    Sprite();
    // A sprite showing the asset picture `name`, sized to it. A missing picture leaves an empty 0x0 sprite.
    static std::shared_ptr<Sprite> create(std::string_view name);
    static std::shared_ptr<Sprite> create(std::shared_ptr<Texture> texture);
    // The same, placed at `position` and scaled by `scale`.
    static std::shared_ptr<Sprite> create(std::string_view name, Vec2 position, float scale = 1);

    // A new picture by file name gives the sprite that picture's size.
    void setPicture(std::string_view name);
    // A decoded texture keeps the sprite's size and is stretched to it.
    void setTexture(std::shared_ptr<Texture> texture);
    const std::shared_ptr<Texture>& texture() const { return texture_; }

    bool isFlippedX() const { return flipX_; }
    bool isFlippedY() const { return flipY_; }
    void setFlippedX(bool f) { flipX_ = f; }
    void setFlippedY(bool f) { flipY_ = f; }
    BlendFunc blend() const { return blend_; }
    void setBlend(BlendFunc b) { blend_ = b; }
    // The part of the texture shown, in 0..1 texture coordinates (the progress bar crops with it).
    void setTextureWindow(Rect uv) { window_ = uv; }
    Rect textureWindow() const { return window_; }

    void draw(Renderer& renderer, const Transform& world) override;
    // An opaque picture at full opacity, drawn normally and without rotation, hides what it covers.
    bool hides(const Transform& world, const Rect& area) const override;

private:
    std::shared_ptr<Texture> texture_;
    bool flipX_ = false;
    bool flipY_ = false;
    BlendFunc blend_ = kBlendNormal;
    Rect window_{{0, 0}, {1, 1}};
};

}  // namespace engine
