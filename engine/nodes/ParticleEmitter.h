#pragma once
// The simulation of one particle effect: emission, life and motion of its particles. It draws
// nothing; a node advances it once a frame and draws particles() (each its texture, centred on
// position, size x size, turned by rotation, tinted by color).
//
// Deterministic: the same config, seed and sequence of calls give the same particles bit for bit.
// The particle storage is sized to maxParticles once; updates never allocate.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/nodes/ParticleConfig.h"

namespace engine {

// Free: a particle keeps the world position it was emitted at while the emitter moves on.
// Relative: particles are placed relative to the emitter and move with it.
enum class PositionType : uint8_t { Free, Relative };

// What drawing needs of one live particle.
struct Particle {
    Vec2 position;       // world (Free) or relative to the emitter's origin (Relative)
    float size = 0;      // edge of the square the texture is drawn into, >= 0
    float rotation = 0;  // degrees, clockwise
    Color4F color;       // straight alpha, each channel in [0, 1]
};

// A small permuted congruential generator (PCG32): ours, seedable, the same on every platform.
class ParticleRandom {
  public:
    explicit ParticleRandom(uint64_t seed) { reseed(seed); }
    void reseed(uint64_t seed);
    uint32_t next();
    // Uniform in [-1, 1).
    float symmetric() { return static_cast<float>(next() >> 8) * (2.0f / 16777216.0f) - 1.0f; }

  private:
    uint64_t state_ = 0;
};

class ParticleEmitter {
  public:
    static constexpr uint64_t kDefaultSeed = 0x5eed;

    // Starts active (emitting from the first update), with Free positioning.
    explicit ParticleEmitter(ParticleConfig config, uint64_t seed = kDefaultSeed);

    const ParticleConfig& config() const { return config_; }

    // For particles emitted from now on; set it before the first update.
    void setPositionType(PositionType type) { positionType_ = type; }
    PositionType positionType() const { return positionType_; }
    bool positionsAreWorld() const { return positionType_ == PositionType::Free; }

    // Restarts the random sequence (live particles keep their state).
    void setSeed(uint64_t seed) { random_.reseed(seed); }

    // Advances by dt seconds. emitterPosition is where the emitter is now, in world space; Free
    // particles emitted in this update start there. Relative particles ignore it.
    // Order within an update: live particles age and move and the expired ones go; then, while
    // active, new particles are emitted (at most up to totalParticles) and take their first step.
    void update(float dt, Vec2 emitterPosition = {});

    // Ends emission; live particles run out their lives.
    void stop();
    // Removes every particle and starts emitting anew from time 0.
    void resetSystem();

    bool isActive() const { return active_; }
    bool isFull() const { return count_ == capacity(); }
    // Nothing to draw and nothing to come until the next resetSystem().
    bool isIdle() const { return !active_ && count_ == 0; }
    size_t particleCount() const { return count_; }
    size_t totalParticles() const { return capacity(); }
    // Seconds emitted so far; emission ends once it reaches a non-negative duration.
    double elapsed() const { return elapsed_; }
    float duration() const { return config_.duration; }
    float emissionRate() const { return config_.emissionRate; }

    // Live particles, oldest first (draw in this order so newer ones lie on top).
    std::span<const Particle> particles() const { return {particles_.data(), count_}; }
    // Covers every live particle's square at any rotation, in the space of its positions;
    // an empty rectangle when there are none. Updated by update().
    const Rect& bounds() const { return bounds_; }

  private:
    struct Motion {   // the simulation state behind one Particle
        Vec2 origin;  // emitter position at emission (Free), else zero
        Vec2 offset;  // from origin
        float timeToLive = 0;
        Color4F deltaColor;
        float deltaSize = 0, deltaRotation = 0;
        // Gravity mode.
        Vec2 velocity;
        float radialAccel = 0, tangentialAccel = 0;
        // Radius mode (radians).
        float angle = 0, angularSpeed = 0, radius = 0, deltaRadius = 0;
    };

    size_t capacity() const { return particles_.size(); }
    void emit(Particle& p, Motion& m, Vec2 emitterPosition);
    bool step(Particle& p, Motion& m, float dt) const;
    void computeBounds();

    ParticleConfig config_;
    PositionType positionType_ = PositionType::Free;
    ParticleRandom random_;
    std::vector<Particle> particles_;  // [0, count_) live
    std::vector<Motion> motion_;       // parallel to particles_
    size_t count_ = 0;
    bool active_ = true;
    double elapsed_ = 0;
    double emitAccumulator_ = 0;  // particles owed, fractional
    Rect bounds_;
};

}  // namespace engine
