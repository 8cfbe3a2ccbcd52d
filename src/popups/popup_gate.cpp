/*
 * Keeps one shared list of opened pop-ups and works out from it whether a scene is blocked and
 * which pop-up may take a touch. Entries enter through open(); both queries first drop those that
 * are destroyed or off the tree, then judge the rest by their present state.
 */
#include "popups/popup_gate.h"

#include <algorithm>

#include "engine/core/director.h"
#include "engine/core/node.h"

namespace gleamplate {

namespace {

// Weak pointers, so being listed never keeps a closed pop-up alive.
std::vector<std::weak_ptr<engine::Node>>& opened() {
    static std::vector<std::weak_ptr<engine::Node>> list;
    return list;
}

void forgetClosed() {
    std::erase_if(opened(), [](const auto& w) {
        const auto p = w.lock();
        return !p || !p->parent();
    });
}

}  // namespace

bool PopupGate::isOpen(const engine::Node& popup) {
    if (!popup.parent() || !popup.isVisible() || popup.scaleX() == 0 || popup.scaleY() == 0) return false;
    const engine::Size screen = engine::Director::instance().visibleSize();
    const engine::Rect box = engine::transformRect(popup.parent()->nodeToWorld(), popup.boundingBox());
    return box.intersects({{0, 0}, screen});
}

void PopupGate::open(engine::Node& opener, std::shared_ptr<engine::Node> popup, int z, int tag) {
    if (!popup) return;
    // Must come before the push, since a pop-up without a parent yet would be dropped as closed.
    forgetClosed();
    // Listed before addChild(), because the move there empties the pointer.
    opened().push_back(popup);
    opener.addChild(std::move(popup), z, tag);
}

bool PopupGate::blocks(const engine::Node& opener) {
    forgetClosed();
    return std::any_of(opened().begin(), opened().end(), [&](const auto& w) {
        const auto p = w.lock();
        return p && p->parent() == &opener && isOpen(*p);
    });
}

bool PopupGate::isTop(const engine::Node& popup) {
    forgetClosed();
    // The one drawn last among its open siblings: a pop-up opened early may show itself only later, above one
    // opened after it (the title's poster over the exit alert).
    const engine::Node* top = nullptr;
    for (const auto& w : opened()) {
        const auto p = w.lock();
        if (!p || p->parent() != popup.parent() || !isOpen(*p)) continue;
        if (!top || drawnAbove(*p, *top)) top = p.get();
    }
    // With no open sibling found, the answer is true.
    return !top || top == &popup;
}

bool PopupGate::drawnAbove(const engine::Node& a, const engine::Node& b) {
    return a.localZ() != b.localZ() ? a.localZ() > b.localZ() : a.arrivalOrder() > b.arrivalOrder();
}

void PopupGate::reset() { opened().clear(); }

}  // namespace gleamplate
