#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/node.h"
#include "engine/render/renderer.h"

namespace engine {

class Texture;

// A colour with float channels in 0..1, as particle designers write them.
struct ParticleColor {
    float r = 1;
    float g = 1;
    float b = 1;
    float a = 1;
};

// A particle definition as particle designers save it. Every field has a usable default, so a file that leaves
// keys out still makes a working system.
struct ParticleConfig {
    enum class Emitter { Gravity, Radial };
    // Free particles stay where they were emitted when the emitter moves; grouped ones move with it.
    enum class Positioning { Free, Grouped };
    // A finish size of this value keeps the start size.
    static constexpr float kSameAsStart = -1;
    // A duration of this value emits forever.
    static constexpr float kForever = -1;

    int maxParticles = 0;
    float duration = kForever;
    Emitter emitter = Emitter::Gravity;
    Positioning positioning = Positioning::Free;
    // Degrees counter-clockwise from +x in the emitter's space: 90 emits upwards.
    float angle = 90;
    float angleVariance = 0;

    // Gravity emitters.
    float speed = 0;
    float speedVariance = 0;
    Vec2 gravity;
    float radialAcceleration = 0;
    float radialAccelerationVariance = 0;
    float tangentialAcceleration = 0;
    float tangentialAccelerationVariance = 0;

    // Radial emitters: particles circle the emitter, moving from maxRadius to minRadius over their life.
    float maxRadius = 0;
    float maxRadiusVariance = 0;
    float minRadius = 0;
    float minRadiusVariance = 0;
    float rotatePerSecond = 0;
    float rotatePerSecondVariance = 0;

    float lifespan = 1;
    float lifespanVariance = 0;
    float startSize = 8;
    float startSizeVariance = 0;
    float finishSize = kSameAsStart;
    float finishSizeVariance = 0;
    // Degrees clockwise, like node rotation.
    float rotationStart = 0;
    float rotationStartVariance = 0;
    float rotationEnd = 0;
    float rotationEndVariance = 0;
    ParticleColor startColor;
    ParticleColor startColorVariance{0, 0, 0, 0};
    ParticleColor finishColor;
    ParticleColor finishColorVariance{0, 0, 0, 0};

    // Where the designer placed the emitter; a loaded system starts at this position.
    Vec2 sourcePosition;
    // Particles are born this far (at most) from the emitter along each axis.
    Vec2 sourcePositionVariance;

    BlendFunc blend = kBlendNormal;
    std::string textureFileName;

    // Reads a plist document (XML or binary). False when it is not a readable dictionary; `out` is then untouched.
    static bool parse(std::string_view plist, ParticleConfig& out);
    // Particles born per second: enough to keep maxParticles alive.
    float emissionRate() const { return lifespan > 0 ? static_cast<float>(maxParticles) / lifespan : 0; }
};

// A node that emits, moves and draws many small textured quads: steam, sparkles, pouring milk.
//
// Particles live in world space: each remembers the emitter's world transform at its birth, so a tilted or
// mirrored emitter pours the right way and a moving one leaves its particles behind. All particles of one system
// go out in a single draw call. A finished system (its duration over, its particles gone) does no work at all
// until it is reset, and stays in the tree.
class ParticleSystem : public Node {
public:
    // An inert system: no particles, never active. Use create().
    ParticleSystem();

    // Loads the asset `plistName`; its texture is found by textureFileName beside it. A missing or damaged file is
    // reported and gives an inert system, so the game goes on.
    static std::shared_ptr<ParticleSystem> create(std::string_view plistName);
    // Loads a plist from a path of the file system; the texture is looked up as an asset name.
    static std::shared_ptr<ParticleSystem> createFromFile(const std::string& path);
    // A system from a definition made in code.
    static std::shared_ptr<ParticleSystem> create(const ParticleConfig& config);

    // The definition the system was made from, with later changes of duration, blend and positioning.
    const ParticleConfig& config() const { return config_; }

    // Replaces the particles' picture; null draws plain coloured squares.
    void setTexture(std::shared_ptr<Texture> texture) { texture_ = std::move(texture); }
    const std::shared_ptr<Texture>& texture() const { return texture_; }
    // How particles blend with what is below, written as for straight alpha.
    BlendFunc blend() const { return config_.blend; }
    void setBlend(BlendFunc b) { config_.blend = b; }

    // Seconds of emission; ParticleConfig::kForever emits until stopped. Counts from the last reset.
    float duration() const { return config_.duration; }
    void setDuration(float seconds) { config_.duration = seconds; }
    // Particles born per second.
    float emissionRate() const { return emissionRate_; }
    void setEmissionRate(float perSecond) { emissionRate_ = perSecond; }
    // Whether particles stay where they were born (free) or follow the emitter (grouped).
    ParticleConfig::Positioning positioning() const { return config_.positioning; }
    void setPositioning(ParticleConfig::Positioning p) { config_.positioning = p; }

    // Stops emitting; particles alive finish their lives.
    void stopSystem();
    // Removes all particles and starts emitting from the beginning.
    void resetSystem();
    // True while the system emits.
    bool isActive() const { return active_; }
    // True once the system stopped emitting and its last particle died.
    bool isFinished() const { return !active_ && count_ == 0; }
    // Particles alive now, and the most that can be.
    int particleCount() const { return count_; }
    int maxParticles() const { return config_.maxParticles; }

    // A live particle's centre and velocity (points per second) in world space; index below particleCount().
    Vec2 particlePosition(int index) const;
    Vec2 particleVelocity(int index) const;

    // Advances the simulation by dt seconds; the node's frame timer calls it.
    void update(float dt);
    // Draws every live particle in one call.
    void draw(Renderer& renderer, const Transform& world) override;
    // Particles fly free of the node's box.
    Rect drawnArea(const Transform&) const override { return kEverywhere; }
    // Picks up a system that was moved between parents mid-way: removal ends the node's timers.
    void onEnter() override;

private:
    struct Particle {
        // The emitter's world transform at birth; the fields below are in that space.
        Transform frame;
        Vec2 position;
        Vec2 velocity;
        float radialAcceleration = 0;
        float tangentialAcceleration = 0;
        // Radial emitters.
        float angle = 0;
        float angularSpeed = 0;
        float radius = 0;
        float radiusDelta = 0;
        ParticleColor color;
        ParticleColor colorDelta;
        float size = 0;
        float sizeDelta = 0;
        float rotation = 0;
        float rotationDelta = 0;
        float life = 0;
    };

    void configure(const ParticleConfig& config);
    void emit(const Transform& frame);
    void advance(Particle& p, float dt) const;
    Transform frameOf(const Particle& p) const;
    void startTimer();

    ParticleConfig config_;
    std::shared_ptr<Texture> texture_;
    float emissionRate_ = 0;
    float elapsed_ = 0;
    float emitDebt_ = 0;
    bool active_ = false;
    int count_ = 0;
    std::vector<Particle> particles_;
    std::vector<Vertex> vertices_;
    std::vector<int> indices_;
    Transform lastBase_;
};

}  // namespace engine
