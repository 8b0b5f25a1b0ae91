#include "game/bridges/brush/BrushPainterDesktop.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/nodes/Renderer.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace game {

namespace {

// a * b / 255, rounded (a, b in 0..255).
inline unsigned mul255(unsigned a, unsigned b) {
    unsigned t = a * b + 128;
    return (t + (t >> 8)) >> 8;
}

// Every channel of a pixel word times f / 255, rounded as mul255 (two channels per multiply).
inline uint32_t scaleWord(uint32_t x, uint32_t f) {
    uint32_t rb = (x & 0x00ff00ffu) * f + 0x00800080u;
    rb = ((rb + ((rb >> 8) & 0x00ff00ffu)) >> 8) & 0x00ff00ffu;
    uint32_t ag = ((x >> 8) & 0x00ff00ffu) * f + 0x00800080u;
    ag = (ag + ((ag >> 8) & 0x00ff00ffu)) & 0xff00ff00u;
    return rb | ag;
}

// src * c + d * (1 - src.a * c): no channel can pass 255, since src's channels are at most its alpha.
inline uint32_t over(uint32_t src, uint32_t d, unsigned c) {
    uint32_t sc = scaleWord(src, c);  // its alpha is mul255(src.a, c)
    return sc + scaleWord(d, 255 - (sc >> 24));
}

enum class Mode { Over, Erase, OverBlended, EraseBlended };

#if defined(__SSE2__)
// Four pixels at a time: each pixel's channels widened to 16-bit lanes (two pixels per register),
// with the same rounding as mul255 and scaleWord, so both paths give the same pixels.
inline __m128i mul255x8(__m128i a, __m128i b) {
    // (t + (t >> 8)) >> 8 == (t * 257) >> 16 for t = a * b + 128 < 2^16.
    __m128i t = _mm_add_epi16(_mm_mullo_epi16(a, b), _mm_set1_epi16(128));
    return _mm_mulhi_epu16(t, _mm_set1_epi16(257));
}
// [c0, c1, c2, c3] in 16-bit lanes 0..3 -> each repeated over its pixel's four channels.
inline void spread(__m128i c, __m128i& lo, __m128i& hi) {
    __m128i p = _mm_unpacklo_epi16(c, c);
    lo = _mm_unpacklo_epi32(p, p);
    hi = _mm_unpackhi_epi32(p, p);
}
inline __m128i alphas(__m128i px) {
    return _mm_shufflehi_epi16(_mm_shufflelo_epi16(px, 0xff), 0xff);
}
inline __m128i over2(__m128i s, __m128i d, __m128i c) {
    __m128i sc = mul255x8(s, c);  // its alpha lanes are mul255(s.a, c)
    return _mm_add_epi16(sc, mul255x8(d, _mm_sub_epi16(_mm_set1_epi16(255), alphas(sc))));
}
inline __m128i erase2(__m128i d, __m128i c) {
    return mul255x8(d, _mm_sub_epi16(_mm_set1_epi16(255), c));
}
#endif

// One row of a stamp over columns [xa, xb): d the surface row, s the source row (may be null
// only for the erasers), m the mask row indexed by x - x0, st and cov the start state and the
// coverage (blended modes).
template <Mode mode>
void stampRow(uint32_t* d, const uint32_t* s, const uint8_t* m, const uint32_t* st, uint8_t* cov, int x0,
              int xa, int xb, unsigned opacity) {
    int x = xa;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128(), op = _mm_set1_epi16(int16_t(opacity));
    for (; x + 4 <= xb; x += 4) {
        int32_t mw;
        std::memcpy(&mw, m + (x - x0), 4);
        if (mw == 0) continue;
        __m128i c = mul255x8(_mm_unpacklo_epi8(_mm_cvtsi32_si128(mw), zero), op);  // lanes 0..3
        __m128i write = _mm_set1_epi32(-1);
        if constexpr (mode == Mode::OverBlended || mode == Mode::EraseBlended) {
            int32_t cw;
            std::memcpy(&cw, cov + x, 4);
            __m128i old = _mm_unpacklo_epi8(_mm_cvtsi32_si128(cw), zero);
            __m128i gt = _mm_cmpgt_epi16(c, old);
            if ((_mm_movemask_epi8(gt) & 0xff) == 0) continue;
            c = _mm_max_epi16(c, old);
            int32_t nw = _mm_cvtsi128_si32(_mm_packus_epi16(c, zero));
            std::memcpy(cov + x, &nw, 4);
            write = _mm_unpacklo_epi16(gt, gt);  // one 32-bit mask per pixel
        }
        __m128i clo, chi;
        spread(c, clo, chi);
        __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + x));
        __m128i base = dv;
        if constexpr (mode == Mode::OverBlended || mode == Mode::EraseBlended)
            base = _mm_loadu_si128(reinterpret_cast<const __m128i*>(st + x));
        __m128i blo = _mm_unpacklo_epi8(base, zero), bhi = _mm_unpackhi_epi8(base, zero);
        __m128i rlo, rhi;
        if constexpr (mode == Mode::Over || mode == Mode::OverBlended) {
            __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + x));
            rlo = over2(_mm_unpacklo_epi8(sv, zero), blo, clo);
            rhi = over2(_mm_unpackhi_epi8(sv, zero), bhi, chi);
        } else {
            rlo = erase2(blo, clo);
            rhi = erase2(bhi, chi);
        }
        __m128i r = _mm_packus_epi16(rlo, rhi);
        r = _mm_or_si128(_mm_and_si128(write, r), _mm_andnot_si128(write, dv));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x), r);
    }
#endif
    for (; x < xb; ++x) {
        unsigned c = mul255(m[x - x0], opacity);
        if (c == 0) continue;
        if constexpr (mode == Mode::Over) {
            d[x] = over(s[x], d[x], c);
        } else if constexpr (mode == Mode::Erase) {
            d[x] = scaleWord(d[x], 255 - c);
        } else {
            if (c <= cov[x]) continue;
            cov[x] = uint8_t(c);
            d[x] = mode == Mode::OverBlended ? over(s[x], st[x], c) : scaleWord(st[x], 255 - c);
        }
    }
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
    saved_[id] = surface.getTexture()->image().clone();
    // A new start state begins new coverage for every pair on this surface.
    for (auto& [key, stroke] : strokes_)
        if (key.first == id) stroke.coverage.clear();
}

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
        if (it == saved_.end()) it = saved_.emplace(id, dst.clone()).first;
        start = &it->second;
        if (stroke.coverage.size() != size_t(dst.width()) * size_t(dst.height()))
            stroke.coverage.assign(size_t(dst.width()) * size_t(dst.height()), 0);
    }
    const unsigned opacity = brush_->getOpacity();

    touched_ = {};
    if (!stroke.havePrevious) {
        stamp(dst, src, stroke, start, px, py, opacity);
        stroke.havePrevious = true;
        stroke.carry = 0;
    } else {
        const float dx = px - stroke.px, dy = py - stroke.py;
        const float length = std::sqrt(dx * dx + dy * dy);
        const float spacing = std::max(1.0f, kSpacing * float(std::min(bw_, bh_)));
        float t = spacing - stroke.carry;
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
    engine::Renderer::textureChanged(*surface.getTexture(), touched_);
}

void DesktopBrushPainter::stamp(engine::Image& dst, const Source& src, Stroke& stroke,
                                const engine::Image* start, float cx, float cy, unsigned opacity) {
    ++stamps_;
    const int x0 = int(std::floor(cx - bw_ * 0.5f + 0.5f)), y0 = int(std::floor(cy - bh_ * 0.5f + 0.5f));
    const int xa = std::max(0, x0), xb = std::min(dst.width(), x0 + bw_);
    const int ya = std::max(0, y0), yb = std::min(dst.height(), y0 + bh_);
    if (xa >= xb || ya >= yb || opacity == 0) return;
    if (touched_.empty()) {
        touched_ = {xa, ya, xb - xa, yb - ya};
    } else {
        const int left = std::min(touched_.x, xa), top = std::min(touched_.y, ya);
        touched_ = {left, top, std::max(touched_.right(), xb) - left, std::max(touched_.bottom(), yb) - top};
    }
    const bool brush = type_ == Type::Brush;
    const int w = dst.width();

    for (int y = ya; y < yb; ++y) {
        const uint8_t* m = mask_.data() + size_t(y - y0) * bw_;
        uint32_t* d = dst.row(y);
        // The source's pixel (x, y) lies under the surface's; columns [xa, sb) have one.
        const uint32_t* s = (src.image && y < src.height) ? src.image->row(src.y + y) + src.x : nullptr;
        const int sb = s ? std::min(xb, src.width) : xa;
        if (!start) {
            if (brush)
                stampRow<Mode::Over>(d, s, m, nullptr, nullptr, x0, xa, sb, opacity);
            else
                stampRow<Mode::Erase>(d, nullptr, m, nullptr, nullptr, x0, xa, xb, opacity);
            continue;
        }
        uint8_t* cov = stroke.coverage.data() + size_t(y) * w;
        const uint32_t* st = start->row(y);
        if (!brush) {
            stampRow<Mode::EraseBlended>(d, nullptr, m, st, cov, x0, xa, xb, opacity);
            continue;
        }
        stampRow<Mode::OverBlended>(d, s, m, st, cov, x0, xa, sb, opacity);
        // Where there is no source the stroke brings in nothing: the start state shows.
        for (int x = std::max(xa, sb); x < xb; ++x) {
            unsigned c = mul255(m[x - x0], opacity);
            if (c <= cov[x]) continue;
            cov[x] = uint8_t(c);
            d[x] = st[x];
        }
    }
}

}  // namespace game
