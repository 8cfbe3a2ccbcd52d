#include "engine/render/wave_grid.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/render/texture.h"

namespace engine {

namespace {

constexpr const char* kTimerKey = "waves";
constexpr int kMaxCells = 256;
// The eye distance that gives a 60 degree field of view over the visible height.
constexpr float kEyeDivisor = 1.1566f;
// What the off-screen picture holds is already premultiplied by the drawing into it.
constexpr BlendFunc kPremultipliedOver{BlendFactor::One, BlendFactor::OneMinusSrcAlpha};

}  // namespace

WaveGrid::WaveGrid() = default;

void WaveGrid::runWaves(float seconds, int gridX, int gridY, int waves, float amplitude) {
    seconds_ = std::max(0.0f, seconds);
    elapsed_ = 0;
    gridX_ = std::clamp(gridX, 1, kMaxCells);
    gridY_ = std::clamp(gridY, 1, kMaxCells);
    waves_ = waves;
    amplitude_ = amplitude;
    if (seconds_ <= 0) {
        stopWaves();
        return;
    }
    waving_ = true;
    vertices_.resize(static_cast<std::size_t>((gridX_ + 1) * (gridY_ + 1)));
    indices_.reserve(static_cast<std::size_t>(gridX_ * gridY_ * 6));
    unschedule(kTimerKey);
    startTimer();
}

void WaveGrid::startTimer() {
    if (isScheduled(kTimerKey)) return;
    scheduleEveryFrame(kTimerKey, [this](float dt) {
        elapsed_ += dt;
        if (elapsed_ >= seconds_) stopWaves();
    });
}

void WaveGrid::onEnter() {
    Node::onEnter();
    if (waving_) startTimer();
}

void WaveGrid::stopWaves() {
    waving_ = false;
    unschedule(kTimerKey);
    // The off-screen picture is the size of the screen: not worth keeping between rare ripples.
    target_.reset();
}

void WaveGrid::buildMesh(Size area, const Transform& base) {
    const float t = seconds_ > 0 ? std::min(elapsed_ / seconds_, 1.0f) : 0;
    const float phase = t * std::numbers::pi_v<float> * static_cast<float>(waves_) * 2;
    const float lift = amplitude_ * amplitudeRate_;
    const float eye = area.height / kEyeDivisor;
    const Vec2 centre = area.centre();
    const float tw = static_cast<float>(target_->width()), th = static_cast<float>(target_->height());
    const auto o = static_cast<std::uint8_t>(opacity());
    const Color tint{o, o, o, o};
    const int columns = gridX_ + 1;
    for (int j = 0; j <= gridY_; ++j)
        for (int i = 0; i <= gridX_; ++i) {
            const float x = area.width * static_cast<float>(i) / static_cast<float>(gridX_);
            const float y = area.height * static_cast<float>(j) / static_cast<float>(gridY_);
            const float z = std::sin(phase + (x + y) * 0.01f) * lift;
            // Nearer points spread away from the centre; a vertex never reaches the eye.
            const float k = eye / std::max(eye - z, eye * 0.1f);
            const Vec2 p{centre.x + (x - centre.x) * k, centre.y + (y - centre.y) * k};
            vertices_[static_cast<std::size_t>(j * columns + i)] = {base.apply(p), tint, {x / tw, 1 - y / th}};
        }
}

void WaveGrid::chooseCells(Size area, const Rect& content) {
    // One cell more on every side, for the texels that filtering reads across a cell's edge.
    const float cw = area.width / static_cast<float>(gridX_), ch = area.height / static_cast<float>(gridY_);
    const Rect wanted{{content.minX() - cw, content.minY() - ch},
                      {content.size.width + 2 * cw, content.size.height + 2 * ch}};
    const int columns = gridX_ + 1;
    indices_.clear();
    for (int j = 0; j < gridY_; ++j)
        for (int i = 0; i < gridX_; ++i) {
            if (!wanted.intersects({{static_cast<float>(i) * cw, static_cast<float>(j) * ch}, {cw, ch}})) continue;
            const int v00 = j * columns + i, v10 = v00 + 1, v01 = v00 + columns, v11 = v01 + 1;
            indices_.insert(indices_.end(), {v00, v10, v01, v01, v10, v11});
        }
}

void WaveGrid::draw(Renderer& renderer, const Transform& world) {
    if (!waving_ || opacity() == 0) return;
    const Size area = renderer.visibleSize();
    const int w = static_cast<int>(std::ceil(area.width)), h = static_cast<int>(std::ceil(area.height));
    if (!target_ || target_->width() != w || target_->height() != h)
        target_ = std::make_unique<RenderTarget>(renderer, w, h);

    // The children are drawn in scene space; `world` may add a base (a transition) that the mesh then carries.
    const Transform nodeWorld = nodeToWorld();
    const bool invertible = nodeWorld.a * nodeWorld.d - nodeWorld.b * nodeWorld.c != 0;
    const Transform base = invertible ? world * nodeWorld.inverse() : Transform{};
    items_.clear();
    sortChildren();
    for (const auto& child : children()) Director::collectDrawList(*child, nodeWorld, items_);
    if (items_.empty()) return;
    Rect content = items_.front().node->drawnArea(items_.front().world);
    for (const auto& item : items_) content = unite(content, item.node->drawnArea(item.world));
    renderer.pushTarget(*target_);
    renderer.clear(kTransparent);
    Director::drawItems(renderer, items_);
    renderer.popTarget();
    items_.clear();

    buildMesh(area, base);
    chooseCells(area, content);
    renderer.drawTriangles(target_->texture().get(), kPremultipliedOver, vertices_, indices_);
}

}  // namespace engine
