#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/core/geometry.h"

union SDL_Event;
struct SDL_Window;
struct SDL_Renderer;

namespace engine {

class Renderer;

// What the drawing surface is made of.
struct SurfaceAttributes {
    int red = 8, green = 8, blue = 8, alpha = 8;
    int depth = 24, stencil = 8;
    int samples = 0;
};

// What the game does at the turning points of its life.
class AppDelegate {
public:
    virtual ~AppDelegate() = default;
    // Asked before the drawing surface is made.
    virtual SurfaceAttributes surfaceAttributes() const { return {}; }
    virtual void didFinishLaunching() = 0;
    virtual void didEnterBackground() = 0;
    virtual void willEnterForeground() = 0;
};

struct AppConfig {
    std::string title = "Gleamplate";
    // The visible area in world points.
    Size visible{768, 1024};
    std::string assetRoot;
    std::string dataDir;
    // Tests and tools draw into a hidden window.
    bool hidden = false;
    // Fit the window into the usable display area, keeping the visible area's shape.
    bool fitDisplay = true;
    SurfaceAttributes surface;
};

// False for SDL's video drivers that show nothing (off-screen, dummy) unless `requested`, SDL_VIDEODRIVER's
// comma-separated list, names them: SDL falls back to the off-screen one when it finds no display, and a game
// running without a window must have been asked for.
bool isVideoDriverAllowed(std::string_view driver, std::string_view requested);

// The window, the renderer and the frame loop.
class Application {
public:
    Application();
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // Opens the window and renderer, points the engine's services at them. On failure returns false with a
    // one-line reason in `error`.
    bool open(const AppConfig& config, std::string& error);
    // Runs frames at the director's interval until the game ends or the window closes. Returns the exit code.
    int run(AppDelegate& delegate);
    // Handles every pending window event; false once quitting was asked for.
    bool pumpEvents(AppDelegate* delegate);
    void close();

    Renderer& renderer() { return *renderer_; }
    SDL_Window* window() const { return window_; }
    bool isInBackground() const { return background_; }

private:
    void handle(const SDL_Event& e, AppDelegate* delegate);
    void updateViewport();
    Vec2 toVisible(float pixelX, float pixelY) const;
    void goToBackground(AppDelegate* delegate);
    void comeToForeground(AppDelegate* delegate);

    SDL_Window* window_ = nullptr;
    SDL_Renderer* sdlRenderer_ = nullptr;
    std::unique_ptr<Renderer> renderer_;
    Size visible_;
    bool quit_ = false;
    bool background_ = false;
    long long fingerId_ = -1;
    bool mouseDown_ = false;
    bool sdlStarted_ = false;
};

}  // namespace engine
