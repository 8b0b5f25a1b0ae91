// Fuzz target for the particle plist reader, and the emitter it feeds (libFuzzer). Built and run by
// scripts/fuzz.
//
// Any bytes either parse into a description or fail with one log line. A description the reader
// accepts must run: an emitter built from it takes a second of updates without a crash, a sanitizer
// report, or a particle count past its capacity.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/nodes/ParticleConfig.h"
#include "engine/nodes/ParticleEmitter.h"

using namespace engine;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static int lines = 0;
    static bool quiet = (setLogSink([](std::string_view) { ++lines; }), true);
    (void)quiet;
    lines = 0;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::optional<ParticleConfig> config = ParticleConfig::parse(bytes, "fuzz/effect.plist");
    if (!config) {
        if (lines != 1) __builtin_trap();
        return 0;
    }
    ParticleEmitter emitter(*config);
    for (int frame = 0; frame < 60; ++frame) {
        emitter.update(1.0f / 60, {float(frame), 0});
        if (emitter.particleCount() > emitter.totalParticles()) __builtin_trap();
    }
    float sum = 0;
    for (const Particle& p : emitter.particles()) sum += p.size + p.position.x + p.color.a;
    volatile float sink = sum;
    (void)sink;
    return 0;
}
