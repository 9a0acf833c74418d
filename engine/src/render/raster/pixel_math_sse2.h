// Four pixels at a time with SSE2 (part of every x86-64 CPU), or on aarch64 with the same
// operations written in NEON (sse2_neon.h): the same arithmetic as pixel_math.h, lane for lane,
// so all give identical bytes. Pixels are unpacked to 16-bit lanes, two pixels a register.
//
// On aarch64 a file that is to have only the plain C++ forms (the portable kernel set) defines
// EASEL_RASTER_PLAIN_CPP before it includes anything.
#pragma once

#if defined(__SSE2__)
#define EASEL_RASTER_SSE2 1
#include <emmintrin.h>
#elif defined(__aarch64__) && !defined(EASEL_RASTER_PLAIN_CPP)
#define EASEL_RASTER_SSE2 1
#define EASEL_RASTER_NEON 1
#include "render/raster/sse2_neon.h"
#endif

#if EASEL_RASTER_SSE2
#include <cstdint>

namespace easel::raster::sse2 {

[[gnu::always_inline]] inline __m128i zero() {
    return _mm_setzero_si128();
}

// mul255 on 16-bit lanes holding 0 … 255. With t = x·y + 128, (t + (t >> 8)) >> 8 equals
// (t · 257) >> 16 for every such x and y, so one high multiply stands for the shifts and the add.
// NEON has no high multiply but a shift-and-add, and t + (t >> 8) stays below 2^16.
[[gnu::always_inline]] inline __m128i mul255(__m128i x, __m128i y) {
#if EASEL_RASTER_NEON
    const uint16x8_t t = vmlaq_u16(vdupq_n_u16(128), neonU16(x), neonU16(y));
    return sse2Register(vshrq_n_u16(vsraq_n_u16(t, t, 8), 8));
#else
    const __m128i t = _mm_add_epi16(_mm_mullo_epi16(x, y), _mm_set1_epi16(128));
    return _mm_mulhi_epu16(t, _mm_set1_epi16(257));
#endif
}

// Each pixel's alpha in all four of its lanes.
[[gnu::always_inline]] inline __m128i alphas(__m128i pixels16) {
    return _mm_shufflehi_epi16(_mm_shufflelo_epi16(pixels16, 0xFF), 0xFF);
}

// Every channel of four pixels times (255 − the pixel's own source alpha) / 255.
[[gnu::always_inline]] inline __m128i scaleByInverseAlpha(__m128i d, __m128i s) {
    const __m128i full = _mm_set1_epi16(255);
    const __m128i lo = mul255(_mm_unpacklo_epi8(d, zero()),
                              _mm_sub_epi16(full, alphas(_mm_unpacklo_epi8(s, zero()))));
    const __m128i hi = mul255(_mm_unpackhi_epi8(d, zero()),
                              _mm_sub_epi16(full, alphas(_mm_unpackhi_epi8(s, zero()))));
    return _mm_packus_epi16(lo, hi);
}

[[gnu::always_inline]] inline __m128i over(__m128i s, __m128i d) {
    return _mm_adds_epu8(s, scaleByInverseAlpha(d, s));
}
[[gnu::always_inline]] inline __m128i erase(__m128i s, __m128i d) {
    return scaleByInverseAlpha(d, s);
}
[[gnu::always_inline]] inline __m128i add(__m128i s, __m128i d) {
    return _mm_adds_epu8(s, d);
}
// (DST_COLOR, DST_ALPHA): s·d + d·da per channel, clamped (the sums fit 16-bit lanes).
[[gnu::always_inline]] inline __m128i multiply(__m128i s, __m128i d) {
    const __m128i dLo = _mm_unpacklo_epi8(d, zero()), dHi = _mm_unpackhi_epi8(d, zero());
    const __m128i lo =
        _mm_add_epi16(mul255(_mm_unpacklo_epi8(s, zero()), dLo), mul255(dLo, alphas(dLo)));
    const __m128i hi =
        _mm_add_epi16(mul255(_mm_unpackhi_epi8(s, zero()), dHi), mul255(dHi, alphas(dHi)));
    return _mm_packus_epi16(lo, hi);
}

// Channel-wise product with one packed colour.
[[gnu::always_inline]] inline __m128i modulate(__m128i t, uint32_t color) {
    const __m128i c = _mm_unpacklo_epi8(_mm_set1_epi32(int(color)), zero());
    return _mm_packus_epi16(mul255(_mm_unpacklo_epi8(t, zero()), c),
                            mul255(_mm_unpackhi_epi8(t, zero()), c));
}

// (p·(256 − w) + q·w + 128) >> 8 on 16-bit lanes.
[[gnu::always_inline]] inline __m128i lerp(__m128i p, __m128i q, __m128i w) {
    const __m128i keep = _mm_sub_epi16(_mm_set1_epi16(256), w);
    const __m128i sum = _mm_add_epi16(_mm_mullo_epi16(p, keep), _mm_mullo_epi16(q, w));
    return _mm_srli_epi16(_mm_add_epi16(sum, _mm_set1_epi16(128)), 8);
}

// Two pixels' weights spread over their lanes.
[[gnu::always_inline]] inline __m128i weights(uint32_t first, uint32_t second) {
    return _mm_set_epi16(short(second), short(second), short(second), short(second), short(first),
                         short(first), short(first), short(first));
}

[[gnu::always_inline]] inline __m128i pixels(const uint32_t (&p)[4]) {
    return _mm_set_epi32(int(p[3]), int(p[2]), int(p[1]), int(p[0]));
}

// Bilinear interpolation of four pixels: down the rows with fy, then across with fx.
[[gnu::always_inline]] inline __m128i interpolate(const uint32_t (&p00)[4],
                                                  const uint32_t (&p10)[4],
                                                  const uint32_t (&p01)[4],
                                                  const uint32_t (&p11)[4], const uint32_t (&fx)[4],
                                                  const uint32_t (&fy)[4]) {
    const __m128i a = pixels(p00), b = pixels(p10), c = pixels(p01), d = pixels(p11);
    const __m128i any = _mm_or_si128(_mm_or_si128(a, b), _mm_or_si128(c, d));
    if (_mm_movemask_epi8(_mm_cmpeq_epi8(any, zero())) == 0xFFFF) return zero();
    const __m128i wyLo = weights(fy[0], fy[1]), wyHi = weights(fy[2], fy[3]);
    const __m128i wxLo = weights(fx[0], fx[1]), wxHi = weights(fx[2], fx[3]);
    const __m128i z = zero();
    const __m128i leftLo = lerp(_mm_unpacklo_epi8(a, z), _mm_unpacklo_epi8(c, z), wyLo);
    const __m128i leftHi = lerp(_mm_unpackhi_epi8(a, z), _mm_unpackhi_epi8(c, z), wyHi);
    const __m128i rightLo = lerp(_mm_unpacklo_epi8(b, z), _mm_unpacklo_epi8(d, z), wyLo);
    const __m128i rightHi = lerp(_mm_unpackhi_epi8(b, z), _mm_unpackhi_epi8(d, z), wyHi);
    return _mm_packus_epi16(lerp(leftLo, rightLo, wxLo), lerp(leftHi, rightHi, wxHi));
}

[[gnu::always_inline]] inline bool allZero(__m128i v) {
#if EASEL_RASTER_NEON
    return vmaxvq_u32(neonU32(v)) == 0;  // one across-lanes maximum instead of a byte mask
#else
    return _mm_movemask_epi8(_mm_cmpeq_epi8(v, zero())) == 0xFFFF;
#endif
}
[[gnu::always_inline]] inline int alphaMask(__m128i v, __m128i value) {
    return _mm_movemask_epi8(_mm_cmpeq_epi8(v, value)) & 0x8888;
}

}  // namespace easel::raster::sse2

#endif
