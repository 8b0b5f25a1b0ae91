#pragma once
// Draws textured quads and solid rectangles into a Surface, on pixman and our own span loops.
//
// Coordinates: target pixels, origin top-left, y down (see Surface.h). Source rectangles are
// in image pixels, also from the top-left. Nodes that work in design units with y up build a
// transform that flips y; nothing here flips.
//
// Sampling convention (the same as pixman's and GL's): the destination pixel (x, y) takes the
// source at T^-1(x + 0.5, y + 0.5). Nearest picks the texel containing that point; bilinear
// weighs the four texels around it, with texels outside the source rectangle transparent, so
// scaled and rotated quads get a soft, one-pixel edge and never bleed in neighbouring atlas
// texels.
//
// Footprint: like a GL quad, a draw changes only pixels it covers. Replace and
// KeepUnderOpaque (and all nearest draws) cover the pixels whose centre lies inside the
// transformed quad; Over, Add and Erase with bilinear sampling also touch the half-pixel fringe
// where the soft edge fades out (there the source is partly transparent, which Over, Add and
// Erase leave nearly untouched). Everything is restricted to the clip.
//
// Paths, chosen per draw (measured in bench_render):
//  - untinted, integer translation: pixman's unscaled fast paths (any blend op, opacity as a
//    solid mask);
//  - everything else (scale, fractional translation, rotation, flips, tint, the other ops under
//    a transform): our own per-row span loop. It solves each row's covered span exactly in fixed
//    point, samples the source (AVX2 gathers; for an upright draw, where a row reads the same two
//    source rows throughout, those rows weighed once per source column and no gathers, about 2x
//    pixman's scaled path; for a pure translation, plain loads from a padded copy of the two
//    source rows), multiplies by tint and opacity, and combines with the op.
//    Tint therefore costs one multiply per channel and needs no tinted copies (see
//    bench_render: BM_Particles, BM_Button).
// A large draw (on any path) is split into row bands across the RenderPool given with
// setPool(); bands touch disjoint rows, so the result is the same pixel for pixel.
//
// A Compositor is single-threaded and keeps no state besides its clip stack and pool; pixman
// images are made per draw. So a frame can also be split the other way round: one compositor
// per thread, each with a clip of its own band of the target, all drawing the same list.
// Transforms beyond pixman's 16.16 range take the span loop, which works in 64 bits.
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/render/BlendFunc.h"
#include "engine/render/PixelRect.h"
#include "engine/render/Surface.h"
#include "engine/render/Texture.h"

namespace engine {

class RenderPool;

struct QuadDraw {
    const Image* image = nullptr;  // premultiplied source
    PixelRect source;              // the part of the image to draw; empty: the whole image
    // From source-rectangle pixels ((0, 0) is the rectangle's top-left corner) to target pixels.
    AffineTransform transform;
    float opacity = 1;                // 0..1, scales the whole source
    Color3B tint = Color3B::white();  // multiplies the colour channels
    Sampling sampling = Sampling::Bilinear;
    BlendFunc blend = BlendFunc::normal();
};

class Compositor {
  public:
    explicit Compositor(Surface& target);
    explicit Compositor(Image& target);
    Compositor(const Compositor&) = delete;
    Compositor& operator=(const Compositor&) = delete;

    Image& target() { return *target_; }
    // The target holds the pixels from (x, y) on of a larger plane: coordinates, transforms and
    // clips stay those of the plane, and every pixel comes out exactly as drawn into the plane
    // (a window of it, drawn alone). Resets the clip to the window.
    void setOrigin(int x, int y);

    // Draws a textured quad. Throws UnsupportedBlendFunc for a pair outside BlendFunc.h's list.
    void draw(const QuadDraw& quad);
    // A solid rectangle: `rect` in its own coordinates, placed by `toTarget`; the colour is
    // straight, opacity scales its alpha. Covers the pixels whose centre lies inside.
    void fillRect(const Rect& rect, const AffineTransform& toTarget, Color4B straight, float opacity = 1,
                  BlendFunc blend = BlendFunc::normal());
    void fillRect(const PixelRect& rect, Color4B straight, float opacity = 1,
                  BlendFunc blend = BlendFunc::normal());
    // Draws `content` at target pixel (x, y), unscaled, Over, scaled by the alpha of `mask`
    // (aligned with content): a stencil for clipping nodes (see thresholdAlpha).
    void drawMasked(const Image& content, const Image& mask, int x, int y);

    // Clips: each push intersects with the current clip; the initial clip is the target.
    void pushClip(const PixelRect& rect);
    // Rounds the edges to the nearest pixel boundary.
    void pushClip(const Rect& rect);
    void popClip();
    const PixelRect& clip() const { return clips_.back(); }
    size_t clipDepth() const { return clips_.size() - 1; }

    // Large span-loop draws are split into row bands across the pool (nullptr: this thread only).
    void setPool(RenderPool* pool) { pool_ = pool; }

  private:
    Image* target_;
    int originX_ = 0, originY_ = 0;
    std::vector<PixelRect> clips_;
    RenderPool* pool_ = nullptr;
};

// Makes a hard stencil: pixels with alpha above threshold * 255 become opaque white, the
// rest transparent.
void thresholdAlpha(Image& image, float threshold);

}  // namespace engine
