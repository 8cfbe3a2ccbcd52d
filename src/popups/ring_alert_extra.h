#pragma once

#include <memory>

#include "engine/core/scene.h"
#include "engine/input/listeners.h"

namespace engine {
class Sprite;
}

namespace gleamplate {

// The alert pop-up in its three modes: the exit alert, the rewarded-video offer and the social links.
// The mode is the one `AlertIndexEx` held when the alert was opened; it does not change while the alert is up.
class RingAlertExtra : public engine::Layer {
public:
    // Opens in the mode of `AlertIndexEx` and the variant of `indexScene`; null when the set-up fails.
    static std::shared_ptr<RingAlertExtra> create();

    void TouchStatus(bool on);
    int mode() const { return mode_; }

private:
    bool init();
    void addMenuItem();
    void touchBegan(const engine::Touch& touch);
    void exitAlertTouched(engine::Vec2 p);
    void videoOfferTouched(engine::Vec2 p);
    void socialLinksTouched(engine::Vec2 p);
    void someDelayToSet();
    void closeRingAlertDelay(int n);
    // Answers a button: the alert takes no more answers and closes 0.25 s later.
    void answerAndClose();
    static bool hit(const engine::Sprite* button, engine::Vec2 p);

    int mode_ = 0;
    int indexSceneAtOpening_ = 0;
    bool answered_ = false;
    float layoutScaleX = 1;
    float layoutScaleY = 1;
    float layoutScale = 1;
    engine::TouchListener* touchListener = nullptr;
    engine::Sprite* dimBackdrop = nullptr;
    engine::Sprite* alertPanel = nullptr;
    engine::Sprite* dismissButton = nullptr;
    engine::Sprite* actionButton = nullptr;
    engine::Sprite* rateButton = nullptr;
    engine::Sprite* socialButtons[4] = {};
};

}  // namespace gleamplate
