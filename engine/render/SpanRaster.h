#pragma once
// Internal to engine/render: the compositor's own per-row span loops, for the draws pixman
// has no fast path for (rotation, flips, tint) and for exact footprints.
//
// For each target row the covered span is solved exactly in 16.16 fixed point (the same
// numbers the sampling loop then steps through), so the loop never tests bounds per pixel:
// the interior, where all four bilinear texels lie inside the source, runs a SIMD fetch; the
// one-pixel fringe around it runs a bounds-checked fetch that treats outside texels as
// transparent. Fetched pixels go through a small buffer into a combine loop per blend op.
#include <cstdint>

#include "engine/render/BlendFunc.h"
#include "engine/render/Image.h"
#include "engine/render/PixelRect.h"
#include "engine/render/Texture.h"

namespace engine::raster {

struct SpanJob {
    // Source rectangle: its top-left texel, row stride in pixels, size.
    const uint32_t* src = nullptr;
    int srcStride = 0;
    int srcWidth = 0, srcHeight = 0;
    // Inverse mapping, target pixel position -> source position: u = u0 + x * dux + y * duy.
    double u0 = 0, dux = 1, duy = 0;
    double v0 = 0, dvx = 0, dvy = 1;
    Sampling sampling = Sampling::Bilinear;
    BlendOp op = BlendOp::Over;
    // Bilinear Over/Add/Erase also draw the half-pixel fringe outside the quad.
    bool fringe = true;
    // Per-channel multipliers (b, g, r, a), 256 = unchanged: tint and opacity.
    uint16_t mul[4] = {256, 256, 256, 256};
    // The target pixels to consider (the quad's bounding box within the clip).
    PixelRect area;
    // The target image holds the pixels from (originX, originY) on; area and rows are absolute.
    int originX = 0, originY = 0;
};

// Runs the job on rows [rowBegin, rowEnd) of `area` (absolute target rows).
void runRows(const SpanJob& job, Image& target, int rowBegin, int rowEnd);

// The solid-colour counterpart: combines one premultiplied pixel into the pixels of `target`
// whose centres lie inside the parallelogram the inverse mapping sends to [0, w) x [0, h).
struct SolidJob {
    uint32_t colour = 0;
    double w = 0, h = 0;
    double u0 = 0, dux = 1, duy = 0;
    double v0 = 0, dvx = 0, dvy = 1;
    BlendOp op = BlendOp::Over;
    PixelRect area;
    int originX = 0, originY = 0;  // as in SpanJob
};
void runSolidRows(const SolidJob& job, Image& target, int rowBegin, int rowEnd);

// Composites a row of premultiplied pixels Over another, in place (the span loop's own combine).
void overRow(uint32_t* dst, const uint32_t* src, int n);

// Exposed for tests: switches the AVX2 loops on (where the CPU has AVX2) or off, so that the
// portable loops can be checked against them; returns the previous setting. They give
// identical pixels.
bool useAvx2(bool on);
// Exposed for tests: switches the upright path (rows weighed once per source column, for spans along
// which the source row does not change) on or off; returns the previous setting. Same pixels.
bool useUprightPath(bool on);

}  // namespace engine::raster
