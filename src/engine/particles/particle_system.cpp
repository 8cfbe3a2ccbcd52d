/*
 * Reads particle descriptions from property lists and runs the emitters they describe. A
 * description becomes a configuration, which sizes a fixed pool of particles with matching vertex
 * and index buffers; resetting then starts emission and a per-frame timer. Each update ages and
 * moves the living particles, emits new ones at the configured rate and drops the timer when
 * nothing is left to do, while drawing turns the living ones into textured quads. The live
 * particles occupy the front of the pool, and updating, emitting and drawing all rely on that.
 */
#include "engine/particles/particle_system.h"

#include <plist/plist.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

#include "engine/core/director.h"
#include "engine/platform/log.h"
#include "engine/platform/random.h"
#include "engine/render/texture.h"
#include "engine/render/texture_cache.h"
#include "engine/storage/files.h"

namespace engine {

namespace {

constexpr const char* kTimerKey = "particles";
// A damaged file must not make us reserve gigabytes.
constexpr int kParticleLimit = 20000;

constexpr float radians(float degrees) { return degrees * std::numbers::pi_v<float> / 180.0f; }

// --- Reading plists ---

// A number stored under `key` whatever its plist type; designers write reals, integers and even strings.
bool readNumber(plist_t dict, const char* key, double& out) {
    // The result is written only on the last step, so a missing or unusable value leaves the
    // caller's default as it was.
    plist_t node = plist_dict_get_item(dict, key);
    if (!node) return false;
    double value = 0;
    switch (plist_get_node_type(node)) {
        case PLIST_REAL: plist_get_real_val(node, &value); break;
        case PLIST_UINT: {
            // An all-ones 64-bit value, for example, becomes -1 through the signed cast.
            std::uint64_t raw = 0;
            plist_get_uint_val(node, &raw);
            // Negative integers arrive as two's complement.
            value = static_cast<double>(static_cast<std::int64_t>(raw));
            break;
        }
        case PLIST_BOOLEAN: {
            std::uint8_t b = 0;
            plist_get_bool_val(node, &b);
            value = b ? 1 : 0;
            break;
        }
        case PLIST_STRING: {
            const char* text = plist_get_string_ptr(node, nullptr);
            if (!text) return false;
            char* end = nullptr;
            value = std::strtod(text, &end);
            // strtod takes a leading number and ignores the rest, so "12px" reads as 12, while
            // "px" consumes nothing and is refused.
            if (end == text) return false;
            break;
        }
        default: return false;
    }
    // Strings such as "nan" and "inf" parse as numbers. NaN would pass through the later clamps
    // unchanged and make the conversion to int undefined.
    if (!std::isfinite(value)) return false;
    out = value;
    return true;
}

void read(plist_t dict, const char* key, float& field) {
    double v = 0;
    if (readNumber(dict, key, v)) field = static_cast<float>(v);
}

void readInt(plist_t dict, const char* key, int& field) {
    double v = 0;
    // Clamped first because converting a double outside int's range is undefined; 3e9 becomes
    // 1000000000. Fractions are cut towards zero, so 2.9 gives 2.
    if (readNumber(dict, key, v)) field = static_cast<int>(std::clamp(v, -1e9, 1e9));
}

// Channels are read one by one, so a file that names only some of them keeps the others. The
// prefix "startColor" looks up "startColorRed" and so on.
void readColor(plist_t dict, const std::string& prefix, ParticleColor& c) {
    read(dict, (prefix + "Red").c_str(), c.r);
    read(dict, (prefix + "Green").c_str(), c.g);
    read(dict, (prefix + "Blue").c_str(), c.b);
    read(dict, (prefix + "Alpha").c_str(), c.a);
}

// Blend factors are stored as the graphics library's enumerators; unknown ones keep the default.
void readBlendFactor(plist_t dict, const char* key, BlendFactor& factor) {
    // Starts at a value no case matches, so a missing key also falls through to the default. A
    // file holding 770, which is 0x302, selects SrcAlpha.
    int v = -1;
    readInt(dict, key, v);
    switch (v) {
        case 0: factor = BlendFactor::Zero; break;
        case 1: factor = BlendFactor::One; break;
        case 0x300: factor = BlendFactor::SrcColor; break;
        case 0x301: factor = BlendFactor::OneMinusSrcColor; break;
        case 0x302: factor = BlendFactor::SrcAlpha; break;
        case 0x303: factor = BlendFactor::OneMinusSrcAlpha; break;
        case 0x304: factor = BlendFactor::DstAlpha; break;
        case 0x305: factor = BlendFactor::OneMinusDstAlpha; break;
        case 0x306: factor = BlendFactor::DstColor; break;
        case 0x307: factor = BlendFactor::OneMinusDstColor; break;
        default: break;
    }
}

float channel01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// The clamp keeps the result within a byte, and lround rounds halves away from zero: 0.5 gives
// 127.5 and so 128.
std::uint8_t toByte(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

// A uniform number in -1..1 from the game's random source.
float spread() { return static_cast<float>(randomNumber() >> 8) * (2.0f / 16777215.0f) - 1.0f; }

}  // namespace

// Fills a local configuration and assigns it to the output only at the end, so a failed parse
// leaves the caller's object untouched. Keys missing from the file keep the defaults of
// ParticleConfig.
bool ParticleConfig::parse(std::string_view bytes, ParticleConfig& out) {
    // The upper bound keeps the cast to a 32-bit length below from losing bits.
    if (bytes.empty() || bytes.size() > 0x7fffffff) return false;
    plist_t root = nullptr;
    plist_from_memory(bytes.data(), static_cast<std::uint32_t>(bytes.size()), &root);
    if (!root) return false;
    if (plist_get_node_type(root) != PLIST_DICT) {
        plist_free(root);
        return false;
    }
    ParticleConfig c;
    readInt(root, "maxParticles", c.maxParticles);
    c.maxParticles = std::clamp(c.maxParticles, 0, kParticleLimit);
    read(root, "duration", c.duration);
    // Each negative duration becomes the same constant, so files may use different negative
    // numbers for "endless".
    if (c.duration < 0) c.duration = kForever;
    int emitter = 0;
    readInt(root, "emitterType", emitter);
    // Only 1 selects the radial emitter; other values and a missing key give the gravity one.
    c.emitter = emitter == 1 ? Emitter::Radial : Emitter::Gravity;
    int positioning = 0;
    readInt(root, "positionType", positioning);
    // 0 or a missing key means free particles, and every other value means grouped.
    c.positioning = positioning == 0 ? Positioning::Free : Positioning::Grouped;
    read(root, "angle", c.angle);
    read(root, "angleVariance", c.angleVariance);
    read(root, "speed", c.speed);
    read(root, "speedVariance", c.speedVariance);
    read(root, "gravityx", c.gravity.x);
    read(root, "gravityy", c.gravity.y);
    read(root, "radialAcceleration", c.radialAcceleration);
    // Both spellings of this key are accepted here and for the tangential one. The second read
    // wins when a file has both.
    read(root, "radialAccelVariance", c.radialAccelerationVariance);
    read(root, "radialAccelerationVariance", c.radialAccelerationVariance);
    read(root, "tangentialAcceleration", c.tangentialAcceleration);
    read(root, "tangentialAccelVariance", c.tangentialAccelerationVariance);
    read(root, "tangentialAccelerationVariance", c.tangentialAccelerationVariance);
    read(root, "maxRadius", c.maxRadius);
    read(root, "maxRadiusVariance", c.maxRadiusVariance);
    read(root, "minRadius", c.minRadius);
    read(root, "minRadiusVariance", c.minRadiusVariance);
    read(root, "rotatePerSecond", c.rotatePerSecond);
    read(root, "rotatePerSecondVariance", c.rotatePerSecondVariance);
    read(root, "particleLifespan", c.lifespan);
    read(root, "particleLifespanVariance", c.lifespanVariance);
    read(root, "startParticleSize", c.startSize);
    read(root, "startParticleSizeVariance", c.startSizeVariance);
    read(root, "finishParticleSize", c.finishSize);
    read(root, "finishParticleSizeVariance", c.finishSizeVariance);
    // emit() tests for this constant by equality, so each negative size has to be folded into it.
    if (c.finishSize < 0) c.finishSize = kSameAsStart;
    read(root, "rotationStart", c.rotationStart);
    read(root, "rotationStartVariance", c.rotationStartVariance);
    read(root, "rotationEnd", c.rotationEnd);
    read(root, "rotationEndVariance", c.rotationEndVariance);
    readColor(root, "startColor", c.startColor);
    readColor(root, "startColorVariance", c.startColorVariance);
    // A file that names no finish colour keeps the start colour rather than turning white.
    c.finishColor = c.startColor;
    readColor(root, "finishColor", c.finishColor);
    readColor(root, "finishColorVariance", c.finishColorVariance);
    read(root, "sourcePositionx", c.sourcePosition.x);
    read(root, "sourcePositiony", c.sourcePosition.y);
    read(root, "sourcePositionVariancex", c.sourcePositionVariance.x);
    read(root, "sourcePositionVariancey", c.sourcePositionVariance.y);
    readBlendFactor(root, "blendFuncSource", c.blend.src);
    readBlendFactor(root, "blendFuncDestination", c.blend.dst);
    // Embedded picture data (textureImageData) is not read: the picture always comes from its file.
    if (plist_t name = plist_dict_get_item(root, "textureFileName");
        name && plist_get_node_type(name) == PLIST_STRING) {
        // The text belongs to the plist tree, so it must be copied before plist_free.
        if (const char* text = plist_get_string_ptr(name, nullptr)) c.textureFileName = text;
    }
    plist_free(root);
    out = std::move(c);
    return true;
}

// --- The system ---

ParticleSystem::ParticleSystem() = default;

// Never returns null: when the file is missing or unreadable the caller gets an unconfigured
// system with no particles.
std::shared_ptr<ParticleSystem> ParticleSystem::create(std::string_view plistName) {
    const auto bytes = Files::readAll(files().assetPath(plistName));
    if (!bytes) {
        reportMissingAsset(plistName);
        return std::make_shared<ParticleSystem>();
    }
    ParticleConfig config;
    const std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    if (!ParticleConfig::parse(text, config)) {
        log("particles: %.*s is not a readable particle file", static_cast<int>(plistName.size()), plistName.data());
        return std::make_shared<ParticleSystem>();
    }
    // Designers save the picture's bare name beside the plist.
    if (!config.textureFileName.empty() && config.textureFileName.find('/') == std::string::npos) {
        // "fx/fire.plist" naming "spark.png" gives "fx/spark.png". A plist name without a slash
        // leaves the picture's name alone, as does a picture name that already has one.
        const std::size_t slash = plistName.rfind('/');
        if (slash != std::string_view::npos)
            config.textureFileName = std::string(plistName.substr(0, slash + 1)) + config.textureFileName;
    }
    auto system = create(config);
    if (!config.textureFileName.empty()) system->texture_ = Director::instance().textures().get(config.textureFileName);
    return system;
}

std::shared_ptr<ParticleSystem> ParticleSystem::create(const ParticleConfig& config) {
    auto system = std::make_shared<ParticleSystem>();
    // Must come before resetSystem(), which reads the configured particle count to decide whether
    // to start. The source position becomes the node's position, so particles are emitted around
    // the node's own origin.
    system->configure(config);
    system->setPosition(config.sourcePosition);
    system->resetSystem();
    return system;
}

void ParticleSystem::configure(const ParticleConfig& config) {
    config_ = config;
    // Clamped again because a configuration can also be built in code, without going through
    // parse().
    config_.maxParticles = std::clamp(config_.maxParticles, 0, kParticleLimit);
    emissionRate_ = config_.emissionRate();
    const auto n = static_cast<std::size_t>(config_.maxParticles);
    // The pool and the buffers get their full size here, so emitting and drawing do not allocate
    // for them.
    particles_.assign(n, Particle{});
    vertices_.assign(n * 4, Vertex{});
    // Every quad uses the same corner pattern, so the indices are made once.
    indices_.resize(n * 6);
    for (std::size_t i = 0; i < n; ++i) {
        const int v = static_cast<int>(i * 4);
        // Two triangles sharing the edge between corners 1 and 2. Particle 2 owns vertices 8 to 11
        // and gets 8, 9, 10 and 10, 9, 11. A full pool has 80000 vertices, more than a 16-bit
        // index could address.
        const int quad[6] = {v, v + 1, v + 2, v + 2, v + 1, v + 3};
        std::copy(quad, quad + 6, indices_.begin() + static_cast<std::ptrdiff_t>(i * 6));
    }
    // Leaves the system stopped; resetSystem() has to be called to start it.
    count_ = 0;
    active_ = false;
}

void ParticleSystem::startTimer() {
    if (!isScheduled(kTimerKey)) scheduleEveryFrame(kTimerKey, [this](float dt) { update(dt); });
}

// Ends emission only. Particles already alive play out their lives, so the timer stays until
// update() finds the system finished, or goes at once when none is alive.
void ParticleSystem::stopSystem() {
    active_ = false;
    emitDebt_ = 0;
    if (count_ == 0) unschedule(kTimerKey);
}

void ParticleSystem::resetSystem() {
    // Discards the living particles at once. Their slots need no clearing, because emit() writes
    // each field that the chosen emitter later reads.
    count_ = 0;
    elapsed_ = 0;
    emitDebt_ = 0;
    active_ = config_.maxParticles > 0;
    if (active_) startTimer();
}

void ParticleSystem::onEnter() {
    Node::onEnter();
    // A system still running when it enters gets its timer back, while a finished one stays idle
    // until it is reset.
    if (!isFinished()) startTimer();
}

Transform ParticleSystem::frameOf(const Particle& p) const {
    // A free particle keeps the transform the node had at its birth, so moving the node leaves it
    // behind. A grouped one follows the node's present transform.
    return config_.positioning == ParticleConfig::Positioning::Free ? p.frame : nodeToWorld();
}

Vec2 ParticleSystem::particlePosition(int index) const {
    // The index must be below the live count. at() checks only against the pool size, and slots
    // beyond the live ones hold stale data.
    const Particle& p = particles_.at(static_cast<std::size_t>(index));
    return frameOf(p).apply(p.position);
}

Vec2 ParticleSystem::particleVelocity(int index) const {
    const Particle& p = particles_.at(static_cast<std::size_t>(index));
    const Transform f = frameOf(p);
    // Uses only the linear part of the transform, since moving the node does not change a
    // velocity. Under a scale of 2, (5, 0) becomes (10, 0) wherever the node stands.
    return {f.a * p.velocity.x + f.c * p.velocity.y, f.b * p.velocity.x + f.d * p.velocity.y};
}

void ParticleSystem::update(float dt) {
    // The living move first, so that newborns start exactly at the emitter.
    for (int i = 0; i < count_;) {
        Particle& p = particles_[static_cast<std::size_t>(i)];
        p.life -= dt;
        if (p.life <= 0) {
            // Fills the gap with the last live particle, and i stays put so that this one is aged
            // too. With five alive and slot 1 dying, slot 4 is copied to slot 1, the count drops
            // to 4 and slot 1 is examined again. Particles therefore do not keep their order of
            // birth.
            p = particles_[static_cast<std::size_t>(count_ - 1)];
            --count_;
            continue;
        }
        advance(p, dt);
        ++i;
    }
    if (active_) {
        // A long frame emits only for the part of it that the system was still running.
        const float emitting = config_.duration >= 0 ? std::clamp(config_.duration - elapsed_, 0.0f, dt) : dt;
        // With a duration of 1, 0.9 elapsed and a frame of 0.3, the emitting part is 0.1. The
        // clock moves on only after that has been worked out.
        elapsed_ += dt;
        // Carries fractions of a particle between frames. At 50 a second and 0.016 s frames the
        // debt grows by 0.8: the first frame emits none, the second reaches 1.6, emits one and
        // keeps 0.6.
        emitDebt_ += emitting * emissionRate_;
        if (emitDebt_ >= 1 && count_ < config_.maxParticles) {
            const Transform frame = nodeToWorld();
            while (emitDebt_ >= 1 && count_ < config_.maxParticles) {
                emit(frame);
                // Paid even when emit() creates nothing because the drawn life was not positive;
                // otherwise this loop might not end.
                emitDebt_ -= 1;
            }
        }
        // A full pool does not bank births for later bursts.
        if (count_ >= config_.maxParticles) emitDebt_ = std::min(emitDebt_, 1.0f);
        // Comes after the births, so the last frame still emits its share.
        if (config_.duration >= 0 && elapsed_ >= config_.duration) active_ = false;
    }
    // Finished: no more work until someone resets the system.
    if (isFinished()) unschedule(kTimerKey);
}

// The caller must have checked that the pool has room, since the new slot is taken without a
// bounds check.
void ParticleSystem::emit(const Transform& frame) {
    const ParticleConfig& c = config_;
    const float life = c.lifespan + c.lifespanVariance * spread();
    // Also protects the divisions by life below. A lifespan of 1 with a variance of 2 draws from
    // -1 to 3, and the draws at or below zero make no particle.
    if (life <= 0) return;
    Particle& p = particles_[static_cast<std::size_t>(count_++)];
    p.life = life;
    p.frame = frame;
    p.position = {c.sourcePositionVariance.x * spread(), c.sourcePositionVariance.y * spread()};
    const float angle = radians(c.angle + c.angleVariance * spread());
    if (c.emitter == ParticleConfig::Emitter::Gravity) {
        const float speed = c.speed + c.speedVariance * spread();
        p.velocity = {std::cos(angle) * speed, std::sin(angle) * speed};
        p.radialAcceleration = c.radialAcceleration + c.radialAccelerationVariance * spread();
        p.tangentialAcceleration = c.tangentialAcceleration + c.tangentialAccelerationVariance * spread();
    } else {
        p.angle = angle;
        p.radius = std::max(0.0f, c.maxRadius + c.maxRadiusVariance * spread());
        const float endRadius = std::max(0.0f, c.minRadius + c.minRadiusVariance * spread());
        // The deltas here are rates per second. A radius going from 100 to 20 over a life of 2
        // changes by -40 a second.
        p.radiusDelta = (endRadius - p.radius) / life;
        p.angularSpeed = radians(c.rotatePerSecond + c.rotatePerSecondVariance * spread());
        // Replaces the scattered position set above: radial particles start on a circle around the
        // node's origin.
        p.position = {std::cos(angle) * p.radius, std::sin(angle) * p.radius};
        p.velocity = {};
    }
    // Both ends are clamped to 0..1, so the line between them stays in range too. The braced lists
    // below evaluate from left to right, which fixes the order of the random draws as red, green,
    // blue, alpha.
    const auto vary = [](float base, float variance) { return channel01(base + variance * spread()); };
    const ParticleColor start{
        vary(c.startColor.r, c.startColorVariance.r), vary(c.startColor.g, c.startColorVariance.g),
        vary(c.startColor.b, c.startColorVariance.b), vary(c.startColor.a, c.startColorVariance.a)};
    const ParticleColor end{
        vary(c.finishColor.r, c.finishColorVariance.r), vary(c.finishColor.g, c.finishColorVariance.g),
        vary(c.finishColor.b, c.finishColorVariance.b), vary(c.finishColor.a, c.finishColorVariance.a)};
    p.color = start;
    p.colorDelta = {(end.r - start.r) / life, (end.g - start.g) / life, (end.b - start.b) / life,
                    (end.a - start.a) / life};
    p.size = std::max(0.0f, c.startSize + c.startSizeVariance * spread());
    // Keeping the start size makes the delta zero, and the finish variance is then ignored.
    const float endSize = c.finishSize == ParticleConfig::kSameAsStart
                              ? p.size
                              : std::max(0.0f, c.finishSize + c.finishSizeVariance * spread());
    p.sizeDelta = (endSize - p.size) / life;
    p.rotation = c.rotationStart + c.rotationStartVariance * spread();
    // Kept in degrees and not wrapped, so going from 0 to 720 makes two full turns during the
    // life.
    const float endRotation = c.rotationEnd + c.rotationEndVariance * spread();
    p.rotationDelta = (endRotation - p.rotation) / life;
}

void ParticleSystem::advance(Particle& p, float dt) const {
    if (config_.emitter == ParticleConfig::Emitter::Gravity) {
        Vec2 radial;
        // A particle exactly at the origin has no outward direction, and dividing by its length
        // would be a division by zero.
        if (const float len = p.position.length(); len > 0) radial = p.position * (1 / len);
        // The outward direction after a quarter turn: (1, 0) becomes (0, 1).
        const Vec2 tangential{-radial.y, radial.x};
        const Vec2 accel = config_.gravity + radial * p.radialAcceleration + tangential * p.tangentialAcceleration;
        // Velocity is updated before position, and swapping the two would change the paths. From
        // rest, an acceleration of 10 over 0.1 s gives a speed of 1 and a step of 0.1.
        p.velocity += accel * dt;
        p.position += p.velocity * dt;
    } else {
        p.angle += p.angularSpeed * dt;
        // Held at zero, since a negative radius would throw the particle out on the opposite side.
        p.radius = std::max(0.0f, p.radius + p.radiusDelta * dt);
        const Vec2 next{std::cos(p.angle) * p.radius, std::sin(p.angle) * p.radius};
        // Worked out from the distance moved, for particleVelocity(); the radial motion itself
        // does not use it. A zero step keeps the previous value and avoids dividing by zero.
        if (dt > 0) p.velocity = (next - p.position) * (1 / dt);
        p.position = next;
    }
    p.color = {p.color.r + p.colorDelta.r * dt, p.color.g + p.colorDelta.g * dt, p.color.b + p.colorDelta.b * dt,
               p.color.a + p.colorDelta.a * dt};
    p.size = std::max(0.0f, p.size + p.sizeDelta * dt);
    p.rotation += p.rotationDelta * dt;
}

void ParticleSystem::draw(Renderer& renderer, const Transform& world) {
    if (count_ == 0 || opacity() == 0) return;
    // Particles live in world space; `world` may add a base (a transition, an off-screen target) to it.
    const Transform nodeWorld = nodeToWorld();
    // Cancelling the node's own transform leaves just the added base: a node at (10, 0) drawn at
    // (110, 0) gives a shift of (100, 0). A node scaled to zero has no inverse, so the last usable
    // base is kept and free particles can still be drawn.
    if (nodeWorld.a * nodeWorld.d - nodeWorld.b * nodeWorld.c != 0) lastBase_ = world * nodeWorld.inverse();
    const bool grouped = config_.positioning == ParticleConfig::Positioning::Grouped;
    const Color tint = color();
    const float fade = static_cast<float>(opacity()) / 255.0f;
    for (int i = 0; i < count_; ++i) {
        const Particle& p = particles_[static_cast<std::size_t>(i)];
        const Transform m = lastBase_ * (grouped ? nodeWorld : p.frame);
        const float half = p.size / 2;
        const float r = radians(p.rotation);
        // Scaled by half the size, so the axes reach from the centre to the edges of the quad.
        const float cs = std::cos(r) * half, sn = std::sin(r) * half;
        // The quad's half axes after a clockwise turn.
        const Vec2 ex{cs, -sn}, ey{sn, cs};
        // The node's colour scales the three channels and its opacity scales only alpha. A
        // particle alpha of 0.5 at opacity 128 is written as 64.
        const Color c{toByte(p.color.r * tint.r / 255.0f), toByte(p.color.g * tint.g / 255.0f),
                      toByte(p.color.b * tint.b / 255.0f), toByte(p.color.a * fade)};
        Vertex* v = &vertices_[static_cast<std::size_t>(i) * 4];
        // The corner order must match the index pattern built in configure(). The texture's second
        // coordinate is 1 on the -ey edge and 0 on the +ey edge.
        v[0] = {m.apply(p.position - ex - ey), c, {0, 1}};
        v[1] = {m.apply(p.position + ex - ey), c, {1, 1}};
        v[2] = {m.apply(p.position - ex + ey), c, {0, 0}};
        v[3] = {m.apply(p.position + ex + ey), c, {1, 0}};
    }
    const auto n = static_cast<std::size_t>(count_);
    // Only the quads of living particles are passed, which leaves out stale vertices further back.
    // The texture pointer is null when no picture was set.
    renderer.drawTriangles(texture_.get(), config_.blend, std::span<const Vertex>(vertices_.data(), n * 4),
                           std::span<const int>(indices_.data(), n * 6));
}

}  // namespace engine
