#pragma once

#include <memory>
#include <vector>

#include "engine/core/director.h"
#include "engine/input/widget.h"

namespace engine {

// A frame that shows part of a larger inner container and scrolls it along one axis, with inertia after a fling
// and a bounce at the ends. Its content size is the frame; drawing and touches are clipped to it. Widgets in the
// inner container get touches through it: a press goes to the widget under the finger until the finger has
// travelled far enough along the axis, and then the press turns into a scroll.
class ScrollView : public Widget {
public:
    enum class Direction { Horizontal, Vertical };

    ScrollView();
    // A scroll view along `direction` with a frame of `frame` points.
    static std::shared_ptr<ScrollView> create(Direction direction, Size frame);

    Direction direction() const { return direction_; }
    // Changes the axis and shows the start again.
    void setDirection(Direction d);
    // The node that holds the scrolled content; its position is the scroll offset.
    Node& innerContainer() const { return *inner_; }
    // Sets the scrolled area (at least the frame) and shows its start: the top, or the left end.
    void setInnerSize(Size s);
    Size innerSize() const { return inner_->contentSize(); }
    // With bounce the content may be pulled past an end and springs back; without, it stops at the end.
    void setBounce(bool on) { bounce_ = on; }
    bool bounces() const { return bounce_; }
    // Touch off (or disabled) the view takes nothing, so its widgets hear nothing; their own switches stay.
    void setTouchEnabled(bool on);
    bool isTouchEnabled() const { return touchEnabled_; }
    void setEnabled(bool on) override;

    // Scrolls to an end over `seconds` (0: at once). Ends of the other axis do nothing.
    void scrollToTop(float seconds = 0);
    void scrollToBottom(float seconds = 0);
    void scrollToLeft(float seconds = 0);
    void scrollToRight(float seconds = 0);
    // The inner container's position along the axis; it runs from minOffset() to maxOffset() (which is 0).
    float scrollOffset() const;
    float minOffset() const;
    float maxOffset() const { return 0; }
    // True while a finger drags the content.
    bool isDragging() const { return dragging_; }
    // True while the content glides, springs back or runs an animated scroll.
    bool isMoving() const;

    bool drawsChildren() const override { return true; }
    void draw(Renderer& renderer, const Transform& world) override;
    bool touchBegan(const Touch& touch) override;
    void touchMoved(const Touch& touch) override;
    void touchEnded(const Touch& touch) override;
    void touchCancelled(const Touch& touch) override;

protected:
    void onContentSizeChanged() override;

private:
    float axis(Vec2 v) const { return direction_ == Direction::Vertical ? v.y : v.x; }
    float frameLength() const;
    void setOffset(float offset);
    float clampOffset(float offset) const;
    float dragged(float offset) const;
    void fitInner();
    void showStart();
    void scrollTo(float offset, float seconds);
    std::shared_ptr<Widget> widgetAt(const Touch& touch);
    void endGesture(const Touch& touch, bool cancelled);
    void startTicking();
    void step(float dt);

    Direction direction_ = Direction::Vertical;
    std::shared_ptr<Node> inner_;
    Size requestedInner_;
    bool bounce_ = true;
    bool touchEnabled_ = true;

    // The gesture.
    bool gesture_ = false;
    bool dragging_ = false;
    float dragStartOffset_ = 0;
    float lastSample_ = 0;
    std::shared_ptr<Widget> child_;

    // Motion after the finger.
    float velocity_ = 0;
    bool animating_ = false;
    float animFrom_ = 0;
    float animTo_ = 0;
    float animSeconds_ = 0;
    float animElapsed_ = 0;

    std::vector<Director::DrawItem> items_;
};

}  // namespace engine
