#pragma once
// Blend-factor pairs as the game and its particle files name them (GL-style source and
// destination factors, with GL's numeric values), and the compositing operation each
// supported pair means on our premultiplied pixels.
#include <optional>
#include <stdexcept>
#include <string>

namespace engine {

enum class BlendFactor : int {
    Zero = 0,
    One = 1,
    SrcColor = 0x0300,
    OneMinusSrcColor = 0x0301,
    SrcAlpha = 0x0302,
    OneMinusSrcAlpha = 0x0303,
    DstAlpha = 0x0304,
    OneMinusDstAlpha = 0x0305,
    DstColor = 0x0306,
    OneMinusDstColor = 0x0307,
    SrcAlphaSaturate = 0x0308,
};

// "ONE_MINUS_SRC_ALPHA" and so on.
const char* blendFactorName(BlendFactor f);
// From a GL constant (particle files store 770, 771, 1, ...); absent for an unknown value.
std::optional<BlendFactor> blendFactorFromGL(int value);

struct BlendFunc {
    BlendFactor src = BlendFactor::One;
    BlendFactor dst = BlendFactor::OneMinusSrcAlpha;

    static constexpr BlendFunc normal() { return {BlendFactor::One, BlendFactor::OneMinusSrcAlpha}; }
    static constexpr BlendFunc additive() { return {BlendFactor::One, BlendFactor::One}; }
    static constexpr BlendFunc erase() { return {BlendFactor::Zero, BlendFactor::OneMinusSrcAlpha}; }
    static constexpr BlendFunc keepUnderOpaque() { return {BlendFactor::DstAlpha, BlendFactor::Zero}; }
    static constexpr BlendFunc replace() { return {BlendFactor::One, BlendFactor::Zero}; }
    constexpr bool operator==(const BlendFunc&) const = default;
};

// "(SRC_COLOR, ONE)".
std::string describe(BlendFunc f);

// What a pair does, with S the premultiplied source (already scaled by opacity and tint)
// and D the destination:
//   Over             D = S + D * (1 - Sa)   (ONE, ONE_MINUS_SRC_ALPHA) and (SRC_ALPHA, ONE_MINUS_SRC_ALPHA)
//   Add              D = min(1, S + D)      (ONE, ONE) and (SRC_ALPHA, ONE)
//   Erase            D = D * (1 - Sa)       (ZERO, ONE_MINUS_SRC_ALPHA)
//   KeepUnderOpaque  D = S * Da             (DST_ALPHA, ZERO)
//   Replace          D = S                  (ONE, ZERO)
// Our data is premultiplied, so a SRC_ALPHA source factor (written for straight-alpha art)
// means ONE: the source is already multiplied by its alpha. Like a GL quad, every operation
// changes only the pixels the quad covers; outside it the destination is untouched.
enum class BlendOp { Over, Add, Erase, KeepUnderOpaque, Replace };

class UnsupportedBlendFunc : public std::invalid_argument {
  public:
    explicit UnsupportedBlendFunc(BlendFunc f);
    BlendFunc func;
};

std::optional<BlendOp> blendOpFor(BlendFunc f);
// As blendOpFor, but throws UnsupportedBlendFunc (its text names both factors) for any other pair.
BlendOp requireBlendOp(BlendFunc f);

}  // namespace engine
