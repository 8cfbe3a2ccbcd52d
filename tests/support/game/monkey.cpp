#include "support/game/monkey.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "app/game_application.h"
#include "app/game_state.h"
#include "engine/core/director.h"
#include "engine/core/scene.h"
#include "engine/platform/application.h"
#include "popups/popup_gate.h"
#include "popups/ring_alert_extra.h"
#include "screens/splash.h"
#include "support/game/game_fixture.h"

namespace testing_support {

namespace {

constexpr std::int64_t kFirstFinger = 11;
constexpr std::int64_t kSecondFinger = 12;

void collectAlerts(engine::Node& node, std::vector<gleamplate::RingAlertExtra*>& found) {
    if (auto* alert = dynamic_cast<gleamplate::RingAlertExtra*>(&node)) found.push_back(alert);
    for (const auto& child : node.children()) collectAlerts(*child, found);
}

// The open alerts of the running scene, the newest (the one that takes touches) first.
std::vector<gleamplate::RingAlertExtra*> openAlerts() {
    std::vector<gleamplate::RingAlertExtra*> found;
    engine::Scene* scene = engine::Director::instance().runningScene();
    if (!scene) return found;
    collectAlerts(*scene, found);
    std::erase_if(found, [](gleamplate::RingAlertExtra* a) { return !gleamplate::PopupGate::isTop(*a); });
    return found;
}

// The alert's panel: the picture that holds its buttons.
engine::Node* panelOf(const gleamplate::RingAlertExtra& alert) {
    for (const auto& child : alert.children())
        if (!child->children().empty()) return child.get();
    return nullptr;
}

// A button of the panel by its place among the panel's children, as the alert adds them.
engine::Node* panelButton(const gleamplate::RingAlertExtra& alert, std::size_t index) {
    engine::Node* panel = panelOf(alert);
    if (!panel || panel->children().size() <= index) return nullptr;
    return panel->children()[index].get();
}

engine::Rect worldBox(const engine::Node& node) {
    return engine::transformRect(node.nodeToWorld(), {{0, 0}, node.contentSize()});
}

// The button that closes the alert without an answer: close or no. The social links add theirs after the
// four link buttons; the exit alert and the video offer add it first.
engine::Node* dismissButton(const gleamplate::RingAlertExtra& alert) {
    return panelButton(alert, alert.mode() == gleamplate::kSocialLinks ? 4 : 0);
}

bool titleRuns() {
    engine::Scene* scene = engine::Director::instance().runningScene();
    if (!scene) return false;
    for (const auto& child : scene->children())
        if (dynamic_cast<gleamplate::Splash*>(child.get())) return true;
    return false;
}

}  // namespace

void Monkey::burst(int events) {
    const std::uint64_t end = events_ + static_cast<std::uint64_t>(std::max(0, events));
    // Weights of the child's habits, most often a tap or a drag.
    const std::vector<std::pair<int, void (Monkey::*)()>> habits = {
        {30, &Monkey::tapAnywhere}, {22, &Monkey::wildDrag},     {10, &Monkey::holdAndLift},
        {8, &Monkey::secondFinger}, {5, &Monkey::strayLift},     {4, &Monkey::backKey},
        {3, &Monkey::infoButton},   {6, &Monkey::tapPopupClose}, {2, &Monkey::toBackgroundAndBack},
        {10, &Monkey::idle},
    };
    int total = 0;
    for (const auto& h : habits) total += h.first;
    while (events_ < end && !engine::Director::instance().hasEnded()) {
        int pick = between(0, total - 1);
        for (const auto& [weight, habit] : habits) {
            if (pick < weight) {
                (this->*habit)();
                break;
            }
            pick -= weight;
        }
    }
    liftAll();
    frame();
}

bool Monkey::closePopups(float limit) {
    for (float waited = 0; waited <= limit; waited += 0.5f) {
        const auto alerts = openAlerts();
        if (alerts.empty()) return true;
        // The social links take a touch only once their panel stands still.
        const engine::Node* panel = panelOf(*alerts.front());
        const engine::Node* close = dismissButton(*alerts.front());
        if (panel && close && panel->runsNoAction()) game_.tap(worldBox(*close).centre());
        game_.advance(0.5f);
    }
    return openAlerts().empty();
}

// --- The child's habits ---

void Monkey::tapAnywhere() {
    const engine::Vec2 at = anywhere();
    down(at);
    for (int i = between(0, 2); i > 0; --i) frame();
    up(chance(0.8) ? at : anywhere());
}

void Monkey::wildDrag() {
    engine::Vec2 at = anywhere();
    down(at);
    const int moves = between(3, 40);
    const bool liftEarly = chance(0.2);
    for (int i = 0; i < moves; ++i) {
        // Mostly small jittery steps, now and then a fling across the screen and off its edge.
        if (chance(0.15)) {
            at = anywhere(true);
        } else {
            std::normal_distribution<float> step(0, 40);
            at = {at.x + step(random_), at.y + step(random_)};
        }
        moveTo(at);
        if (liftEarly && chance(0.1)) break;
    }
    up(at);
}

void Monkey::holdAndLift() {
    const engine::Vec2 at = anywhere();
    down(at);
    for (int i = between(1, 30); i > 0; --i) frame();
    up(at);
}

void Monkey::secondFinger() {
    // A second finger lands while the first is down (or the other way round); the game follows only the first.
    const bool touchFirst = chance(0.5);
    const engine::Vec2 first = anywhere();
    if (wouldQuit(first)) return frame();
    if (touchFirst) {
        pushFinger(SDL_FINGERDOWN, kFirstFinger, first);
        finger_ = Finger::Touch;
        frame();
    } else {
        down(first);
    }
    const engine::Vec2 second = anywhere();
    pushFinger(SDL_FINGERDOWN, kSecondFinger, second);
    if (const engine::Vec2 extra = anywhere(); chance(0.5) && !wouldQuit(extra)) pushMouse(SDL_MOUSEBUTTONDOWN, extra);
    frame();
    for (int i = between(0, 8); i > 0; --i) {
        pushFinger(SDL_FINGERMOTION, kSecondFinger, anywhere(true));
        if (chance(0.5)) moveTo(anywhere());
        frame();
    }
    // Lifts in either order.
    if (chance(0.5)) {
        pushFinger(SDL_FINGERUP, kSecondFinger, second);
        frame();
        if (touchFirst) {
            pushFinger(SDL_FINGERUP, kFirstFinger, first);
            finger_ = Finger::Up;
            frame();
        } else {
            up(first);
        }
    } else {
        liftAll();
        pushFinger(SDL_FINGERUP, kSecondFinger, second);
        frame();
    }
}

void Monkey::strayLift() {
    // A lift or a move with no finger down, as a window that lost a press would send.
    if (chance(0.5))
        pushMouse(SDL_MOUSEBUTTONUP, anywhere());
    else
        pushFinger(SDL_FINGERUP, kSecondFinger, anywhere());
    frame();
}

void Monkey::backKey() {
    SDL_Event e{};
    e.type = SDL_KEYUP;
    e.key.windowID = SDL_GetWindowID(game_.app().window());
    e.key.keysym.sym = SDLK_ESCAPE;
    e.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
    SDL_PushEvent(&e);
    frame();
}

void Monkey::infoButton() {
    if (!titleRuns()) return tapAnywhere();
    const engine::Size screen = game_.visibleSize;
    const engine::Vec2 at{70 * screen.width / 768, 970 * screen.height / 1024};
    down(at);
    up(at);
}

void Monkey::tapPopupClose() {
    const auto alerts = openAlerts();
    if (alerts.empty()) return idle();
    if (const engine::Node* close = dismissButton(*alerts.front())) {
        const engine::Vec2 at = worldBox(*close).centre();
        down(at);
        up(at);
    }
}

void Monkey::toBackgroundAndBack() {
    // The window events go through the application with the game as its delegate, as in the real loop.
    auto push = [this](std::uint8_t event) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = SDL_GetWindowID(game_.app().window());
        e.window.event = event;
        SDL_PushEvent(&e);
        game_.app().pumpEvents(game_.game.get());
        ++events_;
    };
    push(SDL_WINDOWEVENT_MINIMIZED);
    // The finger that was down is gone once the window comes back.
    finger_ = Finger::Up;
    push(SDL_WINDOWEVENT_RESTORED);
    frame();
}

void Monkey::idle() {
    for (int i = between(1, 10); i > 0; --i) frame();
}

// --- Fingers and frames ---

void Monkey::down(engine::Vec2 at) {
    if (wouldQuit(at)) return frame();
    if (finger_ == Finger::Up && chance(0.3)) {
        pushFinger(SDL_FINGERDOWN, kFirstFinger, at);
        finger_ = Finger::Touch;
    } else {
        pushMouse(SDL_MOUSEBUTTONDOWN, at);
        if (finger_ == Finger::Up) finger_ = Finger::Mouse;
    }
    last_ = at;
    frame();
}

void Monkey::moveTo(engine::Vec2 at) {
    if (finger_ == Finger::Touch)
        pushFinger(SDL_FINGERMOTION, kFirstFinger, at);
    else
        pushMouse(SDL_MOUSEMOTION, at);
    last_ = at;
    frame();
}

void Monkey::up(engine::Vec2 at) {
    if (finger_ == Finger::Touch)
        pushFinger(SDL_FINGERUP, kFirstFinger, at);
    else
        pushMouse(SDL_MOUSEBUTTONUP, at);
    finger_ = Finger::Up;
    frame();
}

void Monkey::liftAll() {
    if (finger_ == Finger::Touch) pushFinger(SDL_FINGERUP, kFirstFinger, last_);
    if (finger_ == Finger::Mouse) pushMouse(SDL_MOUSEBUTTONUP, last_);
    finger_ = Finger::Up;
}

// World point to window pixel: the inverse of what the window does with a mouse or a finger.
void Monkey::pushMouse(std::uint32_t type, engine::Vec2 at) {
    SDL_Window* window = game_.app().window();
    int winW = 0, winH = 0;
    SDL_GetWindowSize(window, &winW, &winH);
    const engine::Size visible = game_.visibleSize;
    const float s = std::min(static_cast<float>(winW) / visible.width, static_cast<float>(winH) / visible.height);
    const float ox = (static_cast<float>(winW) - visible.width * s) / 2;
    const float oy = (static_cast<float>(winH) - visible.height * s) / 2;
    const int x = static_cast<int>(std::lround(ox + at.x * s));
    const int y = static_cast<int>(std::lround(oy + (visible.height - at.y) * s));
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.windowID = SDL_GetWindowID(window);
        e.motion.x = x;
        e.motion.y = y;
        e.motion.state = SDL_BUTTON_LMASK;
    } else {
        e.button.windowID = SDL_GetWindowID(window);
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        e.button.x = x;
        e.button.y = y;
    }
    SDL_PushEvent(&e);
    ++events_;
}

void Monkey::pushFinger(std::uint32_t type, std::int64_t id, engine::Vec2 at) {
    SDL_Window* window = game_.app().window();
    int winW = 0, winH = 0;
    SDL_GetWindowSize(window, &winW, &winH);
    const engine::Size visible = game_.visibleSize;
    const float s = std::min(static_cast<float>(winW) / visible.width, static_cast<float>(winH) / visible.height);
    const float ox = (static_cast<float>(winW) - visible.width * s) / 2;
    const float oy = (static_cast<float>(winH) - visible.height * s) / 2;
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = id;
    // Fingers report 0..1 of the window; beyond its edge they run over, and the window clamps them.
    e.tfinger.x = (ox + at.x * s) / static_cast<float>(std::max(1, winW));
    e.tfinger.y = (oy + (visible.height - at.y) * s) / static_cast<float>(std::max(1, winH));
    e.tfinger.pressure = 1;
    SDL_PushEvent(&e);
    ++events_;
}

void Monkey::frame() {
    game_.runFrames(1, dt());
    ++events_;
}

float Monkey::dt() {
    if (chance(0.01)) return 1.0f;
    std::uniform_real_distribution<float> rate(1.0f / 240, 1.0f / 5);
    // Most frames are short; a long one now and then, as on a busy phone.
    return chance(0.7) ? std::uniform_real_distribution<float>(1.0f / 240, 1.0f / 30)(random_) : rate(random_);
}

engine::Vec2 Monkey::anywhere(bool wild) {
    const engine::Size screen = game_.visibleSize;
    const float margin = wild ? 0.2f : 0;
    std::uniform_real_distribution<float> x(-margin * screen.width, (1 + margin) * screen.width);
    std::uniform_real_distribution<float> y(-margin * screen.height, (1 + margin) * screen.height);
    return {x(random_), y(random_)};
}

int Monkey::between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

bool Monkey::chance(double p) { return std::bernoulli_distribution(p)(random_); }

bool Monkey::wouldQuit(engine::Vec2 at) const {
    if (gleamplate::indexScene != 0) return false;
    for (const gleamplate::RingAlertExtra* alert : openAlerts()) {
        if (alert->mode() != gleamplate::kExitAlert) continue;
        // On the title the exit alert's yes button comes second.
        // Touches land on whole pixels, so the box is taken a little wider.
        if (const engine::Node* yes = panelButton(*alert, 1)) {
            const engine::Rect box = worldBox(*yes);
            const engine::Rect wider{{box.minX() - 4, box.minY() - 4}, {box.size.width + 8, box.size.height + 8}};
            if (wider.contains(at)) return true;
        }
    }
    return false;
}

}  // namespace testing_support
