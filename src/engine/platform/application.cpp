/*
 * Brings up SDL, a window and the engine's renderer, then turns SDL events and elapsed time into
 * pointer events and frames for the shared Director. open() must succeed before run() or
 * pumpEvents(), because event handling uses the window and renderer unchecked. run() alternates
 * between draining events and, once the interval has passed, one director frame; in the background
 * it draws nothing. Mouse and touch feed one pointer stream, tracked by mouseDown_ and fingerId_,
 * at most one of which is set at a time.
 */
#include "engine/platform/application.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cctype>
#include <stdexcept>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "engine/audio/audio.h"
#include "engine/core/director.h"
#include "engine/network/http_client.h"
#include "engine/render/renderer.h"
#include "engine/storage/files.h"
#include "engine/storage/settings.h"

namespace engine {

namespace {

// Names of different length compare unequal, as both ranges carry an end. The cast is needed
// because tolower is undefined for negative char values.
bool sameDriverName(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

}  // namespace

// Drivers other than the two named pass at once, an empty name included. For those two the list is
// searched entry by entry: with driver "dummy" and requested "x11,dummy", "x11" fails, four
// characters are dropped, and "dummy" matches. An empty list refuses them.
bool isVideoDriverAllowed(std::string_view driver, std::string_view requested) {
    if (!sameDriverName(driver, "offscreen") && !sameDriverName(driver, "dummy")) return true;
    while (!requested.empty()) {
        const std::size_t comma = requested.find(',');
        if (sameDriverName(requested.substr(0, comma), driver)) return true;
        requested.remove_prefix(comma == std::string_view::npos ? requested.size() : comma + 1);
    }
    return false;
}

// Defined here, not in the header, because the unique_ptr member needs the complete Renderer type,
// which the header merely declares.
Application::Application() = default;

Application::~Application() { close(); }

// Hints must precede the objects that read them, and surface attributes the window. A failure
// returns without cleaning up; what exists by then stays in the members until close() or the
// destructor releases it.
bool Application::open(const AppConfig& config, std::string& error) {
#if defined(__GLIBC__)
    // Decoded pictures and stills are buffers of a few megabytes that live for a frame or two. Once the first is
    // freed, glibc would raise its threshold for mapping memory of its own and keep later ones in its heaps, one
    // heap a thread, where they add up in the peak. A fixed threshold hands every such buffer back at once.
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
#endif
    visible_ = config.visible;
    // With both translations off, SDL does not send a touch a second time as a mouse event, or a
    // click as a finger, so one tap gives one press.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    if (!SDL_GetHint(SDL_HINT_RENDER_DRIVER)) SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("no usable display: ") + SDL_GetError();
        return false;
    }
    sdlStarted_ = true;
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    const char* requested = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if (!isVideoDriverAllowed(driver, requested ? requested : "")) {
        error = "no usable display (SDL fell back to its '" + driver +
                "' video driver, which shows no window; set SDL_VIDEODRIVER=" + driver + " to run without one)";
        return false;
    }
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);

    int width = static_cast<int>(visible_.width), height = static_cast<int>(visible_.height);
    if (config.fitDisplay) {
        SDL_Rect usable{};
        if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
            // One factor for both axes keeps the shape; it never exceeds 1 and leaves 5% of the
            // tighter side free. For 768x1024 in a usable 1366x728 it is min(1, 1.69, 0.675),
            // giving a window of 518x691.
            const float s = std::min({1.0f, 0.95f * static_cast<float>(usable.w) / visible_.width,
                                      0.95f * static_cast<float>(usable.h) / visible_.height});
            width = std::max(1, static_cast<int>(visible_.width * s));
            height = std::max(1, static_cast<int>(visible_.height * s));
        }
    }
    const SurfaceAttributes& a = config.surface;
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, a.red);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, a.green);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, a.blue);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, a.alpha);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, a.depth);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, a.stencil);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, a.samples > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, a.samples);
    const Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | (config.hidden ? SDL_WINDOW_HIDDEN : 0);
    window_ =
        SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (!window_) {
        error = std::string("no usable display: ") + SDL_GetError();
        return false;
    }
    // No vsync: frames come at the game's own interval whatever the display's rate.
    sdlRenderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    if (!sdlRenderer_) {
        error = std::string("no usable renderer: ") + SDL_GetError();
        return false;
    }
    try {
        renderer_ = std::make_unique<Renderer>(sdlRenderer_);
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
    updateViewport();

    Director& director = Director::instance();
    director.setVisibleSize(visible_);
    director.setRenderer(renderer_.get());
    files().setAssetRoot(config.assetRoot);
    files().setWritableDir(config.dataDir);
    // The writable directory must be set first, since the settings path is built from it.
    settings().open(files().writableDir() + "settings.json");
    return true;
}

void Application::updateViewport() {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(sdlRenderer_, &w, &h);
    renderer_->setViewport(visible_, {static_cast<float>(w), static_cast<float>(h)});
}

Vec2 Application::toVisible(float pixelX, float pixelY) const { return renderer_->outputToVisible({pixelX, pixelY}); }

int Application::run(AppDelegate& delegate) {
    Director& director = Director::instance();
    delegate.didFinishLaunching();
    const double ticksPerSecond = static_cast<double>(SDL_GetPerformanceFrequency());
    Uint64 last = SDL_GetPerformanceCounter();
    // Zero makes the first frame due at once; afterwards this holds the interval from one frame's
    // start to the next.
    double nextFrame = 0;
    while (!quit_ && !director.hasEnded()) {
        if (!pumpEvents(&delegate)) break;
        if (background_) {
            // In the background the loop sleeps in the event queue and uses no CPU.
            SDL_WaitEvent(nullptr);
            // Given null, the wait left its event in the queue, so pumpEvents() handles it next.
            // Restarting the clock keeps the time asleep out of the next dt.
            last = SDL_GetPerformanceCounter();
            nextFrame = 0;
            continue;
        }
        const Uint64 now = SDL_GetPerformanceCounter();
        const double elapsed = static_cast<double>(now - last) / ticksPerSecond;
        // Half a millisecond early counts as due. Otherwise it sleeps a millisecond less than
        // needed, since SDL_Delay may overshoot: 5 ms into a 16.67 ms interval it asks for 10. If
        // time is still left, the loop goes round and picks up new input.
        if (elapsed + 0.0005 < nextFrame) {
            SDL_Delay(static_cast<Uint32>(std::max(0.0, (nextFrame - elapsed) * 1000.0 - 1.0)));
            if (static_cast<double>(SDL_GetPerformanceCounter() - last) / ticksPerSecond < nextFrame) continue;
        }
        // Read again after the sleep and measured from start to start, so dt includes the time the
        // previous frame's work took.
        const Uint64 frameStart = SDL_GetPerformanceCounter();
        const float dt = static_cast<float>(static_cast<double>(frameStart - last) / ticksPerSecond);
        last = frameStart;
        nextFrame = director.frameInterval();
        director.frame(dt, true);
    }
    settings().flush();
    http().shutdown();
    director.reset();
    return 0;
}

bool Application::pumpEvents(AppDelegate* delegate) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) handle(e, delegate);
    return !quit_;
}

// Minimising and hiding may both be reported for one change; the guard lets the first through. A
// held pointer is cancelled, as its release may not arrive. Settings are flushed after the
// delegate, so what it changes in them is written too.
void Application::goToBackground(AppDelegate* delegate) {
    if (background_) return;
    background_ = true;
    if (mouseDown_ || fingerId_ != -1) Director::instance().pushPointer({PointerEvent::Kind::Cancel, {}});
    mouseDown_ = false;
    fingerId_ = -1;
    if (delegate) delegate->didEnterBackground();
    settings().flush();
}

// Expose events also arrive while the game is in front, and the guard ignores those.
void Application::comeToForeground(AppDelegate* delegate) {
    if (!background_) return;
    background_ = false;
    Director::instance().skipElapsedTime();
    if (delegate) delegate->willEnterForeground();
}

void Application::handle(const SDL_Event& e, AppDelegate* delegate) {
    Director& director = Director::instance();
    int outW = 1, outH = 1, winW = 1, winH = 1;
    SDL_GetRendererOutputSize(sdlRenderer_, &outW, &outH);
    SDL_GetWindowSize(window_, &winW, &winH);
    // Mouse positions come in window units: a 518-wide window with 1036 output pixels gives a
    // factor of 2, so x 100 becomes 200. Finger positions are fractions of the window and are
    // multiplied by the output size directly.
    const float toPixelX = static_cast<float>(outW) / static_cast<float>(std::max(1, winW));
    const float toPixelY = static_cast<float>(outH) / static_cast<float>(std::max(1, winH));
    switch (e.type) {
        case SDL_QUIT: quit_ = true; break;
        case SDL_APP_WILLENTERBACKGROUND: goToBackground(delegate); break;
        case SDL_APP_DIDENTERFOREGROUND: comeToForeground(delegate); break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN: goToBackground(delegate); break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_EXPOSED: comeToForeground(delegate); break;
                case SDL_WINDOWEVENT_SIZE_CHANGED: updateViewport(); break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    // Losing focus is a lift.
                    if (mouseDown_ || fingerId_ != -1) director.pushPointer({PointerEvent::Kind::Cancel, {}});
                    // Clearing both means a later mouse-up or finger-up is ignored, so no Release
                    // follows the Cancel.
                    mouseDown_ = false;
                    fingerId_ = -1;
                    break;
                default: break;
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || fingerId_ != -1) break;
            mouseDown_ = true;
            director.pushPointer({PointerEvent::Kind::Press, toVisible(static_cast<float>(e.button.x) * toPixelX,
                                                                       static_cast<float>(e.button.y) * toPixelY)});
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) break;
            director.pushPointer({PointerEvent::Kind::Move, toVisible(static_cast<float>(e.motion.x) * toPixelX,
                                                                      static_cast<float>(e.motion.y) * toPixelY)});
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !mouseDown_) break;
            mouseDown_ = false;
            director.pushPointer({PointerEvent::Kind::Release, toVisible(static_cast<float>(e.button.x) * toPixelX,
                                                                         static_cast<float>(e.button.y) * toPixelY)});
            break;
        case SDL_FINGERDOWN:
            if (fingerId_ != -1 || mouseDown_) break;  // only the first finger is followed
            fingerId_ = static_cast<long long>(e.tfinger.fingerId);
            director.pushPointer({PointerEvent::Kind::Press, toVisible(e.tfinger.x * static_cast<float>(outW),
                                                                       e.tfinger.y * static_cast<float>(outH))});
            break;
        case SDL_FINGERMOTION:
            // Moves of a second finger are dropped. It is not taken over when the first one lifts;
            // it has to come down anew.
            if (static_cast<long long>(e.tfinger.fingerId) != fingerId_) break;
            director.pushPointer({PointerEvent::Kind::Move, toVisible(e.tfinger.x * static_cast<float>(outW),
                                                                      e.tfinger.y * static_cast<float>(outH))});
            break;
        case SDL_FINGERUP:
            if (static_cast<long long>(e.tfinger.fingerId) != fingerId_) break;
            fingerId_ = -1;
            director.pushPointer({PointerEvent::Kind::Release, toVisible(e.tfinger.x * static_cast<float>(outW),
                                                                         e.tfinger.y * static_cast<float>(outH))});
            break;
        case SDL_KEYUP:
            // The back key is the only key the game hears, as on a phone.
            if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK) director.pushKeyRelease(Key::Back);
            break;
        default: break;
    }
}

// The destructor calls this too, so nulled pointers and the cleared flag keep a second call from
// destroying anything twice. The Director lets go of its raw renderer pointer before the Renderer
// dies; the Renderer goes before the SDL renderer it was built on, then the window, then SDL.
void Application::close() {
    Director::instance().reset();
    Director::instance().setRenderer(nullptr);
    renderer_.reset();
    if (sdlRenderer_) SDL_DestroyRenderer(sdlRenderer_);
    sdlRenderer_ = nullptr;
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
    if (sdlStarted_) {
        IMG_Quit();
        SDL_Quit();
        sdlStarted_ = false;
    }
}

}  // namespace engine
