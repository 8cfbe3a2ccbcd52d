#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/core/geometry.h"
#include "engine/input/listeners.h"

namespace engine {

class Node;
class Scene;
class Renderer;
class TextureCache;
class Widget;

struct Transition {
    enum class Kind { Cut, Fade, MoveInFromTop };
    Kind kind = Kind::Cut;
    float seconds = 0;

    static Transition cut() { return {}; }
    static Transition fade(float s) { return {Kind::Fade, s}; }
    static Transition moveInFromTop(float s) { return {Kind::MoveInFromTop, s}; }
};

// A raw pointer event, in world space, as the host or a test hands it over.
struct PointerEvent {
    enum class Kind { Press, Move, Release, Cancel };
    Kind kind;
    Vec2 location;
};

// Runs scenes frame by frame: input, actions and timers, one network completion, drawing, saving settings.
class Director {
public:
    static Director& instance();

    // Sets the visible area in world points; layout and input use it.
    void setVisibleSize(Size s) { visible_ = s; }
    Size visibleSize() const { return visible_; }
    // The renderer to draw with; null runs without drawing (textures then cannot load).
    void setRenderer(Renderer* r);
    Renderer* renderer() const { return renderer_; }
    TextureCache& textures();

    void setFrameInterval(float seconds) { frameInterval_ = seconds; }
    float frameInterval() const { return frameInterval_; }

    // Runs the first scene.
    void runScene(std::shared_ptr<Scene> scene);
    // Replaces the running scene. Safe while a transition is under way: that one ends at once.
    void replaceScene(std::shared_ptr<Scene> scene, Transition transition = {});
    Scene* runningScene() const { return running_.get(); }
    bool isInTransition() const { return incoming_ != nullptr; }
    // The transition under way, while isInTransition().
    Transition transition() const { return transition_; }
    // Ends the game after this frame.
    void end() { ended_ = true; }
    bool hasEnded() const { return ended_; }
    // Drops every scene and every callback still waiting to be run; used at shutdown and between tests.
    void reset();

    // Queues pointer input and keys; they are delivered at the start of the next frame.
    void pushPointer(PointerEvent e) { pointerQueue_.push_back(e); }
    void pushKeyRelease(Key k) { keyQueue_.push_back(k); }

    // Hands `fn` to the engine's thread, to run at the start of its next frame. Safe from any thread.
    void post(std::function<void()> fn);

    // Advances one frame by dt seconds and, if asked, draws it.
    void frame(float dt, bool draw);
    // The next frame advances by one interval, whatever time has passed (scene building, the background).
    void skipElapsedTime() { skipTime_ = true; }
    bool consumeSkipTime();
    // Draws the running scene (and a transition) into the current target.
    void drawScene();
    std::uint64_t frameCount() const { return frames_; }

    // Keeps a removed node alive until the frame's dispatch is over.
    void keepAliveThisFrame(std::shared_ptr<Node> node);
    void registerWork(Node* node);
    void unregisterWork(Node* node);

    // Collects the visible nodes of `root` in drawing order (local z, then global z). Used for drawing and for
    // finding the topmost widget.
    struct DrawItem {
        Node* node;
        Transform world;
        int globalZ;
        int sequence;
    };
    static void collectDrawList(Node& root, const Transform& base, std::vector<DrawItem>& out);
    static void drawItems(Renderer& r, std::vector<DrawItem>& items);
    // Puts the items in drawing order: by global z, then in the order they were collected.
    static void sortByZ(std::vector<DrawItem>& items);

private:
    Director() = default;
    void dispatchInput();
    void runPosted();
    void deliverPointer(PointerEvent::Kind kind, Vec2 at);
    void deliverKey(Key k);
    void tickNodes(float dt);
    void finishTransition();
    void drawRoot(Scene& scene, const Transform& base, int overlayAlpha);

    Size visible_{768, 1024};
    Renderer* renderer_ = nullptr;
    std::unique_ptr<TextureCache> textures_;
    float frameInterval_ = 1.0f / 60;
    std::shared_ptr<Scene> running_;
    std::shared_ptr<Scene> incoming_;
    Transition transition_;
    float transitionTime_ = 0;
    bool ended_ = false;
    bool skipTime_ = false;
    std::uint64_t frames_ = 0;

    std::deque<PointerEvent> pointerQueue_;
    std::deque<Key> keyQueue_;
    bool fingerDown_ = false;
    Touch touch_;
    std::weak_ptr<Widget> touchOwner_;
    bool widgetGesture_ = false;

    std::mutex postedMutex_;
    std::vector<std::function<void()>> posted_;
    std::vector<std::function<void()>> runningPosted_;

    std::vector<Node*> work_;
    std::vector<std::shared_ptr<Node>> tickList_;
    std::vector<std::shared_ptr<Node>> graveyard_;
    std::vector<DrawItem> drawList_;
    std::vector<std::shared_ptr<Node>> listenerNodes_;
};

}  // namespace engine
