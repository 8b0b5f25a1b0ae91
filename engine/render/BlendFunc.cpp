/*
 * Turns GL-style blend factor pairs into the compositing operation that draws them, and into text
 * for messages. A raw number passes through blendFactorFromGL to become a factor; a pair then goes
 * to blendOpFor, which answers with nothing for a combination it cannot map. requireBlendOp puts
 * an exception on top of that, whose message is built with describe and blendFactorName.
 */
#include "engine/render/BlendFunc.h"

namespace engine {

const char* blendFactorName(BlendFactor f) {
    switch (f) {
        case BlendFactor::Zero:
            return "ZERO";
        case BlendFactor::One:
            return "ONE";
        case BlendFactor::SrcColor:
            return "SRC_COLOR";
        case BlendFactor::OneMinusSrcColor:
            return "ONE_MINUS_SRC_COLOR";
        case BlendFactor::SrcAlpha:
            return "SRC_ALPHA";
        case BlendFactor::OneMinusSrcAlpha:
            return "ONE_MINUS_SRC_ALPHA";
        case BlendFactor::DstAlpha:
            return "DST_ALPHA";
        case BlendFactor::OneMinusDstAlpha:
            return "ONE_MINUS_DST_ALPHA";
        case BlendFactor::DstColor:
            return "DST_COLOR";
        case BlendFactor::OneMinusDstColor:
            return "ONE_MINUS_DST_COLOR";
        case BlendFactor::SrcAlphaSaturate:
            return "SRC_ALPHA_SATURATE";
    }
    // Reached only by a number cast into the enum that matches no enumerator.
    return "UNKNOWN";
}

std::optional<BlendFactor> blendFactorFromGL(int value) {
    // The values from 0x0300 to 0x0308 are contiguous, so a range test covers them: 770 is 0x0302,
    // SrcAlpha, while 2 or 0x0309 gives nullopt.
    if (value == 0 || value == 1 || (value >= 0x0300 && value <= 0x0308)) return BlendFactor(value);
    return std::nullopt;
}

std::string describe(BlendFunc f) {
    return std::string("(") + blendFactorName(f.src) + ", " + blendFactorName(f.dst) + ")";
}

UnsupportedBlendFunc::UnsupportedBlendFunc(BlendFunc f)
    : std::invalid_argument("unsupported blend factors " + describe(f) +
                            "; supported: (ONE, ONE_MINUS_SRC_ALPHA), (SRC_ALPHA, ONE_MINUS_SRC_ALPHA), "
                            "(ONE, ONE), (SRC_ALPHA, ONE), (ZERO, ONE_MINUS_SRC_ALPHA), (DST_ALPHA, ZERO), "
                            "(ONE, ZERO)"),
      func(f) {}

std::optional<BlendOp> blendOpFor(BlendFunc f) {
    using F = BlendFactor;
    // No pair satisfies two of these tests, so their order is free.
    if (f.dst == F::OneMinusSrcAlpha && (f.src == F::One || f.src == F::SrcAlpha)) return BlendOp::Over;
    if (f.dst == F::One && (f.src == F::One || f.src == F::SrcAlpha)) return BlendOp::Add;
    if (f.src == F::Zero && f.dst == F::OneMinusSrcAlpha) return BlendOp::Erase;
    if (f.src == F::DstAlpha && f.dst == F::Zero) return BlendOp::KeepUnderOpaque;
    if (f.src == F::One && f.dst == F::Zero) return BlendOp::Replace;
    return std::nullopt;
}

BlendOp requireBlendOp(BlendFunc f) {
    if (auto op = blendOpFor(f)) return *op;
    throw UnsupportedBlendFunc(f);
}

}  // namespace engine
