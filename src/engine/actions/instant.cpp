#include <memory>
#include <utility>

#include "engine/actions/action.h"
#include "engine/core/node.h"
#include "engine/render/sprite.h"

namespace engine {

namespace {

// Does its whole work in one step and hands all of the frame's time on.
template <class Apply>
class InstantRun final : public ActionRun {
public:
    explicit InstantRun(Apply apply) : apply_(std::move(apply)) {}
    void start(Node& target, const bool&) override { target_ = &target; }
    float step(float dt) override {
        apply_(*target_);
        return dt;
    }

private:
    Apply apply_;
    Node* target_ = nullptr;
};

template <class Apply>
class InstantDef final : public ActionDef {
public:
    explicit InstantDef(Apply apply) : apply_(std::move(apply)) {}
    std::unique_ptr<ActionRun> instantiate() const override { return std::make_unique<InstantRun<Apply>>(apply_); }
    float duration() const override { return 0; }

private:
    Apply apply_;
};

template <class Apply>
Action instant(Apply apply) {
    return Action(std::make_shared<const InstantDef<Apply>>(std::move(apply)));
}

}  // namespace

Action Action::callFn(std::function<void()> fn) {
    auto shared = std::make_shared<const std::function<void()>>(std::move(fn));
    return instant([shared](Node&) {
        // The callback may end the very action that holds it; the local copy keeps the function alive meanwhile.
        const auto keep = shared;
        if (*keep) (*keep)();
    });
}

Action show() {
    return instant([](Node& n) { n.setVisible(true); });
}
Action hide() {
    return instant([](Node& n) { n.setVisible(false); });
}
Action place(Vec2 at) {
    return instant([at](Node& n) { n.setPosition(at); });
}
Action setRotation(float degrees) {
    return instant([degrees](Node& n) { n.setRotation(degrees); });
}
Action setOpacity(int opacity) {
    return instant([opacity](Node& n) { n.setOpacity(opacity); });
}
Action flipX(bool flipped) {
    return instant([flipped](Node& n) {
        if (auto* s = dynamic_cast<Sprite*>(&n)) s->setFlippedX(flipped);
    });
}
Action flipY(bool flipped) {
    return instant([flipped](Node& n) {
        if (auto* s = dynamic_cast<Sprite*>(&n)) s->setFlippedY(flipped);
    });
}
Action removeSelf() {
    // Removing with cleanup ends the node's actions, so nothing after this in a sequence runs.
    return instant([](Node& n) { n.removeFromParent(); });
}

}  // namespace engine
