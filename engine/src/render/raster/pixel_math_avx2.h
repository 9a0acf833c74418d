// Eight pixels at a time with AVX2: the arithmetic of pixel_math_sse2.h on both 128-bit halves of
// a register. Unpacking and packing work within each half, so every pixel keeps its place.
//
// Kernel code: included only by quad_raster_avx2.cpp, inside its ISA fence, after <immintrin.h>
// and everything else it needs (see isa_fence.h).
#pragma once

#if EASEL_RASTER_AVX2

namespace easel::raster::avx2::wide {

[[gnu::always_inline]] inline __m256i zero() {
    return _mm256_setzero_si256();
}

// mul255 on 16-bit lanes holding 0 … 255. With t = x·y + 128, (t + (t >> 8)) >> 8 equals
// (t · 257) >> 16 for every such x and y, so one high multiply stands for the shifts and the add.
[[gnu::always_inline]] inline __m256i mul255(__m256i x, __m256i y) {
    const __m256i t = _mm256_add_epi16(_mm256_mullo_epi16(x, y), _mm256_set1_epi16(128));
    return _mm256_mulhi_epu16(t, _mm256_set1_epi16(257));
}

// Each pixel's alpha in all four of its lanes.
[[gnu::always_inline]] inline __m256i alphas(__m256i pixels16) {
    return _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(pixels16, 0xFF), 0xFF);
}

// Every channel of eight pixels times (255 − the pixel's own source alpha) / 255. 255 − alpha is
// the alpha byte inverted, spread to the pixel's four bytes by one shuffle.
[[gnu::always_inline]] inline __m256i scaleByInverseAlpha(__m256i d, __m256i s) {
    const __m128i spread = _mm_setr_epi8(3, 3, 3, 3, 7, 7, 7, 7, 11, 11, 11, 11, 15, 15, 15, 15);
    const __m256i inverse = _mm256_shuffle_epi8(_mm256_xor_si256(s, _mm256_set1_epi8(-1)),
                                                _mm256_broadcastsi128_si256(spread));
    const __m256i lo =
        mul255(_mm256_unpacklo_epi8(d, zero()), _mm256_unpacklo_epi8(inverse, zero()));
    const __m256i hi =
        mul255(_mm256_unpackhi_epi8(d, zero()), _mm256_unpackhi_epi8(inverse, zero()));
    return _mm256_packus_epi16(lo, hi);
}

[[gnu::always_inline]] inline __m256i over(__m256i s, __m256i d) {
    return _mm256_adds_epu8(s, scaleByInverseAlpha(d, s));
}
[[gnu::always_inline]] inline __m256i erase(__m256i s, __m256i d) {
    return scaleByInverseAlpha(d, s);
}
// erase() from bare alphas: a in the low byte of each pixel's 32-bit lane, the rest zero. Each
// channel is scaled by the same 255 − a, built here without a fragment's unpacking.
[[gnu::always_inline]] inline __m256i eraseByAlphas(__m256i d, __m256i a) {
    const __m256i inverse =
        _mm256_sub_epi16(_mm256_set1_epi16(255), _mm256_or_si256(a, _mm256_slli_epi32(a, 16)));
    const __m256i lo =
        mul255(_mm256_unpacklo_epi8(d, zero()), _mm256_unpacklo_epi32(inverse, inverse));
    const __m256i hi =
        mul255(_mm256_unpackhi_epi8(d, zero()), _mm256_unpackhi_epi32(inverse, inverse));
    return _mm256_packus_epi16(lo, hi);
}
[[gnu::always_inline]] inline __m256i add(__m256i s, __m256i d) {
    return _mm256_adds_epu8(s, d);
}
// (DST_COLOR, DST_ALPHA): s·d + d·da per channel, clamped (the sums fit 16-bit lanes).
[[gnu::always_inline]] inline __m256i multiply(__m256i s, __m256i d) {
    const __m256i dLo = _mm256_unpacklo_epi8(d, zero()), dHi = _mm256_unpackhi_epi8(d, zero());
    const __m256i lo =
        _mm256_add_epi16(mul255(_mm256_unpacklo_epi8(s, zero()), dLo), mul255(dLo, alphas(dLo)));
    const __m256i hi =
        _mm256_add_epi16(mul255(_mm256_unpackhi_epi8(s, zero()), dHi), mul255(dHi, alphas(dHi)));
    return _mm256_packus_epi16(lo, hi);
}

// Channel-wise product with one packed colour.
[[gnu::always_inline]] inline __m256i modulate(__m256i t, uint32_t color) {
    const __m256i c = _mm256_unpacklo_epi8(_mm256_set1_epi32(int(color)), zero());
    return _mm256_packus_epi16(mul255(_mm256_unpacklo_epi8(t, zero()), c),
                               mul255(_mm256_unpackhi_epi8(t, zero()), c));
}

[[gnu::always_inline]] inline bool allZero(__m256i v) {
    return _mm256_testz_si256(v, v) != 0;
}
// The alpha bytes of eight pixels equal to value, as a movemask (0x88888888 when all are).
[[gnu::always_inline]] inline uint32_t alphaMask(__m256i v, __m256i value) {
    return uint32_t(_mm256_movemask_epi8(_mm256_cmpeq_epi8(v, value))) & 0x88888888u;
}

// Two four-pixel registers as one, the first in the lower half.
[[gnu::always_inline]] inline __m256i join(__m128i first, __m128i second) {
    return _mm256_inserti128_si256(_mm256_castsi128_si256(first), second, 1);
}

}  // namespace easel::raster::avx2::wide

namespace easel::raster {
namespace wide = avx2::wide;
}  // namespace easel::raster

#endif
