/*
 * Drives the engine one frame at a time: posted functions run first, then input, node ticks, the
 * scene transition, drawing and the release of retired objects. A scene change swaps at once or
 * keeps two scenes alive until the transition time is up, and input is held off from both
 * meanwhile. One depth-first walk yields the list used for drawing and, read backwards, for
 * finding the widget under a press. Callbacks may replace scenes or drop nodes, so shared pointers
 * and the graveyard keep objects alive until the code using them has returned.
 */
#include "engine/core/director.h"

#include "engine/core/background.h"

#include <algorithm>

#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/input/widget.h"
#include "engine/network/http_client.h"
#include "engine/render/render_texture.h"
#include "engine/render/renderer.h"
#include "engine/render/texture_cache.h"
#include "engine/storage/settings.h"

namespace engine {

Director& Director::instance() {
    static Director director;
    return director;
}

void Director::setRenderer(Renderer* r) {
    renderer_ = r;
    // The cache is tied to one renderer, so a new renderer starts with an empty one. A reference
    // obtained from textures() before this call is no longer valid.
    textures_ = std::make_unique<TextureCache>(r);
}

TextureCache& Director::textures() {
    if (!textures_) textures_ = std::make_unique<TextureCache>(renderer_);
    return *textures_;
}

void Director::runScene(std::shared_ptr<Scene> scene) { replaceScene(std::move(scene), Transition::cut()); }

void Director::replaceScene(std::shared_ptr<Scene> scene, Transition transition) {
    if (!scene) return;
    // Only one incoming scene can be held, so a transition still under way is completed first and
    // its old scene gets its exit calls.
    if (incoming_) finishTransition();
    // A gesture does not carry over into another scene.
    fingerDown_ = false;
    touchOwner_.reset();
    widgetGesture_ = false;
    // With no scene running there is nothing to blend from, so the first scene enters directly
    // whatever transition was asked for.
    if (transition.kind == Transition::Kind::Cut || transition.seconds <= 0 || !running_) {
        std::shared_ptr<Scene> old = std::move(running_);
        // The new scene is already the running one when the old scene's onExit() runs, but it
        // enters only after the old one has cleaned up.
        running_ = std::move(scene);
        if (old) {
            old->onExit();
            old->cleanup();
            // The caller may be a method of the old scene itself; the graveyard keeps it alive
            // until the frame ends.
            graveyard_.push_back(std::move(old));
        }
        running_->onEnter();
    } else {
        incoming_ = std::move(scene);
        transition_ = transition;
        transitionTime_ = 0;
        // Here the new scene enters while the old one is still running; the old one exits in
        // finishTransition().
        incoming_->onEnter();
    }
    // Time spent building the scene must not count as play time, so the next frame's step is
    // capped.
    skipTime_ = true;
}

void Director::finishTransition() {
    std::shared_ptr<Scene> old = std::move(running_);
    running_ = std::move(incoming_);
    incoming_.reset();
    if (old) {
        old->onExit();
        old->cleanup();
        graveyard_.push_back(std::move(old));
    }
}

void Director::reset() {
    // Turns two live scenes into one, so that the block below is enough to exit whatever is left.
    if (incoming_) finishTransition();
    if (running_) {
        running_->onExit();
        running_->cleanup();
        running_.reset();
    }
    pointerQueue_.clear();
    keyQueue_.clear();
    fingerDown_ = false;
    touchOwner_.reset();
    graveyard_.clear();
    // Files still being written belong to the scenes just gone; nothing may outlive the reset half-written.
    RenderTexture::finishBackgroundSaves();
    // Work still running in the background belongs to the run that is over as well; what it hands back is
    // dropped with the rest below.
    finishBackgroundWork();
    {
        // A report from another thread that this run has not taken belongs to it, not to the next run.
        const std::lock_guard lock(postedMutex_);
        // Has to follow finishBackgroundWork(), since a finishing job may still post its result
        // here.
        posted_.clear();
    }
    ended_ = false;
}

bool Director::consumeSkipTime() {
    const bool skip = skipTime_;
    skipTime_ = false;
    return skip;
}

void Director::keepAliveThisFrame(std::shared_ptr<Node> node) { graveyard_.push_back(std::move(node)); }

// The list holds bare pointers, so a node must be unregistered before its memory goes away;
// tickNodes() dereferences each entry.
void Director::registerWork(Node* node) { work_.push_back(node); }

void Director::unregisterWork(Node* node) {
    const auto it = std::find(work_.begin(), work_.end(), node);
    if (it != work_.end()) work_.erase(it);
}

void Director::frame(float dt, bool draw) {
    // The step is only ever shortened: with an interval of 1/60 s, a 0.5 s load counts as 1/60 s,
    // while a shorter step stays as it is.
    if (consumeSkipTime()) dt = std::min(dt, frameInterval_);
    ++frames_;
    runPosted();
    dispatchInput();
    tickNodes(dt);
    if (incoming_) {
        transitionTime_ += dt;
        // Checked after the ticks and before drawing, so the frame that reaches the full time
        // already draws the new scene alone.
        if (transitionTime_ >= transition_.seconds) finishTransition();
    }
    http().deliverOne();
    // Pictures decoded since the last frame go to the GPU now, spread over the frames of a transition rather
    // than all in the frame that first draws them; their decoded copies are freed as they go.
    if (textures_) textures_->uploadDecoded();
    if (draw && renderer_) {
        renderer_->beginFrame();
        drawScene();
        renderer_->endFrame();
    }
    settings().flushIfDirty();
    // Comes last, when no tick, callback or draw of this frame can still be using the objects.
    graveyard_.clear();
}

void Director::post(std::function<void()> fn) {
    const std::lock_guard lock(postedMutex_);
    posted_.push_back(std::move(fn));
}

void Director::runPosted() {
    {
        const std::lock_guard lock(postedMutex_);
        if (posted_.empty()) return;
        // Swapping lets the functions run without the lock, so one of them may call post() without
        // deadlock; what it posts waits for the next frame.
        runningPosted_.swap(posted_);
    }
    for (auto& fn : runningPosted_) fn();
    runningPosted_.clear();
}

void Director::tickNodes(float dt) {
    // Ticks may register, unregister or release nodes, so the loop runs over a snapshot of strong
    // references. A node registered during a tick has its first tick next frame, and one stopped
    // by an earlier tick is skipped by the isRunning() test.
    tickList_.clear();
    for (Node* n : work_)
        if (auto alive = n->weak_from_this().lock()) tickList_.push_back(std::move(alive));
    for (const auto& n : tickList_)
        if (n->isRunning()) n->tick(dt);
    tickList_.clear();
}

// --- Input ---

void Director::dispatchInput() {
    // For Move, Release, Press, Move, the first three are delivered now and the last Move stays
    // queued with all that follows it, so order is kept.
    bool movedThisFrame = false;
    while (!pointerQueue_.empty()) {
        PointerEvent e = pointerQueue_.front();
        if (e.kind == PointerEvent::Kind::Move) {
            // Moves are merged; at most one reaches the scene each frame.
            if (movedThisFrame) break;
            // Drops each move that has another right behind it, leaving the newest position of the
            // run.
            while (pointerQueue_.size() > 1 && pointerQueue_[1].kind == PointerEvent::Kind::Move)
                pointerQueue_.pop_front();
            e = pointerQueue_.front();
            pointerQueue_.pop_front();
            // A move without a finger down, or to the spot already recorded, is discarded and does
            // not use up the frame's one move.
            if (fingerDown_ && !(e.location == touch_.location)) {
                deliverPointer(e.kind, e.location);
                movedThisFrame = true;
            }
            continue;
        }
        pointerQueue_.pop_front();
        deliverPointer(e.kind, e.location);
    }
    while (!keyQueue_.empty()) {
        const Key k = keyQueue_.front();
        keyQueue_.pop_front();
        deliverKey(k);
    }
}

namespace {

// Gathers parents before their children. The shared pointers keep the nodes alive while listeners
// change the tree.
void collectListenerNodes(Node& node, std::vector<std::shared_ptr<Node>>& out, bool keys) {
    if (keys ? !node.keyListeners().empty() : !node.touchListeners().empty()) out.push_back(node.shared_from_this());
    for (const auto& c : node.children()) collectListenerNodes(*c, out, keys);
}

}  // namespace

void Director::deliverPointer(PointerEvent::Kind kind, Vec2 at) {
    using Kind = PointerEvent::Kind;
    const Size v = visible_;
    // Points outside the visible area are pulled to its edge: in 960 by 640, (970, -5) becomes
    // (960, 0).
    at = {std::clamp(at.x, 0.0f, v.width), std::clamp(at.y, 0.0f, v.height)};
    if (kind == Kind::Press) {
        if (fingerDown_) return;  // only the first finger is followed
        fingerDown_ = true;
        touch_ = {at, at, at};
    } else {
        if (!fingerDown_) return;
        touch_.previous = touch_.location;
        touch_.location = at;
    }
    const bool lift = kind == Kind::Release || kind == Kind::Cancel;
    // The finger state is updated before the scene check below, so a lift during a transition is
    // not missed.
    if (lift) fingerDown_ = false;
    if (!running_ || incoming_) {
        touchOwner_.reset();
        return;
    }
    // A callback may replace the running scene or start another touch; these local copies stay as
    // they were for the whole delivery.
    std::shared_ptr<Scene> scene = running_;
    const Touch touch = touch_;

    if (kind == Kind::Press) {
        touchOwner_.reset();
        widgetGesture_ = false;
        drawList_.clear();
        collectDrawList(*scene, {}, drawList_);
        // The same order as drawing, with sequence settling equal globalZ; walking it in reverse
        // offers the press to the topmost node first.
        std::sort(drawList_.begin(), drawList_.end(), [](const DrawItem& a, const DrawItem& b) {
            return a.globalZ != b.globalZ ? a.globalZ < b.globalZ : a.sequence < b.sequence;
        });
        for (auto it = drawList_.rbegin(); it != drawList_.rend(); ++it) {
            if (!it->node->claimsTouches()) continue;
            // The cast is unchecked, so a node whose claimsTouches() returns true must be a
            // Widget.
            auto widget = std::static_pointer_cast<Widget>(it->node->shared_from_this());
            // A widget that declines lets the press fall to the one below it. The first to accept
            // owns the gesture up to its lift, and listeners see none of it.
            if (widget->isEnabled() && widget->touchBegan(touch)) {
                touchOwner_ = widget;
                widgetGesture_ = true;
                drawList_.clear();
                return;
            }
        }
        drawList_.clear();
    } else if (auto owner = touchOwner_.lock()) {
        if (kind == Kind::Move)
            owner->touchMoved(touch);
        else if (kind == Kind::Release)
            owner->touchEnded(touch);
        else
            owner->touchCancelled(touch);
        if (lift) {
            touchOwner_.reset();
            widgetGesture_ = false;
        }
        return;
    } else if (widgetGesture_) {
        // The widget that took this gesture is gone: the rest of it goes nowhere.
        if (lift) widgetGesture_ = false;
        return;
    }

    listenerNodes_.clear();
    collectListenerNodes(*scene, listenerNodes_, false);
    for (const auto& node : listenerNodes_) {
        if (!node->isRunning()) continue;
        const auto& listeners = node->touchListeners();
        // Indexing with size() read afresh keeps the loop valid if a callback makes the list grow.
        for (std::size_t i = 0; i < listeners.size(); ++i) {
            TouchListener& l = *listeners[i];
            if (!l.isEnabled()) continue;
            // Listeners have no separate cancel callback: Release and Cancel both arrive as
            // onEnded.
            const auto& fn = kind == Kind::Press ? l.onBegan : kind == Kind::Move ? l.onMoved : l.onEnded;
            if (fn) fn(touch);
        }
    }
    listenerNodes_.clear();
}

void Director::deliverKey(Key k) {
    // The key has already left the queue, so one released during a transition is lost rather than
    // delayed.
    if (!running_ || incoming_) return;
    std::shared_ptr<Scene> scene = running_;
    listenerNodes_.clear();
    collectListenerNodes(*scene, listenerNodes_, true);
    for (const auto& node : listenerNodes_) {
        if (!node->isRunning()) continue;
        const auto& listeners = node->keyListeners();
        for (std::size_t i = 0; i < listeners.size(); ++i)
            if (listeners[i]->isEnabled() && listeners[i]->onReleased) listeners[i]->onReleased(k);
    }
    listenerNodes_.clear();
}

// --- Drawing ---

namespace {

void visit(Node& node, const Transform& parentWorld, std::vector<Director::DrawItem>& out) {
    // A node scaled to nothing shows nothing, and so takes no touch either.
    if (!node.isVisible() || node.scaleX() == 0 || node.scaleY() == 0) return;
    const Transform world = parentWorld * node.nodeToParent();
    if (node.drawsChildren()) {
        // Such a node stands for its whole subtree. Its descendants are not listed, so widgets
        // among them are not offered presses through this list.
        out.push_back({&node, world, node.globalZ(), static_cast<int>(out.size())});
        return;
    }
    // Must come before the loops, which split the children at the first localZ that is not
    // negative: children at -1, 0 and 2 give -1, the node itself, 0, 2.
    node.sortChildren();
    const auto& children = node.children();
    std::size_t i = 0;
    for (; i < children.size() && children[i]->localZ() < 0; ++i) visit(*children[i], world, out);
    out.push_back({&node, world, node.globalZ(), static_cast<int>(out.size())});
    for (; i < children.size(); ++i) visit(*children[i], world, out);
}

}  // namespace

void Director::collectDrawList(Node& root, const Transform& base, std::vector<DrawItem>& out) {
    // Appends without clearing, and the entries hold bare node pointers, so the list is good only
    // while the tree's nodes live.
    visit(root, base, out);
}

void Director::sortByZ(std::vector<DrawItem>& items) {
    // A freshly collected list is already in sequence order, so sorting is needed only when
    // globalZ differs somewhere. For an empty list the test never runs, so front() is not touched.
    const bool layered =
        std::any_of(items.begin(), items.end(), [&](const DrawItem& d) { return d.globalZ != items.front().globalZ; });
    if (layered)
        std::sort(items.begin(), items.end(), [](const DrawItem& a, const DrawItem& b) {
            return a.globalZ != b.globalZ ? a.globalZ < b.globalZ : a.sequence < b.sequence;
        });
}

void Director::drawItems(Renderer& r, std::vector<DrawItem>& items) {
    sortByZ(items);
    for (const DrawItem& d : items) d.node->draw(r, d.world);
}

void Director::drawRoot(Scene& scene, const Transform& base, int overlayAlpha) {
    drawList_.clear();
    collectDrawList(scene, base, drawList_);
    sortByZ(drawList_);
    // Whatever lies under a picture that hides the whole screen would be drawn only to be painted over.
    const Rect screen{{0, 0}, visible_};
    auto first = drawList_.begin();
    // Searches from the top down for the uppermost hiding node: if the third of five items hides
    // the screen, items three to five are drawn. With none found, drawing starts at the first.
    for (auto it = drawList_.end(); it != drawList_.begin();) {
        --it;
        if (it->node->hides(it->world, screen)) {
            first = it;
            break;
        }
    }
    for (auto it = first; it != drawList_.end(); ++it) it->node->draw(*renderer_, it->world);
    drawList_.clear();
    // The cap at 255 keeps the narrowing to eight bits from wrapping round to a faint overlay.
    if (overlayAlpha > 0)
        renderer_->fillRect({{0, 0}, visible_}, {0, 0, 0, static_cast<std::uint8_t>(std::min(overlayAlpha, 255))});
}

void Director::drawScene() {
    if (!renderer_) return;
    if (!incoming_) {
        if (running_) drawRoot(*running_, {}, 0);
        return;
    }
    const float p = transition_.seconds > 0 ? std::clamp(transitionTime_ / transition_.seconds, 0.0f, 1.0f) : 1;
    if (transition_.kind == Transition::Kind::Fade) {
        // Out to black, then in from black.
        if (p < 0.5f) {
            // At p = 0.25 the overlay alpha is 127; it nears 255 as p approaches one half.
            if (running_) drawRoot(*running_, {}, static_cast<int>(p * 2 * 255));
        } else {
            // Starts at 255 for p = 0.5, is 127 at p = 0.75 and reaches 0 at the end, so the
            // scenes change places under full black.
            drawRoot(*incoming_, {}, static_cast<int>((1 - p) * 2 * 255));
        }
        return;
    }
    if (running_) drawRoot(*running_, {}, 0);
    // The new scene is drawn over the old one, which stays put. With a height of 640 its offset is
    // 480 at p = 0.25 and 0 at the end.
    drawRoot(*incoming_, Transform::translation({0, visible_.height * (1 - p)}), 0);
}

}  // namespace engine
