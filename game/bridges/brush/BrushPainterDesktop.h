#pragma once
// The brush painter on this desktop: our own pixel loops on the surface's pixels.
//
// The stamp. The brush's alpha is sampled once (nearest texel) at its shown size (content size
// times scale, rounded, at least 1 x 1) into a coverage mask; it is sampled again only when the
// brush's texture, rectangle or scale change. A stamp centres that mask on the point; each pixel's
// coverage is c = mask x opacity / 255. The brush's colour plays no part.
//
// The segment. Points are converted into surface pixels through the surface's sprite. Each
// (surface, type) pair keeps its own previous point, so one painter can paint several surfaces,
// or erase and paint the same one, at every move without the calls cutting each other's segments.
// The first paint of a pair stamps once at its point; later ones stamp along the line from the
// previous point every `spacing` pixels (kSpacing x the brush's smaller side, at least 1), carrying
// the distance left over into the next segment, so stamps are evenly spaced however fast the drag.
//
// Compositing, with D the surface pixel, src the source pixel at the same place (transparent
// outside the source), all premultiplied:
//   brush            D = src * c + D * (1 - src.a * c)      (the source over the surface)
//   eraser           D = D * (1 - c)
// With the blend flag each (surface, type) pair keeps a coverage mask M of the surface's size,
// the largest coverage any stamp of the stroke gave each pixel, and the surface's start state S
// (from saveCanvas, or copied at the first blended stamp when none was saved):
//   brush, blended   D = src * M + S * (1 - src.a * M)
//   eraser, blended  D = S * (1 - M)
// A pixel is rewritten only where a stamp raises M, so overlapping stamps of one stroke never
// build up: the stroke is as strong as its strongest stamp. Each paint reports the part of the
// surface's texture its stamps wrote as changed (engine::Renderer::textureChanged).
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "game/bridges/brush/BrushPainter.h"

namespace game {

class DesktopBrushPainter : public BrushPainter {
  public:
    // Stamp spacing as a fraction of the brush's smaller side.
    static constexpr float kSpacing = 0.25f;

    explicit DesktopBrushPainter(engine::Sprite::Ptr brush);

    const engine::Sprite::Ptr& getBrush() const override { return brush_; }
    void setType(Type type, bool blend) override;
    void saveCanvas(DrawableSurface& surface) override;
    void paint(const engine::Sprite& source, DrawableSurface& surface, engine::Vec2 point) override;
    void free() override;

    Type type() const { return type_; }
    bool blend() const { return blend_; }
    // The stamp's size in pixels (after the last paint, or creation).
    int stampWidth() const { return bw_; }
    int stampHeight() const { return bh_; }
    // Stamps made since creation (for tests and benchmarks).
    uint64_t stampCount() const { return stamps_; }

  private:
    struct Stroke {
        bool havePrevious = false;
        float px = 0, py = 0;           // previous point, surface pixels
        float carry = 0;                // distance travelled since the last stamp
        std::vector<uint8_t> coverage;  // blended strokes: the largest coverage per pixel
    };
    struct Source {
        const engine::Image* image = nullptr;
        int x = 0, y = 0, width = 0, height = 0;  // the shown rectangle
    };

    void updateMask();
    void stamp(engine::Image& dst, const Source& src, Stroke& stroke, const engine::Image* start, float cx,
               float cy, unsigned opacity);

    engine::Sprite::Ptr brush_;
    Type type_ = Type::Brush;
    bool blend_ = false;
    // The mask and what it was sampled from.
    std::vector<uint8_t> mask_;
    int bw_ = 0, bh_ = 0;
    uint64_t maskTexture_ = 0;
    engine::PixelRect maskRect_;
    float maskScaleX_ = 0, maskScaleY_ = 0;
    // Keyed by the surface's texture id (unique for the life of the process).
    std::map<std::pair<uint64_t, Type>, Stroke> strokes_;
    std::map<uint64_t, engine::Image> saved_;
    uint64_t stamps_ = 0;
    engine::PixelRect touched_;  // what the stamps of the current paint wrote
};

}  // namespace game
