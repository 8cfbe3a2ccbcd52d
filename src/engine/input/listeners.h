#pragma once

#include <functional>

#include "engine/core/geometry.h"

namespace engine {

// The one followed finger. Locations are in world space (the visible area, y up).
struct Touch {
    Vec2 location;
    Vec2 previous;
    Vec2 start;
};

enum class Key { Back, Other };

// Hears every touch of the running scene that no widget took. Switched off in mid-gesture it misses moves and
// the lift; switched on again it hears the rest of the same gesture.
class TouchListener {
public:
    std::function<void(const Touch&)> onBegan;
    std::function<void(const Touch&)> onMoved;
    std::function<void(const Touch&)> onEnded;

    bool isEnabled() const { return enabled_; }
    void setEnabled(bool on) { enabled_ = on; }

private:
    bool enabled_ = true;
};

// Hears released keys while its scene runs.
class KeyListener {
public:
    std::function<void(Key)> onReleased;

    bool isEnabled() const { return enabled_; }
    void setEnabled(bool on) { enabled_ = on; }

private:
    bool enabled_ = true;
};

}  // namespace engine
