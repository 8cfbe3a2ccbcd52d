/*
 * Measures, pixel by pixel, whether sinking cream disturbs the picture outside its hole, and holds
 * small helpers for boxes, colours and picture files. A watch fixes its reference when built: the
 * first still, the cream's alpha at that moment and what was moving then. Each later count draws
 * the cream's alpha again from the live step and compares the new shot with that reference. The
 * step is held by reference, so it must outlive the watch, and a shot must be counted before the
 * step moves on.
 */
#include "support/game/twin_steps.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdlib>

#include "engine/particles/particle_system.h"
#include "engine/render/render_texture.h"
#include "levels/common/cream_serving_step.h"

namespace testing_support {

using engine::Rect;
using engine::Vec2;

// The bounding box is in the parent's coordinates, so the parent's transform takes it to the
// world; the node must have a parent.
Rect worldBox(const engine::Node& node) { return transformRect(node.parent()->nodeToWorld(), node.boundingBox()); }

// The fractions are cut off because gtest allows no dots in a test name, so two screens with equal
// whole parts would clash.
std::string screenName(const ::testing::TestParamInfo<Screen>& p) {
    return std::to_string(static_cast<int>(p.param.width)) + "x" + std::to_string(static_cast<int>(p.param.height));
}

// For example, (10, 20, 30) against (12, 15, 30) gives 2 + 5 + 0 = 7.
int difference(engine::Color a, engine::Color b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

Image load(const std::string& path) {
    Image image;
    SDL_Surface* read = IMG_Load(path.c_str());
    if (!read) return image;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(read, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(read);
    if (!s) return image;
    image.width = s->w;
    image.height = s->h;
    image.rgba.resize(static_cast<std::size_t>(s->w * s->h * 4));
    // SDL may pad its rows, so each starts at a multiple of the pitch and lands in a tightly
    // packed row.
    for (int y = 0; y < s->h; ++y)
        std::copy_n(static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch, s->w * 4,
                    image.rgba.begin() + y * s->w * 4);
    SDL_FreeSurface(s);
    return image;
}

// --- The cream in the big bowl ---

CreamClipWatch::CreamClipWatch(const gleamplate::CreamServingStep& step, Shot before, float scale)
    : step_(step), before_(std::move(before)) {
    const int w = before_.width, h = before_.height;
    firstPlace_ = creamMask();
    nearHole_.assign(firstPlace_.size(), false);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (firstPlace_[before_.at(x, y)] > 8)
                for (int dy = -2; dy <= 2; ++dy)
                    for (int dx = -2; dx <= 2; ++dx)
                        if (x + dx >= 0 && x + dx < w && y + dy >= 0 && y + dy < h)
                            nearHole_[before_.at(x + dx, y + dy)] = true;
    movingBefore_.assign(firstPlace_.size(), false);
    markMovingThings(movingBefore_);
    // Everywhere the cream could be drawn while it sinks by 60 units.
    const Rect creamBox = worldBox(step_.bowlCream());
    x0_ = std::max(0, static_cast<int>(creamBox.minX()));
    x1_ = std::min(w - 1, static_cast<int>(creamBox.maxX()));
    // World y grows upwards but rows grow downwards: on a 1024-high screen at scale 1, a box from
    // y 300 to 500 gives rows 523 to 784, the last being 1023 - 240 + 1.
    top_ = std::max(0, h - 1 - static_cast<int>(creamBox.maxY()));
    bottom_ = std::min(h - 1, h - 1 - static_cast<int>(creamBox.minY() - 60 * scale) + 1);
}

CreamClipWatch::Counts CreamClipWatch::count(const Shot& now) const {
    const std::vector<std::uint8_t> sunk = creamMask();
    // Things are left out both where they stood in the first still and where they stand now, since
    // a move changes pixels at both ends.
    std::vector<bool> moving = movingBefore_;
    markMovingThings(moving);
    Counts c;
    for (int y = top_; y <= bottom_; ++y)
        for (int x = x0_; x <= x1_; ++x) {
            const std::size_t i = before_.at(x, y);
            if (moving[i]) continue;
            int diff = 0;
            for (std::size_t k = 0; k < 3; ++k)
                diff = std::max(diff, std::abs(now.rgba[i * 4 + k] - before_.rgba[i * 4 + k]));
            const bool changed = diff > 6;
            if (!nearHole_[i]) {
                c.leaks += changed;
                // The limits leave a gap on purpose-neutral ground: half-covered edge pixels
                // inside the grown hole enter no count.
                c.exposedToLeaks += sunk[i] > 128;
            } else if (firstPlace_[i] > 250 && sunk[i] < 8) {
                ++c.uncovered;
                c.uncoveredChanged += changed;
            }
        }
    return c;
}

// The copy has no parent, so nothing that clips the live cream cuts the mask; taking only the
// matrix's `a` as scale relies on the cream being evenly scaled and not rotated.
std::vector<std::uint8_t> CreamClipWatch::creamMask() const {
    const engine::Sprite& cream = step_.bowlCream();
    auto still = engine::RenderTexture::create(before_.width, before_.height);
    auto copy = engine::Sprite::create("hc2_bowl_ani3.png");
    copy->setPosition(cream.convertToWorldSpace(cream.contentSize().centre()));
    copy->setScale(cream.nodeToWorld().a);
    still->beginWithClear(engine::kTransparent);
    still->drawNode(*copy);
    still->end();
    int w = 0, h = 0;
    const auto rgba = still->readPixels(w, h);
    std::vector<std::uint8_t> alpha(rgba.size() / 4);
    for (std::size_t i = 0; i < alpha.size(); ++i) alpha[i] = rgba[i * 4 + 3];
    return alpha;
}

// Marks are only ever added, which lets the caller pass in marks from an earlier moment and get
// the union.
void CreamClipWatch::markMovingThings(std::vector<bool>& moving) const {
    const int width = before_.width, height = before_.height;
    auto markBox = [&](Rect r) {
        const int x0 = std::max(0, static_cast<int>(r.minX()) - 3),
                  x1 = std::min(width - 1, static_cast<int>(r.maxX()) + 3);
        const int y0 = std::max(0, static_cast<int>(r.minY()) - 3),
                  y1 = std::min(height - 1, static_cast<int>(r.maxY()) + 3);
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                moving[static_cast<std::size_t>(height - 1 - y) * static_cast<std::size_t>(width) +
                       static_cast<std::size_t>(x)] = true;
    };
    markBox(step_.spoonBox());
    if (step_.hintShown()) markBox(step_.hintBox());
    for (int i = 0; i < step_.receiverCount(); ++i) markBox(worldBox(step_.receiver(i)));
    // A mote of the kitchen's dust or a sparkle, at its largest on this screen.
    const float mote = 20 * std::max(static_cast<float>(width) / 768, static_cast<float>(height) / 1024);
    // Walks the whole tree below the step with an explicit stack, so particle systems are found at
    // any depth.
    std::vector<const engine::Node*> open{&step_};
    while (!open.empty()) {
        const engine::Node* n = open.back();
        open.pop_back();
        for (const auto& c : n->children()) open.push_back(c.get());
        if (const auto* particles = dynamic_cast<const engine::ParticleSystem*>(n))
            for (int i = 0; i < particles->particleCount(); ++i) {
                const Vec2 p = particles->particlePosition(i);
                markBox({{p.x - mote, p.y - mote}, {2 * mote, 2 * mote}});
            }
    }
}

}  // namespace testing_support
