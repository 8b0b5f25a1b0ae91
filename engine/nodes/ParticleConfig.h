#pragma once
// The description of a particle effect, read from a particle-designer plist: an XML plist whose top
// <dict> holds <key> names followed by <real>, <integer>, <string> or <true/>/<false/> values.
//
// Units: positions and sizes in design units (y up), times in seconds, emission angle in degrees
// counter-clockwise from +x (90 is straight up), spin (rotationStart/End) in degrees clockwise like
// node rotation, colours straight (not premultiplied) in [0, 1].
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Geometry.h"

namespace engine {

// A value and the spread around it: each particle takes value + variance * r, r uniform in [-1, 1].
struct Varied {
    float value = 0;
    float variance = 0;
    constexpr bool operator==(const Varied&) const = default;
};

enum class EmitterType : uint8_t { Gravity = 0, Radius = 1 };

// GL blend-factor numbers as the plist stores them; the renderer maps a pair to an operator.
namespace blend {
inline constexpr uint32_t kZero = 0;
inline constexpr uint32_t kOne = 1;
inline constexpr uint32_t kSrcColor = 768;
inline constexpr uint32_t kOneMinusSrcColor = 769;
inline constexpr uint32_t kSrcAlpha = 770;
inline constexpr uint32_t kOneMinusSrcAlpha = 771;
inline constexpr uint32_t kDstAlpha = 772;
inline constexpr uint32_t kOneMinusDstAlpha = 773;
inline constexpr uint32_t kDstColor = 774;
inline constexpr uint32_t kOneMinusDstColor = 775;
}  // namespace blend

struct ParticleConfig {
    // A size or radius end value of -1 means "the same as at the start" (the particle's own).
    static constexpr float kSameAsStart = -1;

    EmitterType emitterType = EmitterType::Gravity;
    uint32_t maxParticles = 0;
    float duration = -1;     // seconds of emission; negative: endless
    float emissionRate = 0;  // particles per second (explicit key, else maxParticles / life)
    Varied life;             // particleLifespan(+Variance)
    Varied angle;            // angle(+Variance)
    Varied startSize;        // startParticleSize(+Variance)
    Varied finishSize{kSameAsStart, 0};
    Varied startSpin;    // rotationStart(+Variance)
    Varied finishSpin;   // rotationEnd(+Variance); absent: the start's
    Color4F startColor;  // absent channels: 1
    Color4F startColorVariance{0, 0, 0, 0};
    Color4F finishColor;  // absent channels: the start's
    Color4F finishColorVariance{0, 0, 0, 0};
    Vec2 sourcePosition;  // where the designer placed the emitter (a node's initial position)
    Vec2 sourcePositionVariance;

    // Gravity mode.
    Vec2 gravity;
    Varied speed;
    Varied radialAcceleration;      // radialAcceleration, radialAccelVariance
    Varied tangentialAcceleration;  // tangentialAcceleration, tangentialAccelVariance
    bool rotationIsDir = false;     // spin follows the direction of travel

    // Radius mode: particles orbit the emitter, the radius going from start to end over their life.
    Varied startRadius;                 // maxRadius(+Variance)
    Varied endRadius{kSameAsStart, 0};  // minRadius(+Variance)
    Varied rotatePerSecond;             // degrees per second (+Variance)

    uint32_t blendSource = blend::kOne;
    uint32_t blendDestination = blend::kOneMinusSrcAlpha;

    std::string textureFileName;  // as written in the file
    std::string texturePath;      // beside the plist: its folder joined with textureFileName

    // Parses a plist's bytes. plistPath only names the file in the log line and locates the
    // texture. A malformed description logs one line and gives nullopt; absent keys keep the
    // defaults above (a term that is absent adds nothing; an end value absent equals its start).
    static std::optional<ParticleConfig> parse(std::string_view bytes, std::string_view plistPath);
};

}  // namespace engine
