#pragma once

#include <memory>
#include <vector>

namespace engine {
class Node;
}

namespace gleamplate {

// Keeps a scene's input off while one of its pop-ups is open, and lets only the open pop-up drawn on top take a
// touch.
//
// A pop-up counts as open while it is in the tree, shown and on screen; the hidden list fetcher of the title
// scene, which stands far off screen at scale 0, does not.
class PopupGate {
public:
    PopupGate() = delete;

    // Adds `popup` to `opener` at `z` (and `tag`) and remembers it as one of the opener's pop-ups.
    static void open(engine::Node& opener, std::shared_ptr<engine::Node> popup, int z, int tag = -1);
    // True while a pop-up opened on `opener` is open.
    static bool blocks(const engine::Node& opener);
    // True when `popup` is drawn above every other open pop-up of its opener (by z, then by the order of adding),
    // so it may take a touch.
    static bool isTop(const engine::Node& popup);
    // Forgets every pop-up; tests use it between games.
    static void reset();

private:
    static bool isOpen(const engine::Node& popup);
    // True when sibling `a` is drawn over sibling `b`.
    static bool drawnAbove(const engine::Node& a, const engine::Node& b);
};

}  // namespace gleamplate
