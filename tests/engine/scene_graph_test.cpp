/*
 * Checks the scene graph through nodes, scenes and the director: coordinate spaces, opacity,
 * object lifetime, actions, timers and transitions. The tests build small trees, hand a scene to
 * the director and step frames by hand with runFrames. Callbacks count into local variables
 * captured by reference, and the counts are compared after frames have run or the tree has
 * changed.
 */
#include <gtest/gtest.h>

#include "engine/actions/action.h"
#include "engine/core/director.h"
#include "engine/core/scene.h"
#include "engine/render/sprite.h"
#include "support/engine_fixture.h"

using namespace engine;

namespace {

class SceneGraphTest : public testing_support::EngineTest {};

TEST_F(SceneGraphTest, ChildSpaceCountsFromParentsLowerLeftAndBoxesIncludeEdges) {
    auto parent = Sprite::create("pictures/blue_100.png");
    parent->setPosition({200, 300});  // centre anchor: its box runs 150..250, 250..350
    auto child = Sprite::create("pictures/red_40.png");
    child->setPosition({0, 0});
    parent->addChild(child);

    // The child's box is centred on the parent's lower-left corner, so its own lower left is at
    // (-20, -20) there. The point (20, 20) inside it thus falls on the parent's (0, 0), which is
    // (150, 250) in the world.
    EXPECT_EQ(child->convertToWorldSpace({20, 20}), (Vec2{150, 250}));
    EXPECT_EQ(parent->boundingBox(), (Rect{{150, 250}, {100, 100}}));
    // Boxes that only touch still meet: drops are forgiving.
    const Rect touching{{250, 350}, {10, 10}};
    EXPECT_TRUE(parent->boundingBox().intersects(touching));

    parent->setRotation(90);  // clockwise
    // The point is the middle of the top edge, 50 above the centre. A quarter turn clockwise
    // carries it to 50 right of the centre (200, 300), hence (250, 300).
    const Vec2 topOfParent = parent->convertToWorldSpace({50, 100});
    EXPECT_NEAR(topOfParent.x, 250, 1e-3);
    EXPECT_NEAR(topOfParent.y, 300, 1e-3);
}

TEST_F(SceneGraphTest, OpacityClampsAndIsNotInherited) {
    auto parent = Node::create();
    auto child = Node::create();
    parent->addChild(child);
    parent->setOpacity(300);
    EXPECT_EQ(parent->opacity(), 255);
    parent->setOpacity(-20);
    EXPECT_EQ(parent->opacity(), 0);
    EXPECT_EQ(child->opacity(), 255);
}

TEST_F(SceneGraphTest, NodeRemovingItselfOrItsSceneFromACallbackStaysAliveUntilDispatchEnds) {
    auto scene = Scene::create();
    auto weakScene = std::weak_ptr<Scene>(scene);
    auto node = Node::create();
    std::weak_ptr<Node> weakNode = node;
    int after = 0;
    scene->addChild(node);
    node->run(sequence(
        delay(0.1f),
        [&] {
            // Drop every owner: the node, its scene and the director's hold on it.
            node->removeFromParent();
            Director::instance().replaceScene(Scene::create());
            node.reset();
            EXPECT_FALSE(weakNode.expired());  // still alive inside its own callback
        },
        [&] { ++after; }));
    Director::instance().runScene(scene);
    // With this pointer gone the test no longer keeps the scene alive; the director's hold does,
    // until the callback replaces the scene.
    scene.reset();
    runFrames(30);
    EXPECT_EQ(after, 0);  // removal ended its actions
    EXPECT_TRUE(weakNode.expired());
    EXPECT_TRUE(weakScene.expired());
}

TEST_F(SceneGraphTest, ActionsAndTimersRunOnlyInARunningSceneAndEndWithTheirNode) {
    auto scene = Scene::create();
    auto node = Node::create();
    int ticks = 0;
    node->scheduleEveryFrame("count", [&](float) { ++ticks; });
    node->run(moveTo(1, {100, 0}));
    EXPECT_EQ(node->runningActionCount(), 1);  // counted from the hand-over
    runFrames(5);
    EXPECT_EQ(ticks, 0);  // not in a running scene yet

    scene->addChild(node);
    Director::instance().runScene(scene);
    runFrames(5);
    EXPECT_GT(ticks, 0);
    node->removeFromParent();
    // Removal must stop the timer as well as the action, so the count is frozen here and compared
    // after more frames.
    const int before = ticks;
    runFrames(5);
    EXPECT_EQ(ticks, before);
    EXPECT_EQ(node->runningActionCount(), 0);
}

TEST_F(SceneGraphTest, IntervalTimerCatchesUpMissedIntervalsAndStopsAtOnceWhenUnscheduled) {
    auto scene = Scene::create();
    Director::instance().runScene(scene);
    runFrames(1);
    int calls = 0;
    scene->schedule("tick", 0.1f, [&](float) { ++calls; });
    runFrames(1);         // a timer starts counting on its first frame
    runFrames(1, 0.55f);  // one slow frame spans five intervals
    EXPECT_EQ(calls, 5);

    int stopped = 0;
    // The 1.0 s frame below spans many intervals, so a catch-up loop that went on after unschedule
    // would count past 1.
    scene->schedule("stop", 0.1f, [&](float) {
        ++stopped;
        scene->unschedule("stop");
    });
    runFrames(1);
    runFrames(1, 1.0f);
    EXPECT_EQ(stopped, 1);
}

TEST_F(SceneGraphTest, TransitionRunsBothScenesAndGivesInputToNeither) {
    auto first = Scene::create();
    auto second = Scene::create();
    int firstTicks = 0, secondTicks = 0, touches = 0;
    first->scheduleEveryFrame("a", [&](float) { ++firstTicks; });
    second->scheduleEveryFrame("b", [&](float) { ++secondTicks; });
    // Both scenes count into the same variable, so a touch reaching either of them shows.
    for (auto* s : {first.get(), second.get()}) s->addTouchListener().onBegan = [&](const Touch&) { ++touches; };
    Director::instance().runScene(first);
    runFrames(2);
    Director::instance().replaceScene(second, Transition::fade(0.5f));
    // A second switch asked for in mid-transition is safe.
    runFrames(3);
    tap({100, 100});
    EXPECT_TRUE(Director::instance().isInTransition());
    // Two frames ran before the switch, so a count above 2 means the outgoing scene still ticks
    // during the fade.
    EXPECT_GT(firstTicks, 2);
    EXPECT_GT(secondTicks, 0);
    EXPECT_EQ(touches, 0);
    Director::instance().replaceScene(Scene::create(), Transition::moveInFromTop(0.5f));
    runFrames(40);
    EXPECT_FALSE(Director::instance().isInTransition());
}

}  // namespace
