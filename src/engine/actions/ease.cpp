#include <cmath>
#include <memory>
#include <utility>

#include "engine/actions/interval_run.h"

namespace engine {

namespace {

// A falling ball that bounces three times, lower each time, and comes to rest at 1.
float bounceOutCurve(float t) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    constexpr float k = 7.5625f;
    constexpr float w = 2.75f;
    if (t < 1 / w) return k * t * t;
    if (t < 2 / w) {
        t -= 1.5f / w;
        return k * t * t + 0.75f;
    }
    if (t < 2.5f / w) {
        t -= 2.25f / w;
        return k * t * t + 0.9375f;
    }
    t -= 2.625f / w;
    return k * t * t + 0.984375f;
}

float bounceInCurve(float t) { return 1 - bounceOutCurve(1 - t); }

// Accelerates over the first half and decelerates over the second; `rate` sets how sharply.
float easeInOutCurve(float t, float rate) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    t *= 2;
    if (t < 1) return 0.5f * std::pow(t, rate);
    return 1 - 0.5f * std::pow(2 - t, rate);
}

enum class Curve { BounceOut, BounceIn, InOut };

// Times an interval action itself and hands it the remapped fraction.
class EaseRun final : public IntervalRun {
public:
    EaseRun(float seconds, std::unique_ptr<ActionRun> owned, IntervalRun& inner, Curve curve, float rate)
        : IntervalRun(seconds), owned_(std::move(owned)), inner_(&inner), curve_(curve), rate_(rate) {}

    void update(float t) override {
        switch (curve_) {
            case Curve::BounceOut: inner_->update(bounceOutCurve(t)); break;
            case Curve::BounceIn: inner_->update(bounceInCurve(t)); break;
            case Curve::InOut: inner_->update(easeInOutCurve(t, rate_)); break;
        }
    }

protected:
    void begin(Node& target, const bool& cancelled) override { inner_->start(target, cancelled); }

private:
    std::unique_ptr<ActionRun> owned_;
    IntervalRun* inner_ = nullptr;
    Curve curve_ = Curve::InOut;
    float rate_ = 2;
};

class EaseDef final : public ActionDef {
public:
    EaseDef(Action inner, Curve curve, float rate) : inner_(std::move(inner)), curve_(curve), rate_(rate) {}

    std::unique_ptr<ActionRun> instantiate() const override {
        auto run = inner_.instantiate();
        auto* interval = dynamic_cast<IntervalRun*>(run.get());
        // Only a single interval action has a fraction to remap; anything else runs as it is.
        if (!interval) return run;
        return std::make_unique<EaseRun>(inner_.duration(), std::move(run), *interval, curve_, rate_);
    }
    float duration() const override { return inner_.duration(); }

private:
    Action inner_;
    Curve curve_;
    float rate_;
};

}  // namespace

Action bounceOut(Action action) {
    return Action(std::make_shared<const EaseDef>(std::move(action), Curve::BounceOut, 2));
}
Action bounceIn(Action action) {
    return Action(std::make_shared<const EaseDef>(std::move(action), Curve::BounceIn, 2));
}
Action easeInOut(Action action, float rate) {
    return Action(std::make_shared<const EaseDef>(std::move(action), Curve::InOut, rate));
}

}  // namespace engine
