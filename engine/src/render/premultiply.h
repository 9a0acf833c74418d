// Alpha premultiplication of RGBA8 pixels, shared by image loading and render-texture clears.
// It rounds to nearest: (c·a + 127) / 255.
#pragma once

#include <cstddef>
#include <cstdint>

#include "render/raster/pixel_math_sse2.h"  // SSE2, or its operations in NEON on aarch64

namespace easel {

inline uint8_t premultiplyChannel(uint8_t c, uint8_t a) {
    return uint8_t((unsigned(c) * a + 127) / 255);
}

#if EASEL_RASTER_SSE2
namespace premultiply_detail {

// x / 255 rounded to nearest for x = c·a ≤ 255², as (t + (t >> 8)) >> 8 with t = x + 128: the
// same bytes as premultiplyChannel, in 16-bit lanes. The alpha lanes are multiplied by 255, which
// gives the alpha back unchanged.
inline __m128i premultiplyLanes(__m128i wide) {
    const __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(wide, 0xFF), 0xFF);
    const __m128i colourLanes = _mm_set_epi16(0, -1, -1, -1, 0, -1, -1, -1);
    const __m128i alphaLanes = _mm_set_epi16(255, 0, 0, 0, 255, 0, 0, 0);
    const __m128i factor = _mm_or_si128(_mm_and_si128(alpha, colourLanes), alphaLanes);
    const __m128i t = _mm_add_epi16(_mm_mullo_epi16(wide, factor), _mm_set1_epi16(128));
    return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
}

}  // namespace premultiply_detail
#endif

// Writes the premultiplied pixels of `in` to `out`, which may be `in` itself or start before it
// in the same buffer: each block is read before it is written. Drawn images are mostly opaque or
// clear, so a block of four opaque pixels is copied as it is and one of four clear pixels
// (alpha 0, whatever their colour) written as zeros, the bytes the multiplication gives.
inline void premultiplyCopy(const uint8_t* in, uint8_t* out, size_t pixelCount) {
    size_t i = 0;
#if EASEL_RASTER_SSE2
    const __m128i zero = _mm_setzero_si128();
    const __m128i alphaBytes = _mm_set1_epi32(int(0xFF000000u));
    for (; i + 4 <= pixelCount; i += 4, in += 16, out += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
        const __m128i alphas = _mm_and_si128(v, alphaBytes);
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(alphas, alphaBytes)) == 0xFFFF) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out), v);
            continue;
        }
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(alphas, zero)) == 0xFFFF) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out), zero);
            continue;
        }
        const __m128i lo = premultiply_detail::premultiplyLanes(_mm_unpacklo_epi8(v, zero));
        const __m128i hi = premultiply_detail::premultiplyLanes(_mm_unpackhi_epi8(v, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(lo, hi));
    }
#endif
    for (; i < pixelCount; ++i, in += 4, out += 4) {
        const uint8_t a = in[3];
        out[0] = premultiplyChannel(in[0], a);
        out[1] = premultiplyChannel(in[1], a);
        out[2] = premultiplyChannel(in[2], a);
        out[3] = a;
    }
}

inline void premultiplyInPlace(uint8_t* rgba, size_t pixelCount) {
    premultiplyCopy(rgba, rgba, pixelCount);
}

}  // namespace easel
