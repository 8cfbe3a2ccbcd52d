/*
 * Scrolls an inner node along one axis by moving its position, which is the one place the offset
 * is kept. A touch first belongs to the widget under the finger and becomes a drag past a
 * threshold; dragging moves the content at once, while a per-frame timer samples its speed. After
 * release the same timer runs the glide, the spring past an end or an animated scroll, and
 * unschedules itself once the content rests. Drawing and hit testing both flatten the inner tree
 * into the shared items_ list, so each clears it before and after use.
 */
#include "engine/widgets/scroll_view.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/render/renderer.h"
#include "engine/widgets/widget_parts.h"

namespace engine {

namespace {

// How far the finger travels along the axis before a press on a button becomes a scroll.
constexpr float kDragThreshold = 10;
// Per-second decay rates of the glide inside the ends, and of the glide past an end.
constexpr float kFriction = 2.5f;
constexpr float kBrake = 18;
// Per-second rate at which content pulled past an end springs back.
constexpr float kSpring = 10;
// Below this speed (points per second) the glide stops.
constexpr float kStopSpeed = 10;
// Caps the sampled speed, so that one very short frame cannot hurl the content: 20 points in 1 ms
// would be 20000 per second.
constexpr float kMaxSpeed = 6000;
// Weight of the newest frame when following the finger's speed.
constexpr float kSampleWeight = 0.8f;
constexpr const char* kTimer = "scroll";

// The box `world` (world points, y up) in the pixels of the current target (y down).
SDL_Rect toPixels(const Renderer& r, const Rect& world) {
    // Upper left and lower right corners, in the target's pixels with y down.
    const Vec2 a = r.worldToTarget({world.minX(), world.maxY()});
    const Vec2 b = r.worldToTarget({world.maxX(), world.minY()});
    // Corners are rounded, not the size, so boxes that share an edge meet on the same pixel: edges
    // at 10.4 and 20.6 give left 10 and width 11.
    const int left = static_cast<int>(std::lround(a.x)), top = static_cast<int>(std::lround(a.y));
    return {left, top, std::max(0, static_cast<int>(std::lround(b.x)) - left),
            std::max(0, static_cast<int>(std::lround(b.y)) - top)};
}

// Limits drawing to a box for its lifetime, within any clip already set, and restores the previous clip.
class ClipScope {
public:
    ClipScope(Renderer& renderer, const Rect& world) : renderer_(renderer) {
        // Whatever the renderer still holds belongs to the old clip, so it goes out before the
        // clip changes.
        renderer_.flush();
        SDL_Renderer* h = renderer_.handle();
        hadClip_ = SDL_RenderIsClipEnabled(h) == SDL_TRUE;
        if (hadClip_) SDL_RenderGetClipRect(h, &previous_);
        SDL_Rect rect = toPixels(renderer_, world);
        if (hadClip_ && !SDL_IntersectRect(&previous_, &rect, &rect)) rect = {0, 0, 0, 0};
        empty_ = rect.w <= 0 || rect.h <= 0;
        // An empty box leaves the old clip in force, so the caller must ask empty() and skip its
        // drawing; the destructor then has nothing to restore.
        if (!empty_) SDL_RenderSetClipRect(h, &rect);
    }
    ~ClipScope() {
        if (empty_) return;
        renderer_.flush();
        SDL_RenderSetClipRect(renderer_.handle(), hadClip_ ? &previous_ : nullptr);
    }
    ClipScope(const ClipScope&) = delete;
    ClipScope& operator=(const ClipScope&) = delete;

    // True when nothing of the box can show.
    bool empty() const { return empty_; }

private:
    Renderer& renderer_;
    SDL_Rect previous_{};
    bool hadClip_ = false;
    bool empty_ = false;
};

// Back to front: lower globalZ first, ties by sequence. Walking the sorted list backwards
// therefore meets the topmost node first.
bool drawOrder(const Director::DrawItem& a, const Director::DrawItem& b) {
    return a.globalZ != b.globalZ ? a.globalZ < b.globalZ : a.sequence < b.sequence;
}

}  // namespace

// inner_ is made in the initializer list because onContentSizeChanged() resizes it and must find
// it there.
ScrollView::ScrollView() : inner_(Node::create()) {
    setAnchor({0, 0});
    addChild(inner_);
}

std::shared_ptr<ScrollView> ScrollView::create(Direction direction, Size frame) {
    auto view = std::make_shared<ScrollView>();
    view->direction_ = direction;
    view->setContentSize(frame);
    view->fitInner();
    view->showStart();
    return view;
}

void ScrollView::setDirection(Direction d) {
    direction_ = d;
    showStart();
}

void ScrollView::setInnerSize(Size s) {
    requestedInner_ = s;
    fitInner();
    showStart();
}

// A new frame size drops the current offset and any glide, since the old range no longer holds.
void ScrollView::onContentSizeChanged() {
    fitInner();
    showStart();
}

// The request is kept apart from the fitted size, so it survives a large frame: with 300
// requested, a frame of 400 gives 400, and shrinking the frame to 200 gives 300 again.
void ScrollView::fitInner() {
    const Size frame = contentSize();
    inner_->setContentSize(
        {std::max(requestedInner_.width, frame.width), std::max(requestedInner_.height, frame.height)});
}

float ScrollView::frameLength() const {
    return direction_ == Direction::Vertical ? contentSize().height : contentSize().width;
}

// A frame of 400 over an inner length of 1000 gives -600. The cap at 0 keeps the range from
// turning over, which std::clamp in clampOffset() requires.
float ScrollView::minOffset() const {
    const Size inner = inner_->contentSize();
    return std::min(0.0f, frameLength() - (direction_ == Direction::Vertical ? inner.height : inner.width));
}

float ScrollView::scrollOffset() const { return axis(inner_->position()); }

void ScrollView::setOffset(float offset) {
    inner_->setPosition(direction_ == Direction::Vertical ? Vec2{0, offset} : Vec2{offset, 0});
}

float ScrollView::clampOffset(float offset) const { return std::clamp(offset, minOffset(), maxOffset()); }

// With a frame of 400 and a range of -600..0, a drag to 100 shows 50, and a drag to 500 would show
// 250 but stops at 200.
float ScrollView::dragged(float offset) const {
    const float bound = clampOffset(offset);
    if (!bounce_) return bound;
    // Past an end the content follows the finger at half speed, and never further than half the frame.
    const float limit = frameLength() / 2;
    return bound + std::clamp((offset - bound) / 2, -limit, limit);
}

// With y up, the content's top meets the frame's top at the lowest offset, while the left end is
// at offset 0. A timer still running finds nothing to move and unschedules itself.
void ScrollView::showStart() {
    velocity_ = 0;
    animating_ = false;
    setOffset(direction_ == Direction::Vertical ? minOffset() : maxOffset());
}

void ScrollView::scrollToTop(float seconds) {
    if (direction_ == Direction::Vertical) scrollTo(minOffset(), seconds);
}
void ScrollView::scrollToBottom(float seconds) {
    if (direction_ == Direction::Vertical) scrollTo(maxOffset(), seconds);
}
void ScrollView::scrollToLeft(float seconds) {
    if (direction_ == Direction::Horizontal) scrollTo(maxOffset(), seconds);
}
void ScrollView::scrollToRight(float seconds) {
    if (direction_ == Direction::Horizontal) scrollTo(minOffset(), seconds);
}

// Does not clamp the offset: callers pass minOffset() or maxOffset().
void ScrollView::scrollTo(float offset, float seconds) {
    velocity_ = 0;
    if (seconds <= 0) {
        animating_ = false;
        setOffset(offset);
        return;
    }
    animating_ = true;
    animFrom_ = scrollOffset();
    animTo_ = offset;
    animSeconds_ = seconds;
    animElapsed_ = 0;
    startTicking();
}

// Content resting past an end counts as moving while the timer runs, since the spring has yet to
// pull it back. A finger on the view makes this false.
bool ScrollView::isMoving() const {
    if (!isScheduled(kTimer) || gesture_) return false;
    return animating_ || velocity_ != 0 || scrollOffset() != clampOffset(scrollOffset());
}

void ScrollView::setTouchEnabled(bool on) {
    touchEnabled_ = on;
    // Ends as a cancel, so that a pressed child drops its press instead of taking it as a tap, and
    // no glide follows.
    if (!on && gesture_) endGesture({}, true);
}

void ScrollView::setEnabled(bool on) {
    Widget::setEnabled(on);
    if (!on && gesture_) endGesture({}, true);
}

// --- Drawing ---

void ScrollView::draw(Renderer& renderer, const Transform& world) {
    items_.clear();
    Director::collectDrawList(*inner_, world, items_);
    if (items_.size() > 1) {
        const ClipScope clip(renderer, transformRect(world, {{0, 0}, contentSize()}));
        if (!clip.empty()) Director::drawItems(renderer, items_);
    }
    items_.clear();
}

// --- Touches ---

std::shared_ptr<Widget> ScrollView::widgetAt(const Touch& touch) {
    items_.clear();
    Director::collectDrawList(*inner_, nodeToWorld(), items_);
    std::sort(items_.begin(), items_.end(), drawOrder);
    std::shared_ptr<Widget> found;
    for (auto it = items_.rbegin(); it != items_.rend(); ++it) {
        if (!it->node->claimsTouches()) continue;
        // The cast is unchecked: it relies on claimsTouches() being true for widgets alone.
        auto widget = std::static_pointer_cast<Widget>(it->node->shared_from_this());
        if (widget->isEnabled() && widget->touchBegan(touch)) {
            found = std::move(widget);
            break;
        }
    }
    items_.clear();
    return found;
}

// Takes the touch even where no inner widget wants it, because it may still become a drag.
// isMoving() has to be asked before the fields below are reset, as they decide its answer.
bool ScrollView::touchBegan(const Touch& touch) {
    if (!isEnabled() || !touchEnabled_ || !isShownInTree(*this)) return false;
    if (!Rect{{0, 0}, contentSize()}.contains(convertToNodeSpace(touch.location))) return false;
    // A touch that stops a glide only stops it: it presses nothing.
    const bool wasMoving = isMoving();
    velocity_ = 0;
    animating_ = false;
    gesture_ = true;
    dragging_ = false;
    dragStartOffset_ = scrollOffset();
    lastSample_ = dragStartOffset_;
    child_ = wasMoving ? nullptr : widgetAt(touch);
    startTicking();
    return true;
}

// Travel counts from where the touch began, so rounding does not add up over moves. Crossing the
// threshold applies all of it: from offset -300, a travel of 12 puts the content at -288.
void ScrollView::touchMoved(const Touch& touch) {
    if (!gesture_) return;
    const float travel = axis(touch.location - touch.start);
    if (!dragging_ && std::abs(travel) > kDragThreshold) {
        dragging_ = true;
        // Moving child_ out empties it before the call, so the child hears nothing more of this
        // touch, even if its handler calls back into the view.
        if (auto child = std::move(child_)) child->touchCancelled(touch);
    }
    if (dragging_)
        setOffset(dragged(dragStartOffset_ + travel));
    else if (child_)
        child_->touchMoved(touch);
}

void ScrollView::touchEnded(const Touch& touch) { endGesture(touch, false); }

void ScrollView::touchCancelled(const Touch& touch) { endGesture(touch, true); }

// The gesture is closed before the child is told, so a handler that disables the view finds
// nothing left to end. The timer starts even without a fling, because content may have been let go
// past an end.
void ScrollView::endGesture(const Touch& touch, bool cancelled) {
    if (!gesture_) return;
    gesture_ = false;
    const bool flung = dragging_ && !cancelled;
    dragging_ = false;
    if (!flung) velocity_ = 0;
    startTicking();
    if (auto child = std::move(child_)) {
        if (cancelled)
            child->touchCancelled(touch);
        else
            child->touchEnded(touch);
    }
}

void ScrollView::startTicking() {
    if (!isScheduled(kTimer)) scheduleEveryFrame(kTimer, [this](float dt) { step(dt); });
}

void ScrollView::step(float dt) {
    if (dt <= 0) return;
    float p = scrollOffset();
    if (gesture_) {
        // Follow the finger's speed frame by frame, so that a release can glide on.
        if (dragging_) {
            const float speed = std::clamp((p - lastSample_) / dt, -kMaxSpeed, kMaxSpeed);
            // From rest, two frames at 1000 give 800 and then 960. A finger held still cuts the
            // speed to a fifth each frame, so pausing before release prevents a fling.
            velocity_ = velocity_ * (1 - kSampleWeight) + speed * kSampleWeight;
            lastSample_ = p;
        }
        return;
    }
    if (animating_) {
        animElapsed_ += dt;
        const float t = std::min(1.0f, animElapsed_ / animSeconds_);
        // Cubic ease-out: at half the time, 0.875 of the way is done.
        const float eased = 1 - (1 - t) * (1 - t) * (1 - t);
        setOffset(t >= 1 ? animTo_ : animFrom_ + (animTo_ - animFrom_) * eased);
        if (t >= 1) {
            animating_ = false;
            unschedule(kTimer);
        }
        return;
    }
    if (!bounce_) {
        p += velocity_ * dt;
        // Exponential decay makes the slowdown independent of the frame rate: two steps of dt
        // scale the speed as one of 2 * dt does.
        velocity_ *= std::exp(-kFriction * dt);
        if (p != clampOffset(p)) {
            p = clampOffset(p);
            velocity_ = 0;
        }
    } else {
        const bool outside = p != clampOffset(p);
        velocity_ *= std::exp(-(outside ? kBrake : kFriction) * dt);
        p += velocity_ * dt;
        const float bound = clampOffset(p);
        const float limit = frameLength() / 2;
        // The excess shrinks by a factor of e every 0.1 s: 40 points past the end become about 15.
        if (p != bound) p = bound + std::clamp((p - bound) * std::exp(-kSpring * dt), -limit, limit);
    }
    if (std::abs(velocity_) < kStopSpeed) velocity_ = 0;
    // The decay alone would never land exactly on the end, so the last half point is snapped and
    // the timer can stop.
    const bool settled = velocity_ == 0 && std::abs(p - clampOffset(p)) < 0.5f;
    if (settled) p = clampOffset(p);
    setOffset(p);
    if (settled) unschedule(kTimer);
}

}  // namespace engine
