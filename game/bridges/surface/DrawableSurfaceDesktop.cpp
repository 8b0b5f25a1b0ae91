#include "game/bridges/surface/DrawableSurfaceDesktop.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace game {

DrawableSurface::Ptr DesktopDrawableSurface::create(int width, int height) {
    return engine::make<DesktopDrawableSurface>(width, height);
}

size_t countAlphaAtMost(const engine::Image& image, int limit) {
    // Limit 255 must leave here: 256 << 24 wraps to 0 in 32 bits and no pixel would count.
    if (limit >= 255) return size_t(image.width()) * size_t(image.height());
    if (limit < 0) return 0;
    // Limit 25 gives 0x1A000000: 0x19FFFFFF counts, 0x1A000000 does not.
    const uint32_t bound = uint32_t(limit + 1) << 24;  // word < bound <=> alpha <= limit
    const uint32_t* p = image.data();
    const size_t n = size_t(image.width()) * size_t(image.height());
    size_t i = 0, count = 0;
#if defined(__SSE2__)
    // SSE2 compares signed words: flip the top bit of both sides to compare them unsigned.
    const __m128i flip = _mm_set1_epi32(int32_t(0x80000000u));
    const __m128i b = _mm_set1_epi32(int32_t(bound ^ 0x80000000u));
    while (i + 16 <= n) {
        // Per-lane counters (a true compare is -1); at most 2^24 / 4 pixels per lane fit easily,
        // but flush every 64K blocks anyway so any image size is safe.
        __m128i acc = _mm_setzero_si128();
        // Rounded down to a multiple of 16, so no load runs past the last pixel.
        size_t end = std::min(n & ~size_t(15), i + (size_t(1) << 20));
        for (; i < end; i += 16) {
            __m128i a0 = _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i)), flip);
            __m128i a1 = _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 4)), flip);
            __m128i a2 = _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 8)), flip);
            __m128i a3 = _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 12)), flip);
            __m128i s = _mm_add_epi32(_mm_add_epi32(_mm_cmplt_epi32(a0, b), _mm_cmplt_epi32(a1, b)),
                                      _mm_add_epi32(_mm_cmplt_epi32(a2, b), _mm_cmplt_epi32(a3, b)));
            acc = _mm_sub_epi32(acc, s);
        }
        alignas(16) uint32_t lanes[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(lanes), acc);
        count += size_t(lanes[0]) + lanes[1] + lanes[2] + lanes[3];
    }
#endif
    // Takes the last 0 to 15 pixels after the SSE2 blocks, or the whole image without SSE2.
    for (; i < n; ++i) count += p[i] < bound;
    return count;
}

float DesktopDrawableSurface::getPercentageTransparent(float threshold) const {
    const engine::Image& image = getTexture()->image();
    size_t total = size_t(image.width()) * size_t(image.height());
    if (total == 0) return 1;
    if (!(threshold >= 0)) threshold = 0;  // also NaN
    // 0.1 gives 25.5 and so limit 25. The small addition keeps a threshold of k/255 at k when the
    // product lands just under it.
    int limit = int(std::floor(std::min(threshold, 1.0f) * 255.0f + 1e-4f));
    return float(double(countAlphaAtMost(image, limit)) / double(total));
}

}  // namespace game
