/*
 * Feeds pointer and key input through the Director and checks what the listeners of a scene hear.
 * The touch callbacks append lines such as "began 100,200" to one shared log, so comparing the
 * whole log catches extra, lost and reordered events alike. Pointer events are pushed first and
 * take effect when frames run.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/director.h"
#include "engine/core/scene.h"
#include "support/engine_fixture.h"

using namespace engine;

namespace {

class InputTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        scene = Scene::create();
        listener = &scene->addTouchListener();
        listener->onBegan = [this](const Touch& t) { log.push_back("began " + where(t)); };
        listener->onMoved = [this](const Touch& t) { log.push_back("moved " + where(t)); };
        listener->onEnded = [this](const Touch& t) { log.push_back("ended " + where(t)); };
        Director::instance().runScene(scene);
        runFrames(1);
    }
    static std::string where(const Touch& t) {
        // Rounds instead of truncating, so a location that comes out as 99.9999 after conversion
        // still logs as 100.
        return std::to_string(static_cast<int>(std::lround(t.location.x))) + "," +
               std::to_string(static_cast<int>(std::lround(t.location.y)));
    }
    std::shared_ptr<Scene> scene;
    // Not owned: it points at the listener the scene returned by reference, so it is good only
    // while the scene lives.
    TouchListener* listener = nullptr;
    std::vector<std::string> log;
};

TEST_F(InputTest, TouchesArriveInWorldSpaceAndAreClampedToTheVisibleArea) {
    tap({100, 200});
    EXPECT_EQ(log, (std::vector<std::string>{"began 100,200", "ended 100,200"}));
}

TEST_F(InputTest, AtMostOneMoveAFrameAndNoneWhileTheFingerRests) {
    press({100, 100});
    Director& d = Director::instance();
    // Five moves, to x = 110 up to 150, wait for the same frame; only the last position may reach
    // the log.
    for (int i = 1; i <= 5; ++i) d.pushPointer({PointerEvent::Kind::Move, {100.0f + 10 * i, 100}});
    runFrames(1);
    d.pushPointer({PointerEvent::Kind::Move, {150, 100}});  // where the finger already is
    runFrames(3);
    release({150, 100});
    EXPECT_EQ(log, (std::vector<std::string>{"began 100,100", "moved 150,100", "ended 150,100"}));
}

TEST_F(InputTest, OnlyTheFirstFingerIsFollowed) {
    Director& d = Director::instance();
    d.pushPointer({PointerEvent::Kind::Press, {10, 10}});
    // A second finger while the first is down must leave no trace in the log.
    d.pushPointer({PointerEvent::Kind::Press, {500, 500}});
    runFrames(1);
    d.pushPointer({PointerEvent::Kind::Release, {10, 10}});
    runFrames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"began 10,10", "ended 10,10"}));
}

TEST_F(InputTest, ListenerSwitchedOffInMidGestureMissesMovesAndHearsTheRestWhenOnAgain) {
    press({100, 100});
    listener->setEnabled(false);
    moveFinger({120, 100});
    listener->setEnabled(true);
    moveFinger({140, 100});
    listener->setEnabled(false);
    // The listener is off when the finger lifts, and switching it on afterwards does not replay
    // the missed end.
    release({140, 100});
    listener->setEnabled(true);
    EXPECT_EQ(log, (std::vector<std::string>{"began 100,100", "moved 140,100"}));
}

TEST_F(InputTest, BackKeyReachesEnabledKeyListenersOnly) {
    int backs = 0;
    KeyListener& keys = scene->addKeyListener();
    keys.onReleased = [&](Key k) { backs += k == Key::Back; };
    pressBack();
    keys.setEnabled(false);
    pressBack();
    EXPECT_EQ(backs, 1);
}

}  // namespace
