#pragma once

#include <functional>
#include <memory>

#include "engine/input/widget.h"
#include "engine/widgets/widget_parts.h"

namespace engine {

class Sprite;

// A standalone picture button. Its anchor is its centre; its content size is its touch area, which is the normal
// picture's size unless a hit area is set, and the pictures stay centred in it at their own size.
class Button : public Widget {
public:
    using Callback = std::function<void(Button&)>;

    Button();
    // A button showing `normal`; `pressed` while pressed and `disabled` while disabled, when given.
    static std::shared_ptr<Button> create(const Picture& normal, const Picture& pressed = {},
                                          const Picture& disabled = {});

    // What a release inside the button does.
    void setOnClick(Callback onClick) { onClick_ = std::move(onClick); }
    // Pressing scales the picture by 1 + zoom; 0 keeps it still.
    void setZoomScale(float zoom);
    float zoomScale() const { return zoom_; }
    // A button with touch off lets touches through to whatever lies below, whatever its enabled state.
    void setTouchEnabled(bool on);
    bool isTouchEnabled() const { return touchEnabled_; }
    // Sets the touch area; a zero size returns to the normal picture's size.
    void setHitAreaSize(Size s);
    Size hitAreaSize() const { return contentSize(); }
    bool isPressed() const { return pressed_; }
    // A disabled button takes no touches; it shows its disabled picture if it has one, and is not greyed.
    void setEnabled(bool on) override;
    // Applies to the button's pictures.
    void setOpacity(int o) override;
    // The picture shown now.
    Sprite* shownPicture() const;

    bool touchBegan(const Touch& touch) override;
    void touchMoved(const Touch& touch) override;
    void touchEnded(const Touch& touch) override;
    void touchCancelled(const Touch& touch) override;

protected:
    void onContentSizeChanged() override;

private:
    bool contains(Vec2 world) const;
    void setPressed(bool on);
    void showPicture();

    std::shared_ptr<Sprite> normal_;
    std::shared_ptr<Sprite> pressedPicture_;
    std::shared_ptr<Sprite> disabledPicture_;
    Callback onClick_;
    float zoom_ = 0.1f;
    bool touchEnabled_ = true;
    bool tracking_ = false;
    bool pressed_ = false;
};

}  // namespace engine
