/*
 * Keeps the tree of nodes, computes their transforms, and advances their actions and timers in
 * tick. A parent owns its children through shared pointers, and they point back with a raw one.
 * New work on a running node registers it with the director; onEnter does so for work queued
 * earlier, and tick unregisters the node once its lists are empty. While tick runs, stopped
 * entries are only flagged, because it walks the lists by index; compactActions erases them
 * afterwards.
 */
#include "engine/core/node.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <numbers>

#include "engine/actions/action.h"
#include "engine/core/director.h"
#include "engine/core/scene.h"
#include "engine/input/listeners.h"

namespace engine {

namespace {
// Taken at construction and again in addChild, so siblings have distinct values that break ties in
// sortChildren.
std::uint64_t nextArrival = 0;
// Counts the nodes alive, so that a long run can show whether scenes leave nodes behind.
std::atomic<std::size_t> liveNodes{0};
}  // namespace

// One started action. Entries sit behind unique_ptr, so a reference held in tick survives the
// vector growing when a callback adds another.
struct Node::RunningAction {
    std::unique_ptr<ActionRun> run;
    int tag = -1;
    bool fresh = true;
    bool cancelled = false;
    bool done = false;
};

struct Node::Timer {
    std::string key;
    float interval = 0;
    float elapsed = 0;
    bool once = false;
    bool fresh = true;
    bool cancelled = false;
    TimerFn fn;
};

Node::Node() : arrival_(nextArrival++) { ++liveNodes; }

Node::~Node() {
    --liveNodes;
    // The director keeps raw pointers to registered nodes, so a dying node must take itself off
    // that list.
    if (registered_) Director::instance().unregisterWork(this);
}

std::size_t Node::liveCount() { return liveNodes.load(); }

void Node::setPosition(Vec2 p) { position_ = p; }
void Node::setAnchor(Vec2 a) { anchor_ = a; }
void Node::setContentSize(Size s) {
    if (s == contentSize_) return;
    contentSize_ = s;
    onContentSizeChanged();
}
void Node::setScale(float sx, float sy) {
    scaleX_ = sx;
    scaleY_ = sy;
}
void Node::setRotation(float degrees) { rotation_ = degrees; }
void Node::setOpacity(int o) { opacity_ = std::clamp(o, 0, 255); }

void Node::setLocalZ(int z) {
    localZ_ = z;
    if (parent_) parent_->childrenDirty_ = true;
}

void Node::addChild(std::shared_ptr<Node> child, int z, int tag) {
    // A null child or one that already has a parent is ignored, so moving a node means removing it
    // from its old parent first.
    if (!child || child->parent_) return;
    child->localZ_ = z;
    if (tag != -1) child->tag_ = tag;
    // A new number puts a re-added child after its siblings of equal z.
    child->arrival_ = nextArrival++;
    child->parent_ = this;
    children_.push_back(child);
    childrenDirty_ = true;
    if (running_) child->onEnter();
}

void Node::removeFromParent(bool cleanup) {
    if (parent_) parent_->removeChild(this, cleanup);
}

void Node::removeChild(Node* child, bool cleanupChild) {
    const auto it = std::find_if(children_.begin(), children_.end(), [&](const auto& c) { return c.get() == child; });
    if (it == children_.end()) return;
    // Erasing may drop the last other reference, so this one keeps the node valid for the calls
    // below.
    std::shared_ptr<Node> keep = *it;
    children_.erase(it);
    // parent_ is still set here, so onExit overrides can reach the parent and the scene.
    if (keep->running_) keep->onExit();
    if (cleanupChild) keep->cleanup();
    keep->parent_ = nullptr;
    // Whoever removed it may be one of its own callbacks: it lives until this frame's dispatch is over.
    Director::instance().keepAliveThisFrame(std::move(keep));
}

void Node::removeAllChildren() {
    while (!children_.empty()) removeChild(children_.back().get());
}

Node* Node::childByTag(int tag) const {
    for (const auto& c : children_)
        if (c->tag_ == tag) return c.get();
    return nullptr;
}

Scene* Node::scene() const {
    const Node* n = this;
    while (n->parent_) n = n->parent_;
    // Null when the topmost ancestor is not a Scene, as in a detached subtree.
    return dynamic_cast<Scene*>(const_cast<Node*>(n));
}

void Node::sortChildren() {
    if (!childrenDirty_) return;
    std::sort(children_.begin(), children_.end(), [](const auto& a, const auto& b) {
        return a->localZ_ != b->localZ_ ? a->localZ_ < b->localZ_ : a->arrival_ < b->arrival_;
    });
    childrenDirty_ = false;
}

Transform Node::nodeToParent() const {
    const float radians = rotation_ * std::numbers::pi_v<float> / 180.0f;
    const float cs = std::cos(radians), sn = std::sin(radians);
    // Clockwise rotation in a y-up space.
    const float a = cs * scaleX_, b = -sn * scaleX_, c = sn * scaleY_, d = cs * scaleY_;
    // The anchor is a fraction of the content size and lands on position_: with anchor (0.5, 0.5),
    // size 100 by 40 and position (200, 100), unrotated and unscaled, the lower left corner goes
    // to (150, 80).
    const Vec2 pivot{anchor_.x * contentSize_.width, anchor_.y * contentSize_.height};
    return {a, b, c, d, position_.x - (a * pivot.x + c * pivot.y), position_.y - (b * pivot.x + d * pivot.y)};
}

Transform Node::nodeToWorld() const {
    Transform t = nodeToParent();
    // Each parent goes on the left, so the node's own transform applies first and the root's last.
    for (const Node* p = parent_; p; p = p->parent_) t = p->nodeToParent() * t;
    return t;
}

Rect Node::boundingBox() const { return transformRect(nodeToParent(), {{0, 0}, contentSize_}); }

// --- Actions ---

void Node::run(const Action& action, int tag) {
    auto entry = std::make_unique<RunningAction>();
    entry->run = action.instantiate();
    entry->tag = tag;
    actions_.push_back(std::move(entry));
    registerWork();
}

void Node::stopAllActions() {
    for (auto& a : actions_) a->cancelled = true;
    if (!ticking_) compactActions();
}

void Node::stopActionByTag(int tag) {
    for (auto& a : actions_)
        if (a->tag == tag && !a->cancelled && !a->done) {
            // Stops one action per call: the earliest live one with this tag.
            a->cancelled = true;
            break;
        }
    if (!ticking_) compactActions();
}

int Node::runningActionCount() const {
    return static_cast<int>(
        std::count_if(actions_.begin(), actions_.end(), [](const auto& a) { return !a->cancelled && !a->done; }));
}

void Node::compactActions() {
    std::erase_if(actions_, [](const auto& a) { return a->cancelled || a->done; });
    std::erase_if(timers_, [](const auto& t) { return t->cancelled; });
}

// --- Timers ---

void Node::schedule(std::string_view key, float interval, TimerFn fn) {
    // A key names one live timer: scheduling it again replaces the old one and starts its time
    // from zero.
    unschedule(key);
    auto t = std::make_unique<Timer>();
    t->key = key;
    t->interval = interval;
    t->fn = std::move(fn);
    timers_.push_back(std::move(t));
    registerWork();
}

void Node::scheduleOnce(std::string_view key, float delaySeconds, std::function<void()> fn) {
    unschedule(key);
    auto t = std::make_unique<Timer>();
    t->key = key;
    t->interval = delaySeconds;
    t->once = true;
    t->fn = [f = std::move(fn)](float) { f(); };
    timers_.push_back(std::move(t));
    registerWork();
}

void Node::unschedule(std::string_view key) {
    for (auto& t : timers_)
        if (t->key == key) t->cancelled = true;
    if (!ticking_) compactActions();
}

void Node::unscheduleAll() {
    for (auto& t : timers_) t->cancelled = true;
    if (!ticking_) compactActions();
}

bool Node::isScheduled(std::string_view key) const {
    return std::any_of(timers_.begin(), timers_.end(), [&](const auto& t) { return t->key == key && !t->cancelled; });
}

void Node::registerWork() {
    if (running_ && !registered_) {
        registered_ = true;
        Director::instance().registerWork(this);
    }
}

void Node::tick(float dt) {
    if (ticking_) return;
    ticking_ = true;
    // Index loops: callbacks may start new actions, which begin on this same frame without advancing.
    for (std::size_t i = 0; i < actions_.size(); ++i) {
        RunningAction& a = *actions_[i];
        if (a.cancelled || a.done) continue;
        float remaining;
        if (a.fresh) {
            a.fresh = false;
            a.run->start(*this, a.cancelled);
            if (a.cancelled) continue;
            remaining = a.run->step(0);
        } else {
            remaining = a.run->step(dt);
        }
        // A negative result means the action needs more time; zero or above ends it.
        if (remaining >= 0) actions_[i]->done = true;
        if (!running_) break;
    }
    for (std::size_t i = 0; i < timers_.size() && running_; ++i) {
        Timer& t = *timers_[i];
        if (t.cancelled) continue;
        if (t.fresh) {
            // The tick that first sees a timer adds no time: with interval 0.5 and frames of 0.25,
            // the callback first runs on the third tick.
            t.fresh = false;
            continue;
        }
        // Repeating timers without an interval run once a tick with the real dt, apart from the
        // loop below, where subtracting zero would get nowhere.
        if (t.interval <= 0 && !t.once) {
            t.fn(dt);
            continue;
        }
        t.elapsed += dt;
        // A slow frame runs every interval it missed; unscheduling stops the catching-up at once.
        while (t.elapsed >= t.interval && !t.cancelled && running_) {
            // Subtracted before the call, and the remainder carries over: 1.25 elapsed at interval
            // 0.5 gives two calls and leaves 0.25.
            t.elapsed -= t.interval;
            // Flagged before the call, so the callback can schedule the same key again and
            // isScheduled sees only the new timer.
            if (t.once) t.cancelled = true;
            timers_[i]->fn(t.interval);
            if (t.interval <= 0) break;
        }
    }
    ticking_ = false;
    compactActions();
    if (!hasWork() && registered_) {
        registered_ = false;
        Director::instance().unregisterWork(this);
    }
}

void Node::cleanup() {
    stopAllActions();
    unscheduleAll();
    for (auto& c : children_) c->cleanup();
}

// --- Input ---

TouchListener& Node::addTouchListener() {
    // Held by unique_ptr, so the returned reference stays valid as more listeners are added.
    touchListeners_.push_back(std::make_unique<TouchListener>());
    return *touchListeners_.back();
}

KeyListener& Node::addKeyListener() {
    keyListeners_.push_back(std::make_unique<KeyListener>());
    return *keyListeners_.back();
}

// --- Life cycle ---

void Node::draw(Renderer&, const Transform&) {}

Rect Node::drawnArea(const Transform& world) const { return transformRect(world, {{0, 0}, contentSize()}); }

void Node::onEnter() {
    running_ = true;
    if (hasWork()) registerWork();
    for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->onEnter();
}

void Node::onExit() {
    running_ = false;
    if (registered_) {
        // Actions and timers stay in their lists, so a node removed without cleanup resumes them
        // when it enters again.
        registered_ = false;
        Director::instance().unregisterWork(this);
    }
    for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->onExit();
}

}  // namespace engine
