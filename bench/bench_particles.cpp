// Cost of advancing particle systems by one frame, as a scene runs them: two systems of 150
// particles at steady state, the emitter moving. Also counts heap allocations per frame.
// Run: scripts/bench bench_particles
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/nodes/ParticleConfig.h"
#include "engine/nodes/ParticleEmitter.h"

namespace {
std::atomic<long> gAllocations{0};
}

// Counting replacements of the global allocation functions (GCC cannot see that they pair up).
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

using engine::ParticleConfig;
using engine::ParticleEmitter;

constexpr float kFrame = 1.0f / 60;

// A sparkle-like effect with spread on every term, 150 particles over a 1.5 s life.
ParticleConfig sparkle(engine::EmitterType type) {
    ParticleConfig c;
    c.emitterType = type;
    c.maxParticles = 150;
    c.life = {1.5f, 0.3f};
    c.emissionRate = 150 / 1.5f;
    c.angle = {90, 40};
    c.speed = {90, 30};
    c.gravity = {0, -60};
    c.radialAcceleration = {-10, 5};
    c.tangentialAcceleration = {20, 10};
    c.startRadius = {120, 30};
    c.endRadius = {10, 5};
    c.rotatePerSecond = {90, 30};
    c.startSize = {24, 8};
    c.finishSize = {6, 2};
    c.startSpin = {0, 90};
    c.finishSpin = {270, 90};
    c.startColorVariance = {0.2f, 0.2f, 0.2f, 0.1f};
    c.finishColor = {1, 0.6f, 0.9f, 0};
    c.sourcePositionVariance = {20, 20};
    return c;
}

void runFrames(benchmark::State& state, engine::EmitterType firstType, engine::EmitterType secondType) {
    ParticleEmitter a(sparkle(firstType), 1), b(sparkle(secondType), 2);
    long frame = 0;
    auto step = [&] {
        float x = static_cast<float>(frame % 600);
        a.update(kFrame, {x, 400});
        b.update(kFrame, {320, 200 + x / 4});
        ++frame;
    };
    for (int i = 0; i < 240; ++i) step();  // warm up to steady state
    long allocationsBefore = gAllocations.load();
    size_t live = 0;
    for (auto _ : state) {
        step();
        live += a.particleCount() + b.particleCount();
        benchmark::DoNotOptimize(a.particles().data());
        benchmark::DoNotOptimize(b.particles().data());
    }
    long allocations = gAllocations.load() - allocationsBefore;
    auto frames = static_cast<double>(state.iterations());
    state.counters["live_particles"] = static_cast<double>(live) / frames;
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / frames;
}

void BM_TwoGravitySystems(benchmark::State& state) {
    runFrames(state, engine::EmitterType::Gravity, engine::EmitterType::Gravity);
}
void BM_GravityAndRadiusSystems(benchmark::State& state) {
    runFrames(state, engine::EmitterType::Gravity, engine::EmitterType::Radius);
}
BENCHMARK(BM_TwoGravitySystems);
BENCHMARK(BM_GravityAndRadiusSystems);

}  // namespace

BENCHMARK_MAIN();
