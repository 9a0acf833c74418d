// Counting transparent pixels, sixteen at a time where SSE2 runs.
#include "easel/pixel_count.h"

#include <algorithm>

#include "render/raster/pixel_math_sse2.h"

namespace easel {

// A pixel counts when its fourth byte, the alpha, is zero, whatever its colour bytes hold. The
// buffer needs four bytes per pixel but no particular alignment.
size_t countTransparentPixels(const uint8_t* rgba, size_t pixelCount) {
    size_t count = 0, i = 0;
#if EASEL_RASTER_SSE2
    // Each 32-bit lane counts its matches; four accumulators keep the loads independent.
    const __m128i zero = _mm_setzero_si128();
    __m128i lanes[4] = {zero, zero, zero, zero};
    for (; i + 16 <= pixelCount; i += 16) {
        for (int k = 0; k < 4; ++k) {
            const __m128i p =
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(rgba + (i + 4 * k) * 4));
            // The shift leaves only alpha in each lane; a match compares to all ones, which is -1,
            // so subtracting it adds one.
            lanes[k] = _mm_sub_epi32(lanes[k], _mm_cmpeq_epi32(_mm_srli_epi32(p, 24), zero));
        }
    }
    alignas(16) uint32_t sums[4];
    _mm_store_si128(
        reinterpret_cast<__m128i*>(sums),
        _mm_add_epi32(_mm_add_epi32(lanes[0], lanes[1]), _mm_add_epi32(lanes[2], lanes[3])));
    count = size_t(sums[0]) + sums[1] + sums[2] + sums[3];
#endif
    // Takes what the blocks of sixteen left, or everything without SSE2: of 35 pixels, the last 3.
    for (; i < pixelCount; ++i) count += rgba[i * 4 + 3] == 0;
    return count;
}

size_t countTransparentPixels(const RenderTarget& target) {
    return countTransparentPixels(target, target.width(), target.height());
}

size_t countTransparentPixels(const RenderTarget& target, int w, int h) {
    w = std::clamp(w, 0, target.width());
    h = std::clamp(h, 0, target.height());
    // Full-width rows are read as one run, which relies on them lying back to back in memory.
    if (w == target.width()) return countTransparentPixels(target.row(0), size_t(w) * size_t(h));
    size_t count = 0;
    for (int y = 0; y < h; ++y) count += countTransparentPixels(target.row(y), size_t(w));
    return count;
}

}  // namespace easel
