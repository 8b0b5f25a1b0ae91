/*
 * Paints on the CPU by stamping the brush sprite's alpha along the line between successive points.
 * paint() turns a world point into surface pixels, refreshes the mask and calls stamp() at even
 * spacing; stamp() lays source pixels over the canvas or, for the other type, fades the canvas
 * out. With blending on, pixels are computed from a saved copy of the canvas and the highest
 * coverage so far; without it, stamps accumulate. Stroke state is kept per surface texture and
 * type.
 */
#include "game/app/BrushPainterDesktop.h"

#include <algorithm>
#include <cmath>

#include "engine/nodes/Renderer.h"

namespace {

// a * b / 255, rounded (a, b in 0..255).
inline unsigned mul255(unsigned a, unsigned b) {
    // Shifts replace the division: 200 * 100 + 128 = 20128, then (20128 + 78) >> 8 = 78, the
    // rounded 78.43.
    unsigned t = a * b + 128;
    return (t + (t >> 8)) >> 8;
}

// Every channel of a pixel word times f / 255, rounded as mul255 (two channels per multiply).
inline uint32_t scaleWord(uint32_t x, uint32_t f) {
    // Each channel has a 16-bit lane: even 255 * 255 + 128 = 65153, plus the shifted 254, stays
    // below 65536, so nothing carries into the neighbour.
    uint32_t rb = (x & 0x00ff00ffu) * f + 0x00800080u;
    rb = ((rb + ((rb >> 8) & 0x00ff00ffu)) >> 8) & 0x00ff00ffu;
    uint32_t ag = ((x >> 8) & 0x00ff00ffu) * f + 0x00800080u;
    ag = (ag + ((ag >> 8) & 0x00ff00ffu)) & 0xff00ff00u;
    return rb | ag;
}

// src * c + d * (1 - src.a * c): no channel can pass 255, since src's channels are at most its alpha.
inline uint32_t over(uint32_t src, uint32_t d, unsigned c) {
    return scaleWord(src, c) + scaleWord(d, 255 - mul255(src >> 24, c));
}

}  // namespace

DesktopBrushPainter::DesktopBrushPainter(engine::Sprite::Ptr brush) : brush_(std::move(brush)) {
    updateMask();
}

void DesktopBrushPainter::setType(Type type, bool blend) {
    type_ = type;
    blend_ = blend;
}

void DesktopBrushPainter::saveCanvas(DrawableSurface& surface) {
    if (!brush_) return;
    uint64_t id = surface.getTexture()->id();
    // A copy, because later paints change the surface while blending still reads this state.
    saved_[id] = surface.getTexture()->image().clone();
    // A new start state begins new coverage for every pair on this surface.
    for (auto& [key, stroke] : strokes_)
        if (key.first == id) stroke.coverage.clear();
}

// Afterwards paint() and saveCanvas() return at once, as both test brush_ first.
void DesktopBrushPainter::free() {
    strokes_.clear();
    saved_.clear();
    mask_.clear();
    bw_ = bh_ = 0;
    brush_.reset();
}

void DesktopBrushPainter::updateMask() {
    const auto& tex = brush_->getTexture();
    engine::PixelRect rect = brush_->getTextureRect();
    if (tex && rect.empty()) rect = {0, 0, tex->width(), tex->height()};
    float sx = brush_->getScaleX(), sy = brush_->getScaleY();
    uint64_t id = tex ? tex->id() : 0;
    // Runs on every paint, so the alpha is sampled again only when the texture, rectangle or scale
    // has changed.
    if (!mask_.empty() && id == maskTexture_ && rect == maskRect_ && sx == maskScaleX_ && sy == maskScaleY_)
        return;
    maskTexture_ = id;
    maskRect_ = rect;
    maskScaleX_ = sx;
    maskScaleY_ = sy;
    mask_.clear();
    bw_ = bh_ = 0;
    if (!tex || rect.empty()) return;
    engine::Size size = brush_->getContentSize();
    bw_ = std::max(1, int(std::lround(size.width * std::fabs(sx))));
    bh_ = std::max(1, int(std::lround(size.height * std::fabs(sy))));
    mask_.resize(size_t(bw_) * size_t(bh_));
    const engine::Image& img = tex->image();
    for (int y = 0; y < bh_; ++y) {
        // Nearest sample at pixel centres: 8 texture rows into 4 mask rows read rows 1, 3, 5 and
        // 7.
        int ty = rect.y + std::min(rect.height - 1, int((y + 0.5f) * rect.height / bh_));
        const uint32_t* row = img.row(ty);
        for (int x = 0; x < bw_; ++x) {
            int tx = rect.x + std::min(rect.width - 1, int((x + 0.5f) * rect.width / bw_));
            mask_[size_t(y) * bw_ + x] = uint8_t(row[tx] >> 24);
        }
    }
}

void DesktopBrushPainter::paint(const engine::Sprite& source, DrawableSurface& surface, engine::Vec2 point) {
    if (!brush_) return;
    updateMask();
    if (mask_.empty()) return;
    engine::Image& dst = surface.surface().image();
    const uint64_t id = surface.getTexture()->id();

    // World point -> surface pixels (x right, y down from the top row).
    engine::Vec2 local = surface.getSprite()->convertToNodeSpace(point);
    // Node space counts y upwards, image rows downwards: with 512 rows, local y 500 becomes 12.
    const float px = local.x, py = float(dst.height()) - local.y;

    Source src;
    if (type_ == Type::Brush && source.getTexture()) {
        src.image = &source.getTexture()->image();
        engine::PixelRect r = source.getTextureRect();
        if (r.empty()) r = {0, 0, src.image->width(), src.image->height()};
        src = {src.image, r.x, r.y, r.width, r.height};
    }

    Stroke& stroke = strokes_[{id, type_}];
    const engine::Image* start = nullptr;
    if (blend_) {
        auto it = saved_.find(id);
        // Without an earlier saveCanvas(), the canvas as it stands at the first blended paint
        // becomes the start state.
        if (it == saved_.end()) it = saved_.emplace(id, dst.clone()).first;
        start = &it->second;
        if (stroke.coverage.size() != size_t(dst.width()) * size_t(dst.height()))
            stroke.coverage.assign(size_t(dst.width()) * size_t(dst.height()), 0);
    }
    const unsigned opacity = brush_->getOpacity();

    if (!stroke.havePrevious) {
        stamp(dst, src, stroke, start, px, py, opacity);
        stroke.havePrevious = true;
        stroke.carry = 0;
    } else {
        const float dx = px - stroke.px, dy = py - stroke.py;
        const float length = std::sqrt(dx * dx + dy * dy);
        const float spacing = std::max(1.0f, kSpacing * float(std::min(bw_, bh_)));
        // t is the distance along this segment to the next stamp, carry the distance already
        // travelled since the last one. With spacing 10, carry 4 and length 25, stamps fall at 6
        // and 16, t ends at 26 and carry becomes 25 - 16 = 9, so the spacing runs on evenly across
        // calls.
        float t = spacing - stroke.carry;
        // A repeated point adds no stamp, keeps the carry and avoids a division by zero.
        if (length > 0) {
            while (t <= length) {
                stamp(dst, src, stroke, start, stroke.px + dx * t / length, stroke.py + dy * t / length,
                      opacity);
                t += spacing;
            }
            stroke.carry = length - (t - spacing);
        }
    }
    stroke.px = px;
    stroke.py = py;
    engine::Renderer::textureChanged(*surface.getTexture());
}

void DesktopBrushPainter::stamp(engine::Image& dst, const Source& src, Stroke& stroke,
                                const engine::Image* start, float cx, float cy, unsigned opacity) {
    ++stamps_;
    // floor rather than a plain cast keeps the rounding the same at negative positions: -1.3 goes
    // to -2, not -1.
    const int x0 = int(std::floor(cx - bw_ * 0.5f + 0.5f)), y0 = int(std::floor(cy - bh_ * 0.5f + 0.5f));
    const int xa = std::max(0, x0), xb = std::min(dst.width(), x0 + bw_);
    const int ya = std::max(0, y0), yb = std::min(dst.height(), y0 + bh_);
    if (xa >= xb || ya >= yb || opacity == 0) return;
    uint8_t lut[256];
    for (unsigned m = 0; m < 256; ++m) lut[m] = uint8_t(mul255(m, opacity));
    const bool brush = type_ == Type::Brush;
    // The columns where the source has pixels (the source's pixel (x, y) lies under the surface's).
    const int sxa = xa, sxb = src.image ? std::min(xb, src.width) : xa;

    for (int y = ya; y < yb; ++y) {
        const uint8_t* m = mask_.data() + size_t(y - y0) * bw_;  // indexed by x - x0
        uint32_t* d = dst.row(y);
        // Null where the source has no such row; sEnd then equals xa, so neither mode reads s.
        const uint32_t* s = (src.image && y < src.height) ? src.image->row(src.y + y) + src.x : nullptr;
        const int sEnd = s ? sxb : sxa;
        if (!start) {
            if (brush) {
                for (int x = sxa; x < sEnd; ++x) {
                    unsigned c = lut[m[x - x0]];
                    if (c) d[x] = over(s[x], d[x], c);
                }
            } else {
                // Without a start state, overlaps multiply: a channel of 255 under c = 128 becomes
                // 127, then 63.
                for (int x = xa; x < xb; ++x) {
                    unsigned c = lut[m[x - x0]];
                    if (c) d[x] = scaleWord(d[x], 255 - c);
                }
            }
            continue;
        }
        uint8_t* cov = stroke.coverage.data() + size_t(y) * dst.width();
        const uint32_t* st = start->row(y);
        for (int x = xa; x < xb; ++x) {
            unsigned c = lut[m[x - x0]];
            // Overlapping stamps do not add up: after coverage 100, a value of 80 is skipped,
            // while 150 recomputes the pixel from the start canvas.
            if (c <= cov[x]) continue;
            cov[x] = uint8_t(c);
            if (!brush)
                d[x] = scaleWord(st[x], 255 - c);
            else
                d[x] = over(x < sEnd ? s[x] : 0u, st[x], c);
        }
    }
}
