#pragma once

#include "engine/core/node.h"
#include "engine/input/listeners.h"

namespace engine {

// A node that is asked for a touch before the listeners are: menus, buttons and scroll views. The topmost
// widget that takes a touch at its start gets the whole gesture alone.
class Widget : public Node {
public:
    bool isEnabled() const { return enabled_; }
    virtual void setEnabled(bool on) { enabled_ = on; }
    bool claimsTouches() const override { return true; }

    // Returns true to take the gesture.
    virtual bool touchBegan(const Touch&) { return false; }
    virtual void touchMoved(const Touch&) {}
    virtual void touchEnded(const Touch&) {}
    // The gesture was lost (focus gone, or the widget stopped being able to take it).
    virtual void touchCancelled(const Touch&) {}

private:
    bool enabled_ = true;
};

}  // namespace engine
