#include "engine/render/SpanRaster.h"

#include <algorithm>
#include <cmath>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine::raster {
namespace {

constexpr int64_t kOne = 1 << 16;
constexpr int64_t kHalf = 1 << 15;
constexpr int kChunk = 256;

int64_t toFixed(double v) {
    // Far-off positions only decide that a pixel is outside; clamp them before converting.
    constexpr double kLimit = double(int64_t(1) << 46);
    return int64_t(std::llround(std::clamp(v * double(kOne), -kLimit, kLimit)));
}

int64_t floorDiv(int64_t a, int64_t b) {  // b > 0
    int64_t q = a / b;
    return (a % b != 0 && a < 0) ? q - 1 : q;
}

// The k in [0, n) with lo <= p + k * dp < hi.
void solve(int64_t p, int64_t dp, int64_t lo, int64_t hi, int64_t& k0, int64_t& k1) {
    if (dp == 0) {
        if (p < lo || p >= hi) k0 = k1 = 0;
        return;
    }
    int64_t a, b;  // [a, b)
    if (dp > 0) {
        a = -floorDiv(p - lo, dp);  // ceil((lo - p) / dp)
        b = -floorDiv(p - hi, dp);  // ceil((hi - p) / dp)
    } else {
        a = floorDiv(p - hi, -dp) + 1;  // first k with p + k dp < hi
        b = floorDiv(p - lo, -dp) + 1;  // last k with p + k dp >= lo, plus one
    }
    k0 = std::max(k0, a);
    k1 = std::min(k1, b);
    if (k1 < k0) k1 = k0;
}

inline uint32_t div255(uint32_t x) {  // exact rounding of x / 255 for x <= 255 * 255
    x += 128;
    return (x + (x >> 8)) >> 8;
}

// ---- fetch -------------------------------------------------------------------------------

struct Source {
    const uint32_t* px;
    int stride, w, h;
    uint32_t at(int x, int y) const {
        return (unsigned(x) < unsigned(w) && unsigned(y) < unsigned(h)) ? px[ptrdiff_t(y) * stride + x] : 0;
    }
};

inline uint32_t bilinear(uint32_t c00, uint32_t c01, uint32_t c10, uint32_t c11, int wx, int wy) {
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        int l = int((c00 >> shift) & 0xff) * (128 - wy) + int((c10 >> shift) & 0xff) * wy;
        int r = int((c01 >> shift) & 0xff) * (128 - wy) + int((c11 >> shift) & 0xff) * wy;
        out |= uint32_t((l * (128 - wx) + r * wx + 8192) >> 14) << shift;
    }
    return out;
}

// Bilinear with every texel tested (the fringe).
void fetchBilinearEdge(const Source& s, int64_t u, int64_t v, int64_t du, int64_t dv, int n, uint32_t* out) {
    for (int k = 0; k < n; ++k, u += du, v += dv) {
        int64_t ux = u - kHalf, vy = v - kHalf;
        int x = int(ux >> 16), y = int(vy >> 16);
        int wx = int((ux >> 9) & 127), wy = int((vy >> 9) & 127);
        out[k] = bilinear(s.at(x, y), s.at(x + 1, y), s.at(x, y + 1), s.at(x + 1, y + 1), wx, wy);
    }
}

// Bilinear where all four texels are known to be inside. Positions fit 32 bits here.
void fetchBilinearInterior(const Source& s, int64_t u64, int64_t v64, int64_t du64, int64_t dv64, int n,
                           uint32_t* out) {
    int32_t u = int32_t(u64 - kHalf), v = int32_t(v64 - kHalf);
    const int32_t du = int32_t(du64), dv = int32_t(dv64);
    const ptrdiff_t stride = s.stride;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i round = _mm_set1_epi32(8192);
    auto one = [&](int32_t uu, int32_t vv) {
        const uint32_t* p = s.px + ptrdiff_t(vv >> 16) * stride + (uu >> 16);
        int wx = (uu >> 9) & 127, wy = (vv >> 9) & 127;
        __m128i top = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)), zero);
        __m128i bot = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + stride)), zero);
        __m128i vert = _mm_add_epi16(_mm_mullo_epi16(top, _mm_set1_epi16(short(128 - wy))),
                                     _mm_mullo_epi16(bot, _mm_set1_epi16(short(wy))));
        __m128i lr = _mm_unpacklo_epi16(vert, _mm_srli_si128(vert, 8));
        __m128i sum = _mm_madd_epi16(lr, _mm_set1_epi32(wx << 16 | (128 - wx)));
        return _mm_srli_epi32(_mm_add_epi32(sum, round), 14);
    };
    int k = 0;
    for (; k + 2 <= n; k += 2) {
        __m128i a = one(u, v);
        __m128i b = one(u + du, v + dv);
        __m128i packed = _mm_packs_epi32(a, b);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + k), _mm_packus_epi16(packed, packed));
        u += 2 * du;
        v += 2 * dv;
    }
    if (k < n) {
        __m128i a = one(u, v);
        __m128i packed = _mm_packs_epi32(a, a);
        out[k] = uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(packed, packed)));
    }
#else
    for (int k = 0; k < n; ++k, u += du, v += dv) {
        const uint32_t* p = s.px + ptrdiff_t(v >> 16) * stride + (u >> 16);
        out[k] = bilinear(p[0], p[1], p[stride], p[stride + 1], (u >> 9) & 127, (v >> 9) & 127);
    }
#endif
}

void fetchNearest(const Source& s, int64_t u64, int64_t v64, int64_t du64, int64_t dv64, int n,
                  uint32_t* out) {
    int32_t u = int32_t(u64), v = int32_t(v64);
    const int32_t du = int32_t(du64), dv = int32_t(dv64);
    if (dv == 0) {
        const uint32_t* row = s.px + ptrdiff_t(v >> 16) * s.stride;
        for (int k = 0; k < n; ++k) out[k] = row[(u + k * du) >> 16];
        return;
    }
    for (int k = 0; k < n; ++k)
        out[k] = s.px[ptrdiff_t((v + k * dv) >> 16) * s.stride + ((u + k * du) >> 16)];
}

// ---- combine -----------------------------------------------------------------------------

void applyMul(uint32_t* src, int n, const uint16_t mul[4]) {
    for (int k = 0; k < n; ++k) {
        uint32_t p = src[k];
        if (!p) continue;
        uint32_t out = 0;
        for (int c = 0; c < 4; ++c) out |= (((p >> (8 * c)) & 0xff) * mul[c] + 128) >> 8 << (8 * c);
        src[k] = out;
    }
}

#if defined(__SSE2__)
inline __m128i div255x16(__m128i x) {  // per 16-bit lane, x <= 255 * 255
    return _mm_mulhi_epu16(_mm_add_epi16(x, _mm_set1_epi16(128)), _mm_set1_epi16(257));
}
inline __m128i alphas16(__m128i px16) {  // broadcast each pixel's alpha over its four lanes
    return _mm_shufflehi_epi16(_mm_shufflelo_epi16(px16, 0xFF), 0xFF);
}
inline __m128i load(const uint32_t* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}
inline void store(uint32_t* p, __m128i v) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
}
// d * (255 - sa) / 255 for four pixels.
inline __m128i scaleByInvAlpha(__m128i d, __m128i s) {
    const __m128i zero = _mm_setzero_si128(), ff = _mm_set1_epi16(255);
    __m128i dlo = _mm_unpacklo_epi8(d, zero), dhi = _mm_unpackhi_epi8(d, zero);
    __m128i alo = _mm_sub_epi16(ff, alphas16(_mm_unpacklo_epi8(s, zero)));
    __m128i ahi = _mm_sub_epi16(ff, alphas16(_mm_unpackhi_epi8(s, zero)));
    return _mm_packus_epi16(div255x16(_mm_mullo_epi16(dlo, alo)), div255x16(_mm_mullo_epi16(dhi, ahi)));
}
// s * da / 255 for four pixels.
inline __m128i scaleByDstAlpha(__m128i s, __m128i d) {
    const __m128i zero = _mm_setzero_si128();
    __m128i slo = _mm_unpacklo_epi8(s, zero), shi = _mm_unpackhi_epi8(s, zero);
    __m128i alo = alphas16(_mm_unpacklo_epi8(d, zero)), ahi = alphas16(_mm_unpackhi_epi8(d, zero));
    return _mm_packus_epi16(div255x16(_mm_mullo_epi16(slo, alo)), div255x16(_mm_mullo_epi16(shi, ahi)));
}
#endif

inline uint32_t scalarScale(uint32_t p, uint32_t f) {  // every channel * f / 255
    uint32_t out = 0;
    for (int c = 0; c < 32; c += 8) out |= div255(((p >> c) & 0xff) * f) << c;
    return out;
}
inline uint32_t scalarAdd(uint32_t a, uint32_t b) {
    uint32_t out = 0;
    for (int c = 0; c < 32; c += 8) out |= std::min(255u, ((a >> c) & 0xff) + ((b >> c) & 0xff)) << c;
    return out;
}

void combineOver(uint32_t* dst, const uint32_t* src, int n) {
    int k = 0;
#if defined(__SSE2__)
    const __m128i alphaMask = _mm_set1_epi32(int(0xFF000000u));
    for (; k + 4 <= n; k += 4) {
        __m128i s = load(src + k);
        int transparent = _mm_movemask_epi8(_mm_cmpeq_epi32(s, _mm_setzero_si128()));
        if (transparent == 0xFFFF) continue;
        int opaque = _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(s, alphaMask), alphaMask));
        if (opaque == 0xFFFF) {
            store(dst + k, s);
            continue;
        }
        store(dst + k, _mm_adds_epu8(s, scaleByInvAlpha(load(dst + k), s)));
    }
#endif
    for (; k < n; ++k) {
        uint32_t s = src[k];
        if (s == 0) continue;
        dst[k] = (s >> 24) == 255 ? s : scalarAdd(s, scalarScale(dst[k], 255 - (s >> 24)));
    }
}

void combineAdd(uint32_t* dst, const uint32_t* src, int n) {
    int k = 0;
#if defined(__SSE2__)
    for (; k + 4 <= n; k += 4) store(dst + k, _mm_adds_epu8(load(src + k), load(dst + k)));
#endif
    for (; k < n; ++k) dst[k] = scalarAdd(src[k], dst[k]);
}

void combineErase(uint32_t* dst, const uint32_t* src, int n) {
    int k = 0;
#if defined(__SSE2__)
    for (; k + 4 <= n; k += 4) {
        __m128i s = load(src + k);
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(s, _mm_setzero_si128())) == 0xFFFF) continue;
        store(dst + k, scaleByInvAlpha(load(dst + k), s));
    }
#endif
    for (; k < n; ++k) dst[k] = scalarScale(dst[k], 255 - (src[k] >> 24));
}

void combineKeep(uint32_t* dst, const uint32_t* src, int n) {
    int k = 0;
#if defined(__SSE2__)
    for (; k + 4 <= n; k += 4) store(dst + k, scaleByDstAlpha(load(src + k), load(dst + k)));
#endif
    for (; k < n; ++k) dst[k] = scalarScale(src[k], dst[k] >> 24);
}

void combineOps(BlendOp op, uint32_t* dst, const uint32_t* src, int n) {
    switch (op) {
        case BlendOp::Over:
            combineOver(dst, src, n);
            break;
        case BlendOp::Add:
            combineAdd(dst, src, n);
            break;
        case BlendOp::Erase:
            combineErase(dst, src, n);
            break;
        case BlendOp::KeepUnderOpaque:
            combineKeep(dst, src, n);
            break;
        case BlendOp::Replace:
            std::copy(src, src + n, dst);
            break;
    }
}

bool isIdentity(const uint16_t mul[4]) {
    return mul[0] == 256 && mul[1] == 256 && mul[2] == 256 && mul[3] == 256;
}

}  // namespace

void combine(BlendOp op, uint32_t* dst, uint32_t* src, int n, const uint16_t mul[4]) {
    if (!isIdentity(mul)) applyMul(src, n, mul);
    combineOps(op, dst, src, n);
}

void runRows(const SpanJob& job, Image& target, int rowBegin, int rowEnd) {
    const Source s{job.src, job.srcStride, job.srcWidth, job.srcHeight};
    const bool bilinear = job.sampling == Sampling::Bilinear;
    const bool fringe = bilinear && job.fringe;
    const int64_t w = job.srcWidth, h = job.srcHeight;
    // Where a pixel's sample counts: the quad itself, or the quad plus the half-pixel fringe.
    const int64_t uLo = fringe ? -kHalf : 0, uHi = w * kOne + (fringe ? kHalf : 0);
    const int64_t vLo = fringe ? -kHalf : 0, vHi = h * kOne + (fringe ? kHalf : 0);
    // Where all four bilinear texels are inside.
    const int64_t iuLo = kHalf, iuHi = (w - 1) * kOne + kHalf;
    const int64_t ivLo = kHalf, ivHi = (h - 1) * kOne + kHalf;
    const int64_t du = toFixed(job.dux), dv = toFixed(job.dvx);
    const int x0 = job.area.x;
    const bool identityMul = isIdentity(job.mul);
    uint32_t buffer[kChunk];

    for (int y = rowBegin; y < rowEnd; ++y) {
        double cx = x0 + 0.5, cy = y + 0.5;
        int64_t u = toFixed(job.u0 + cx * job.dux + cy * job.duy);
        int64_t v = toFixed(job.v0 + cx * job.dvx + cy * job.dvy);
        int64_t k0 = 0, k1 = job.area.width;
        solve(u, du, uLo, uHi, k0, k1);
        solve(v, dv, vLo, vHi, k0, k1);
        if (k0 >= k1) continue;
        int64_t i0 = k0, i1 = k1;
        if (bilinear) {
            solve(u, du, iuLo, iuHi, i0, i1);
            solve(v, dv, ivLo, ivHi, i0, i1);
            if (i0 >= i1) i0 = i1 = k1;
        }
        uint32_t* dstRow = target.row(y) + x0;
        for (int64_t k = k0; k < k1;) {
            int n = int(std::min<int64_t>(kChunk, k1 - k));
            if (bilinear) {
                // Within this chunk: edge before i0, interior [i0, i1), edge after i1.
                int64_t end = k + n;
                int64_t a = std::clamp(i0, k, end), b = std::clamp(i1, k, end);
                if (a > k) fetchBilinearEdge(s, u + k * du, v + k * dv, du, dv, int(a - k), buffer);
                if (b > a)
                    fetchBilinearInterior(s, u + a * du, v + a * dv, du, dv, int(b - a), buffer + (a - k));
                if (end > b)
                    fetchBilinearEdge(s, u + b * du, v + b * dv, du, dv, int(end - b), buffer + (b - k));
            } else {
                fetchNearest(s, u + k * du, v + k * dv, du, dv, n, buffer);
            }
            if (!identityMul) applyMul(buffer, n, job.mul);
            combineOps(job.op, dstRow + k, buffer, n);
            k += n;
        }
    }
}

void runSolidRows(const SolidJob& job, Image& target, int rowBegin, int rowEnd) {
    const int64_t du = toFixed(job.dux), dv = toFixed(job.dvx);
    // Limits in fixed point; a fractional width covers the centres below it.
    const int64_t uHi = int64_t(std::ceil(job.w * double(kOne))),
                  vHi = int64_t(std::ceil(job.h * double(kOne)));
    uint32_t buffer[kChunk];
    std::fill(buffer, buffer + kChunk, job.colour);
    const int x0 = job.area.x;
    for (int y = rowBegin; y < rowEnd; ++y) {
        double cx = x0 + 0.5, cy = y + 0.5;
        int64_t u = toFixed(job.u0 + cx * job.dux + cy * job.duy);
        int64_t v = toFixed(job.v0 + cx * job.dvx + cy * job.dvy);
        int64_t k0 = 0, k1 = job.area.width;
        solve(u, du, 0, uHi, k0, k1);
        solve(v, dv, 0, vHi, k0, k1);
        uint32_t* dstRow = target.row(y) + x0;
        for (int64_t k = k0; k < k1;) {
            int n = int(std::min<int64_t>(kChunk, k1 - k));
            combineOps(job.op, dstRow + k, buffer, n);
            k += n;
        }
    }
}

}  // namespace engine::raster
