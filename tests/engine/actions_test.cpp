/*
 * Drives actions by hand-picked frame times and compares the node with values worked out on paper.
 * An action handed to `run` begins on the next tick, so tests first tick by zero and then advance
 * the clock. The recurring question is what happens to time left over when a part ends inside a
 * frame: it has to flow into the next part or round, so that results do not depend on the frame
 * rate. Other tests cover callbacks that stop their own node, the moment a start value is taken,
 * and actions that last no time.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/actions/action.h"
#include "engine/core/director.h"
#include "engine/core/node.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "engine/widgets/progress_bar.h"

namespace engine {
namespace {

// Frame times that add up to a mark on paper count as reaching it.
constexpr double kMarkSlack = 1e-4;

std::vector<float> frames(int count, float dt) { return std::vector<float>(static_cast<std::size_t>(count), dt); }

// Twelve pairs of 0.001 and 0.1 add up to 1.212 seconds, enough to cover the one-second sequence
// that uses them.
std::vector<float> alternating(int pairs, float a, float b) {
    std::vector<float> out;
    for (int i = 0; i < pairs; ++i) {
        out.push_back(a);
        out.push_back(b);
    }
    return out;
}

class ActionTest : public ::testing::Test {
protected:
    void SetUp() override { node->onEnter(); }
    // The node leaves before the director is reset, and the reset keeps shared engine state from
    // reaching the next test.
    void TearDown() override {
        node->onExit();
        Director::instance().reset();
    }

    // Hands the action over and lets the first frame begin it; it advances from the next frame on.
    void begin(const Action& a, int tag = -1) {
        node->run(a, tag);
        node->tick(0);
    }

    std::shared_ptr<Node> node = Node::create();
};

struct FrameTable {
    std::string name;
    std::vector<float> dts;
};

TEST_F(ActionTest, SequenceFiresCallbacksOnTheirFrameAtAnyFrameRate) {
    // Every table adds up to more than one second, the length of the sequence. The single 10 s
    // frame forces both moves and both callbacks into one tick.
    const std::vector<FrameTable> tables = {
        {"60 Hz", frames(70, 1.0f / 60)},    {"100 Hz", frames(110, 0.01f)},
        {"120 Hz", frames(130, 1.0f / 120)}, {"7 Hz", frames(9, 1.0f / 7)},
        {"one 10 s frame", {10.0f}},         {"1 ms / 100 ms", alternating(12, 0.001f, 0.1f)},
    };
    constexpr Vec2 kFirst{100, 0};
    constexpr Vec2 kSecond{40, 80};
    // Where the node should be after `clock` seconds.
    const auto expected = [&](double clock) -> Vec2 {
        // A straight line for each half second: at 0.25 s the node is at (50, 0), and at 0.75 s it
        // is halfway between the two targets, at (70, 40).
        if (clock < 0.5) return kFirst * static_cast<float>(clock / 0.5);
        if (clock < 1.0) return kFirst + (kSecond - kFirst) * static_cast<float>((clock - 0.5) / 0.5);
        return kSecond;
    };

    for (const FrameTable& table : tables) {
        SCOPED_TRACE(table.name);
        auto n = Node::create();
        n->onEnter();
        Node* self = n.get();
        // Stays -1 during the zero tick, so a callback fired too early would be recorded with a
        // frame that matches no expectation.
        int frame = -1;
        std::vector<std::pair<int, int>> fired;  // (callback, frame)
        std::vector<Vec2> seen;
        // The callbacks hold a raw pointer to the node. A shared one would make the node own
        // itself through its own action.
        n->run(sequence(
            moveTo(0.5f, kFirst),
            [&, self] {
                fired.emplace_back(1, frame);
                seen.push_back(self->position());
            },
            moveTo(0.5f, kSecond),
            [&, self] {
                fired.emplace_back(2, frame);
                seen.push_back(self->position());
            }));
        n->tick(0);

        int expectFirst = -1, expectSecond = -1, expectEnd = -1;
        double clock = 0;
        for (frame = 0; frame < static_cast<int>(table.dts.size()); ++frame) {
            n->tick(table.dts[static_cast<std::size_t>(frame)]);
            clock += table.dts[static_cast<std::size_t>(frame)];
            // Summed frame times can end a hair below the mark. At 60 Hz the thirtieth frame,
            // index 29, should count as 0.5 s even if the sum is slightly less.
            if (expectFirst < 0 && clock >= 0.5 - kMarkSlack) expectFirst = frame;
            if (expectSecond < 0 && clock >= 1.0 - kMarkSlack) expectSecond = expectEnd = frame;
            const Vec2 want = expected(clock >= 1.0 - kMarkSlack ? 1.0 : clock);
            EXPECT_NEAR(n->position().x, want.x, 1e-3) << "frame " << frame;
            EXPECT_NEAR(n->position().y, want.y, 1e-3) << "frame " << frame;
            // The end is noted just above, so the count must already be zero on the frame that
            // fires the last callback, not one frame later.
            EXPECT_EQ(n->runningActionCount(), expectEnd < 0 ? 1 : 0) << "frame " << frame;
        }
        ASSERT_GE(expectSecond, 0) << "the table must cover the whole sequence";
        const std::vector<std::pair<int, int>> want = {{1, expectFirst}, {2, expectSecond}};
        // Comparing the whole list also catches a callback that fires twice or in the wrong order.
        EXPECT_EQ(fired, want);
        // Each callback sees the move before it completed exactly.
        EXPECT_EQ(seen, (std::vector<Vec2>{kFirst, kSecond}));
        EXPECT_EQ(n->position(), kSecond);
        n->onExit();
    }
}

struct StopCase {
    std::string name;
    // Builds the action; `stop` stops the node's actions in the case's way, `later` marks a part that must not run.
    std::function<Action(Action stop, Action later)> build;
    // Runs inside the stop callback, while the action that called it is still being advanced.
    std::function<void(Node& self)> stopHow;
    // True where the child must also be gone from its parent afterwards.
    bool removes = false;
};

TEST_F(ActionTest, CallbackThatStopsItsNodeEndsTheActionAtOnce) {
    const auto stopAll = [](Node& self) { self.stopAllActions(); };
    // The stop comes at x = 10. If the sequence went on, the next move would carry the node to 50
    // and `later` would run, so either sign gives it away.
    const auto plainSequence = [](Action stop, Action later) {
        return sequence(moveTo(0.2f, {10, 0}), std::move(stop), moveTo(0.2f, {50, 0}), std::move(later));
    };
    const std::vector<StopCase> cases = {
        {"stopAllActions in a sequence", plainSequence, stopAll},
        {"stopActionByTag in a sequence", plainSequence, [](Node& self) { self.stopActionByTag(7); }},
        {"removeFromParent in a sequence", plainSequence, [](Node& self) { self.removeFromParent(); }, true},
        {"removeSelf in a sequence",
         [](Action stop, Action later) {
             return sequence(moveTo(0.2f, {10, 0}), std::move(stop), removeSelf(), moveTo(0.2f, {50, 0}),
                             std::move(later));
         },
         [](Node&) {}, true},
        // The other part would go on to move the node to x = 50 within the same long frame.
        {"stopAllActions in one part of together",
         [](Action stop, Action later) {
             return together(sequence(moveTo(0.2f, {10, 0}), std::move(stop), std::move(later)), moveTo(0.4f, {50, 0}));
         },
         stopAll},
        {"stopAllActions as the repeated action", [](Action stop, Action) { return repeat(std::move(stop), 5); },
         [](Node& self) {
             self.setPosition({10, 0});
             self.stopAllActions();
         }},
    };

    for (const StopCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto parent = Node::create();
        parent->onEnter();
        auto child = Node::create();
        parent->addChild(child);
        // The local `child` pointer keeps the node alive after it is removed from its parent, so
        // it can still be ticked and inspected.
        Node* self = child.get();
        int stops = 0;
        bool laterRan = false;
        child->run(c.build(
                       [&, self] {
                           ++stops;
                           c.stopHow(*self);
                       },
                       [&] { laterRan = true; }),
                   7);
        // Zero begins the action and 0.1 s brings the first move halfway. The 10 s frame then
        // crosses the stop with time to spare for everything behind it, and the last tick shows
        // that nothing resumes. In the repeat case the stop lasts no time, so it already fires on
        // the zero tick.
        for (float dt : {0.0f, 0.1f, 10.0f, 1.0f}) child->tick(dt);

        // One call is expected even where the action asks for five repeats, because stopping the
        // node must also end the repeat that is under way.
        EXPECT_EQ(stops, 1);
        EXPECT_FALSE(laterRan);
        EXPECT_EQ(child->position(), (Vec2{10, 0}));
        EXPECT_EQ(child->runningActionCount(), 0);
        EXPECT_EQ(parent->children().empty(), c.removes);
        parent->onExit();
        Director::instance().reset();
    }
}

struct ToCase {
    std::string name;
    Action to;  // from wherever it starts to 100 in one second
    // The setter and getter reduce each property to one number, so a single test body serves all
    // of them. For the jump only x is used, since y follows the hop.
    std::function<void(Node&, float)> set;
    std::function<float(const Node&)> get;
};

TEST_F(ActionTest, ToActionsTakeTheirStartWhenTheyBegin) {
    const std::vector<ToCase> cases = {
        {"moveTo", moveTo(1, {100, 0}),
         [](Node& n, float v) {
             n.setPosition({v, 0});
         },
         [](const Node& n) { return n.position().x; }},
        {"jumpTo", jumpTo(1, {100, 0}, 30, 1),
         [](Node& n, float v) {
             n.setPosition({v, 0});
         },
         [](const Node& n) { return n.position().x; }},
        {"rotateTo", rotateTo(1, 100), [](Node& n, float v) { n.setRotation(v); },
         [](const Node& n) { return n.rotation(); }},
        {"scaleTo", scaleTo(1, 100), [](Node& n, float v) { n.setScale(v); }, [](const Node& n) { return n.scaleY(); }},
        {"fadeTo", fadeTo(1, 100), [](Node& n, float v) { n.setOpacity(static_cast<int>(v)); },
         [](const Node& n) { return static_cast<float>(n.opacity()); }},
        {"progressTo", progressTo(1, 100), [](Node& n, float v) { dynamic_cast<ProgressBar&>(n).setPercentage(v); },
         [](const Node& n) { return dynamic_cast<const ProgressBar&>(n).percentage(); }},
    };
    // A progress bar is a node too, so every case runs on one.
    node = std::make_shared<ProgressBar>();
    node->onEnter();
    for (const ToCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Puts the value back to 0, because the previous case left it at 100.
        c.set(*node, 0);
        begin(sequence(delay(1), c.to));
        node->tick(0.5f);
        // This tells the two possible starts apart. Taken when the action begins, the start is 50
        // and the halfway value 75; taken at hand-over it would be 0 and the halfway value 50.
        c.set(*node, 50);  // by hand, while the delay runs
        node->tick(0.5f);
        EXPECT_FLOAT_EQ(c.get(*node), 50);
        node->tick(0.5f);
        EXPECT_FLOAT_EQ(c.get(*node), 75);
        node->tick(0.5f);
        // Compared exactly: the end must be the target itself, not a sum of steps close to it.
        EXPECT_EQ(c.get(*node), 100);
        EXPECT_TRUE(node->runsNoAction());
    }
}

TEST_F(ActionTest, JumpHopsAndLandsOnTarget) {
    node->setPosition({10, 20});
    // Two hops in one second take half a second each, so the first peaks at 0.25 s. There x is 10
    // + 100 * 0.25 = 35 and y is 20 + 40 = 60.
    begin(jumpTo(1, {110, 20}, 40, 2));
    node->tick(0.25f);  // top of the first hop
    EXPECT_NEAR(node->position().x, 35, 1e-3);
    EXPECT_NEAR(node->position().y, 60, 1e-3);
    node->tick(0.25f);  // down between the hops
    EXPECT_NEAR(node->position().y, 20, 1e-3);
    // Takes the clock to 1.125 s, past the end, and the node must still stop exactly on the
    // target.
    node->tick(0.625f);
    EXPECT_EQ(node->position(), (Vec2{110, 20}));
}

TEST_F(ActionTest, RepeatForeverCarriesLeftoverIntoTheNextRound) {
    // A quarter turn every 0.25 s is 360 degrees per second. After the first frame of 0.3 s the
    // rotation must be 108; dropping the 0.05 s left over would give 90. The angle is not wrapped,
    // so 1.1 s ends at 396.
    begin(repeatForever(rotateBy(0.25f, 90)));
    double clock = 0;
    // 0.45 s spans more than one round.
    for (float dt : {0.3f, 0.05f, 0.45f, 0.01f, 0.29f}) {
        node->tick(dt);
        clock += dt;
        EXPECT_NEAR(node->rotation(), 360 * clock, 1e-3) << "at " << clock << " s";
    }
    EXPECT_NEAR(node->rotation(), 396, 1e-3);
    EXPECT_EQ(node->runningActionCount(), 1);
}

TEST_F(ActionTest, RepeatForeverOfAnInstantRunsOncePerFrame) {
    int calls = 0;
    // An action without length uses up no time, so repeating it until the frame's time is spent
    // would never finish. One run per tick is the rule, even for the 10 s frame: one from `begin`
    // and three from the loop make four.
    begin(repeatForever(Action([&] { ++calls; })));
    EXPECT_EQ(calls, 1);
    for (float dt : {0.016f, 10.0f, 0.0f}) node->tick(dt);
    EXPECT_EQ(calls, 4);
}

TEST_F(ActionTest, RunningActionCountStartsAtHandOver) {
    EXPECT_EQ(node->runningActionCount(), 0);
    node->run(delay(0.5f));
    // An action counts from the moment it is handed over, although it has not begun yet.
    EXPECT_EQ(node->runningActionCount(), 1);
    node->run(show());
    EXPECT_EQ(node->runningActionCount(), 2);
    node->tick(0);  // the instant one finishes as it begins
    EXPECT_EQ(node->runningActionCount(), 1);
    node->tick(0.4f);
    EXPECT_EQ(node->runningActionCount(), 1);
    node->tick(0.1f);
    EXPECT_EQ(node->runningActionCount(), 0);
}

TEST_F(ActionTest, TogetherLastsAsLongAsItsLongestPart) {
    const Action both = together(moveTo(0.2f, {10, 0}), rotateTo(0.5f, 90));
    EXPECT_FLOAT_EQ(both.duration(), 0.5f);
    begin(sequence(both, moveBy(1, {0, 100})));
    // The shorter move is finished and holds at x = 10, while the rotation is at 0.3 / 0.5 of 90
    // degrees, which is 54.
    node->tick(0.3f);
    EXPECT_EQ(node->position(), (Vec2{10, 0}));
    EXPECT_NEAR(node->rotation(), 54, 1e-3);
    // The frame ends 0.2 s after the longest part: that much goes into the move.
    node->tick(0.4f);
    EXPECT_EQ(node->rotation(), 90);
    EXPECT_NEAR(node->position().y, 20, 1e-3);
}

struct RepeatCase {
    std::string name;
    std::vector<float> dts;
    int calls;
    bool running;
};

TEST_F(ActionTest, RepeatRunsItsCountAndCarriesLeftover) {
    EXPECT_FLOAT_EQ(repeat(delay(0.1f), 3).duration(), 0.3f);
    // With rounds of 0.1 s, 0.25 s completes two and leaves the third half done; another 0.25 s
    // finishes it. The 5 s frame has time for fifty rounds but must stop at three.
    const std::vector<RepeatCase> cases = {
        {"part way", {0.25f}, 2, true},
        {"to the end", {0.25f, 0.25f}, 3, false},
        {"one long frame", {5.0f}, 3, false},
    };
    for (const RepeatCase& c : cases) {
        SCOPED_TRACE(c.name);
        int calls = 0;
        begin(repeat(sequence(delay(0.1f), [&] { ++calls; }), 3));
        for (float dt : c.dts) node->tick(dt);
        EXPECT_EQ(calls, c.calls);
        EXPECT_EQ(node->runningActionCount(), c.running ? 1 : 0);
        // The part-way case is still running here and its callback refers to this round's `calls`,
        // so it has to be stopped before that variable goes away.
        node->stopAllActions();
    }

    int instants = 0;
    // A counted repeat of an instant can finish within one tick, so all four runs happen at once,
    // unlike the endless repeat, which is held to one per frame.
    begin(repeat(Action([&] { ++instants; }), 4));
    EXPECT_EQ(instants, 4);

    node->setPosition({0, 0});
    begin(sequence(repeat(moveBy(0.1f, {10, 0}), 3), moveBy(1, {0, 100})));
    // Three moves of 0.1 s bring x to 30, and the remaining 0.05 s goes into the next move: 5 of
    // its 100 units.
    node->tick(0.35f);
    EXPECT_NEAR(node->position().x, 30, 1e-3);
    EXPECT_NEAR(node->position().y, 5, 1e-3);
}

struct EaseCase {
    std::string name;
    Action eased;  // an ease over moveTo(1, {100, 0})
    float at;
    float x;
};

TEST_F(ActionTest, EasingRemapsTheFraction) {
    const Action move = moveTo(1, {100, 0});
    // The move covers 100 units in one second, so x is the eased fraction times 100. For easeInOut
    // with rate 2 at 0.25, the doubled time 0.5 squared and halved gives 0.125, hence 12.5; with
    // rate 3 it is 0.0625. bounceIn mirrors bounceOut, so their middle values add up to 100.
    const std::vector<EaseCase> cases = {
        {"bounceOut start", bounceOut(move), 0, 0},
        {"bounceOut first landing", bounceOut(move), 1 / 2.75f, 100},
        {"bounceOut middle", bounceOut(move), 0.5f, 76.5625f},
        {"bounceIn middle", bounceIn(move), 0.5f, 23.4375f},
        {"easeInOut quarter", easeInOut(move, 2), 0.25f, 12.5f},
        {"easeInOut three quarters", easeInOut(move, 2), 0.75f, 87.5f},
        {"easeInOut cubic quarter", easeInOut(move, 3), 0.25f, 6.25f},
    };
    for (const EaseCase& c : cases) {
        SCOPED_TRACE(c.name);
        node->setPosition({0, 0});
        begin(c.eased);
        node->tick(c.at);
        EXPECT_NEAR(node->position().x, c.x, 1e-3);
        // Cases that stop before the full second would otherwise keep moving the node during the
        // next one.
        node->stopAllActions();
    }
    // Whatever the curve does on the way, the last frame must land exactly on the target and end
    // the action.
    for (const Action& eased : {bounceOut(move), bounceIn(move), easeInOut(move, 2)}) {
        node->setPosition({0, 0});
        begin(eased);
        node->tick(1);
        EXPECT_EQ(node->position(), (Vec2{100, 0}));
        EXPECT_TRUE(node->runsNoAction());
    }
}

TEST_F(ActionTest, InstantsApplyOnTheFrameTheyBegin) {
    auto sprite = std::make_shared<Sprite>();
    sprite->onEnter();
    sprite->run(sequence(hide(), place({3, 4}), setRotation(-50), setOpacity(7), flipX(true), flipY(false)));
    // Set after the hand-over so that `flipY(false)` has something to undo. It also shows that the
    // instants wait for the tick and do not apply inside `run`.
    sprite->setFlippedY(true);
    sprite->tick(0);
    EXPECT_FALSE(sprite->isVisible());
    EXPECT_EQ(sprite->position(), (Vec2{3, 4}));
    EXPECT_EQ(sprite->rotation(), -50);
    EXPECT_EQ(sprite->opacity(), 7);
    EXPECT_TRUE(sprite->isFlippedX());
    EXPECT_FALSE(sprite->isFlippedY());
    EXPECT_TRUE(sprite->runsNoAction());
    sprite->run(show());
    sprite->tick(0);
    EXPECT_TRUE(sprite->isVisible());
    sprite->onExit();
}

TEST_F(ActionTest, AnimateShowsEachFrameOnItsTime) {
    std::vector<std::shared_ptr<Texture>> pictures;
    // The textures carry no pixels, as only the identity of the picture shown is compared.
    for (int i = 0; i < 3; ++i) pictures.push_back(std::make_shared<Texture>(nullptr, 4, 4, Alpha::Straight));
    const Action anim = animate(pictures, 0.1f);
    EXPECT_FLOAT_EQ(anim.duration(), 0.3f);

    auto sprite = std::make_shared<Sprite>();
    sprite->onEnter();
    sprite->run(anim);
    // Each entry is a frame time and the picture expected after it. The clock reads 0, 0.05, 0.1,
    // 0.2 and 0.3: a picture changes exactly on its mark, and the last one stays when the
    // animation ends.
    const std::vector<std::pair<float, int>> steps = {{0, 0}, {0.05f, 0}, {0.05f, 1}, {0.1f, 2}, {0.1f, 2}};
    float clock = 0;
    for (const auto& [dt, picture] : steps) {
        sprite->tick(dt);
        clock += dt;
        EXPECT_EQ(sprite->texture(), pictures[static_cast<std::size_t>(picture)]) << "at " << clock << " s";
    }
    EXPECT_TRUE(sprite->runsNoAction());
    sprite->onExit();
}

}  // namespace
}  // namespace engine
