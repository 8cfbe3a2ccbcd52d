#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/node.h"
#include "engine/input/widget.h"
#include "engine/widgets/widget_parts.h"

namespace engine {

class Sprite;

// A picture that a Menu presses and clicks. It is a plain node: the menu that holds it does the touch handling.
// Its anchor is its centre and its content size is its normal picture's.
class MenuItem : public Node {
public:
    using Callback = std::function<void(MenuItem&)>;

    MenuItem();
    // An item showing `normal`, and `pressed` while pressed (an empty or equal pressed picture changes nothing).
    static std::shared_ptr<MenuItem> create(const Picture& normal, const Picture& pressed, Callback onClick);

    // Shows other pictures; the item takes the normal picture's size.
    void setPictures(const Picture& normal, const Picture& pressed);
    // A disabled item takes no touches; it looks the same.
    void setEnabled(bool on);
    bool isEnabled() const { return enabled_; }
    bool isPressed() const { return pressed_; }
    // Shows the pressed picture (true) or the normal one (false).
    void setPressed(bool on);
    // Replaces what a click does.
    void setOnClick(Callback onClick) { onClick_ = std::move(onClick); }
    // Calls the click callback, as a release inside the item does.
    void activate();
    // Applies to the item's pictures too.
    void setOpacity(int o) override;

protected:
    void onContentSizeChanged() override;

private:
    void showPicture();

    std::shared_ptr<Sprite> normalSprite_;
    std::shared_ptr<Sprite> pressedSprite_;
    Callback onClick_;
    bool enabled_ = true;
    bool pressed_ = false;
};

// A group of menu items handled as one widget. It stands at the origin of its parent, so item positions are the
// parent's positions. Later items lie on top of earlier ones.
class Menu : public Widget {
public:
    Menu();
    // A menu holding `items` in this order.
    static std::shared_ptr<Menu> create(std::vector<std::shared_ptr<MenuItem>> items = {});

    // Adds an item above the ones already held.
    void addItem(std::shared_ptr<MenuItem> item);
    // The topmost shown, enabled item whose box holds the world point, or null.
    MenuItem* itemAt(Vec2 world);
    // A disabled menu takes no touches and lets go of a press under way.
    void setEnabled(bool on) override;

    bool touchBegan(const Touch& touch) override;
    void touchMoved(const Touch& touch) override;
    void touchEnded(const Touch& touch) override;
    void touchCancelled(const Touch& touch) override;

private:
    void release();

    std::shared_ptr<MenuItem> tracked_;
};

}  // namespace engine
