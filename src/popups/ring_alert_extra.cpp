/*
 * Runs three alerts: leaving the application or level, a rewarded-video offer, and a panel of
 * social links. Opening copies the global mode and scene number into the object and builds a
 * dimmer, a panel and its buttons; one touch listener then tests each tap against those sprites by
 * hand. The two question alerts close 0.25 s after an answer, while the links panel stays open
 * after a link and closes through its own animation. Both ways of closing set RingIndex to closed
 * before the node leaves the tree.
 */
#include "popups/ring_alert_extra.h"

#include "app/admob_helper.h"
#include "app/build_settings.h"
#include "app/game_state.h"
#include "app/screen_manager.h"
#include "app/sound.h"
#include "engine/actions/action.h"
#include "engine/core/director.h"
#include "engine/platform/log.h"
#include "engine/platform/platform.h"
#include "engine/render/sprite.h"
#include "popups/popup_gate.h"

namespace gleamplate {

using namespace engine;

namespace {
constexpr float kCloseDelay = 0.25f;
// Codes for closeRingAlertDelay(): 1 closes the links panel, and link button i sends 8 + i.
constexpr int kCloseSocialLinks = 1;
constexpr int kFirstSocialLink = 8;  // 8 to 11: the four pages, in button order
}  // namespace

std::shared_ptr<RingAlertExtra> RingAlertExtra::create() {
    auto alert = std::make_shared<RingAlertExtra>();
    return alert->init() ? alert : nullptr;
}

void RingAlertExtra::TouchStatus(bool on) { touchListener->setEnabled(on); }

bool RingAlertExtra::init() {
    mode_ = AlertIndexEx;
    // Kept from opening time because the panel picture, the set of buttons and the meaning of a
    // tap all depend on it; a change of indexScene while the alert is up would otherwise make them
    // disagree.
    indexSceneAtOpening_ = indexScene;

    touchListener = &addTouchListener();
    touchListener->onBegan = [this](const Touch& t) { touchBegan(t); };

    const Size visible = Director::instance().visibleSize();
    // Positions are written for a 768 x 1024 canvas. On a 1536 x 1920 area the factors are 2 and
    // 1.875: places use both, while panels take the smaller, 1.875, so that they keep their
    // proportions.
    layoutScaleX = visible.width / 768;
    layoutScaleY = visible.height / 1024;
    layoutScale = std::min(layoutScaleX, layoutScaleY);

    auto dim = Sprite::create("black_screen.png");
    dim->setPosition({384 * layoutScaleX, 512 * layoutScaleY});
    dim->setScale(layoutScaleX, layoutScaleY);
    dim->setOpacity(180);
    dimBackdrop = dim.get();
    addChild(dim);

    const Vec2 centre{384 * layoutScaleX, 512 * layoutScaleY};
    std::shared_ptr<Sprite> panel;
    if (mode_ == kExitAlert) {
        debugLog("ex-init1");
        panel = Sprite::create(indexSceneAtOpening_ == 0 ? "Alert_Exit2.png" : "Alert_Exit.png");
        panel->setScale(layoutScale);
        debugLog("ex-init2");
    } else if (mode_ == kVideoOffer) {
        panel = Sprite::create("Alert_video_ad.png");
        panel->setScale(layoutScale);
        debugLog("ex-init2");
    } else if (mode_ == kSocialLinks) {
        playSound("popup_open.mp3");
        panel = Sprite::create("social_media_alert.png");
        // Starts at nothing and grows in the sequence below, which lasts 1.3 s with its opening
        // delay; socialLinksTouched() ignores taps until then.
        panel->setScale(0);
        // The order must match kLinks in closeRingAlertDelay(), since a button's index picks its
        // address.
        const char* pictures[4] = {"BT_facebook.png", "BT_twitter.png", "BT_youtube.png", "privacy.png"};
        const Vec2 places[4] = {{149, 160}, {264, 160}, {379, 160}, {264, 55}};
        for (int i = 0; i < 4; ++i) {
            auto button = Sprite::create(pictures[i]);
            button->setPosition(places[i]);
            socialButtons[i] = button.get();
            panel->addChild(button);
        }
        auto glow = Sprite::create("privacy1.png");
        glow->setPosition(socialButtons[3]->contentSize().centre());
        glow->setVisible(false);
        glow->run(repeatForever(sequence(delay(0.2f), show(), delay(0.2f), hide())));
        socialButtons[3]->addChild(glow);
        auto close = Sprite::create("web_close.png");
        close->setPosition({475, 421});
        dismissButton = close.get();
        panel->addChild(close);
        panel->run(sequence(delay(0.2f), scaleTo(0.5f, layoutScale, 0.95f * layoutScale),
                            scaleTo(0.3f, 0.95f * layoutScale, layoutScale), scaleTo(0.3f, layoutScale)));
    } else {
        return false;  // no such mode
    }
    panel->setPosition(centre);
    alertPanel = panel.get();
    addChild(panel);
    addMenuItem();
    return true;
}

void RingAlertExtra::addMenuItem() {
    if (mode_ != kExitAlert && mode_ != kVideoOffer) return;
    struct Place {
        const char* picture;
        Vec2 at;
    };
    // The panel owns the sprite; the pointer handed back is good only while the panel lives.
    auto put = [this](Place p) {
        if (!p.picture) return static_cast<Sprite*>(nullptr);
        auto s = Sprite::create(p.picture);
        s->setPosition(p.at);
        alertPanel->addChild(s);
        return s.get();
    };
    // Only this variant has a third button. Elsewhere rateButton stays null, which hit() counts as
    // a miss.
    if (mode_ == kExitAlert && indexSceneAtOpening_ != 0) {
        dismissButton = put({"BT_Exit_Close.png", {487, 400}});
        actionButton = put({"BT_Exit_No_now.png", {169, 135}});
        rateButton = put({"BT_Exit_Rateus.png", {359, 135}});
    } else {
        dismissButton = put({"BT_no.png", {359, 135}});
        actionButton = put({"BT_yes.png", {169, 135}});
    }
    alertPanel->run(sequence(scaleTo(0.2f, 1.1f * layoutScale), scaleTo(0.2f, layoutScale)));
}

// `p` must be in the space of the button's parent, the panel, because boundingBox() is measured
// there.
bool RingAlertExtra::hit(const Sprite* button, Vec2 p) { return button && button->boundingBox().contains(p); }

void RingAlertExtra::touchBegan(const Touch& touch) {
    // Where two pop-ups overlap, only the top one answers.
    if (!PopupGate::isTop(*this)) return;
    const Vec2 p = alertPanel->convertToNodeSpace(touch.location);
    if (mode_ == kExitAlert)
        exitAlertTouched(p);
    else if (mode_ == kVideoOffer)
        videoOfferTouched(p);
    else if (mode_ == kSocialLinks)
        socialLinksTouched(p);
}

// The global mode is released at once, but RingIndex is left alone until someDelayToSet() removes
// the alert.
void RingAlertExtra::answerAndClose() {
    answered_ = true;
    AlertIndexEx = 0;
    scheduleOnce("close", kCloseDelay, [this] { someDelayToSet(); });
}

void RingAlertExtra::exitAlertTouched(Vec2 p) {
    if (answered_) return;
    if (indexSceneAtOpening_ == 0) {
        if (hit(dismissButton, p)) {
            playSound("button.mp3");
            answerAndClose();
        } else if (hit(actionButton, p)) {
            // No close is scheduled, as both branches below lead to the end of the application.
            // Sounds are stopped before the click is played, or the click would be silenced with
            // them.
            answered_ = true;
            AlertIndexEx = 0;
            stopAllSounds();
            playSound("button.mp3");
            if (isAvail) {
                // The Java side shows its interstitial and closes the application when it ends.
                isAvail = false;
                AdmobHelper::setValueForCheckScreen("closeApp");
                AdmobHelper::loadAdmob();
            } else {
                Director::instance().end();
            }
        }
        return;
    }
    if (hit(dismissButton, p)) {
        playSound("button.mp3");
        answerAndClose();
    } else if (hit(actionButton, p)) {
        answered_ = true;
        AlertIndexEx = 0;
        stopAllSounds();
        playSound("button.mp3");
        // Out of sight at once, yet still in the tree for the scheduled close, which sets
        // RingIndex.
        setPosition({50000, 50000});
        scheduleOnce("close", kCloseDelay, [this] { someDelayToSet(); });
        ScreenManager::onLevelSelect();
    } else if (hit(rateButton, p)) {
        // answered_ stays false, so the alert remains open and another button can still be chosen.
        playSound("button.mp3");
        AdmobHelper::showMoreApps(build::kStoreLink);
    }
}

void RingAlertExtra::videoOfferTouched(Vec2 p) {
    if (answered_) return;
    if (hit(dismissButton, p)) {
        playSound("button.mp3");
        answerAndClose();
    } else if (hit(actionButton, p)) {
        stopAllSounds();
        playSound("button.mp3");
        // Marked as answered before the video is requested, so a further tap cannot request a
        // second one.
        answerAndClose();
        AdmobHelper::FaceBook_Reward();
    }
}

void RingAlertExtra::socialLinksTouched(Vec2 p) {
    // Touches count only while the panel is still: not during its pop-in, nor once it closes.
    if (!alertPanel->runsNoAction()) return;
    if (hit(dismissButton, p)) {
        playSound("button.mp3");
        TouchStatus(false);
        // The panel is removed 1.9 s after the tap: 0.4 + 0.5 + 0.5 + 0.5, with hide() taking no
        // time.
        alertPanel->run(sequence(delay(0.4f), scaleTo(0.5f, 0.95f * layoutScale, layoutScale),
                                 scaleTo(0.5f, layoutScale, 0.95f * layoutScale), hide(), fadeTo(0.5f, 0),
                                 [this] { closeRingAlertDelay(kCloseSocialLinks); }));
        dismissButton->run(sequence(scaleTo(0.2f, 0.92f), scaleTo(0.2f, 1.0f)));
        return;
    }
    for (int i = 0; i < 4; ++i) {
        if (!hit(socialButtons[i], p)) continue;
        playSound("button.mp3");
        TouchStatus(false);
        // The page opens after 0.5 s and touches return 0.25 s later, so a quick double tap opens
        // it once. The third button, i = 2, sends 8 + 2 = 10, which picks kLinks[2].
        socialButtons[i]->run(sequence(
            scaleTo(0.2f, 0.9f), scaleTo(0.2f, 1.0f), delay(0.1f),
            [this, i] { closeRingAlertDelay(kFirstSocialLink + i); }, delay(0.25f), [this] { TouchStatus(true); }));
        return;
    }
}

void RingAlertExtra::someDelayToSet() {
    RingIndex = kPopupClosed;
    AlertIndexEx = 0;
    removeFromParent();
}

void RingAlertExtra::closeRingAlertDelay(int n) {
    static constexpr const char* kLinks[4] = {build::kFacebookLink, build::kTwitterLink, build::kYoutubeLink,
                                              build::kPrivacyLink};
    if (n == kCloseSocialLinks) {
        RingIndex = kPopupClosed;
        removeFromParent();
    } else if (n >= kFirstSocialLink && n < kFirstSocialLink + 4) {
        platform().openUrl(kLinks[n - kFirstSocialLink]);
    }
}

}  // namespace gleamplate
