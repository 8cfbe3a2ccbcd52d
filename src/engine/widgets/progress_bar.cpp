/*
 * Draws the filled part of one texture as a single quad. The setters clamp and store their values,
 * visiblePart turns them into a rectangle in fractions of the full size, and draw uses that
 * rectangle for both the corners and the texture coordinates, so the picture is cropped and not
 * squeezed.
 */
#include "engine/widgets/progress_bar.h"

#include <algorithm>

#include "engine/core/director.h"
#include "engine/render/texture.h"
#include "engine/render/texture_cache.h"

namespace engine {

ProgressBar::ProgressBar() { setAnchor({0.5f, 0.5f}); }

std::shared_ptr<ProgressBar> ProgressBar::create(std::string_view name) {
    return create(Director::instance().textures().get(name));
}

std::shared_ptr<ProgressBar> ProgressBar::create(std::shared_ptr<Texture> texture) {
    auto bar = std::make_shared<ProgressBar>();
    if (texture) bar->setContentSize(texture->size());
    bar->texture_ = std::move(texture);
    return bar;
}

void ProgressBar::setMidpoint(Vec2 m) { midpoint_ = {std::clamp(m.x, 0.0f, 1.0f), std::clamp(m.y, 0.0f, 1.0f)}; }

void ProgressBar::setChangeRate(Vec2 r) { changeRate_ = {std::clamp(r.x, 0.0f, 1.0f), std::clamp(r.y, 0.0f, 1.0f)}; }

void ProgressBar::setPercentage(float percent) { percentage_ = std::clamp(percent, 0.0f, 100.0f); }

Rect ProgressBar::visiblePart() const {
    // At 25 percent with rate {1, 0} and midpoint x 0.5, w is 0.25 and h stays 1; the part starts
    // at 0.5 * 0.75 = 0.375 and ends at 0.625. With midpoint x 0 it would run from 0 to 0.25.
    const float done = percentage_ / 100;
    // Per axis: the shown extent, then split around the midpoint so that the midpoint stays fixed.
    const float w = 1 - changeRate_.x * (1 - done);
    const float h = 1 - changeRate_.y * (1 - done);
    return {{midpoint_.x * (1 - w), midpoint_.y * (1 - h)}, {w, h}};
}

void ProgressBar::draw(Renderer& renderer, const Transform& world) {
    if (!texture_ || opacity() == 0) return;
    const Rect part = visiblePart();
    if (part.size.width <= 0 || part.size.height <= 0) return;
    const Size s = contentSize();
    const float x0 = part.minX() * s.width, x1 = part.maxX() * s.width;
    const float y0 = part.minY() * s.height, y1 = part.maxY() * s.height;
    // Texture rows run top down while node space runs bottom up.
    const float u0 = part.minX(), u1 = part.maxX();
    // A part covering y 0 to 0.25 gets v from 1 to 0.75, the bottom quarter of the picture.
    const float v0 = 1 - part.minY(), v1 = 1 - part.maxY();
    const Color c{color().r, color().g, color().b, static_cast<std::uint8_t>(opacity())};
    const Vertex q[4] = {{world.apply({x0, y0}), c, {u0, v0}},
                         {world.apply({x1, y0}), c, {u1, v0}},
                         {world.apply({x0, y1}), c, {u0, v1}},
                         {world.apply({x1, y1}), c, {u1, v1}}};
    renderer.drawQuad(texture_.get(), blend_, q);
}

}  // namespace engine
