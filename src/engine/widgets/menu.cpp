/*
 * An item swaps between two sprites, and the menu decides which item a touch belongs to. The item
 * under the start of a touch is kept in tracked_; until the gesture ends it is the only one the
 * touch presses, and it is activated if the touch ends on it. itemAt is the hit test for all these
 * steps, and release clears the press and tracked_ together.
 */
#include "engine/widgets/menu.h"

#include "engine/core/director.h"
#include "engine/render/sprite.h"

namespace engine {

// --- MenuItem ---

MenuItem::MenuItem() { setAnchor({0.5f, 0.5f}); }

std::shared_ptr<MenuItem> MenuItem::create(const Picture& normal, const Picture& pressed, Callback onClick) {
    auto item = std::make_shared<MenuItem>();
    item->setPictures(normal, pressed);
    item->onClick_ = std::move(onClick);
    return item;
}

void MenuItem::setPictures(const Picture& normal, const Picture& pressed) {
    // The old sprites must leave the child list while the members still point to them; once
    // replaced, they could not be found for removal.
    if (normalSprite_) removeChild(normalSprite_.get());
    if (pressedSprite_) removeChild(pressedSprite_.get());
    normalSprite_ = makePictureSprite(normal);
    pressedSprite_.reset();
    if (normalSprite_) {
        // A new sprite does not know the opacity set on the item earlier, so it is passed on here.
        normalSprite_->setOpacity(opacity());
        addChild(normalSprite_);
    }
    if (!pressed.empty() && !(pressed == normal)) {
        pressedSprite_ = makePictureSprite(pressed);
        pressedSprite_->setOpacity(opacity());
        addChild(pressedSprite_);
    }
    setContentSize(normalSprite_ ? normalSprite_->contentSize() : Size{});
    onContentSizeChanged();
    showPicture();
}

void MenuItem::setEnabled(bool on) {
    enabled_ = on;
    if (!on) setPressed(false);
}

void MenuItem::setPressed(bool on) {
    pressed_ = on;
    showPicture();
}

void MenuItem::activate() {
    // The callback may remove this item (or its whole scene); it stays alive until the call returns.
    const auto keep = shared_from_this();
    if (onClick_) onClick_(*this);
}

void MenuItem::setOpacity(int o) {
    Node::setOpacity(o);
    if (normalSprite_) normalSprite_->setOpacity(opacity());
    if (pressedSprite_) pressedSprite_->setOpacity(opacity());
}

void MenuItem::onContentSizeChanged() {
    const Vec2 centre = contentSize().centre();
    if (normalSprite_) normalSprite_->setPosition(centre);
    if (pressedSprite_) pressedSprite_->setPosition(centre);
}

void MenuItem::showPicture() {
    // Without a pressed picture the normal one stays visible even while pressed_ is true.
    if (!pressedSprite_) return;
    pressedSprite_->setVisible(pressed_);
    if (normalSprite_) normalSprite_->setVisible(!pressed_);
}

// --- Menu ---

Menu::Menu() {
    setAnchor({0, 0});
    setPosition({0, 0});
    setContentSize(Director::instance().visibleSize());
}

std::shared_ptr<Menu> Menu::create(std::vector<std::shared_ptr<MenuItem>> items) {
    auto menu = std::make_shared<Menu>();
    for (auto& item : items) menu->addItem(std::move(item));
    return menu;
}

void Menu::addItem(std::shared_ptr<MenuItem> item) { addChild(std::move(item)); }

MenuItem* Menu::itemAt(Vec2 world) {
    // Bounding boxes of the items are in the menu's space, so one conversion serves the whole
    // search.
    const Vec2 local = convertToNodeSpace(world);
    // Walking from the back meets the topmost item first only if the children are in drawing
    // order.
    sortChildren();
    const auto& items = children();
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(it->get());
        // A hidden or disabled item is passed over rather than ending the search, so an enabled
        // item beneath it can still be hit.
        if (!item || !item->isVisible() || !item->isEnabled()) continue;
        if (item->boundingBox().contains(local)) return item;
    }
    return nullptr;
}

void Menu::setEnabled(bool on) {
    Widget::setEnabled(on);
    if (!on) release();
}

bool Menu::touchBegan(const Touch& touch) {
    if (!isEnabled() || !isShownInTree(*this)) return false;
    MenuItem* item = itemAt(touch.location);
    if (!item) return false;
    // Shared ownership keeps the item alive if it is removed from the menu in the middle of the
    // gesture.
    tracked_ = std::static_pointer_cast<MenuItem>(item->shared_from_this());
    tracked_->setPressed(true);
    return true;
}

void Menu::touchMoved(const Touch& touch) {
    // Also false where another item covers the tracked one, or once the tracked one is hidden or
    // disabled.
    if (!tracked_) return;
    // Only the item that was pressed can be pressed again in this gesture.
    tracked_->setPressed(itemAt(touch.location) == tracked_.get());
}

void Menu::touchEnded(const Touch& touch) {
    if (!tracked_) return;
    // release empties tracked_, so a copy is needed for the click. Activation stays last: the
    // callback then finds the item unpressed and the gesture over, and no member of the menu is
    // used after it.
    const auto item = tracked_;
    const bool inside = itemAt(touch.location) == item.get();
    release();
    if (inside) item->activate();
}

void Menu::touchCancelled(const Touch&) { release(); }

void Menu::release() {
    if (tracked_) tracked_->setPressed(false);
    tracked_.reset();
}

}  // namespace engine
