#include "levels/toast/toast_level6.h"

#include "app/screen_manager.h"
#include "engine/core/scene.h"
#include "engine/render/sprite.h"

namespace gleamplate {

using namespace engine;

namespace {

// All six bowls wait together at the lower left; each is served a smaller spoonful than a cup, so the spoon
// dips and the cream sinks by less.
ServingPlan sixBowls() {
    ServingPlan p;
    p.receiverStarts.assign(Toast_Level6::kBowls, Vec2{-300, 0});
    p.dipStepPerFill = 10;
    p.creamSinkPerScoop = 10;
    return p;
}

}  // namespace

Toast_Level6::Toast_Level6() : CreamServingStep(describe(), sixBowls()) {}

std::shared_ptr<Scene> Toast_Level6::createScene() { return createSceneOf<Toast_Level6>(); }

StepDescription Toast_Level6::describe() {
    StepDescription d = servingDescription(&ScreenManager::onToast_Level7, false);
    // A filled bowl flies off the table with a sound of its own.
    for (SoundEntry& s : d.sounds)
        if (s.number == kFlyOff) s.file = "maker_cake_fly_on_table.mp3";
    return d;
}

void Toast_Level6::ToolEntry() {
    DelaySound(kWhoosh);
    if (bowlIndex > 0) {
        changeBowls();
        return;
    }
    bringBigBowl(true);
    receivers[0]->run(sequence(
        delay(1), [this] { DelaySound(kWhoosh); }, jumpUnderTheBigBowl()));
    bringSpoon(1, true);
}

Action Toast_Level6::jumpUnderTheBigBowl() const { return jumpTo(1, atXS(384, 255), 200 * layoutScale, 1); }

void Toast_Level6::changeBowls() {
    Sprite* done = receivers[static_cast<std::size_t>(bowlIndex - 1)];
    DelayParticle(kSuccessEffect, done, done->contentSize().centre());
    done->run(sequence(
        delay(0.25f), [this] { onFeedBackSound(); }, [this] { DelaySound(kFlyOff); }, moveTo(1, atXS(1200, 235))));
    receivers[static_cast<std::size_t>(bowlIndex)]->run(sequence(
        delay(1.25f), [this] { DelaySound(kWhoosh); }, jumpUnderTheBigBowl(), showHintAt(460, 870),
        [this] { TouchStatus(true); }));
}

int Toast_Level6::receiverUnder(const Rect& probe) const {
    if (bowlIndex >= kBowls || receiverFilled(bowlIndex)) return -1;
    return meetsCircle(probe, fillPoint(bowlIndex)) ? bowlIndex : -1;
}

// The spoon parks and brings the next bowl, whose landing gives the hint and the touches back; after the
// sixth it flies away for good.
Action Toast_Level6::afterTipping(int, bool last) {
    if (last) return spoonLeaves();
    return sequence(parkSpoon(), [this] { ToolEntry(); });
}

void Toast_Level6::filled(int bowl, bool last) {
    if (last)
        receivers[static_cast<std::size_t>(bowl)]->run(sequence(
            delay(3), [this] { DelaySound(kFlyOff); }, moveTo(1, atXS(1200, 235)), [this] { DelayTask(kReveal); }));
    ++bowlIndex;
}

}  // namespace gleamplate
