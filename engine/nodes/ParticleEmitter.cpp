/*
 * Simulates a pool of particles held in two parallel arrays whose first count_ entries are live.
 * update() steps and compacts the live ones, turns the time passed into a whole number of new
 * ones, then measures the bounds. emit() draws a particle's random start values and turns its end
 * values into rates per second; step() applies those rates, to a new particle as well as an old
 * one. All random values come from one generator, so the order of the draws is part of the result.
 */
#include "engine/nodes/ParticleEmitter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {
namespace {

constexpr uint64_t kPcgMultiplier = 6364136223846793005ULL;
constexpr uint64_t kPcgIncrement = 1442695040888963407ULL;
constexpr float kRadiansPerDegree = std::numbers::pi_v<float> / 180.0f;
// Absorbs rounding in the count of particles owed, so that a rate times a time that is a whole
// number of particles emits exactly that many.
constexpr double kEmitSlack = 1e-6;
// Half the diagonal of a unit square: the reach of a rotated particle's corners.
constexpr float kHalfDiagonal = 0.70710678f;

float clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

}  // namespace

// The seed is added between two steps so that it is mixed before the first output; neighbouring
// seeds such as n and n + 1 then start from states far apart.
void ParticleRandom::reseed(uint64_t seed) {
    state_ = 0;
    next();
    state_ += seed;
    next();
}

uint32_t ParticleRandom::next() {
    uint64_t old = state_;
    state_ = old * kPcgMultiplier + kPcgIncrement;
    // The output is made from the old state, and its top five bits choose how far the result is
    // rotated.
    auto xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    auto rot = static_cast<uint32_t>(old >> 59u);
    // The mask keeps the left shift below 32: with rot 0 it becomes 0 instead of an undefined
    // shift by 32, and the value passes through unchanged.
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

// The arrays are sized from config_, which is declared before them and so is already built. Their
// size is the capacity from then on.
ParticleEmitter::ParticleEmitter(ParticleConfig config, uint64_t seed)
    : config_(std::move(config)),
      random_(seed),
      particles_(config_.maxParticles),
      motion_(config_.maxParticles) {}

void ParticleEmitter::stop() {
    active_ = false;
    emitAccumulator_ = 0;
}

// Storage is not cleared, since entries past count_ are never read before emit() fills them. The
// random sequence runs on, so a restarted effect differs from its first run unless it is reseeded.
void ParticleEmitter::resetSystem() {
    active_ = true;
    elapsed_ = 0;
    emitAccumulator_ = 0;
    count_ = 0;
    bounds_ = {};
}

void ParticleEmitter::update(float dt, Vec2 emitterPosition) {
    // Written as a negation so that a NaN step is rejected along with zero and negative ones.
    if (!(dt > 0)) return;

    // Age and move the live particles, dropping the expired ones; order is kept.
    size_t kept = 0;
    for (size_t i = 0; i < count_; ++i) {
        if (!step(particles_[i], motion_[i], dt)) continue;
        // kept never passes i, so a survivor only overwrites an entry that has already been
        // stepped. Both arrays must move together or a particle would take on another's motion.
        if (kept != i) {
            particles_[kept] = particles_[i];
            motion_[kept] = motion_[i];
        }
        ++kept;
    }
    count_ = kept;

    if (active_) {
        double window = dt;
        bool finite = config_.duration >= 0;
        // Only the part of the step before the end of the duration earns particles: with duration
        // 1, elapsed 0.9 and dt 0.25 the window is 0.1, so a rate of 20 owes 2, not 5.
        if (finite) window = std::clamp(config_.duration - elapsed_, 0.0, window);
        emitAccumulator_ += static_cast<double>(config_.emissionRate) * window;
        double owed = std::floor(emitAccumulator_ + kEmitSlack);
        if (!(owed >= 1)) owed = 0;  // also a negative or NaN rate
        // The fraction carries over: 2.7 owed emits 2 and leaves 0.7. The max removes the tiny
        // negative left when the slack rounded up, and also resets a negative or NaN sum to 0.
        emitAccumulator_ = std::max(0.0, emitAccumulator_ - owed);
        // Particles owed while the system is full are dropped, not saved up into a burst.
        auto n = static_cast<size_t>(std::min(owed, static_cast<double>(capacity() - count_)));
        for (size_t k = 0; k < n; ++k) {
            Particle& p = particles_[count_];
            Motion& m = motion_[count_];
            emit(p, m, emitterPosition);
            // A particle whose life is no longer than dt fails its first step; count_ stays put
            // and the next one reuses the slot.
            if (step(p, m, dt)) ++count_;
        }
        elapsed_ += dt;
        if (finite && elapsed_ >= config_.duration) stop();
    }

    computeBounds();
}

// The draws run in a fixed order, one statement at a time. Adding, removing or reordering one
// changes everything that follows for a given seed.
void ParticleEmitter::emit(Particle& p, Motion& m, Vec2 emitterPosition) {
    const ParticleConfig& c = config_;
    auto vary = [this](Varied v) { return v.value + v.variance * random_.symmetric(); };

    m.timeToLive = std::max(0.0f, vary(c.life));
    // Turns a total change into a rate: size 10 to 30 over 2 seconds is 10 per second. A zero life
    // gets rate 0 to avoid dividing by zero, and the first step() drops it.
    float perSecond = m.timeToLive > 0 ? 1.0f / m.timeToLive : 0.0f;

    m.origin = positionType_ == PositionType::Free ? emitterPosition : Vec2{};
    float ox = c.sourcePositionVariance.x * random_.symmetric();
    float oy = c.sourcePositionVariance.y * random_.symmetric();
    m.offset = {ox, oy};

    auto varyColor = [this](Color4F base, Color4F var) {
        float r = clamp01(base.r + var.r * random_.symmetric());
        float g = clamp01(base.g + var.g * random_.symmetric());
        float b = clamp01(base.b + var.b * random_.symmetric());
        float a = clamp01(base.a + var.a * random_.symmetric());
        return Color4F{r, g, b, a};
    };
    Color4F start = varyColor(c.startColor, c.startColorVariance);
    Color4F end = varyColor(c.finishColor, c.finishColorVariance);
    p.color = start;
    m.deltaColor = {(end.r - start.r) * perSecond, (end.g - start.g) * perSecond,
                    (end.b - start.b) * perSecond, (end.a - start.a) * perSecond};

    float startSize = std::max(0.0f, vary(c.startSize));
    p.size = startSize;
    // The marker is compared before any variance is applied, so the particle keeps its own varied
    // start size and no random value is drawn for the end.
    if (c.finishSize.value == ParticleConfig::kSameAsStart) {
        m.deltaSize = 0;
    } else {
        float endSize = std::max(0.0f, vary(c.finishSize));
        m.deltaSize = (endSize - startSize) * perSecond;
    }

    float startSpin = vary(c.startSpin);
    float endSpin = vary(c.finishSpin);
    p.rotation = startSpin;
    m.deltaRotation = (endSpin - startSpin) * perSecond;

    float direction = vary(c.angle) * kRadiansPerDegree;
    if (c.emitterType == EmitterType::Gravity) {
        float speed = vary(c.speed);
        m.velocity = {std::cos(direction) * speed, std::sin(direction) * speed};
        m.radialAccel = vary(c.radialAcceleration);
        m.tangentialAccel = vary(c.tangentialAcceleration);
        // Negated because atan2 measures counter-clockwise and rotation is clockwise: travel
        // straight up gives -90.
        if (c.rotationIsDir) p.rotation = -std::atan2(m.velocity.y, m.velocity.x) / kRadiansPerDegree;
    } else {
        float startRadius = vary(c.startRadius);
        float endRadius = c.endRadius.value == ParticleConfig::kSameAsStart ? startRadius : vary(c.endRadius);
        m.radius = startRadius;
        m.deltaRadius = (endRadius - startRadius) * perSecond;
        m.angle = direction;
        m.angularSpeed = vary(c.rotatePerSecond) * kRadiansPerDegree;
    }
    p.position = m.origin + m.offset;
}

// Returns false once the life is used up, leaving the drawn state untouched; the caller then
// discards the entry.
bool ParticleEmitter::step(Particle& p, Motion& m, float dt) const {
    m.timeToLive -= dt;
    if (!(m.timeToLive > 0)) return false;

    if (config_.emitterType == EmitterType::Gravity) {
        // Radial acceleration points away from the emission point, tangential a quarter turn
        // counter-clockwise from it.
        Vec2 radial;
        float distance = m.offset.length();
        // A particle exactly at its origin has no outward direction, so radial stays zero and only
        // gravity acts on it.
        if (distance > 0) radial = m.offset * (1.0f / distance);
        Vec2 tangential{-radial.y * m.tangentialAccel, radial.x * m.tangentialAccel};
        Vec2 accel = radial * m.radialAccel + tangential + config_.gravity;
        m.velocity += accel * dt;
        // Uses the velocity just updated: from rest, with gravity -10 and dt 0.5, the speed
        // becomes -5 and the offset -2.5 in the same step.
        m.offset += m.velocity * dt;
        if (config_.rotationIsDir) {
            p.rotation = -std::atan2(m.velocity.y, m.velocity.x) / kRadiansPerDegree;
        } else {
            p.rotation += m.deltaRotation * dt;
        }
    } else {
        m.angle += m.angularSpeed * dt;
        m.radius += m.deltaRadius * dt;
        // The minus signs put the particle opposite its angle: angle 0 and radius 10 give (-10,
        // 0).
        m.offset = {-std::cos(m.angle) * m.radius, -std::sin(m.angle) * m.radius};
        p.rotation += m.deltaRotation * dt;
    }

    // The last step can overshoot the end value through rounding, so colour and size are clamped
    // each time.
    p.color = {clamp01(p.color.r + m.deltaColor.r * dt), clamp01(p.color.g + m.deltaColor.g * dt),
               clamp01(p.color.b + m.deltaColor.b * dt), clamp01(p.color.a + m.deltaColor.a * dt)};
    p.size = std::max(0.0f, p.size + m.deltaSize * dt);
    p.position = m.origin + m.offset;
    return true;
}

void ParticleEmitter::computeBounds() {
    // Without this return the infinite starting limits below would end up in the rectangle.
    if (count_ == 0) {
        bounds_ = {};
        return;
    }
    float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    for (size_t i = 0; i < count_; ++i) {
        const Particle& p = particles_[i];
        // A square of size 10 reaches about 7.07 from its centre at most, so rotation need not be
        // looked at.
        float reach = p.size * kHalfDiagonal;
        x0 = std::min(x0, p.position.x - reach), x1 = std::max(x1, p.position.x + reach);
        y0 = std::min(y0, p.position.y - reach), y1 = std::max(y1, p.position.y + reach);
    }
    bounds_ = {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace engine
