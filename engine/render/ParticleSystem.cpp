// Particle systems. All randomness comes from engine::sys::effectRandom01(): a fixed seed gives fixed
// particles, and particles never take numbers from the game's own generator.
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/base/Log.h"
#include "engine/base/Sys.h"
#include "engine/io/Plist.h"
#include "engine/render/TextureCache.h"

namespace engine {

namespace {

constexpr float kDegToRad = 3.14159265358979f / 180.0f;

// A uniform number in [-1, 1).
float spread() {
    // Each call takes one number from the effect generator, so the number and order of calls in
    // emit() decide what a seed produces. Adding, dropping or moving one changes the particles
    // that follow.
    return sys::effectRandom01() * 2.0f - 1.0f;
}

float clamp01(float v) {
    return std::min(1.0f, std::max(0.0f, v));
}

// A missing key counts as success and leaves the default in out; an entry that is there but cannot
// be parsed fails the whole config. readColor() follows the same rule.
bool readPoint(const PlistValue& dict, const char* key, Vec2& out, std::string& error) {
    const PlistValue* v = dict.get(key);
    if (v == nullptr) {
        return true;
    }
    if (!parsePointString(v->asString(), out)) {
        error = std::string(key) + " is not a point \"{x,y}\"";
        return false;
    }
    return true;
}

bool readColor(const PlistValue& dict, const char* key, Color4F& out, std::string& error) {
    const PlistValue* v = dict.get(key);
    if (v == nullptr) {
        return true;
    }
    if (!parseColorString(v->asString(), out)) {
        error = std::string(key) + " is not a colour \"{r,g,b,a}\"";
        return false;
    }
    return true;
}

// A channel of 0..1 (every particle colour is clamped so) as a byte, rounded half up: what lround gives on
// these values, without its call and its checks for the cases that cannot arise here.
uint8_t toByte(float v) {
    // For 0.5 the product is 127.5, the whole part 127 and the rest 0.5, giving 128. An input of 1
    // gives exactly 255 with no rest, so the result cannot wrap to 0.
    const float scaled = v * 255;
    const auto whole = static_cast<int>(scaled);
    // scaled - whole is exact (both are below 256), so the half is found exactly as lround finds it.
    return static_cast<uint8_t>(scaled - static_cast<float>(whole) >= 0.5f ? whole + 1 : whole);
}

// Clamping happens at birth, so the fade in emit() runs between two colours already in range. All
// four numbers are drawn even when the variance is zero.
Color4F randomColor(const Color4F& base, const Color4F& var) {
    return Color4F(clamp01(base.r + var.r * spread()), clamp01(base.g + var.g * spread()),
                   clamp01(base.b + var.b * spread()), clamp01(base.a + var.a * spread()));
}

} // namespace

// Each field's current value serves as the fallback for its key, so absent keys keep the defaults.
// A failed read leaves the fields read so far changed; init() therefore reads into a local config
// and drops it on error.
bool ParticleConfig::read(const PlistValue& dict, std::string& error) {
    textureName = dict.getString("texture", textureName);
    maxParticles = dict.getInt("maxParticles", maxParticles);
    emissionRate = dict.getFloat("emissionRate", emissionRate);
    duration = dict.getFloat("duration", duration);
    life = dict.getFloat("life", life);
    lifeVar = dict.getFloat("lifeVar", lifeVar);
    angle = dict.getFloat("angle", angle);
    angleVar = dict.getFloat("angleVar", angleVar);
    speed = dict.getFloat("speed", speed);
    speedVar = dict.getFloat("speedVar", speedVar);
    startRadius = dict.getFloat("startRadius", startRadius);
    endRadius = dict.getFloat("endRadius", endRadius);
    rotatePerSecond = dict.getFloat("rotatePerSecond", rotatePerSecond);
    startSize = dict.getFloat("startSize", startSize);
    startSizeVar = dict.getFloat("startSizeVar", startSizeVar);
    endSize = dict.getFloat("endSize", endSize);
    endSizeVar = dict.getFloat("endSizeVar", endSizeVar);
    additive = dict.getBool("additive", additive);
    if (!readPoint(dict, "gravity", gravity, error) || !readPoint(dict, "sourceVar", sourceVar, error) ||
        !readColor(dict, "startColor", startColor, error) ||
        !readColor(dict, "startColorVar", startColorVar, error) ||
        !readColor(dict, "endColor", endColor, error) ||
        !readColor(dict, "endColorVar", endColorVar, error)) {
        return false;
    }
    // Unlike the numeric fields, an absent mode or positionType does not keep the value already
    // held: it becomes gravity or free.
    const std::string modeName = dict.getString("mode", "gravity");
    if (modeName == "gravity") {
        mode = Mode::Gravity;
    } else if (modeName == "radial") {
        mode = Mode::Radial;
    } else {
        error = "mode \"" + modeName + "\" is neither gravity nor radial";
        return false;
    }
    const std::string positionName = dict.getString("positionType", "free");
    if (positionName == "free") {
        positionType = PositionType::Free;
    } else if (positionName == "relative") {
        positionType = PositionType::Relative;
    } else {
        error = "positionType \"" + positionName + "\" is neither free nor relative";
        return false;
    }
    // The lower bound matters beyond this check, because init() and update() cast maxParticles to
    // size_t.
    if (maxParticles <= 0 || maxParticles > kMaxParticlesLimit) {
        error = "maxParticles must be 1 to " + std::to_string(kMaxParticlesLimit);
        return false;
    }
    // Zero is allowed for both. A zero rate emits nothing, and a particle with zero life is
    // removed in the same update() that emitted it.
    if (emissionRate < 0 || life < 0) {
        error = "emissionRate and life must not be negative";
        return false;
    }
    return true;
}

ParticleSystem* ParticleSystem::create(const std::string& plist) {
    return createAutoreleased<ParticleSystem>(plist);
}

ParticleSystem* ParticleSystem::createWithConfig(const ParticleConfig& config) {
    return createAutoreleased<ParticleSystem>(config);
}

// The config overload runs first because it sets up the node. It may already find a texture cached
// under the plain name; the lookup beside the plist then replaces it, so a picture named in a
// plist is resolved relative to that plist.
bool ParticleSystem::init(const std::string& plist) {
    std::unique_ptr<PlistValue> root = loadPlist(plist); // logs a missing or broken file
    if (!root) {
        return false;
    }
    ParticleConfig config;
    std::string error;
    if (!config.read(*root, error)) {
        log("ParticleSystem: %s: %s", plist.c_str(), error.c_str());
        return false;
    }
    if (!init(config)) {
        return false;
    }
    if (!config.textureName.empty()) {
        // A missing picture is logged by the cache; the particles are then drawn as solid squares.
        m_texture.reset(TextureCache::getInstance().addImageBeside(plist, config.textureName));
    }
    return true;
}

bool ParticleSystem::init(const ParticleConfig& config) {
    if (!Node::init()) {
        return false;
    }
    m_config = config;
    m_anchorPoint = Vec2(0.5f, 0.5f);
    if (!config.textureName.empty() && !m_texture) {
        m_texture.reset(TextureCache::getInstance().textureForKey(config.textureName));
    }
    // At most 4096 slots are reserved up front; with a larger maxParticles the vector grows only
    // if that many particles really live at once.
    m_particles.reserve(static_cast<size_t>(std::min(config.maxParticles, 4096)));
    resetSystem();
    return true;
}

void ParticleSystem::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

// Restarts from nothing: living particles vanish at once, while the config and texture stay.
// init() ends with this call, so a new system is already active.
void ParticleSystem::resetSystem() {
    m_particles.clear();
    m_elapsed = 0;
    m_emitCounter = 0;
    m_active = true;
}

// Ends emission only. Living particles keep moving and fading in update() until their life runs
// out.
void ParticleSystem::stopSystem() {
    m_active = false;
    m_emitCounter = 0;
}

// Points go through nodeToWorld and directions through linear, which has no translation. With the
// full transform, a node at (100, 50) would add that offset to every free particle's velocity.
void ParticleSystem::emit(const AffineTransform& nodeToWorld, const AffineTransform& linear) {
    const bool free = m_config.positionType == ParticleConfig::PositionType::Free;
    Particle p;
    // A lifeVar larger than life can push the sum below zero. The clamp makes that a zero life,
    // which the divisions below test for.
    p.life = std::max(0.0f, m_config.life + m_config.lifeVar * spread());
    const Vec2 local(m_config.sourceVar.x * spread(), m_config.sourceVar.y * spread());
    p.origin = free ? nodeToWorld.apply(local) : local;
    p.pos = p.origin;
    const float angle = m_config.angle + m_config.angleVar * spread();
    if (m_config.mode == ParticleConfig::Mode::Gravity) {
        const float speed = m_config.speed + m_config.speedVar * spread();
        const float a = angle * kDegToRad;
        const Vec2 velocity(std::cos(a) * speed, std::sin(a) * speed);
        p.velocity = free ? linear.apply(velocity) : velocity;
    } else {
        p.angle = angle;
        p.radius = m_config.startRadius;
        // Rates are per second over the particle's own life: a radius going from 100 to 0 in 2
        // seconds gives -50.
        p.radiusDelta = p.life > 0 ? (m_config.endRadius - m_config.startRadius) / p.life : 0;
        p.rotateDelta = m_config.rotatePerSecond;
        const float a = p.angle * kDegToRad;
        const Vec2 offset = Vec2(std::cos(a), std::sin(a)) * p.radius;
        p.pos = p.origin + (free ? linear.apply(offset) : offset);
    }
    const float startSize = std::max(0.0f, m_config.startSize + m_config.startSizeVar * spread());
    float endSize = startSize;
    // A negative endSize means the particle keeps its starting size, and no random number is drawn
    // for it.
    if (m_config.endSize >= 0) {
        endSize = std::max(0.0f, m_config.endSize + m_config.endSizeVar * spread());
    }
    p.size = startSize;
    p.sizeDelta = p.life > 0 ? (endSize - startSize) / p.life : 0;
    p.color = randomColor(m_config.startColor, m_config.startColorVar);
    const Color4F end = randomColor(m_config.endColor, m_config.endColorVar);
    if (p.life > 0) {
        p.colorDelta = Color4F((end.r - p.color.r) / p.life, (end.g - p.color.g) / p.life,
                               (end.b - p.color.b) / p.life, (end.a - p.color.a) / p.life);
    } else {
        p.colorDelta = Color4F(0, 0, 0, 0);
    }
    m_particles.push_back(p);
}

// Emission comes before the ageing loop, so a new particle is moved and aged by the full dt in the
// step that creates it.
void ParticleSystem::update(float dt) {
    const AffineTransform nodeToWorld = getNodeToWorldTransform();
    const bool free = m_config.positionType == ParticleConfig::PositionType::Free;
    // Free particles move in world space, so the emitter's scale, flip and turn apply to their motion.
    AffineTransform linear = nodeToWorld;
    linear.tx = 0;
    linear.ty = 0;
    const Vec2 gravity = free ? linear.apply(m_config.gravity) : m_config.gravity;
    if (m_active && m_config.emissionRate > 0) {
        const float rate = 1.0f / m_config.emissionRate;
        // Time is saved up between frames and spent one interval per particle. At 50 per second
        // the interval is 0.02, so a dt of 0.05 emits two and carries about 0.01 over.
        m_emitCounter += dt;
        while (m_emitCounter >= rate) {
            if (m_particles.size() >= static_cast<size_t>(m_config.maxParticles)) {
                // Full: what is owed is dropped at once, so a huge (or infinite) rate cannot stall the frame.
                m_emitCounter = rate > 0 ? std::fmod(m_emitCounter, rate) : 0;
                break;
            }
            m_emitCounter -= rate;
            emit(nodeToWorld, linear);
        }
    }
    m_elapsed += dt;
    // A negative duration never ends by itself. The check follows emission, so a duration of 0
    // still emits during the first update.
    if (m_active && m_config.duration >= 0 && m_elapsed >= m_config.duration) {
        stopSystem();
    }

    for (size_t i = 0; i < m_particles.size();) {
        Particle& p = m_particles[i];
        p.life -= dt;
        if (p.life <= 0) {
            // The last particle fills the gap, so removal costs the same anywhere but drawing
            // order is not kept. The index stays put because the moved particle has not been aged
            // yet, and p must not be used after the pop.
            m_particles[i] = m_particles.back();
            m_particles.pop_back();
            continue;
        }
        if (m_config.mode == ParticleConfig::Mode::Gravity) {
            // Velocity changes before position, so this step's gravity already counts: from rest
            // with gravity -100 and dt 0.1, velocity becomes -10 and the particle moves by -1.
            p.velocity += gravity * dt;
            p.pos += p.velocity * dt;
        } else {
            p.angle += p.rotateDelta * dt;
            p.radius += p.radiusDelta * dt;
            const float a = p.angle * kDegToRad;
            const Vec2 offset = Vec2(std::cos(a), std::sin(a)) * p.radius;
            // The position is rebuilt from the fixed origin instead of accumulated. For free
            // particles the emitter's current turn and scale apply to the whole offset, while the
            // centre stays where it was at birth.
            p.pos = p.origin + (free ? linear.apply(offset) : offset);
        }
        p.size = std::max(0.0f, p.size + p.sizeDelta * dt);
        // toByte() relies on this clamp, since a long last step can carry a channel past its end
        // colour.
        p.color.r = clamp01(p.color.r + p.colorDelta.r * dt);
        p.color.g = clamp01(p.color.g + p.colorDelta.g * dt);
        p.color.b = clamp01(p.color.b + p.colorDelta.b * dt);
        p.color.a = clamp01(p.color.a + p.colorDelta.a * dt);
        ++i;
    }
}

void ParticleSystem::draw(DrawList& list, const AffineTransform& nodeToWorld) {
    if (m_particles.empty()) {
        return;
    }
    const bool free = m_config.positionType == ParticleConfig::PositionType::Free;
    // The quads are handed over with nodeToWorld, which would move free particles a second time.
    // Taking them back to node space first cancels that, though their squares still follow the
    // emitter's current scale and turn.
    const AffineTransform worldToNode = free ? nodeToWorld.inverse() : AffineTransform::identity();
    const BlendMode blend = m_config.additive ? BlendMode::Additive : BlendMode::Alpha;
    const float opacity = static_cast<float>(getOpacity()) / 255.0f;
    for (const Particle& p : m_particles) {
        // Free particles stay at their world point; relative ones live in the emitter's space.
        const Vec2 centre = free ? worldToNode.apply(p.pos) : p.pos;
        const float half = p.size / 2;
        // Corners run bottom left, bottom right, top left, top right, and are paired with the
        // texture coordinates by index.
        const Vec2 corners[4] = {centre + Vec2(-half, -half), centre + Vec2(half, -half),
                                 centre + Vec2(-half, half), centre + Vec2(half, half)};
        const Color4B color(toByte(p.color.r), toByte(p.color.g), toByte(p.color.b),
                            toByte(p.color.a * opacity));
        list.addQuad(m_texture.get(), blend, nodeToWorld, corners, kWholeTextureUvs, color);
    }
}

} // namespace engine
