/*
 * Draws textured quads, solid rectangles and masked pictures into one target image. draw() and
 * fillRect() turn the blend pair into an operation, drop cases that cannot change a pixel, and cut
 * the area to the top of the clip stack. Untinted quads moved by whole pixels go to pixman; other
 * quads and solid rectangles become a job holding the inverse transform, which the span loops run
 * row by row. Clips and areas stay in plane coordinates, and the origin set by setOrigin() is
 * taken off only where pixels are addressed. That call discards pushed clips, so it has to come
 * before them.
 */
#include "engine/render/Compositor.h"

#include <pixman.h>

#include <cmath>
#include <optional>
#include <stdexcept>

#include "engine/render/RenderPool.h"
#include "engine/render/SpanRaster.h"

namespace engine {
namespace {

// Owns one pixman image reference.
struct PixmanImage {
    // Null is a valid value: opacityMask() returns it for "no mask", and pixman takes a null mask
    // as full coverage.
    pixman_image_t* p = nullptr;
    explicit PixmanImage(pixman_image_t* image) : p(image) {}
    PixmanImage(const PixmanImage&) = delete;
    PixmanImage& operator=(const PixmanImage&) = delete;
    ~PixmanImage() {
        if (p) pixman_image_unref(p);
    }
};

// A pixman view of a rectangle of an image (no copy). pixman only reads a source.
PixmanImage wrap(const Image& image, const PixelRect& r) {
    // The cast is needed because pixman takes a non-const pointer. The target is wrapped here too,
    // and pixman does write through that view. The image must outlive the wrapper, which owns no
    // pixels.
    auto* bits = const_cast<uint32_t*>(image.row(r.y) + r.x);
    return PixmanImage(pixman_image_create_bits(PIXMAN_a8r8g8b8, r.width, r.height, bits, image.stride()));
}

// Solid opacity mask, or none when fully opaque.
PixmanImage opacityMask(float opacity) {
    // Within 1/1024 of full, the mask would change a channel by less than a quarter of one level
    // (255 / 1024), so it is left out.
    if (opacity >= 1.0f - 1.0f / 1024) return PixmanImage(nullptr);
    pixman_color_t c{0, 0, 0, uint16_t(std::lround(opacity * 65535.0f))};
    return PixmanImage(pixman_image_create_solid_fill(&c));
}

// OUT_REVERSE keeps D * (1 - Sa), which is Erase, and IN gives S * Da, which is KeepUnderOpaque.
pixman_op_t pixmanOp(BlendOp op) {
    switch (op) {
        case BlendOp::Over:
            return PIXMAN_OP_OVER;
        case BlendOp::Add:
            return PIXMAN_OP_ADD;
        case BlendOp::Erase:
            return PIXMAN_OP_OUT_REVERSE;
        case BlendOp::KeepUnderOpaque:
            return PIXMAN_OP_IN;
        case BlendOp::Replace:
            return PIXMAN_OP_SRC;
    }
    return PIXMAN_OP_OVER;
}

// The tolerance lets a translation with a little float error, such as 10.0004, still take the
// unscaled path.
bool nearInteger(double v) {
    return std::fabs(v - std::round(v)) < 1e-3;
}

// Rounds outwards, so 2.3 to 5.1 becomes columns 2 to 5, then cuts to the clip. Values are clamped
// before the cast because converting an out-of-range double to an integer is undefined.
PixelRect clampRect(double x0, double y0, double x1, double y1, const PixelRect& clip) {
    auto c = [](double v) { return long(std::clamp(v, -1e8, 1e8)); };
    long l = c(std::floor(x0)), t = c(std::floor(y0)), r = c(std::ceil(x1)), b = c(std::ceil(y1));
    l = std::max<long>(l, clip.x), t = std::max<long>(t, clip.y);
    r = std::min<long>(r, clip.right()), b = std::min<long>(b, clip.bottom());
    if (r <= l || b <= t) return {};
    return {int(l), int(t), int(r - l), int(b - t)};
}

// Splits rows [area.y, area.bottom()) into bands over the pool when the work is large.
template <typename F>
void forRowBands(RenderPool* pool, const PixelRect& area, long workPixels, F&& rows) {
    int bands = 1;
    // No more bands than rows, so each band has at least one row.
    if (pool && pool->worthSpreading(workPixels)) bands = std::min(area.height, pool->concurrency() * 2);
    if (bands <= 1) {
        rows(area.y, area.bottom());
        return;
    }
    pool->run(bands, [&](int i) {
        // Each band ends where the next begins, so rows are neither skipped nor drawn twice: 10
        // rows in 4 bands give 0-2, 2-5, 5-7 and 7-10, end excluded. The product is taken as long
        // to keep it from overflowing int.
        int y0 = area.y + int(long(area.height) * i / bands);
        int y1 = area.y + int(long(area.height) * (i + 1) / bands);
        rows(y0, y1);
    });
}

}  // namespace

Compositor::Compositor(Surface& target) : Compositor(target.image()) {}

Compositor::Compositor(Image& target) : target_(&target), clips_{{0, 0, target.width(), target.height()}} {}

void Compositor::setOrigin(int x, int y) {
    originX_ = x, originY_ = y;
    clips_.assign(1, {x, y, target_->width(), target_->height()});
}

void Compositor::pushClip(const PixelRect& rect) {
    clips_.push_back(clip().intersect(rect));
}

void Compositor::pushClip(const Rect& rect) {
    // Rounds the edges and not the size, so rectangles that share an edge still meet: 1.4 to 3.6
    // becomes 1 to 4, three pixels wide.
    auto r = [](float v) { return int(std::lround(std::clamp(v, -1e8f, 1e8f))); };
    int x0 = r(rect.minX()), y0 = r(rect.minY()), x1 = r(rect.maxX()), y1 = r(rect.maxY());
    pushClip(PixelRect{x0, y0, x1 - x0, y1 - y0});
}

void Compositor::popClip() {
    // The bottom entry is the whole target and must stay, since clip() reads the last element
    // unchecked.
    if (clips_.size() <= 1) throw std::logic_error("Compositor: popClip without pushClip");
    clips_.pop_back();
}

void Compositor::draw(const QuadDraw& q) {
    // Resolved before the early returns, so an unsupported pair throws even when nothing would be
    // drawn.
    const BlendOp op = requireBlendOp(q.blend);
    if (!q.image || q.image->empty() || clip().empty()) return;
    const PixelRect whole{0, 0, q.image->width(), q.image->height()};
    const PixelRect src = q.source.empty() ? whole : q.source.intersect(whole);
    if (src.empty()) return;
    const float opacity = std::isnan(q.opacity) ? 0.0f : std::clamp(q.opacity, 0.0f, 1.0f);
    // Replace and KeepUnderOpaque write zero for a clear source, so they must still run at opacity
    // 0.
    const bool leavesUntouchedWhenClear = op == BlendOp::Over || op == BlendOp::Add || op == BlendOp::Erase;
    if (opacity <= 0 && leavesUntouchedWhenClear) return;

    const double a = q.transform.a, b = q.transform.b, c = q.transform.c, d = q.transform.d;
    const double tx = q.transform.tx, ty = q.transform.ty;
    const double det = a * d - b * c;
    // Written as a negated comparison so that a NaN determinant is rejected too. A near-zero one
    // has no usable inverse.
    if (!(std::fabs(det) > 1e-9) || !std::isfinite(det) || !std::isfinite(tx) || !std::isfinite(ty)) return;

    // Drawing an image into itself: sample from a copy of the source rectangle.
    std::optional<Image> copy;
    const Image* image = q.image;
    PixelRect source = src;
    // Without the copy, pixels already written would be read back as source, and bands could read
    // rows another thread is writing.
    if (image == target_) {
        copy.emplace(src.width, src.height);
        for (int y = 0; y < src.height; ++y)
            std::copy(image->row(src.y + y) + src.x, image->row(src.y + y) + src.right(), copy->row(y));
        image = &*copy;
        source = {0, 0, src.width, src.height};
    }

    const bool tinted = !(q.tint == Color3B::white());
    const bool bilinear = q.sampling == Sampling::Bilinear;
    // Replace and KeepUnderOpaque get no fringe: their faint edge samples would overwrite pixels
    // outside the quad.
    const bool fringe = bilinear && leavesUntouchedWhenClear;
    const double w = source.width, h = source.height;
    Image& target = *target_;

    // pixman's coordinates are 16.16 fixed point; transforms beyond that range go to the span
    // loop, which works in 64 bits.
    const bool pixmanRange = std::fabs(tx) < 16384 && std::fabs(ty) < 16384;

    // Untinted integer translation: pixman's unscaled paths, footprint = the rectangle.
    if (!tinted && pixmanRange && a == 1 && b == 0 && c == 0 && d == 1 && nearInteger(tx) &&
        nearInteger(ty)) {
        const int ox = int(std::lround(tx)), oy = int(std::lround(ty));
        const PixelRect area = PixelRect{ox, oy, source.width, source.height}.intersect(clip());
        if (area.empty()) return;
        forRowBands(pool_, area, long(area.width) * area.height, [&](int y0, int y1) {
            // Made inside the band, so no pixman image object is shared between threads.
            PixmanImage s = wrap(*image, source), m = opacityMask(opacity),
                        t = wrap(target, {0, 0, target.width(), target.height()});
            // Source offsets are relative to the quad's corner, target offsets to the origin. With
            // ox 10, a clip starting at 12 and origin 8, source column 2 lands in target column 4.
            pixman_image_composite32(pixmanOp(op), s.p, m.p, t.p, area.x - ox, y0 - oy, 0, 0,
                                     area.x - originX_, y0 - originY_, area.width, y1 - y0);
        });
        return;
    }

    // Everything else (scaled, turned, flipped, tinted, fractional): our span loop.
    raster::SpanJob job;
    // The job's source starts at the rectangle's top-left texel, and its stride counts pixels, not
    // bytes.
    job.src = image->row(source.y) + source.x;
    job.srcStride = image->width();
    job.srcWidth = source.width;
    job.srcHeight = source.height;
    // The inverse transform, giving source u and v for a target point. With scale 2 and tx 10, det
    // is 4, dux 0.5 and u0 -5, so target x 14 reads u = 2.
    job.dux = d / det, job.duy = -c / det, job.u0 = (c * ty - d * tx) / det;
    job.dvx = -b / det, job.dvy = a / det, job.v0 = (b * tx - a * ty) / det;
    job.sampling = q.sampling;
    job.op = op;
    job.fringe = fringe;
    // Blue comes first to match the B, G, R, A order of the bytes in memory. 256 stands for 1, so
    // opacity 0.5 with a white tint gives 128 in each slot; alpha takes opacity but no tint.
    const double tints[3] = {q.tint.b / 255.0, q.tint.g / 255.0, q.tint.r / 255.0};
    for (int i = 0; i < 3; ++i) job.mul[i] = uint16_t(std::lround(256.0 * opacity * tints[i]));
    job.mul[3] = uint16_t(std::lround(256.0 * opacity));

    // Bounding box of the quad (plus the fringe) within the clip.
    const double e = fringe ? 0.5 : 0.0;
    // All four corners are needed, as a rotation or flip can make any of them the extreme one.
    const double xs[4] = {-e, w + e, -e, w + e}, ys[4] = {-e, -e, h + e, h + e};
    double x0 = 1e300, x1 = -1e300, y0 = 1e300, y1 = -1e300;
    for (int i = 0; i < 4; ++i) {
        double X = a * xs[i] + c * ys[i] + tx, Y = b * xs[i] + d * ys[i] + ty;
        x0 = std::min(x0, X), x1 = std::max(x1, X), y0 = std::min(y0, Y), y1 = std::max(y1, Y);
    }
    job.area = clampRect(x0, y0, x1, y1, clip());
    if (job.area.empty()) return;
    job.originX = originX_, job.originY = originY_;
    // The determinant is the area scale: a 100 x 50 nearest quad at scale 2 counts as 20000
    // pixels.
    const long work = long(std::fabs(det) * (w + 2 * e) * (h + 2 * e));
    forRowBands(pool_, job.area, work, [&](int r0, int r1) { raster::runRows(job, target, r0, r1); });
}

void Compositor::fillRect(const Rect& rect, const AffineTransform& toTarget, Color4B straight, float opacity,
                          BlendFunc blend) {
    const BlendOp op = requireBlendOp(blend);
    if (clip().empty()) return;
    opacity = std::isnan(opacity) ? 0.0f : std::clamp(opacity, 0.0f, 1.0f);
    // Opacity goes into the alpha before premultiply(), which then scales the colour as well:
    // alpha 200 at 0.5 becomes 100.
    straight.a = uint8_t(std::lround(straight.a * opacity));
    if (straight.a == 0 && (op == BlendOp::Over || op == BlendOp::Add || op == BlendOp::Erase)) return;
    const double w = rect.size.width, h = rect.size.height;
    if (!(w > 0 && h > 0)) return;
    const double a = toTarget.a, b = toTarget.b, c = toTarget.c, d = toTarget.d;
    const double det = a * d - b * c;
    if (!(std::fabs(det) > 1e-9) || !std::isfinite(det)) return;
    // The rectangle's corners in target pixels.
    const double ox = rect.origin.x, oy = rect.origin.y;
    // The rectangle's own origin moves into the translation, so the job's coordinates run from 0
    // to w and 0 to h.
    const double tx = a * ox + c * oy + toTarget.tx, ty = b * ox + d * oy + toTarget.ty;
    raster::SolidJob job;
    job.colour = premultiply(straight);
    job.op = op;
    job.w = w, job.h = h;
    job.dux = d / det, job.duy = -c / det, job.u0 = (c * ty - d * tx) / det;
    job.dvx = -b / det, job.dvy = a / det, job.v0 = (b * tx - a * ty) / det;
    const double xs[4] = {0, w, 0, w}, ys[4] = {0, 0, h, h};
    double x0 = 1e300, x1 = -1e300, y0 = 1e300, y1 = -1e300;
    for (int i = 0; i < 4; ++i) {
        double X = a * xs[i] + c * ys[i] + tx, Y = b * xs[i] + d * ys[i] + ty;
        x0 = std::min(x0, X), x1 = std::max(x1, X), y0 = std::min(y0, Y), y1 = std::max(y1, Y);
    }
    job.area = clampRect(x0, y0, x1, y1, clip());
    if (job.area.empty()) return;
    job.originX = originX_, job.originY = originY_;
    Image& target = *target_;
    forRowBands(pool_, job.area, long(job.area.width) * job.area.height,
                [&](int r0, int r1) { raster::runSolidRows(job, target, r0, r1); });
}

void Compositor::fillRect(const PixelRect& rect, Color4B straight, float opacity, BlendFunc blend) {
    fillRect(Rect(float(rect.x), float(rect.y), float(rect.width), float(rect.height)),
             AffineTransform::identity(), straight, opacity, blend);
}

void Compositor::drawMasked(const Image& content, const Image& mask, int x, int y) {
    if (content.empty() || mask.empty()) return;
    // Only the part that content and mask have in common is drawn.
    const int w = std::min(content.width(), mask.width()), h = std::min(content.height(), mask.height());
    const PixelRect area = PixelRect{x, y, w, h}.intersect(clip());
    if (area.empty()) return;
    PixmanImage s = wrap(content, {0, 0, w, h}), m = wrap(mask, {0, 0, w, h});
    PixmanImage t = wrap(*target_, {0, 0, target_->width(), target_->height()});
    // Content and mask get the same offsets, which keeps them aligned when the clip cuts the left
    // or top side.
    pixman_image_composite32(PIXMAN_OP_OVER, s.p, m.p, t.p, area.x - x, area.y - y, area.x - x, area.y - y,
                             area.x - originX_, area.y - originY_, area.width, area.height);
}

void thresholdAlpha(Image& image, float threshold) {
    // The test is strict: at threshold 0.5 the limit is 127.5, so alpha 128 passes and 127 does
    // not. At 1 no pixel passes.
    const float limit = threshold * 255.0f;
    uint32_t* p = image.data();
    for (size_t i = 0, n = size_t(image.width()) * size_t(image.height()); i < n; ++i)
        p[i] = float(p[i] >> 24) > limit ? 0xFFFFFFFFu : 0u;
}

}  // namespace engine
