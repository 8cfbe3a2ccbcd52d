/*
 * Draws a node's picture as a single textured quad and tells when that quad would cover an area
 * completely. The picture comes from the director's texture cache by name or is handed in ready
 * made. The content size, kept apart from the texture, sets how large the quad is, and the texture
 * window crops the quad and its texture coordinates together.
 */
#include "engine/render/sprite.h"

#include "engine/core/director.h"
#include "engine/render/texture.h"
#include "engine/render/texture_cache.h"

namespace engine {

Sprite::Sprite() { setAnchor({0.5f, 0.5f}); }

std::shared_ptr<Sprite> Sprite::create(std::string_view name) {
    auto s = std::make_shared<Sprite>();
    s->setPicture(name);
    return s;
}

std::shared_ptr<Sprite> Sprite::create(std::string_view name, Vec2 position, float scale) {
    auto s = create(name);
    s->setPosition(position);
    s->setScale(scale);
    return s;
}

std::shared_ptr<Sprite> Sprite::create(std::shared_ptr<Texture> texture) {
    auto s = std::make_shared<Sprite>();
    // A null texture leaves the content size as it is; draw() then returns early.
    if (texture) s->setContentSize(texture->size());
    s->texture_ = std::move(texture);
    return s;
}

void Sprite::setPicture(std::string_view name) {
    texture_ = Director::instance().textures().get(name);
    setContentSize(texture_ ? texture_->size() : Size{});
}

void Sprite::setTexture(std::shared_ptr<Texture> texture) { texture_ = std::move(texture); }

bool Sprite::hides(const Transform& world, const Rect& area) const {
    // On a picture still being decoded, opaque() waits for the pixels and uploads them, so this
    // test can block.
    if (!texture_ || !texture_->opaque() || opacity() != 255 || blend_ != kBlendNormal) return false;
    // Without b and c the transformed rectangle stays axis-aligned, so its bounding box is exactly
    // what it covers; a rotated one would claim corners it leaves bare.
    if (world.b != 0 || world.c != 0) return false;
    const Size s = contentSize();
    const Rect shown{{window_.minX() * s.width, window_.minY() * s.height},
                     {window_.size.width * s.width, window_.size.height * s.height}};
    const Rect box = transformRect(world, shown);
    return box.minX() <= area.minX() && box.minY() <= area.minY() && box.maxX() >= area.maxX() &&
           box.maxY() >= area.maxY();
}

void Sprite::draw(Renderer& renderer, const Transform& world) {
    if (!texture_ || opacity() == 0) return;
    const Size s = contentSize();
    const float x0 = window_.minX() * s.width, x1 = window_.maxX() * s.width;
    const float y0 = window_.minY() * s.height, y1 = window_.maxY() * s.height;
    // Texture rows run top down while node space runs bottom up.
    float u0 = window_.minX(), u1 = window_.maxX();
    // The window's y counts from the bottom: a window over y 0 to 0.25 samples v from 1 to 0.75.
    float v0 = 1 - window_.minY(), v1 = 1 - window_.maxY();
    if (flipX_) std::swap(u0, u1);
    if (flipY_) std::swap(v0, v1);
    const Color c{color().r, color().g, color().b, static_cast<std::uint8_t>(opacity())};
    const Vertex q[4] = {{world.apply({x0, y0}), c, {u0, v0}},
                         {world.apply({x1, y0}), c, {u1, v0}},
                         {world.apply({x0, y1}), c, {u0, v1}},
                         {world.apply({x1, y1}), c, {u1, v1}}};
    renderer.drawQuad(texture_.get(), blend_, q);
}

}  // namespace engine
