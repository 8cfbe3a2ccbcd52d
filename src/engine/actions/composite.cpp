#include <algorithm>
#include <cstddef>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

#include "engine/actions/action.h"

namespace engine {

namespace {

std::vector<std::unique_ptr<ActionRun>> instantiateAll(const std::vector<Action>& parts) {
    std::vector<std::unique_ptr<ActionRun>> runs;
    runs.reserve(parts.size());
    for (const Action& a : parts) runs.push_back(a.instantiate());
    return runs;
}

// After a part's step, `cancelled` may have turned true: the part's callback stopped the node's actions or removed
// the node. Every composite then returns at once, touching nothing more.

class SequenceRun final : public ActionRun {
public:
    explicit SequenceRun(std::vector<std::unique_ptr<ActionRun>> parts) : parts_(std::move(parts)) {}

    void start(Node& target, const bool& cancelled) override {
        target_ = &target;
        cancelled_ = &cancelled;
        index_ = 0;
        // Later parts start only when they are reached, so that they take their start values then.
        if (!parts_.empty()) parts_[0]->start(target, cancelled);
    }

    float step(float dt) override {
        if (index_ >= parts_.size()) return dt;
        const bool& cancelled = *cancelled_;
        for (;;) {
            const float left = parts_[index_]->step(dt);
            if (cancelled) return 0;
            if (left < 0) return -1;
            if (++index_ == parts_.size()) return left;
            // The time the finished part did not need goes to the next one within this frame, so a sequence ends
            // on time at any frame rate and a long frame runs every instant part in order.
            parts_[index_]->start(*target_, cancelled);
            dt = left;
        }
    }

private:
    std::vector<std::unique_ptr<ActionRun>> parts_;
    std::size_t index_ = 0;
    Node* target_ = nullptr;
    const bool* cancelled_ = nullptr;
};

class TogetherRun final : public ActionRun {
public:
    explicit TogetherRun(std::vector<std::unique_ptr<ActionRun>> parts)
        : parts_(std::move(parts)), done_(parts_.size(), false) {}

    void start(Node& target, const bool& cancelled) override {
        cancelled_ = &cancelled;
        std::fill(done_.begin(), done_.end(), false);
        for (auto& p : parts_) p->start(target, cancelled);
    }

    float step(float dt) override {
        const bool& cancelled = *cancelled_;
        // What is left of the frame after the longest of the parts that ends in it.
        float least = dt;
        bool all = true;
        for (std::size_t i = 0; i < parts_.size(); ++i) {
            if (done_[i]) continue;
            const float left = parts_[i]->step(dt);
            if (cancelled) return 0;
            if (left < 0) {
                all = false;
                continue;
            }
            done_[i] = true;
            least = std::min(least, left);
        }
        return all ? least : -1;
    }

private:
    std::vector<std::unique_ptr<ActionRun>> parts_;
    std::vector<bool> done_;
    const bool* cancelled_ = nullptr;
};

// Repeats `times` times, or forever when `times` is negative.
class RepeatRun final : public ActionRun {
public:
    RepeatRun(std::unique_ptr<ActionRun> inner, int times) : inner_(std::move(inner)), times_(times) {}

    void start(Node& target, const bool& cancelled) override {
        target_ = &target;
        cancelled_ = &cancelled;
        count_ = 0;
        if (times_ != 0) inner_->start(target, cancelled);
    }

    float step(float dt) override {
        if (times_ == 0) return dt;
        const bool& cancelled = *cancelled_;
        for (;;) {
            const float left = inner_->step(dt);
            if (cancelled) return 0;
            if (left < 0) return -1;
            if (times_ > 0 && ++count_ >= times_) return left;
            inner_->start(*target_, cancelled);
            // An inner action that takes no time would repeat forever within this frame: it runs once per frame.
            if (times_ < 0 && left >= dt) return -1;
            dt = left;
        }
    }

private:
    std::unique_ptr<ActionRun> inner_;
    int times_ = 1;
    int count_ = 0;
    Node* target_ = nullptr;
    const bool* cancelled_ = nullptr;
};

class SequenceDef final : public ActionDef {
public:
    explicit SequenceDef(std::vector<Action> parts) : parts_(std::move(parts)) {}
    std::unique_ptr<ActionRun> instantiate() const override {
        return std::make_unique<SequenceRun>(instantiateAll(parts_));
    }
    float duration() const override {
        float sum = 0;
        for (const Action& a : parts_) sum += a.duration();
        return sum;
    }

private:
    std::vector<Action> parts_;
};

class TogetherDef final : public ActionDef {
public:
    explicit TogetherDef(std::vector<Action> parts) : parts_(std::move(parts)) {}
    std::unique_ptr<ActionRun> instantiate() const override {
        return std::make_unique<TogetherRun>(instantiateAll(parts_));
    }
    float duration() const override {
        float longest = 0;
        for (const Action& a : parts_) longest = std::max(longest, a.duration());
        return longest;
    }

private:
    std::vector<Action> parts_;
};

class RepeatDef final : public ActionDef {
public:
    RepeatDef(Action inner, int times) : inner_(std::move(inner)), times_(times) {}
    std::unique_ptr<ActionRun> instantiate() const override {
        return std::make_unique<RepeatRun>(inner_.instantiate(), times_);
    }
    float duration() const override {
        if (times_ < 0) return std::numeric_limits<float>::infinity();
        return inner_.duration() * static_cast<float>(times_);
    }

private:
    Action inner_;
    int times_ = 1;
};

}  // namespace

Action sequence(std::vector<Action> parts) { return Action(std::make_shared<const SequenceDef>(std::move(parts))); }

Action together(std::vector<Action> parts) { return Action(std::make_shared<const TogetherDef>(std::move(parts))); }

Action repeat(Action action, int times) {
    return Action(std::make_shared<const RepeatDef>(std::move(action), std::max(0, times)));
}

Action repeatForever(Action action) { return Action(std::make_shared<const RepeatDef>(std::move(action), -1)); }

}  // namespace engine
