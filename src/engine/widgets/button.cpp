/*
 * Shows one of up to three child sprites and turns a touch that begins and ends inside its area
 * into a callback. touchBegan starts tracking, without which the later touch events do nothing,
 * and pressed_ then follows the finger in and out. Changes to the pressed or enabled state end in
 * showPicture, which works out visibility and scale afresh.
 */
#include "engine/widgets/button.h"

#include "engine/render/sprite.h"

namespace engine {

Button::Button() { setAnchor({0.5f, 0.5f}); }

std::shared_ptr<Button> Button::create(const Picture& normal, const Picture& pressed, const Picture& disabled) {
    auto b = std::make_shared<Button>();
    b->normal_ = makePictureSprite(normal);
    if (b->normal_) b->addChild(b->normal_);
    if (!pressed.empty() && !(pressed == normal)) {
        b->pressedPicture_ = makePictureSprite(pressed);
        b->addChild(b->pressedPicture_);
    }
    if (!disabled.empty() && !(disabled == normal)) {
        b->disabledPicture_ = makePictureSprite(disabled);
        b->addChild(b->disabledPicture_);
    }
    b->setHitAreaSize({});
    b->onContentSizeChanged();
    b->showPicture();
    return b;
}

void Button::setZoomScale(float zoom) {
    zoom_ = zoom;
    showPicture();
}

void Button::setTouchEnabled(bool on) {
    touchEnabled_ = on;
    // Also ends a gesture under way, since setPressed(false) stops tracking; the release that
    // follows then clicks nothing.
    if (!on) setPressed(false);
}

void Button::setHitAreaSize(Size s) {
    // One side at or below zero discards the whole size: {200, 0} gives the normal picture's size,
    // not a 200-wide area.
    if (s.width <= 0 || s.height <= 0) s = normal_ ? normal_->contentSize() : Size{};
    setContentSize(s);
}

void Button::setEnabled(bool on) {
    Widget::setEnabled(on);
    if (!on) setPressed(false);
    showPicture();
}

void Button::setOpacity(int o) {
    Widget::setOpacity(o);
    for (Sprite* s : {normal_.get(), pressedPicture_.get(), disabledPicture_.get()})
        if (s) s->setOpacity(opacity());
}

Sprite* Button::shownPicture() const {
    // Disabled wins over pressed, and a state without its own picture falls through to the normal
    // one, which may be null.
    if (!isEnabled() && disabledPicture_) return disabledPicture_.get();
    if (pressed_ && pressedPicture_) return pressedPicture_.get();
    return normal_.get();
}

void Button::onContentSizeChanged() {
    const Vec2 centre = contentSize().centre();
    for (Sprite* s : {normal_.get(), pressedPicture_.get(), disabledPicture_.get()})
        if (s) s->setPosition(centre);
}

bool Button::contains(Vec2 world) const { return Rect{{0, 0}, contentSize()}.contains(convertToNodeSpace(world)); }

void Button::setPressed(bool on) {
    pressed_ = on;
    if (!on) tracking_ = false;
    showPicture();
}

void Button::showPicture() {
    Sprite* shown = shownPicture();
    // With zoom 0.1 a pressed picture is drawn at 1.1. The sprites are scaled and not the button,
    // so its content size stays the same during a press.
    const float scale = pressed_ ? 1 + zoom_ : 1;
    for (Sprite* s : {normal_.get(), pressedPicture_.get(), disabledPicture_.get()}) {
        if (!s) continue;
        s->setVisible(s == shown);
        s->setScale(scale);
    }
}

bool Button::touchBegan(const Touch& touch) {
    if (!isEnabled() || !touchEnabled_ || !isShownInTree(*this) || !contains(touch.location)) return false;
    tracking_ = true;
    setPressed(true);
    return true;
}

void Button::touchMoved(const Touch& touch) {
    if (!tracking_) return;
    // Set directly because setPressed(false) would also stop tracking, and a finger that slid out
    // could no longer press the button by sliding back in.
    pressed_ = contains(touch.location);
    showPicture();
}

void Button::touchEnded(const Touch& touch) {
    if (!tracking_) return;
    const bool inside = contains(touch.location);
    // Done before the callback, which therefore sees a button that is already released.
    setPressed(false);
    if (!inside || !isEnabled() || !touchEnabled_) return;
    // The callback may remove this button (or its whole scene); it stays alive until the call returns.
    const auto keep = shared_from_this();
    if (onClick_) onClick_(*this);
}

void Button::touchCancelled(const Touch&) { setPressed(false); }

}  // namespace engine
