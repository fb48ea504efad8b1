// ParticleSystem: a node that emits, moves and draws particles as described by a particle descriptor.
#pragma once

#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/render/DrawList.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Node.h"

namespace engine {

class PlistValue;

// The descriptor's values (see engine/README.md for the file format).
struct ParticleConfig {
    // The most particles one system may keep alive: far above any effect, low enough that a descriptor
    // asking for billions cannot take the memory.
    static constexpr int kMaxParticlesLimit = 10000;

    enum class Mode { Gravity, Radial };
    enum class PositionType { Free, Relative };

    std::string textureName;                ///< picture of one particle ("" draws solid squares)
    int maxParticles = 100;                 ///< alive at most at once
    float emissionRate = 10;                ///< particles per second
    float duration = -1;                    ///< seconds of emission, -1 forever
    float life = 1, lifeVar = 0;            ///< seconds a particle lives
    float angle = 90, angleVar = 0;         ///< emission direction, degrees, 0 = right, counter-clockwise
    float speed = 50, speedVar = 0;         ///< points per second (gravity mode)
    Vec2 gravity;                           ///< acceleration, points per second squared (gravity mode)
    Mode mode = Mode::Gravity;              ///< how particles move
    float startRadius = 0, endRadius = 0;   ///< distance from the emitter over a life (radial mode)
    float rotatePerSecond = 0;              ///< degrees per second around the emitter (radial mode)
    float startSize = 16, startSizeVar = 0; ///< points across at birth
    float endSize = 16, endSizeVar = 0;     ///< points across at death (negative: same as the start)
    Color4F startColor, startColorVar;      ///< colour at birth
    Color4F endColor, endColorVar;          ///< colour at death
    bool additive = false;                  ///< glow blending
    PositionType positionType =
        PositionType::Free; ///< free: stay where emitted; relative: follow the emitter
    Vec2 sourceVar;         ///< random spread of the birth place, points

    // Reads a descriptor dictionary; false with a reason when a value is unusable.
    bool read(const PlistValue& dict, std::string& error);
};

class ParticleSystem : public Node {
public:
    // From a descriptor file; null with one log line when it cannot be read.
    static ParticleSystem* create(const std::string& plist);
    static ParticleSystem* createWithConfig(const ParticleConfig& config);
    using Node::init;
    bool init(const std::string& plist);
    bool init(const ParticleConfig& config);

    // Starts the per-frame update: particles move only on stage and stop under pause and clean-up.
    void onEnter() override;
    void update(float dt) override;

    // Clears every particle and starts emitting again from the beginning.
    void resetSystem();
    // Stops emitting; the particles alive finish their lives.
    void stopSystem();
    bool isActive() const { return m_active; }
    size_t getParticleCount() const { return m_particles.size(); }
    const ParticleConfig& getConfig() const { return m_config; }
    void setPositionType(ParticleConfig::PositionType type) { m_config.positionType = type; }
    Texture2D* getTexture() const { return m_texture.get(); }

    void draw(DrawList& list, const AffineTransform& nodeToWorld) override;

private:
    struct Particle {
        Vec2 pos;              ///< free: world point; relative: point in the emitter's space
        Vec2 velocity;         ///< points per second (gravity mode)
        float angle = 0;       ///< degrees around the emitter (radial mode)
        float radius = 0;      ///< distance from the emitter (radial mode)
        float radiusDelta = 0; ///< radius change per second (radial mode)
        float rotateDelta = 0; ///< degrees per second (radial mode)
        Vec2 origin;           ///< birth centre of a radial particle (same space as pos)
        float size = 0;        ///< points across
        float sizeDelta = 0;   ///< per second
        Color4F color;         ///< current colour
        Color4F colorDelta;    ///< per second
        float life = 0;        ///< seconds left
    };

    // One new particle; linear is nodeToWorld without its translation.
    void emit(const AffineTransform& nodeToWorld, const AffineTransform& linear);

    ParticleConfig m_config;           ///< what the descriptor said
    RefPtr<Texture2D> m_texture;       ///< particle picture, null for solid squares
    std::vector<Particle> m_particles; ///< alive particles
    float m_elapsed = 0;               ///< seconds since the (re)start
    float m_emitCounter = 0;           ///< fractional particles owed
    bool m_active = true;              ///< still emitting
};

} // namespace engine
