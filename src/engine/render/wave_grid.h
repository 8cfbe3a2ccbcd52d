#pragma once

#include <memory>
#include <vector>

#include "engine/core/director.h"
#include "engine/core/node.h"
#include "engine/render/renderer.h"

namespace engine {

// A node that can make everything below it ripple like water for a while.
//
// While waving, its children are drawn into an off-screen picture of the visible area, which is then drawn as a
// mesh whose vertices rise and fall on a travelling wave, seen in perspective; only the cells over what the
// children draw go out. While not waving the children are drawn as usual and the grid costs nothing.
class WaveGrid : public Node {
public:
    // A still grid; its children draw as usual.
    WaveGrid();
    static std::shared_ptr<WaveGrid> create() { return std::make_shared<WaveGrid>(); }

    // Ripples for `seconds` on a mesh of gridX x gridY cells, with `waves` crests passing over the whole run and
    // vertices rising up to `amplitude` points towards the eye.
    void runWaves(float seconds, int gridX, int gridY, int waves, float amplitude);
    // Ends the ripple at once; the children draw directly again.
    void stopWaves();
    // True from runWaves() until its time is over or stopWaves().
    bool isWaving() const { return waving_; }
    // Scales the amplitude (0 flat, 1 full).
    float amplitudeRate() const { return amplitudeRate_; }
    void setAmplitudeRate(float r) { amplitudeRate_ = r; }

    // While waving the grid draws its children itself, through the off-screen picture.
    bool drawsChildren() const override { return waving_; }
    // Draws the rippled picture of the children; nothing while still.
    void draw(Renderer& renderer, const Transform& world) override;
    // The rippled picture spreads over the visible area.
    Rect drawnArea(const Transform& world) const override { return waving_ ? kEverywhere : Node::drawnArea(world); }
    // Picks up a ripple that was moved between parents mid-way: removal ends the node's timers.
    void onEnter() override;

private:
    void buildMesh(Size area, const Transform& base);
    // Keeps the cells whose part of the off-screen picture overlaps `content`: the rest hold nothing to draw.
    void chooseCells(Size area, const Rect& content);
    void startTimer();

    bool waving_ = false;
    float seconds_ = 0;
    float elapsed_ = 0;
    int gridX_ = 1;
    int gridY_ = 1;
    int waves_ = 0;
    float amplitude_ = 0;
    float amplitudeRate_ = 1;
    std::unique_ptr<RenderTarget> target_;
    std::vector<Director::DrawItem> items_;
    std::vector<Vertex> vertices_;
    std::vector<int> indices_;
};

}  // namespace engine
