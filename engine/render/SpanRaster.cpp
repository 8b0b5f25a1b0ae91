#include "engine/render/SpanRaster.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace engine::raster {
namespace {

constexpr int64_t kOne = 1 << 16;
constexpr int64_t kHalf = 1 << 15;
constexpr int kChunk = 256;
constexpr int64_t kMinInterior = 16;

int64_t toFixed(double v) {
    // Far-off positions only decide that a pixel is outside; clamp them before converting.
    constexpr double kLimit = double(int64_t(1) << 46);
    v = std::clamp(v * double(kOne), -kLimit, kLimit);
    return int64_t(v + (v >= 0 ? 0.5 : -0.5));
}

// The first k at which p + k * dp reaches x: for dp > 0 the first with p + k dp >= x, for
// dp < 0 the first with p + k dp < x. Estimated in floating point, then made exact.
inline int64_t firstReaching(int64_t p, int64_t dp, double invDp, int64_t x) {
    int64_t k = int64_t(double(x - p) * invDp);
    if (dp > 0) {
        while (p + k * dp < x) ++k;
        while (p + (k - 1) * dp >= x) --k;
    } else {
        while (p + k * dp >= x) ++k;
        while (p + (k - 1) * dp < x) --k;
    }
    return k;
}

// A step along a row in fixed point, with its reciprocal for solving spans.
struct Step {
    int64_t d;
    double inv;
    explicit Step(int64_t step) : d(step), inv(step ? 1.0 / double(step) : 0.0) {}
};

// Narrows [k0, k1) to the k with lo <= p + k * step < hi.
void solve(int64_t p, const Step& step, int64_t lo, int64_t hi, int64_t& k0, int64_t& k1) {
    const int64_t dp = step.d;
    if (dp == 0) {
        if (p < lo || p >= hi) k0 = k1 = 0;
        return;
    }
    int64_t a = firstReaching(p, dp, step.inv, dp > 0 ? lo : hi);
    int64_t b = firstReaching(p, dp, step.inv, dp > 0 ? hi : lo);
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

// Bilinear weighting with 7-bit weights, written so that the scalar and SIMD versions give
// identical results: vertical first (exact in 16 bits), then horizontal as two 16-bit high
// multiplies, then a rounding shift. Uniform areas come out exact and r, g, b <= a holds.
inline uint32_t bilinearChannel(uint32_t c00, uint32_t c01, uint32_t c10, uint32_t c11, uint32_t wx,
                                uint32_t wy) {
    uint32_t l = c00 * (128 - wy) + c10 * wy, r = c01 * (128 - wy) + c11 * wy;
    uint32_t h = ((2 * l * ((128 - wx) << 8)) >> 16) + ((2 * r * (wx << 8)) >> 16);
    return (h + 64) >> 7;
}
inline uint32_t bilinear(uint32_t c00, uint32_t c01, uint32_t c10, uint32_t c11, uint32_t wx, uint32_t wy) {
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8)
        out |= bilinearChannel((c00 >> shift) & 0xff, (c01 >> shift) & 0xff, (c10 >> shift) & 0xff,
                               (c11 >> shift) & 0xff, wx, wy)
               << shift;
    return out;
}

// Bilinear with every texel tested (the fringe).
void fetchBilinearEdgeScalar(const Source& s, int64_t u, int64_t v, int64_t du, int64_t dv, int n,
                             uint32_t* out) {
    for (int k = 0; k < n; ++k, u += du, v += dv) {
        int64_t ux = u - kHalf, vy = v - kHalf;
        int x = int(ux >> 16), y = int(vy >> 16);
        uint32_t wx = uint32_t((ux >> 9) & 127), wy = uint32_t((vy >> 9) & 127);
        out[k] = bilinear(s.at(x, y), s.at(x + 1, y), s.at(x, y + 1), s.at(x + 1, y + 1), wx, wy);
    }
}

void fetchBilinearInteriorScalar(const Source& s, int32_t u, int32_t v, int32_t du, int32_t dv, int n,
                                 uint32_t* out) {
    const ptrdiff_t stride = s.stride;
    for (int k = 0; k < n; ++k) {
        int32_t uu = u + k * du, vv = v + k * dv;
        const uint32_t* p = s.px + ptrdiff_t(vv >> 16) * stride + (uu >> 16);
        out[k] =
            bilinear(p[0], p[1], p[stride], p[stride + 1], uint32_t(uu >> 9) & 127, uint32_t(vv >> 9) & 127);
    }
}

#if defined(__x86_64__)
// bilinearChannel() on sixteen 16-bit lanes.
__attribute__((target("avx2"))) inline __m256i weigh8(__m256i iwy, __m256i wy, __m256i iwx8, __m256i wx8,
                                                      __m256i a00, __m256i a01, __m256i a10, __m256i a11) {
    __m256i l = _mm256_add_epi16(_mm256_mullo_epi16(a00, iwy), _mm256_mullo_epi16(a10, wy));
    __m256i r = _mm256_add_epi16(_mm256_mullo_epi16(a01, iwy), _mm256_mullo_epi16(a11, wy));
    __m256i h = _mm256_add_epi16(_mm256_mulhi_epu16(_mm256_slli_epi16(l, 1), iwx8),
                                 _mm256_mulhi_epu16(_mm256_slli_epi16(r, 1), wx8));
    return _mm256_srli_epi16(_mm256_add_epi16(h, _mm256_set1_epi16(64)), 7);
}

// Eight pixels at a time: the four texels of each by gather, the two byte lanes of
// every 32-bit texel (r_b and a_g) weighed in parallel 16-bit lanes. Pixels [inside0, inside1)
// are known to have all four texels inside the source; groups reaching outside that range test
// each texel and read those outside the source as transparent (the fringe). The last partial
// group loads and stores only its own lanes.
__attribute__((target("avx2"))) void fetchBilinearAvx2(const Source& s, int32_t u, int32_t v, int32_t du,
                                                       int32_t dv, int n, uint32_t* out, int inside0,
                                                       int inside1) {
    const int* base = reinterpret_cast<const int*>(s.px);
    const int stride = s.stride;
    const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    __m256i U = _mm256_add_epi32(_mm256_set1_epi32(u), _mm256_mullo_epi32(lanes, _mm256_set1_epi32(du)));
    __m256i V = _mm256_add_epi32(_mm256_set1_epi32(v), _mm256_mullo_epi32(lanes, _mm256_set1_epi32(dv)));
    const __m256i stepU = _mm256_set1_epi32(int32_t(uint32_t(du) * 8u));
    const __m256i stepV = _mm256_set1_epi32(int32_t(uint32_t(dv) * 8u));
    const __m256i strideV = _mm256_set1_epi32(stride);
    const __m256i m127 = _mm256_set1_epi32(127), lowBytes = _mm256_set1_epi32(0x00ff00ff);
    const __m256i w128 = _mm256_set1_epi16(128), zero = _mm256_setzero_si256();
    const __m256i minusOne = _mm256_set1_epi32(-1), minusTwo = _mm256_set1_epi32(-2);
    const __m256i width = _mm256_set1_epi32(s.w), widthLess1 = _mm256_set1_epi32(s.w - 1);
    const __m256i height = _mm256_set1_epi32(s.h), heightLess1 = _mm256_set1_epi32(s.h - 1);
    const auto* pairs = reinterpret_cast<const long long*>(s.px);
    const auto* pairsBelow = reinterpret_cast<const long long*>(s.px + stride);
    const __m256i split = _mm256_setr_epi32(0, 2, 4, 6, 1, 3, 5, 7);
    for (int k = 0; k < n; k += 8) {
        const __m256i valid = _mm256_cmpgt_epi32(_mm256_set1_epi32(n - k), lanes);
        const __m256i x = _mm256_srai_epi32(U, 16), y = _mm256_srai_epi32(V, 16);
        const __m256i off = _mm256_add_epi32(_mm256_mullo_epi32(y, strideV), x);
        __m256i t00, t01, t10, t11;
        if (k >= inside0 && k + 8 <= inside1) {
            // All inside: each pixel's left and right texels are adjacent, one 64-bit gather
            // per row pair; then split the pairs into left and right vectors.
            const __m128i lo = _mm256_castsi256_si128(off), hi = _mm256_extracti128_si256(off, 1);
            const __m256i a = _mm256_permutevar8x32_epi32(_mm256_i32gather_epi64(pairs, lo, 4), split);
            const __m256i b = _mm256_permutevar8x32_epi32(_mm256_i32gather_epi64(pairs, hi, 4), split);
            const __m256i c = _mm256_permutevar8x32_epi32(_mm256_i32gather_epi64(pairsBelow, lo, 4), split);
            const __m256i d = _mm256_permutevar8x32_epi32(_mm256_i32gather_epi64(pairsBelow, hi, 4), split);
            t00 = _mm256_permute2x128_si256(a, b, 0x20), t01 = _mm256_permute2x128_si256(a, b, 0x31);
            t10 = _mm256_permute2x128_si256(c, d, 0x20), t11 = _mm256_permute2x128_si256(c, d, 0x31);
        } else {
            const __m256i x0 =
                _mm256_and_si256(_mm256_cmpgt_epi32(x, minusOne), _mm256_cmpgt_epi32(width, x));
            const __m256i x1 =
                _mm256_and_si256(_mm256_cmpgt_epi32(x, minusTwo), _mm256_cmpgt_epi32(widthLess1, x));
            const __m256i y0 = _mm256_and_si256(
                _mm256_and_si256(_mm256_cmpgt_epi32(y, minusOne), _mm256_cmpgt_epi32(height, y)), valid);
            const __m256i y1 = _mm256_and_si256(
                _mm256_and_si256(_mm256_cmpgt_epi32(y, minusTwo), _mm256_cmpgt_epi32(heightLess1, y)), valid);
            t00 = _mm256_mask_i32gather_epi32(zero, base, off, _mm256_and_si256(x0, y0), 4);
            t01 = _mm256_mask_i32gather_epi32(zero, base + 1, off, _mm256_and_si256(x1, y0), 4);
            t10 = _mm256_mask_i32gather_epi32(zero, base + stride, off, _mm256_and_si256(x0, y1), 4);
            t11 = _mm256_mask_i32gather_epi32(zero, base + stride + 1, off, _mm256_and_si256(x1, y1), 4);
        }
        __m256i wx = _mm256_and_si256(_mm256_srli_epi32(U, 9), m127);
        __m256i wy = _mm256_and_si256(_mm256_srli_epi32(V, 9), m127);
        wx = _mm256_or_si256(wx, _mm256_slli_epi32(wx, 16));
        wy = _mm256_or_si256(wy, _mm256_slli_epi32(wy, 16));
        const __m256i iwy = _mm256_sub_epi16(w128, wy);
        const __m256i wx8 = _mm256_slli_epi16(wx, 8), iwx8 = _mm256_slli_epi16(_mm256_sub_epi16(w128, wx), 8);
        const __m256i rb =
            weigh8(iwy, wy, iwx8, wx8, _mm256_and_si256(t00, lowBytes), _mm256_and_si256(t01, lowBytes),
                   _mm256_and_si256(t10, lowBytes), _mm256_and_si256(t11, lowBytes));
        const __m256i ag = weigh8(iwy, wy, iwx8, wx8, _mm256_srli_epi16(t00, 8), _mm256_srli_epi16(t01, 8),
                                  _mm256_srli_epi16(t10, 8), _mm256_srli_epi16(t11, 8));
        const __m256i px = _mm256_or_si256(rb, _mm256_slli_epi16(ag, 8));
        if (k + 8 <= n)
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + k), px);
        else
            _mm256_maskstore_epi32(reinterpret_cast<int*>(out + k), valid, px);
        U = _mm256_add_epi32(U, stepU);
        V = _mm256_add_epi32(V, stepV);
    }
}

// A pure translation (one texel per pixel, the same rows and weights for the whole span):
// the two source rows, with transparent texels outside the source, are copied into a padded
// strip, so that plain loads replace the gathers and no pixel needs a bounds test.
// `u`, `v`: the first pixel's sample position. Writes n rounded up to 8 pixels.
__attribute__((target("avx2"))) void fetchTranslatedAvx2(const Source& s, int64_t u, int64_t v, int n,
                                                         uint32_t* out) {
    const int32_t ux = int32_t(u - kHalf), vy = int32_t(v - kHalf);
    const int x0 = ux >> 16, y0 = vy >> 16;
    const int count = ((n + 7) & ~7) + 1;  // texels x0 .. x0 + count - 1
    alignas(32) uint32_t strip[2][kChunk + 16];
    for (int r = 0; r < 2; ++r) {
        uint32_t* row = strip[r];
        const int y = y0 + r;
        const int a = std::clamp(-x0, 0, count), b = std::clamp(s.w - x0, a, count);  // inside: [a, b)
        if (y < 0 || y >= s.h || a == b) {
            std::fill(row, row + count, 0u);
            continue;
        }
        std::fill(row, row + a, 0u);
        const uint32_t* src = s.px + ptrdiff_t(y) * s.stride + x0;
        std::copy(src + a, src + b, row + a);
        std::fill(row + b, row + count, 0u);
    }
    const int wxs = (ux >> 9) & 127, wys = (vy >> 9) & 127;
    const __m256i wx = _mm256_set1_epi16(short(wxs)), wy = _mm256_set1_epi16(short(wys));
    const __m256i iwy = _mm256_set1_epi16(short(128 - wys));
    const __m256i wx8 = _mm256_slli_epi16(wx, 8), iwx8 = _mm256_set1_epi16(short((128 - wxs) << 8));
    const __m256i lowBytes = _mm256_set1_epi32(0x00ff00ff);
    for (int k = 0; k < n; k += 8) {
        const __m256i t00 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(strip[0] + k));
        const __m256i t01 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(strip[0] + k + 1));
        const __m256i t10 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(strip[1] + k));
        const __m256i t11 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(strip[1] + k + 1));
        const __m256i rb =
            weigh8(iwy, wy, iwx8, wx8, _mm256_and_si256(t00, lowBytes), _mm256_and_si256(t01, lowBytes),
                   _mm256_and_si256(t10, lowBytes), _mm256_and_si256(t11, lowBytes));
        const __m256i ag = weigh8(iwy, wy, iwx8, wx8, _mm256_srli_epi16(t00, 8), _mm256_srli_epi16(t01, 8),
                                  _mm256_srli_epi16(t10, 8), _mm256_srli_epi16(t11, 8));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + k),
                            _mm256_or_si256(rb, _mm256_slli_epi16(ag, 8)));
    }
}

__attribute__((target("avx2"))) void fetchNearestAvx2(const Source& s, int32_t u, int32_t v, int32_t du,
                                                      int32_t dv, int n, uint32_t* out) {
    const int* base = reinterpret_cast<const int*>(s.px);
    const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    __m256i U = _mm256_add_epi32(_mm256_set1_epi32(u), _mm256_mullo_epi32(lanes, _mm256_set1_epi32(du)));
    __m256i V = _mm256_add_epi32(_mm256_set1_epi32(v), _mm256_mullo_epi32(lanes, _mm256_set1_epi32(dv)));
    const __m256i stepU = _mm256_set1_epi32(int32_t(uint32_t(du) * 8u));
    const __m256i stepV = _mm256_set1_epi32(int32_t(uint32_t(dv) * 8u));
    const __m256i strideV = _mm256_set1_epi32(s.stride);
    for (int k = 0; k < n; k += 8) {
        const __m256i valid = _mm256_cmpgt_epi32(_mm256_set1_epi32(n - k), lanes);
        const __m256i off =
            _mm256_add_epi32(_mm256_mullo_epi32(_mm256_srai_epi32(V, 16), strideV), _mm256_srai_epi32(U, 16));
        const __m256i px = _mm256_mask_i32gather_epi32(_mm256_setzero_si256(), base, off, valid, 4);
        if (k + 8 <= n)
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + k), px);
        else
            _mm256_maskstore_epi32(reinterpret_cast<int*>(out + k), valid, px);
        U = _mm256_add_epi32(U, stepU);
        V = _mm256_add_epi32(V, stepV);
    }
}

const bool kCpuHasAvx2 = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
}();
bool kHasAvx2 = kCpuHasAvx2;  // switched off by tests to run the portable loops
#else
constexpr bool kCpuHasAvx2 = false;
constexpr bool kHasAvx2 = false;
#endif

// Bilinear where all four texels are known to be inside. Positions fit 32 bits here.
void fetchBilinearInterior(const Source& s, int64_t u, int64_t v, int64_t du, int64_t dv, int n,
                           uint32_t* out) {
    const int32_t u32 = int32_t(u - kHalf), v32 = int32_t(v - kHalf);
#if defined(__x86_64__)
    if (kHasAvx2) return fetchBilinearAvx2(s, u32, v32, int32_t(du), int32_t(dv), n, out, 0, n);
#endif
    fetchBilinearInteriorScalar(s, u32, v32, int32_t(du), int32_t(dv), n, out);
}

void fetchNearest(const Source& s, int64_t u64, int64_t v64, int64_t du64, int64_t dv64, int n,
                  uint32_t* out) {
    int32_t u = int32_t(u64), v = int32_t(v64);
    const int32_t du = int32_t(du64), dv = int32_t(dv64);
#if defined(__x86_64__)
    if (kHasAvx2 && dv != 0) return fetchNearestAvx2(s, u, v, du, dv, n, out);
#endif
    if (dv == 0) {
        const uint32_t* row = s.px + ptrdiff_t(v >> 16) * s.stride;
        if (du == kOne) {
            std::copy(row + (u >> 16), row + (u >> 16) + n, out);
            return;
        }
        for (int k = 0; k < n; ++k) out[k] = row[(u + k * du) >> 16];
        return;
    }
    for (int k = 0; k < n; ++k)
        out[k] = s.px[ptrdiff_t((v + k * dv) >> 16) * s.stride + ((u + k * du) >> 16)];
}

// ---- upright bilinear ---------------------------------------------------------------------
//
// When v does not change along a row (an upright draw: scaled, flipped or translated, not turned),
// every pixel of the row reads the same two source rows with the same weight. The rows are then
// weighed first, once per source column the span touches (the 16-bit sums bilinearChannel makes),
// and each pixel only weighs its two columns: no gathers, the same pixels as bilinear(). Columns
// and rows outside the source read as transparent, so the fringe needs no pass of its own.

constexpr int kColumns = 1024;  // source columns weighed at a time
// Steps above this (scales below 1/16) take the general loop.
constexpr int64_t kMaxUprightStep = 16 * kOne;

// A row of transparent texels, read for source rows outside the picture.
const uint32_t* zeroRow() {
    static const std::vector<uint32_t> row(size_t(Image::kMaxDimension) + 16, 0u);
    return row.data();
}

// Columns [c0, c1) of rows r0 and r1 (all inside), weighed (128 - wy) and wy: four 16-bit sums per
// column into out, doubled (as the horizontal step takes them; they still fit 16 bits).
void weighRowsScalar(const uint32_t* r0, const uint32_t* r1, uint32_t wy, int c0, int c1, uint16_t* out) {
    for (int c = c0; c < c1; ++c, out += 4)
        for (int ch = 0; ch < 4; ++ch)
            out[ch] =
                uint16_t(2 * (((r0[c] >> (8 * ch)) & 0xff) * (128 - wy) + ((r1[c] >> (8 * ch)) & 0xff) * wy));
}

// Pixels from weighed columns (column x at cols + 4 * (x - first)).
void weighColumnsScalar(const uint16_t* cols, int first, int32_t u, int32_t du, int n, uint32_t* out) {
    for (int k = 0; k < n; ++k) {
        const int32_t uk = u + k * du;
        const uint16_t* l = cols + 4 * ((uk >> 16) - first);
        const uint32_t wx = uint32_t(uk >> 9) & 127;
        uint32_t px = 0;
        for (int ch = 0; ch < 4; ++ch) {
            const uint32_t h =
                ((uint32_t(l[ch]) * ((128 - wx) << 8)) >> 16) + ((uint32_t(l[ch + 4]) * (wx << 8)) >> 16);
            px |= ((h + 64) >> 7) << (8 * ch);
        }
        out[k] = px;
    }
}

#if defined(__x86_64__)
__attribute__((target("avx2"))) int weighRowsAvx2(const uint32_t* r0, const uint32_t* r1, uint32_t wy, int c0,
                                                  int c1, uint16_t* out) {
    const __m256i w = _mm256_set1_epi16(short(wy)), iw = _mm256_set1_epi16(short(128 - wy));
    int c = c0;
    for (; c + 4 <= c1; c += 4, out += 16) {
        const __m256i a = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(r0 + c)));
        const __m256i b = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(r1 + c)));
        _mm256_storeu_si256(
            reinterpret_cast<__m256i*>(out),
            _mm256_slli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(a, iw), _mm256_mullo_epi16(b, w)), 1));
    }
    return c - c0;
}

// Four pixels from weighed columns: idx[j] is pixel j's left column in `cols`; w8 holds each pixel's
// weight times 256 in the low 16 bits of its 32-bit lane.
__attribute__((target("avx2"))) inline __m256i weighFour(const uint16_t* cols, const int32_t* idx,
                                                         __m128i w8) {
    auto pair = [cols, idx](int j) {  // pixel j's left and right columns: 8 sums
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(cols + 4 * idx[j]));
    };
    // Spreads the low 16 bits of each 64-bit lane over its four 16-bit lanes.
    const __m256i spread = _mm256_setr_epi8(0, 1, 0, 1, 0, 1, 0, 1, 8, 9, 8, 9, 8, 9, 8, 9, 0, 1, 0, 1, 0, 1,
                                            0, 1, 8, 9, 8, 9, 8, 9, 8, 9);
    const __m256i a = _mm256_inserti128_si256(_mm256_castsi128_si256(pair(0)), pair(2), 1);
    const __m256i b = _mm256_inserti128_si256(_mm256_castsi128_si256(pair(1)), pair(3), 1);
    const __m256i l = _mm256_unpacklo_epi64(a, b), r = _mm256_unpackhi_epi64(a, b);
    const __m256i w = _mm256_shuffle_epi8(_mm256_cvtepu32_epi64(w8), spread);
    const __m256i iw = _mm256_sub_epi16(_mm256_set1_epi16(short(128 << 8)), w);
    const __m256i h = _mm256_add_epi16(_mm256_mulhi_epu16(l, iw), _mm256_mulhi_epu16(r, w));
    return _mm256_srli_epi16(_mm256_add_epi16(h, _mm256_set1_epi16(64)), 7);
}

__attribute__((target("avx2"))) int weighColumnsAvx2(const uint16_t* cols, int first, int32_t u, int32_t du,
                                                     int n, uint32_t* out) {
    const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    __m256i U = _mm256_add_epi32(_mm256_set1_epi32(u), _mm256_mullo_epi32(lanes, _mm256_set1_epi32(du)));
    const __m256i step = _mm256_set1_epi32(int32_t(uint32_t(du) * 8u));
    const __m256i firstV = _mm256_set1_epi32(first), weightBits = _mm256_set1_epi32(127 << 8);
    alignas(32) int32_t idx[8];
    int k = 0;
    for (; k + 8 <= n; k += 8) {
        _mm256_store_si256(reinterpret_cast<__m256i*>(idx),
                           _mm256_sub_epi32(_mm256_srai_epi32(U, 16), firstV));
        const __m256i w8 = _mm256_and_si256(_mm256_srli_epi32(U, 1), weightBits);  // ((U >> 9) & 127) << 8
        const __m256i lo = weighFour(cols, idx, _mm256_castsi256_si128(w8));
        const __m256i hi = weighFour(cols, idx + 4, _mm256_extracti128_si256(w8, 1));
        // packus interleaves the 128-bit lanes: pixels 0 1 4 5 | 2 3 6 7; put them back in order.
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + k),
                            _mm256_permute4x64_epi64(_mm256_packus_epi16(lo, hi), 0xD8));
        U = _mm256_add_epi32(U, step);
    }
    return k;
}

// The same for a step of exactly half a texel (upright draws scaled 2x across: every picture on an
// iPad-class frame). Pixel 2m reads columns (xe + m, xe + m + 1) with one weight throughout, pixel
// 2m + 1 columns (xo + m, xo + m + 1) with another, so both run over contiguous columns: plain loads,
// no per-pixel weights.
// Four pixels of one weight from four contiguous column pairs (left at p, right at p + 4).
__attribute__((target("avx2"))) inline __m256i weighContiguous(const uint16_t* p, __m256i iw, __m256i w) {
    const __m256i l = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    const __m256i r = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 4));
    const __m256i h = _mm256_add_epi16(_mm256_mulhi_epu16(l, iw), _mm256_mulhi_epu16(r, w));
    return _mm256_srli_epi16(_mm256_add_epi16(h, _mm256_set1_epi16(64)), 7);
}

__attribute__((target("avx2"))) int weighColumnsHalfStepAvx2(const uint16_t* cols, int first, int32_t u,
                                                             int n, uint32_t* out) {
    const int32_t uo = u + int32_t(kOne >> 1);
    const uint16_t* even = cols + 4 * ((u >> 16) - first);
    const uint16_t* odd = cols + 4 * ((uo >> 16) - first);
    const int we = (u >> 9) & 127, wo = (uo >> 9) & 127;
    const __m256i wE = _mm256_set1_epi16(short(we << 8)), iwE = _mm256_set1_epi16(short((128 - we) << 8));
    const __m256i wO = _mm256_set1_epi16(short(wo << 8)), iwO = _mm256_set1_epi16(short((128 - wo) << 8));
    int k = 0;
    for (int m = 0; k + 8 <= n; k += 8, m += 4) {
        // e = [e0 e1 | e2 e3], o = [o0 o1 | o2 o3], four 16-bit channels each: interleaved and packed,
        // the pixels come out in order.
        const __m256i e = weighContiguous(even + 4 * m, iwE, wE), o = weighContiguous(odd + 4 * m, iwO, wO);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + k),
                            _mm256_packus_epi16(_mm256_unpacklo_epi64(e, o), _mm256_unpackhi_epi64(e, o)));
    }
    return k;
}
#endif

bool kUseUpright = true;  // switched off by tests to compare with the general loop

// n pixels of an upright span from its first sample (u, v), the step du along it.
void fetchUpright(const Source& s, int64_t u, int64_t v, int64_t du, int n, uint32_t* out) {
    const int32_t vy = int32_t(v - kHalf);
    const int y = vy >> 16;
    const uint32_t wy = uint32_t(vy >> 9) & 127;
    const uint32_t* r0 = unsigned(y) < unsigned(s.h) ? s.px + ptrdiff_t(y) * s.stride : zeroRow();
    const uint32_t* r1 = unsigned(y + 1) < unsigned(s.h) ? s.px + ptrdiff_t(y + 1) * s.stride : zeroRow();
    alignas(32) uint16_t cols[4 * (kColumns + 8)];
    const int32_t step = int32_t(du);
    // Pixels per pass so that their columns fit the buffer.
    const int perPass = int(std::max<int64_t>(1, int64_t(kColumns - 2) * kOne / du));
    int32_t us = int32_t(u - kHalf);
    while (n > 0) {
        const int m = std::min(n, perPass);
        const int first = us >> 16, last = ((us + (m - 1) * step) >> 16) + 1;
        // Columns [first, last]; those outside the source are transparent.
        const int in0 = std::clamp(first, 0, s.w), in1 = std::clamp(last + 1, in0, s.w);
        std::fill(cols, cols + 4 * (in0 - first), uint16_t(0));
        int done = 0;
#if defined(__x86_64__)
        if (kHasAvx2) done = weighRowsAvx2(r0, r1, wy, in0, in1, cols + 4 * (in0 - first));
#endif
        weighRowsScalar(r0, r1, wy, in0 + done, in1, cols + 4 * (in0 + done - first));
        std::fill(cols + 4 * (in1 - first), cols + 4 * (last + 1 - first), uint16_t(0));
        done = 0;
#if defined(__x86_64__)
        if (kHasAvx2)
            done = step == (kOne >> 1) ? weighColumnsHalfStepAvx2(cols, first, us, m, out)
                                       : weighColumnsAvx2(cols, first, us, step, m, out);
#endif
        weighColumnsScalar(cols, first, us + done * step, step, m - done, out + done);
        us += m * step;
        out += m;
        n -= m;
    }
}

// ---- combine -----------------------------------------------------------------------------

#if defined(__x86_64__)
// The same pixel operations eight pixels at a time; each returns how many pixels it did.
__attribute__((target("avx2"))) inline __m256i div255x16(__m256i x) {
    return _mm256_mulhi_epu16(_mm256_add_epi16(x, _mm256_set1_epi16(128)), _mm256_set1_epi16(257));
}
__attribute__((target("avx2"))) inline __m256i alphas16(__m256i px16) {
    return _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(px16, 0xFF), 0xFF);
}
__attribute__((target("avx2"))) inline __m256i load8(const uint32_t* p) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}
__attribute__((target("avx2"))) inline void store8(uint32_t* p, __m256i v) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v);
}
// x * f / 255 per channel, f broadcast per pixel (16-bit lanes).
__attribute__((target("avx2"))) inline __m256i scale8(__m256i x, __m256i flo, __m256i fhi) {
    const __m256i zero = _mm256_setzero_si256();
    return _mm256_packus_epi16(div255x16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(x, zero), flo)),
                               div255x16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(x, zero), fhi)));
}

__attribute__((target("avx2"))) int applyMulAvx2(uint32_t* src, int n, const uint16_t mul[4]) {
    const __m256i m = _mm256_setr_epi16(short(mul[0]), short(mul[1]), short(mul[2]), short(mul[3]),
                                        short(mul[0]), short(mul[1]), short(mul[2]), short(mul[3]),
                                        short(mul[0]), short(mul[1]), short(mul[2]), short(mul[3]),
                                        short(mul[0]), short(mul[1]), short(mul[2]), short(mul[3]));
    const __m256i zero = _mm256_setzero_si256(), half = _mm256_set1_epi16(128);
    int k = 0;
    for (; k + 8 <= n; k += 8) {
        __m256i p = load8(src + k);
        __m256i lo = _mm256_srli_epi16(
            _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(p, zero), m), half), 8);
        __m256i hi = _mm256_srli_epi16(
            _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(p, zero), m), half), 8);
        store8(src + k, _mm256_packus_epi16(lo, hi));
    }
    return k;
}

__attribute__((target("avx2"))) int combineOverAvx2(uint32_t* dst, const uint32_t* src, int n) {
    const __m256i zero = _mm256_setzero_si256(), ff = _mm256_set1_epi16(255);
    const __m256i alphaMask = _mm256_set1_epi32(int(0xFF000000u));
    int k = 0;
    for (; k + 8 <= n; k += 8) {
        __m256i s = load8(src + k);
        if (_mm256_testz_si256(s, s)) continue;
        __m256i a = _mm256_and_si256(s, alphaMask);
        if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(a, alphaMask)) == -1) {
            store8(dst + k, s);
            continue;
        }
        __m256i ilo = _mm256_sub_epi16(ff, alphas16(_mm256_unpacklo_epi8(s, zero)));
        __m256i ihi = _mm256_sub_epi16(ff, alphas16(_mm256_unpackhi_epi8(s, zero)));
        store8(dst + k, _mm256_adds_epu8(s, scale8(load8(dst + k), ilo, ihi)));
    }
    return k;
}

__attribute__((target("avx2"))) int combineAddAvx2(uint32_t* dst, const uint32_t* src, int n) {
    int k = 0;
    for (; k + 8 <= n; k += 8) store8(dst + k, _mm256_adds_epu8(load8(src + k), load8(dst + k)));
    return k;
}

__attribute__((target("avx2"))) int combineEraseAvx2(uint32_t* dst, const uint32_t* src, int n) {
    const __m256i zero = _mm256_setzero_si256(), ff = _mm256_set1_epi16(255);
    int k = 0;
    for (; k + 8 <= n; k += 8) {
        __m256i s = load8(src + k);
        if (_mm256_testz_si256(s, s)) continue;
        __m256i ilo = _mm256_sub_epi16(ff, alphas16(_mm256_unpacklo_epi8(s, zero)));
        __m256i ihi = _mm256_sub_epi16(ff, alphas16(_mm256_unpackhi_epi8(s, zero)));
        store8(dst + k, scale8(load8(dst + k), ilo, ihi));
    }
    return k;
}

__attribute__((target("avx2"))) int combineKeepAvx2(uint32_t* dst, const uint32_t* src, int n) {
    const __m256i zero = _mm256_setzero_si256();
    int k = 0;
    for (; k + 8 <= n; k += 8) {
        __m256i d = load8(dst + k);
        store8(dst + k, scale8(load8(src + k), alphas16(_mm256_unpacklo_epi8(d, zero)),
                               alphas16(_mm256_unpackhi_epi8(d, zero))));
    }
    return k;
}
#endif

void applyMul(uint32_t* src, int n, const uint16_t mul[4]) {
    int k = 0;
#if defined(__x86_64__)
    if (kHasAvx2) k = applyMulAvx2(src, n, mul);
#endif
#if defined(__SSE2__)
    const __m128i m = _mm_setr_epi16(short(mul[0]), short(mul[1]), short(mul[2]), short(mul[3]),
                                     short(mul[0]), short(mul[1]), short(mul[2]), short(mul[3]));
    const __m128i zero = _mm_setzero_si128(), half = _mm_set1_epi16(128);
    for (; k + 4 <= n; k += 4) {
        __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + k));
        __m128i lo = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(p, zero), m), half), 8);
        __m128i hi = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(p, zero), m), half), 8);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(src + k), _mm_packus_epi16(lo, hi));
    }
#endif
    for (; k < n; ++k) {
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
#if defined(__x86_64__)
    if (kHasAvx2) k = combineOverAvx2(dst, src, n);
#endif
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
#if defined(__x86_64__)
    if (kHasAvx2) k = combineAddAvx2(dst, src, n);
#endif
#if defined(__SSE2__)
    for (; k + 4 <= n; k += 4) store(dst + k, _mm_adds_epu8(load(src + k), load(dst + k)));
#endif
    for (; k < n; ++k) dst[k] = scalarAdd(src[k], dst[k]);
}

void combineErase(uint32_t* dst, const uint32_t* src, int n) {
    int k = 0;
#if defined(__x86_64__)
    if (kHasAvx2) k = combineEraseAvx2(dst, src, n);
#endif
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
#if defined(__x86_64__)
    if (kHasAvx2) k = combineKeepAvx2(dst, src, n);
#endif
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

void overRow(uint32_t* dst, const uint32_t* src, int n) {
    combineOver(dst, src, n);
}

bool useUprightPath(bool on) {
    return std::exchange(kUseUpright, on);
}

bool useAvx2(bool on) {
#if defined(__x86_64__)
    bool was = kHasAvx2;
    kHasAvx2 = on && kCpuHasAvx2;
    return was;
#else
    (void)on;
    return false;
#endif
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
    const Step stepU(du), stepV(dv);
    const int x0 = job.area.x;
    const bool identityMul = isIdentity(job.mul);
    const bool translated = kHasAvx2 && bilinear && du == kOne && dv == 0;
    const bool upright = kUseUpright && bilinear && !translated && dv == 0 && du > 0 && du <= kMaxUprightStep;
    uint32_t buffer[kChunk + 8];  // fetches may write up to a whole vector past the chunk

    for (int y = rowBegin; y < rowEnd; ++y) {
        // Anchored at column 0 and stepped in fixed point, so a pixel's sample does not depend on
        // where the area (the clip) starts: a clipped redraw matches a whole one exactly.
        const double cy = y + 0.5;
        int64_t u = toFixed(job.u0 + 0.5 * job.dux + cy * job.duy) + int64_t(x0) * du;
        int64_t v = toFixed(job.v0 + 0.5 * job.dvx + cy * job.dvy) + int64_t(x0) * dv;
        int64_t k0 = 0, k1 = job.area.width;
        solve(u, stepU, uLo, uHi, k0, k1);
        solve(v, stepV, vLo, vHi, k0, k1);
        if (k0 >= k1) continue;
        int64_t i0 = k0, i1 = k1;
        // A short span is fetched whole by the bounds-checked fetch (the same samples); only a
        // longer one pays for finding its interior.
        if (bilinear && (upright || k1 - k0 < kMinInterior)) {
            i0 = i1 = k1;
        } else if (bilinear) {
            solve(u, stepU, iuLo, iuHi, i0, i1);
            solve(v, stepV, ivLo, ivHi, i0, i1);
            if (i0 >= i1) i0 = i1 = k1;
        }
        uint32_t* dstRow = target.row(y - job.originY) + (x0 - job.originX);
        for (int64_t k = k0; k < k1;) {
            int n = int(std::min<int64_t>(kChunk, k1 - k));
            if (translated) {
#if defined(__x86_64__)
                fetchTranslatedAvx2(s, u + k * du, v, n, buffer);
#endif
            } else if (upright) {
                fetchUpright(s, u + k * du, v, du, n, buffer);
            } else if (bilinear) {
                // Within this chunk: fringe before i0, interior [i0, i1), fringe after i1.
                int64_t end = k + n;
                int64_t a = std::clamp(i0, k, end), b = std::clamp(i1, k, end);
                if (kHasAvx2) {
#if defined(__x86_64__)
                    fetchBilinearAvx2(s, int32_t(u + k * du - kHalf), int32_t(v + k * dv - kHalf),
                                      int32_t(du), int32_t(dv), n, buffer, int(a - k), int(b - k));
#endif
                } else {
                    if (a > k) fetchBilinearEdgeScalar(s, u + k * du, v + k * dv, du, dv, int(a - k), buffer);
                    if (b > a)
                        fetchBilinearInterior(s, u + a * du, v + a * dv, du, dv, int(b - a),
                                              buffer + (a - k));
                    if (end > b)
                        fetchBilinearEdgeScalar(s, u + b * du, v + b * dv, du, dv, int(end - b),
                                                buffer + (b - k));
                }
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
    const Step stepU(du), stepV(dv);
    // Limits in fixed point; a fractional width covers the centres below it.
    const int64_t uHi = int64_t(std::ceil(job.w * double(kOne))),
                  vHi = int64_t(std::ceil(job.h * double(kOne)));
    uint32_t buffer[kChunk];
    std::fill(buffer, buffer + kChunk, job.colour);
    const int x0 = job.area.x;
    for (int y = rowBegin; y < rowEnd; ++y) {
        // Anchored at column 0 and stepped in fixed point, so a pixel's sample does not depend on
        // where the area (the clip) starts: a clipped redraw matches a whole one exactly.
        const double cy = y + 0.5;
        int64_t u = toFixed(job.u0 + 0.5 * job.dux + cy * job.duy) + int64_t(x0) * du;
        int64_t v = toFixed(job.v0 + 0.5 * job.dvx + cy * job.dvy) + int64_t(x0) * dv;
        int64_t k0 = 0, k1 = job.area.width;
        solve(u, stepU, 0, uHi, k0, k1);
        solve(v, stepV, 0, vHi, k0, k1);
        uint32_t* dstRow = target.row(y - job.originY) + (x0 - job.originX);
        for (int64_t k = k0; k < k1;) {
            int n = int(std::min<int64_t>(kChunk, k1 - k));
            combineOps(job.op, dstRow + k, buffer, n);
            k += n;
        }
    }
}

}  // namespace engine::raster
