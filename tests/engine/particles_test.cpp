/*
 * Steps the engine by frames of known length and checks particle systems, the progress bar and the
 * wave grid through particle counts, draw calls and screenshot pixels. The first frame after a
 * system joins the scene only starts its timer, so "1 + n" frames simulate n steps of 1/8 s.
 * Expected counts follow from maxParticles divided by lifespan, the births per second. Draw calls
 * are read straight after a drawn frame or a screenshot.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/director.h"
#include "engine/core/scene.h"
#include "engine/particles/particle_system.h"
#include "engine/platform/application.h"
#include "engine/platform/log.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "engine/render/wave_grid.h"
#include "engine/widgets/progress_bar.h"
#include "support/engine_fixture.h"

using namespace engine;

namespace {

constexpr float kStep = 1.0f / 8;  // exact in binary, so emission counts come out exact

class ParticlesTest : public testing_support::EngineTest {
protected:
    // Table tests call this for each row, so that nodes of one row are not left in the scene of
    // the next.
    std::shared_ptr<Scene> runScene() {
        auto scene = Scene::create();
        Director::instance().runScene(scene);
        return scene;
    }
    // Holds while one world point is one pixel. With h = 1024, world y 300 is read from row 1024 -
    // 1 - 300 = 723.
    Color at(const std::vector<std::uint8_t>& rgba, int w, int h, Vec2 world) {
        // World y runs up, image rows run down.
        return pixel(rgba, w, static_cast<int>(world.x), h - 1 - static_cast<int>(world.y));
    }
};

// A stream of long-lived particles without spread in speed.
ParticleConfig stream(float angle, float speed, Vec2 gravity) {
    ParticleConfig c;
    // 200 particles over 10 s make 20 births a second, or 2.5 in a step of 1/8 s. The long life
    // means that none dies during the short runs below, so counts only grow.
    c.maxParticles = 200;
    c.lifespan = 10;
    c.angle = angle;
    // Directions stay within 10 degrees of the angle, close enough for the direction check of the
    // tilted emitters.
    c.angleVariance = 10;
    c.speed = speed;
    c.gravity = gravity;
    return c;
}

// Averages out the spread in angle. A system without particles gives a zero vector instead of a
// division by zero.
Vec2 meanVelocity(const ParticleSystem& s) {
    Vec2 sum;
    for (int i = 0; i < s.particleCount(); ++i) sum += s.particleVelocity(i);
    return s.particleCount() > 0 ? sum * (1.0f / static_cast<float>(s.particleCount())) : Vec2{};
}

TEST_F(ParticlesTest, PlistValuesArrive) {
    auto s = ParticleSystem::create("particles/drip.plist");
    const ParticleConfig& c = s->config();
    // Integers and the emitter type are turned into floats so that one table can hold every kind
    // of value.
    struct Case {
        const char* key;
        float actual;
        float expected;
    };
    const Case cases[] = {
        {"maxParticles", static_cast<float>(c.maxParticles), 40},
        {"duration", c.duration, ParticleConfig::kForever},
        {"emitterType", c.emitter == ParticleConfig::Emitter::Radial ? 1.0f : 0.0f, 1},
        {"angle", c.angle, 270},
        {"angleVariance", c.angleVariance, 12.5f},
        {"gravityy", c.gravity.y, -300},
        {"maxRadius", c.maxRadius, 60},
        {"rotatePerSecond", c.rotatePerSecond, -45},
        {"particleLifespan", c.lifespan, 0.8f},
        {"finishParticleSize", c.finishSize, ParticleConfig::kSameAsStart},
        {"startColorAlpha", c.startColor.a, 0.5f},
        {"finishColorBlue", c.finishColor.b, 0.25f},
        {"sourcePositionVariancex", c.sourcePositionVariance.x, 3},
        {"emission rate", s->emissionRate(), 50},
    };
    // The comparison allows for rounding, which values such as 0.8 need. The emission rate is not
    // a key of its own: 40 particles / 0.8 s = 50.
    for (const Case& k : cases) EXPECT_FLOAT_EQ(k.actual, k.expected) << k.key;
    EXPECT_EQ(s->blend(), kBlendAdditive);  // 0x302, 1
    // The designer's placement becomes the node's position.
    EXPECT_EQ(s->position(), (Vec2{160, 240}));
    // The picture's bare name is found beside the plist.
    ASSERT_TRUE(s->texture());
    EXPECT_EQ(s->texture()->width(), 8);
    EXPECT_TRUE(s->isActive());
}

TEST_F(ParticlesTest, MissingKeysGiveAWorkingSystem) {
    auto scene = runScene();
    auto s = ParticleSystem::create("particles/sparse.plist");
    const ParticleConfig& c = s->config();
    EXPECT_EQ(c.duration, ParticleConfig::kForever);
    EXPECT_EQ(c.finishSize, ParticleConfig::kSameAsStart);
    EXPECT_GT(c.lifespan, 0);
    EXPECT_GT(c.startSize, 0);
    EXPECT_EQ(c.startColor.a, 1);
    // No finish colour: particles keep their colour rather than fading or turning white.
    EXPECT_EQ(c.finishColor.r, 0.5f);
    EXPECT_EQ(c.finishColor.a, 1);
    EXPECT_EQ(s->blend(), kBlendNormal);
    EXPECT_FALSE(s->texture());
    scene->addChild(s);
    runFrames(1 + 16, kStep);  // the first frame starts the timer
    EXPECT_TRUE(s->isActive());
    EXPECT_GT(s->particleCount(), 0);
    runFrames(1, kStep, true);
    EXPECT_EQ(app().renderer().drawCalls(), 1);  // untextured particles still draw
}

TEST_F(ParticlesTest, UnreadableFilesGiveAnInertSystem) {
    struct Case {
        const char* name;
        bool reportedMissing;
    };
    // The first two files exist but cannot be used, so only the third may be reported as missing.
    const Case cases[] = {
        {"particles/damaged.plist", false},
        {"particles/not_a_dict.plist", false},
        {"particles/no_such_file.plist", true},
    };
    auto scene = runScene();
    for (const Case& k : cases) {
        std::vector<std::string> missing;
        // Replaces the current handler so that an expected miss is recorded. It refers to a vector
        // of this loop pass and must not stay installed after the loop.
        setMissingAssetHandler([&](std::string_view name) { missing.emplace_back(name); });
        auto s = ParticleSystem::create(k.name);
        ASSERT_TRUE(s) << k.name;
        scene->addChild(s);
        runFrames(10, kStep, true);
        EXPECT_FALSE(s->isActive()) << k.name;
        EXPECT_EQ(s->particleCount(), 0) << k.name;
        EXPECT_EQ(app().renderer().drawCalls(), 0) << k.name;
        s->resetSystem();  // stays inert rather than emitting from an empty pool
        runFrames(2, kStep);
        EXPECT_EQ(s->particleCount(), 0) << k.name;
        // Comparing the whole list also shows that the file is reported once, not again by
        // resetSystem().
        EXPECT_EQ(missing, k.reportedMissing ? std::vector<std::string>{k.name} : std::vector<std::string>{}) << k.name;
        s->removeFromParent();
    }
    // Takes the place of the last handler, whose vector is gone, and turns any later missing asset
    // into a test failure.
    setMissingAssetHandler([](std::string_view name) { ADD_FAILURE() << "missing asset: " << name; });
}

TEST_F(ParticlesTest, EmitsAtMaxOverLifespanAndNeverExceedsTheMaximum) {
    auto scene = runScene();
    ParticleConfig c = stream(90, 10, {});
    c.maxParticles = 100;
    c.lifespan = 4;  // 25 per second
    auto s = ParticleSystem::create(c);
    scene->addChild(s);
    // Starts the timer only, so the rows below begin at zero births.
    runFrames(1, kStep);
    // Frames add up over the rows: after 1, 2, 8 and 16 steps 3.125, 6.25, 25 and 50 births are
    // due, and the whole ones are visible.
    struct Step {
        int frames;
        int expected;
    };
    // 3.125 births a frame: the fractions carry over instead of being lost.
    for (const Step st : {Step{1, 3}, Step{1, 6}, Step{6, 25}, Step{8, 50}}) {
        runFrames(st.frames, kStep);
        EXPECT_EQ(s->particleCount(), st.expected);
    }
    // Another 40 steps are 5 s, which takes the run past the 4 s lifespan. Equality with 100 shows
    // that the maximum is reached as well as never exceeded.
    int most = 0;
    for (int i = 0; i < 40; ++i) {
        runFrames(1, kStep);
        most = std::max(most, s->particleCount());
    }
    EXPECT_EQ(most, 100);
    EXPECT_TRUE(s->isActive());
}

TEST_F(ParticlesTest, AFiniteSystemEndsDrawsNothingAndCanBeReset) {
    auto scene = runScene();
    ParticleConfig c = stream(90, 40, {});
    c.maxParticles = 40;
    c.lifespan = 0.5f;  // 80 per second
    c.duration = 0.5f;
    auto s = ParticleSystem::create(c);
    s->setPosition({384, 512});
    scene->addChild(s);
    // Three steps at 80 births a second give 3 * 10 = 30 particles, and 0.375 s is still within
    // the duration.
    runFrames(1 + 3, kStep, true);
    EXPECT_EQ(s->particleCount(), 30);
    EXPECT_EQ(app().renderer().drawCalls(), 1);  // all particles in one call
    // The fourth step brings the time to 0.5 s, the whole duration.
    runFrames(1, kStep);
    EXPECT_FALSE(s->isActive());  // duration over: emission stops, the living go on
    EXPECT_GT(s->particleCount(), 0);
    // Four more steps are 0.5 s, a full lifespan, so even the particles born last are gone.
    runFrames(4, kStep, true);
    EXPECT_EQ(s->particleCount(), 0);
    EXPECT_TRUE(s->isFinished());
    EXPECT_EQ(s->parent(), scene.get());  // it stays in the tree
    runFrames(1, kStep, true);
    EXPECT_EQ(app().renderer().drawCalls(), 0);

    s->resetSystem();
    EXPECT_TRUE(s->isActive());
    // The first frame after the reset emits nothing again, and two steps of 10 births make 20.
    runFrames(1 + 2, kStep, true);
    EXPECT_EQ(s->particleCount(), 20);
    EXPECT_EQ(app().renderer().drawCalls(), 1);
}

TEST_F(ParticlesTest, ManyParticlesOfOneSystemGoOutInOneDrawCall) {
    auto scene = runScene();
    auto s = ParticleSystem::create("particles/drip.plist");
    scene->addChild(s);
    // A sprite of another picture, drawn before the system, does not split it.
    auto below = Sprite::create("pictures/red_40.png");
    below->setPosition({100, 100});
    // The order -1 puts the sprite under the system although it was added later.
    scene->addChild(below, -1);
    runFrames(1 + 8, kStep);
    // At 50 births a second the full second would make 50, but 0.8 s of life and the maximum of 40
    // hold the number down, so the test asks for 30 only.
    ASSERT_GE(s->particleCount(), 30);
    runFrames(1, kStep, true);
    // One call for the sprite and one for all particles.
    EXPECT_EQ(app().renderer().drawCalls(), 2);
}

TEST_F(ParticlesTest, TiltedAndMirroredEmittersPourTheTransformedWay) {
    struct Case {
        const char* name;
        float parentRotation;
        float rotation;
        float scaleX;
        float speed;
        Vec2 gravity;
        Vec2 expected;  // direction of the mean world velocity
    };
    // Rotation is clockwise and follows the scale. For "tilted and mirrored" the emitter's (1, 0)
    // becomes (-1, 0) by the mirror, and a quarter turn clockwise makes that (0, 1). The gravity
    // rows have no speed, so their motion comes from gravity alone.
    const Case cases[] = {
        {"plain", 0, 0, 1, 100, {}, {1, 0}},
        {"mirrored", 0, 0, -1, 100, {}, {-1, 0}},
        {"tilted a quarter clockwise", 0, 90, 1, 100, {}, {0, -1}},
        {"tilted and mirrored", 0, 90, -1, 100, {}, {0, 1}},
        {"inside a tilted parent", 90, 0, 1, 100, {}, {0, -1}},
        {"gravity of a tilted emitter", 0, 90, 1, 0, {100, 0}, {0, -1}},
        {"gravity of a mirrored emitter", 0, 0, -1, 0, {100, 0}, {-1, 0}},
    };
    for (const Case& k : cases) {
        auto scene = runScene();
        auto holder = Node::create();
        holder->setPosition({384, 512});
        holder->setRotation(k.parentRotation);
        scene->addChild(holder);
        auto s = ParticleSystem::create(stream(0, k.speed, k.gravity));
        s->setRotation(k.rotation);
        s->setScale(k.scaleX, 1);
        holder->addChild(s);
        runFrames(1 + 8, kStep);
        ASSERT_GT(s->particleCount(), 10) << k.name;
        const Vec2 v = meanVelocity(*s);
        // The expected direction has length 1, so this is the cosine of the angle between the two.
        // Above 0.95 means within about 18 degrees; a missed quarter turn would give about 0 and a
        // missed mirror about -1.
        const float along = (v.x * k.expected.x + v.y * k.expected.y) / v.length();
        EXPECT_GT(along, 0.95f) << k.name << ": mean velocity (" << v.x << ", " << v.y << ")";
        // Particles start where the emitter is in the world.
        const Vec2 first = s->particlePosition(0);
        // In one second a particle travels about 100 points at most, so 200 leaves room, while a
        // start at the world origin would be 640 points away.
        EXPECT_LT((first - Vec2{384, 512}).length(), 200) << k.name;
    }
}

TEST_F(ParticlesTest, FreeParticlesStayBehindWhenTheEmitterMoves) {
    auto scene = runScene();
    auto s = ParticleSystem::create(stream(0, 0, {}));
    s->setPosition({100, 100});
    scene->addChild(s);
    runFrames(1 + 4, kStep);
    // Ends the births; with 10 s to live nobody dies either, so index i means the same particle
    // before and after the move.
    s->stopSystem();
    ASSERT_GT(s->particleCount(), 0);
    std::vector<Vec2> before;
    for (int i = 0; i < s->particleCount(); ++i) before.push_back(s->particlePosition(i));
    s->setPosition({600, 900});
    s->setRotation(45);
    runFrames(4, kStep);
    ASSERT_EQ(s->particleCount(), static_cast<int>(before.size()));
    for (int i = 0; i < s->particleCount(); ++i) {
        EXPECT_NEAR(s->particlePosition(i).x, before[static_cast<std::size_t>(i)].x, 1e-3f);
        EXPECT_NEAR(s->particlePosition(i).y, before[static_cast<std::size_t>(i)].y, 1e-3f);
    }
    // Grouped particles follow their emitter instead.
    s->setPositioning(ParticleConfig::Positioning::Grouped);
    // The change takes effect at once, without another frame.
    EXPECT_NEAR(s->particlePosition(0).x, 600, 1e-3f);
}

TEST_F(ParticlesTest, ASystemMovedToAnotherParentGoesOn) {
    auto scene = runScene();
    auto shelf = Node::create();
    scene->addChild(shelf);
    auto s = ParticleSystem::create(stream(90, 10, {}));
    scene->addChild(s);
    runFrames(1 + 4, kStep);
    // Four steps at 2.5 births each, so 10 particles.
    const int before = s->particleCount();
    s->removeFromParent();  // which ends the node's timers
    shelf->addChild(s);
    // The timer starts anew under the new parent, so the first frame adds nothing and four steps
    // add another 10. The total of 20 shows that the earlier particles survived the move.
    runFrames(1 + 4, kStep);
    EXPECT_EQ(s->particleCount(), before * 2);
}

TEST_F(ParticlesTest, ParticlesAreDrawnWhereTheyLiveInTheWorld) {
    auto scene = runScene();
    auto holder = Node::create();
    holder->setPosition({100, 50});
    holder->setRotation(30);
    scene->addChild(holder);
    // Without speed and gravity the particles pile up on one spot and form a solid square of 20
    // points around it.
    ParticleConfig c = stream(0, 0, {});
    c.startSize = 20;
    c.startColor = {1, 0, 0, 1};
    // Equal colours at start and end keep the square pure red, however old the particles are.
    c.finishColor = c.startColor;
    auto s = ParticleSystem::create(c);
    holder->addChild(s);
    // Undoes the holder's shift and rotation, so the emitter sits at a plain world position that
    // can be looked up in the screenshot.
    s->setPosition(holder->convertToNodeSpace({200, 300}));
    runFrames(1 + 2, kStep);
    s->stopSystem();
    // Moved after the births have stopped: the red must stay at the old place, and nothing may
    // show at the new one.
    s->setPosition(holder->convertToNodeSpace({500, 700}));
    runFrames(1, kStep);
    int w = 0, h = 0;
    const auto px = screenshot(w, h);
    EXPECT_EQ(at(px, w, h, {200, 300}), (Color{255, 0, 0, 255}));
    EXPECT_EQ(at(px, w, h, {500, 700}), (Color{0, 0, 0, 255}));
    // A scene moving in is drawn shifted, and its particles with it.
    auto incoming = Scene::create();
    auto moving = ParticleSystem::create(c);
    moving->setPosition({600, 200});
    incoming->addChild(moving);
    Director::instance().replaceScene(incoming, Transition::moveInFromTop(1));
    runFrames(1, kStep);  // this first frame advances by one frame interval only
    runFrames(5, kStep);
    // The scene slides down from 1024 points above during the 1 s transition. With a frame
    // interval of 1/60 s, for example, about 0.642 s have passed and the scene is still about 367
    // points too high.
    const float offset = 1024 * (1 - (Director::instance().frameInterval() + 5 * kStep));
    const auto shifted = screenshot(w, h);
    EXPECT_EQ(at(shifted, w, h, {600, 200 + offset}), (Color{255, 0, 0, 255}));
    EXPECT_EQ(at(shifted, w, h, {600, 200}), (Color{0, 0, 0, 255}));
}

// --- Progress bar ---

TEST_F(ParticlesTest, ProgressBarShowsExactlyTheFilledPart) {
    struct Case {
        const char* name;
        Vec2 midpoint;
        Vec2 rate;
        float percent;
        Rect shown;  // in world points; the bar covers 284..484 x 412..612
    };
    // The midpoint is the side the bar fills from, and the rate picks the axis. The last row
    // starts at x = 1, so 50 percent of the 200 points is the right half, 384 to 484, at full
    // height.
    const Case cases[] = {
        {"half from the left", {0, 0.5f}, {1, 0}, 50, {{284, 412}, {100, 200}}},
        {"quarter from the bottom", {0.5f, 0}, {0, 1}, 25, {{284, 412}, {200, 50}}},
        {"half from the right", {1, 0.5f}, {1, 0}, 50, {{384, 412}, {100, 200}}},
    };
    for (const Case& k : cases) {
        auto scene = runScene();
        auto bar = ProgressBar::create("pictures/red_40.png");
        ASSERT_EQ(bar->contentSize(), (Size{40, 40}));
        bar->setScale(5);
        bar->setPosition({384, 512});
        bar->setMidpoint(k.midpoint);
        bar->setChangeRate(k.rate);
        bar->setPercentage(k.percent);
        EXPECT_EQ(bar->percentage(), k.percent);
        scene->addChild(bar);
        int w = 0, h = 0;
        const auto px = screenshot(w, h);
        // Mismatches are counted so that a bad case gives one message and not thousands.
        int wrong = 0;
        // The sampled area reaches past the bar on all four sides, so drawing outside it is caught
        // as well. Every third pixel is enough for that.
        for (int y = 400; y < 625; y += 3)
            for (int x = 270; x < 500; x += 3) {
                // Aims at the centre of the pixel, away from the borders between pixels.
                const Vec2 p{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f};
                // Pixels right at an edge may blend; every other one is either the picture or the background.
                const bool nearEdge = std::abs(p.x - k.shown.minX()) < 1.5f || std::abs(p.x - k.shown.maxX()) < 1.5f ||
                                      std::abs(p.y - k.shown.minY()) < 1.5f || std::abs(p.y - k.shown.maxY()) < 1.5f;
                if (nearEdge) continue;
                const Color expected = k.shown.contains(p) ? Color{255, 0, 0, 255} : Color{0, 0, 0, 255};
                if (!(at(px, w, h, p) == expected)) ++wrong;
            }
        EXPECT_EQ(wrong, 0) << k.name;
    }
}

TEST_F(ParticlesTest, ProgressBarClampsItsPercentage) {
    auto bar = ProgressBar::create("pictures/red_40.png");
    bar->setPercentage(140);
    EXPECT_EQ(bar->percentage(), 100);
    // The visible part is given in fractions of the picture, so a full bar is the unit square.
    EXPECT_EQ(bar->visiblePart(), (Rect{{0, 0}, {1, 1}}));
    bar->setPercentage(-5);
    EXPECT_EQ(bar->percentage(), 0);
}

// --- Wave grid ---

TEST_F(ParticlesTest, WaveGridRipplesItsChildrenAndThenDrawsThemFlatAgain) {
    auto scene = runScene();
    auto grid = WaveGrid::create();
    scene->addChild(grid);
    // An uneven layout, so that a picture drawn upside down or shifted would not pass for a ripple.
    const Vec2 spots[] = {{150, 150}, {400, 300}, {620, 500}, {250, 700}, {500, 880}};
    for (const Vec2 at : spots) {
        auto s = Sprite::create("pictures/green_100.png");
        s->setPosition(at);
        grid->addChild(s);
    }
    int w = 0, h = 0;
    const auto flat = screenshot(w, h);
    // The five sprites share one picture and go out together.
    EXPECT_EQ(app().renderer().drawCalls(), 1);

    grid->runWaves(1.0f, 16, 12, 2, 10);
    EXPECT_TRUE(grid->drawsChildren());
    runFrames(1 + 2, kStep);
    const auto waving = screenshot(w, h);
    std::size_t differ = 0;
    // Compares red, green and blue of each four-byte pixel and leaves out alpha.
    for (std::size_t i = 0; i < flat.size(); i += 4)
        if (flat[i] != waving[i] || flat[i + 1] != waving[i + 1] || flat[i + 2] != waving[i + 2]) ++differ;
    const std::size_t pixels = flat.size() / 4;
    // The edges move, the picture stays recognisable.
    EXPECT_GT(differ, pixels / 500);
    // The lower bound of 0.2 percent proves that something moved, and the upper one of 5 percent
    // that the layout is still in place.
    EXPECT_LT(differ, pixels / 20);

    // Together with the two steps above this makes 1.25 s, past the 1 s given to runWaves().
    runFrames(8, kStep);
    EXPECT_FALSE(grid->isWaving());
    EXPECT_FALSE(grid->drawsChildren());
    const auto after = screenshot(w, h);
    // Compared byte for byte, so the slightest remainder of the ripple would fail.
    EXPECT_EQ(after, flat);
    EXPECT_EQ(app().renderer().drawCalls(), 1);
}

}  // namespace
