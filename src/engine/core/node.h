#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/geometry.h"

namespace engine {

class Action;
class ActionRun;
class Renderer;
class Scene;
class TouchListener;
class KeyListener;

// Global drawing order: nodes of a higher value draw above every node of a lower one, whatever their parents.
inline constexpr int kDefaultGlobalZ = 0;

// The unit of the scene graph: a box with a transform, children, timed actions and timers.
//
// The origin is at the lower left with y up; rotation is clockwise in degrees. A child's position counts from the
// lower left corner of its parent's content box. Nodes are always held by std::shared_ptr.
class Node : public std::enable_shared_from_this<Node> {
public:
    Node();
    virtual ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    static std::shared_ptr<Node> create() { return std::make_shared<Node>(); }
    // The number of nodes alive in the process.
    static std::size_t liveCount();

    // --- Place, shape and look ---
    Vec2 position() const { return position_; }
    void setPosition(Vec2 p);
    Vec2 anchor() const { return anchor_; }
    void setAnchor(Vec2 a);
    Size contentSize() const { return contentSize_; }
    virtual void setContentSize(Size s);
    float scaleX() const { return scaleX_; }
    float scaleY() const { return scaleY_; }
    // The uniform scale; with differing axes this is the x scale.
    float scale() const { return scaleX_; }
    void setScale(float s) { setScale(s, s); }
    void setScale(float sx, float sy);
    float rotation() const { return rotation_; }
    void setRotation(float degrees);

    bool isVisible() const { return visible_; }
    void setVisible(bool v) { visible_ = v; }
    // Opacity is the node's own: it does not reach its children. Values outside 0..255 clamp.
    int opacity() const { return opacity_; }
    virtual void setOpacity(int o);
    Color color() const { return color_; }
    void setColor(Color c) { color_ = {c.r, c.g, c.b, 255}; }

    int tag() const { return tag_; }
    void setTag(int t) { tag_ = t; }
    int localZ() const { return localZ_; }
    void setLocalZ(int z);
    int globalZ() const { return globalZ_; }
    void setGlobalZ(int z) { globalZ_ = z; }

    // --- Tree ---
    void addChild(std::shared_ptr<Node> child) {
        const int z = child ? child->localZ_ : 0;
        addChild(std::move(child), z, -1);
    }
    void addChild(std::shared_ptr<Node> child, int z) { addChild(std::move(child), z, -1); }
    void addChild(std::shared_ptr<Node> child, int z, int tag);
    // Removes the node from its parent. With `cleanup` its actions and timers, and its children's, end.
    void removeFromParent(bool cleanup = true);
    void removeChild(Node* child, bool cleanup = true);
    void removeAllChildren();
    Node* parent() const { return parent_; }
    Node* childByTag(int tag) const;
    const std::vector<std::shared_ptr<Node>>& children() const { return children_; }
    // The scene this node is in, or null.
    Scene* scene() const;
    // True while the node is part of a scene that the director runs.
    bool isRunning() const { return running_; }

    // --- Space ---
    Transform nodeToParent() const;
    Transform nodeToWorld() const;
    Vec2 convertToNodeSpace(Vec2 world) const { return nodeToWorld().inverse().apply(world); }
    Vec2 convertToWorldSpace(Vec2 local) const { return nodeToWorld().apply(local); }
    // The box of the transformed content in the parent's space, edges included.
    Rect boundingBox() const;

    // --- Actions ---
    // Starts an action on this node; it first advances on the next frame of a running scene.
    void run(const Action& action, int tag = -1);
    void stopAllActions();
    void stopActionByTag(int tag);
    // Counts actions from the moment they are handed over until they finish.
    int runningActionCount() const;
    bool runsNoAction() const { return runningActionCount() == 0; }

    // --- Timers ---
    using TimerFn = std::function<void(float dt)>;
    // Calls `fn` every `interval` seconds (0: every frame), including every interval that a slow frame missed.
    void schedule(std::string_view key, float interval, TimerFn fn);
    void scheduleEveryFrame(std::string_view key, TimerFn fn) { schedule(key, 0, std::move(fn)); }
    void scheduleOnce(std::string_view key, float delay, std::function<void()> fn);
    void unschedule(std::string_view key);
    void unscheduleAll();
    bool isScheduled(std::string_view key) const;

    // --- Input ---
    // The node owns its listeners; they hear events while the node runs and they are enabled.
    TouchListener& addTouchListener();
    KeyListener& addKeyListener();

    // --- Engine hooks ---
    virtual void draw(Renderer& renderer, const Transform& world);
    virtual void onEnter();
    virtual void onExit();
    // Advances actions and timers by dt seconds. Called by the director.
    void tick(float dt);
    // Nodes that handle touches before listeners do (menus, buttons, scroll views) override these.
    virtual bool claimsTouches() const { return false; }
    // True when the node draws its own children (render textures, scroll views, grids).
    virtual bool drawsChildren() const { return false; }
    // The box, in the space that `world` maps to, outside which draw() leaves every pixel alone: by default the
    // content box. Nodes that draw beyond it (particles, a waving grid) answer with the whole plane.
    virtual Rect drawnArea(const Transform& world) const;
    // True when draw() paints every pixel of `area` fully opaque, hiding whatever was drawn there before.
    virtual bool hides(const Transform& /*world*/, const Rect& /*area*/) const { return false; }
    const std::vector<std::unique_ptr<TouchListener>>& touchListeners() const { return touchListeners_; }
    const std::vector<std::unique_ptr<KeyListener>>& keyListeners() const { return keyListeners_; }
    // Sorts children by local z, keeping the order of adding among equals.
    void sortChildren();
    std::uint64_t arrivalOrder() const { return arrival_; }
    Transform cachedWorld() const { return world_; }
    void setCachedWorld(const Transform& t) { world_ = t; }

protected:
    // Called when the content size changes, so that subclasses can rebuild geometry.
    virtual void onContentSizeChanged() {}

private:
    struct RunningAction;
    struct Timer;

    void cleanup();
    bool hasWork() const { return !actions_.empty() || !timers_.empty(); }
    void registerWork();
    void compactActions();

    Vec2 position_;
    Vec2 anchor_;
    Size contentSize_;
    float scaleX_ = 1;
    float scaleY_ = 1;
    float rotation_ = 0;
    bool visible_ = true;
    int opacity_ = 255;
    Color color_ = kWhite;
    int tag_ = -1;
    int localZ_ = 0;
    int globalZ_ = kDefaultGlobalZ;
    std::uint64_t arrival_ = 0;
    bool running_ = false;
    bool childrenDirty_ = false;
    bool ticking_ = false;
    bool registered_ = false;

    Node* parent_ = nullptr;
    std::vector<std::shared_ptr<Node>> children_;
    std::vector<std::unique_ptr<RunningAction>> actions_;
    std::vector<std::unique_ptr<Timer>> timers_;
    std::vector<std::unique_ptr<TouchListener>> touchListeners_;
    std::vector<std::unique_ptr<KeyListener>> keyListeners_;
    Transform world_;

    friend class Director;
};

// Creates a node of type T held by a shared pointer.
template <class T, class... Args>
std::shared_ptr<T> make(Args&&... args) {
    return std::make_shared<T>(std::forward<Args>(args)...);
}

}  // namespace engine
