#include "popups/popup_gate.h"

#include <algorithm>

#include "engine/core/director.h"
#include "engine/core/node.h"

namespace gleamplate {

namespace {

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
    forgetClosed();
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
    for (auto it = opened().rbegin(); it != opened().rend(); ++it) {
        const auto p = it->lock();
        if (p && p->parent() == popup.parent() && isOpen(*p)) return p.get() == &popup;
    }
    return true;
}

void PopupGate::reset() { opened().clear(); }

}  // namespace gleamplate
