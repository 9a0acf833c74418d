// The SSE2 operations the engine's four-pixel code uses, written in NEON for aarch64: that code
// (the kernels, premultiplication, the pixel counts) is then one source on both architectures,
// and each operation gives exactly the bits its SSE2 namesake gives, saturation and all, so NEON
// draws the same bytes as SSE2. Only the operations in use are here; each takes its immediates
// as ordinary arguments, which are constants wherever it is called.
//
// NEON is part of every aarch64 CPU (the Linux ABI requires it), as SSE2 is of every x86-64 one.
#pragma once

#if !defined(__aarch64__)
#error "sse2_neon.h is for aarch64"
#endif
#include <arm_neon.h>

#include <bit>
#include <cstdint>

#define _MM_SHUFFLE(z, y, x, w) (((z) << 6) | ((y) << 4) | ((x) << 2) | (w))

namespace easel {

// A register of four pixels, typed as SSE2 types it; each operation views its lanes as it needs.
using __m128i = int64x2_t;

template <typename Lanes>
[[gnu::always_inline]] inline __m128i sse2Register(Lanes v) {
    return std::bit_cast<__m128i>(v);
}
[[gnu::always_inline]] inline uint8x16_t neonU8(__m128i v) {
    return vreinterpretq_u8_s64(v);
}
[[gnu::always_inline]] inline uint16x8_t neonU16(__m128i v) {
    return vreinterpretq_u16_s64(v);
}
[[gnu::always_inline]] inline int16x8_t neonS16(__m128i v) {
    return vreinterpretq_s16_s64(v);
}
[[gnu::always_inline]] inline uint32x4_t neonU32(__m128i v) {
    return vreinterpretq_u32_s64(v);
}
[[gnu::always_inline]] inline int32x4_t neonS32(__m128i v) {
    return vreinterpretq_s32_s64(v);
}

// --- setting, loading and storing

[[gnu::always_inline]] inline __m128i _mm_setzero_si128() {
    return vdupq_n_s64(0);
}
[[gnu::always_inline]] inline __m128i _mm_set1_epi8(int8_t b) {
    return sse2Register(vdupq_n_s8(b));
}
[[gnu::always_inline]] inline __m128i _mm_set1_epi16(int16_t h) {
    return sse2Register(vdupq_n_s16(h));
}
[[gnu::always_inline]] inline __m128i _mm_set1_epi32(int32_t w) {
    return sse2Register(vdupq_n_s32(w));
}
// Highest lane first, as SSE2 orders them.
[[gnu::always_inline]] inline __m128i _mm_set_epi32(int32_t e3, int32_t e2, int32_t e1,
                                                    int32_t e0) {
    return sse2Register(int32x4_t{e0, e1, e2, e3});
}
[[gnu::always_inline]] inline __m128i _mm_set_epi16(int16_t e7, int16_t e6, int16_t e5, int16_t e4,
                                                    int16_t e3, int16_t e2, int16_t e1,
                                                    int16_t e0) {
    return sse2Register(int16x8_t{e0, e1, e2, e3, e4, e5, e6, e7});
}
// Lowest lane first.
[[gnu::always_inline]] inline __m128i _mm_setr_epi8(int8_t e0, int8_t e1, int8_t e2, int8_t e3,
                                                    int8_t e4, int8_t e5, int8_t e6, int8_t e7,
                                                    int8_t e8, int8_t e9, int8_t e10, int8_t e11,
                                                    int8_t e12, int8_t e13, int8_t e14,
                                                    int8_t e15) {
    return sse2Register(
        int8x16_t{e0, e1, e2, e3, e4, e5, e6, e7, e8, e9, e10, e11, e12, e13, e14, e15});
}
[[gnu::always_inline]] inline __m128i _mm_cvtsi64_si128(int64_t q) {
    return vcombine_s64(vcreate_s64(uint64_t(q)), vcreate_s64(0));
}

[[gnu::always_inline]] inline __m128i _mm_loadu_si128(const __m128i* p) {
    return sse2Register(vld1q_u8(reinterpret_cast<const uint8_t*>(p)));
}
[[gnu::always_inline]] inline __m128i _mm_loadl_epi64(const __m128i* p) {
    return sse2Register(vcombine_u8(vld1_u8(reinterpret_cast<const uint8_t*>(p)), vdup_n_u8(0)));
}
[[gnu::always_inline]] inline void _mm_storeu_si128(__m128i* p, __m128i v) {
    vst1q_u8(reinterpret_cast<uint8_t*>(p), neonU8(v));
}
[[gnu::always_inline]] inline void _mm_store_si128(__m128i* p, __m128i v) {
    vst1q_u8(reinterpret_cast<uint8_t*>(p), neonU8(v));
}
[[gnu::always_inline]] inline void _mm_storel_epi64(__m128i* p, __m128i v) {
    vst1_u8(reinterpret_cast<uint8_t*>(p), vget_low_u8(neonU8(v)));
}

// --- bits

[[gnu::always_inline]] inline __m128i _mm_and_si128(__m128i a, __m128i b) {
    return vandq_s64(a, b);
}
[[gnu::always_inline]] inline __m128i _mm_or_si128(__m128i a, __m128i b) {
    return vorrq_s64(a, b);
}
[[gnu::always_inline]] inline __m128i _mm_xor_si128(__m128i a, __m128i b) {
    return veorq_s64(a, b);
}
// ~a & b
[[gnu::always_inline]] inline __m128i _mm_andnot_si128(__m128i a, __m128i b) {
    return vbicq_s64(b, a);
}

// Shifts by a count, which SSE2 takes as an immediate; counts past the lane give zeros (logical)
// or copies of the sign (arithmetic), as in SSE2.
[[gnu::always_inline]] inline __m128i _mm_slli_epi32(__m128i a, int n) {
    return n > 31 ? _mm_setzero_si128() : sse2Register(vshlq_u32(neonU32(a), vdupq_n_s32(n)));
}
[[gnu::always_inline]] inline __m128i _mm_srli_epi32(__m128i a, int n) {
    return n > 31 ? _mm_setzero_si128() : sse2Register(vshlq_u32(neonU32(a), vdupq_n_s32(-n)));
}
[[gnu::always_inline]] inline __m128i _mm_srai_epi32(__m128i a, int n) {
    return sse2Register(vshlq_s32(neonS32(a), vdupq_n_s32(-(n > 31 ? 31 : n))));
}
[[gnu::always_inline]] inline __m128i _mm_slli_epi16(__m128i a, int n) {
    return n > 15 ? _mm_setzero_si128()
                  : sse2Register(vshlq_u16(neonU16(a), vdupq_n_s16(int16_t(n))));
}
[[gnu::always_inline]] inline __m128i _mm_srli_epi16(__m128i a, int n) {
    return n > 15 ? _mm_setzero_si128()
                  : sse2Register(vshlq_u16(neonU16(a), vdupq_n_s16(int16_t(-n))));
}
// The whole register shifted down by n bytes, zeros coming in.
[[gnu::always_inline]] inline __m128i _mm_srli_si128(__m128i a, int n) {
    if (n > 15) return _mm_setzero_si128();
    const uint8x16_t at = vaddq_u8(
        vdupq_n_u8(uint8_t(n)), uint8x16_t{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15});
    return sse2Register(vqtbl1q_u8(neonU8(a), at));  // indices past 15 read zero
}

// --- arithmetic

[[gnu::always_inline]] inline __m128i _mm_add_epi16(__m128i a, __m128i b) {
    return sse2Register(vaddq_u16(neonU16(a), neonU16(b)));
}
[[gnu::always_inline]] inline __m128i _mm_sub_epi16(__m128i a, __m128i b) {
    return sse2Register(vsubq_u16(neonU16(a), neonU16(b)));
}
[[gnu::always_inline]] inline __m128i _mm_add_epi32(__m128i a, __m128i b) {
    return sse2Register(vaddq_u32(neonU32(a), neonU32(b)));
}
[[gnu::always_inline]] inline __m128i _mm_sub_epi32(__m128i a, __m128i b) {
    return sse2Register(vsubq_u32(neonU32(a), neonU32(b)));
}
[[gnu::always_inline]] inline __m128i _mm_adds_epu8(__m128i a, __m128i b) {
    return sse2Register(vqaddq_u8(neonU8(a), neonU8(b)));
}
[[gnu::always_inline]] inline __m128i _mm_mullo_epi16(__m128i a, __m128i b) {
    return sse2Register(vmulq_u16(neonU16(a), neonU16(b)));
}
// The high halves of the unsigned 32-bit products.
[[gnu::always_inline]] inline __m128i _mm_mulhi_epu16(__m128i a, __m128i b) {
    const uint32x4_t lo = vmull_u16(vget_low_u16(neonU16(a)), vget_low_u16(neonU16(b)));
    const uint32x4_t hi = vmull_high_u16(neonU16(a), neonU16(b));
    return sse2Register(vuzp2q_u16(vreinterpretq_u16_u32(lo), vreinterpretq_u16_u32(hi)));
}
// Signed 16-bit products, neighbouring pairs added into 32-bit lanes.
[[gnu::always_inline]] inline __m128i _mm_madd_epi16(__m128i a, __m128i b) {
    const int32x4_t lo = vmull_s16(vget_low_s16(neonS16(a)), vget_low_s16(neonS16(b)));
    const int32x4_t hi = vmull_high_s16(neonS16(a), neonS16(b));
    return sse2Register(vpaddq_s32(lo, hi));
}
[[gnu::always_inline]] inline __m128i _mm_min_epi16(__m128i a, __m128i b) {
    return sse2Register(vminq_s16(neonS16(a), neonS16(b)));
}
[[gnu::always_inline]] inline __m128i _mm_max_epi16(__m128i a, __m128i b) {
    return sse2Register(vmaxq_s16(neonS16(a), neonS16(b)));
}

// --- comparing

[[gnu::always_inline]] inline __m128i _mm_cmpeq_epi8(__m128i a, __m128i b) {
    return sse2Register(vceqq_u8(neonU8(a), neonU8(b)));
}
[[gnu::always_inline]] inline __m128i _mm_cmpeq_epi32(__m128i a, __m128i b) {
    return sse2Register(vceqq_u32(neonU32(a), neonU32(b)));
}
// The top bit of each byte, byte i in bit i.
[[gnu::always_inline]] inline int _mm_movemask_epi8(__m128i a) {
    const uint8x16_t top = vshrq_n_u8(neonU8(a), 7);
    const int8x16_t place{0, 1, 2, 3, 4, 5, 6, 7, 0, 1, 2, 3, 4, 5, 6, 7};
    const uint8x16_t bits = vshlq_u8(top, place);
    return int(vaddv_u8(vget_low_u8(bits))) | int(vaddv_u8(vget_high_u8(bits))) << 8;
}

// --- packing and interleaving

[[gnu::always_inline]] inline __m128i _mm_packs_epi32(__m128i a, __m128i b) {
    return sse2Register(vcombine_s16(vqmovn_s32(neonS32(a)), vqmovn_s32(neonS32(b))));
}
[[gnu::always_inline]] inline __m128i _mm_packus_epi16(__m128i a, __m128i b) {
    return sse2Register(vcombine_u8(vqmovun_s16(neonS16(a)), vqmovun_s16(neonS16(b))));
}
[[gnu::always_inline]] inline __m128i _mm_unpacklo_epi8(__m128i a, __m128i b) {
    return sse2Register(vzip1q_u8(neonU8(a), neonU8(b)));
}
[[gnu::always_inline]] inline __m128i _mm_unpackhi_epi8(__m128i a, __m128i b) {
    return sse2Register(vzip2q_u8(neonU8(a), neonU8(b)));
}
[[gnu::always_inline]] inline __m128i _mm_unpacklo_epi16(__m128i a, __m128i b) {
    return sse2Register(vzip1q_u16(neonU16(a), neonU16(b)));
}
[[gnu::always_inline]] inline __m128i _mm_unpackhi_epi16(__m128i a, __m128i b) {
    return sse2Register(vzip2q_u16(neonU16(a), neonU16(b)));
}
[[gnu::always_inline]] inline __m128i _mm_unpacklo_epi32(__m128i a, __m128i b) {
    return sse2Register(vzip1q_u32(neonU32(a), neonU32(b)));
}
[[gnu::always_inline]] inline __m128i _mm_unpackhi_epi32(__m128i a, __m128i b) {
    return sse2Register(vzip2q_u32(neonU32(a), neonU32(b)));
}
[[gnu::always_inline]] inline __m128i _mm_unpackhi_epi64(__m128i a, __m128i b) {
    return vzip2q_s64(a, b);
}

// Lanes picked by the two-bit fields of `order`, the lowest field for the lowest lane.
[[gnu::always_inline]] inline __m128i _mm_shuffle_epi32(__m128i a, int order) {
    const int32x4_t v = neonS32(a);
    return sse2Register(
        int32x4_t{v[order & 3], v[(order >> 2) & 3], v[(order >> 4) & 3], v[(order >> 6) & 3]});
}
// The same within the lower four 16-bit lanes, the upper four kept; and the other way round.
[[gnu::always_inline]] inline __m128i _mm_shufflelo_epi16(__m128i a, int order) {
    const int16x8_t v = neonS16(a);
    return sse2Register(int16x8_t{v[order & 3], v[(order >> 2) & 3], v[(order >> 4) & 3],
                                  v[(order >> 6) & 3], v[4], v[5], v[6], v[7]});
}
[[gnu::always_inline]] inline __m128i _mm_shufflehi_epi16(__m128i a, int order) {
    const int16x8_t v = neonS16(a);
    return sse2Register(int16x8_t{v[0], v[1], v[2], v[3], v[4 + (order & 3)],
                                  v[4 + ((order >> 2) & 3)], v[4 + ((order >> 4) & 3)],
                                  v[4 + ((order >> 6) & 3)]});
}

}  // namespace easel
