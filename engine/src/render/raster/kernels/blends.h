// Blend kernels (dst = src·sf + dst·df, clamped) for the common pairs and the general one, and
// the loops that run a kernel over a span from a source, eight, four and one pixel at a time.
//
// Part of the kernels built once per instruction set (see quad_raster_spans.h): included in
// order by it, inside the ISA fence where there is one, so it includes nothing itself.
#pragma once

namespace easel::raster {
namespace {

// --- blend kernels: dst = src·sf + dst·df, clamped

// (ONE, ONE_MINUS_SRC_ALPHA)
struct OverBlend {
    static constexpr bool kZeroKeeps = true;  // a transparent source leaves the pixel
    [[gnu::always_inline]] void apply(uint8_t* p, uint32_t s) const {
        if (s == 0) return;
        if (alphaOf(s) == 255) return store32(p, s);
        store32(p, addSaturated(s, scalePixel(load32(p), 255 - alphaOf(s))));
    }
#if EASEL_RASTER_SSE2
    [[gnu::always_inline]] void apply4(uint8_t* p, __m128i s) const {
        if (sse2::allZero(s)) return;
        __m128i* d = reinterpret_cast<__m128i*>(p);
        if (sse2::alphaMask(s, _mm_set1_epi8(-1)) == 0x8888) return _mm_storeu_si128(d, s);
        _mm_storeu_si128(d, sse2::over(s, _mm_loadu_si128(d)));
    }
#endif
#if EASEL_RASTER_AVX2
    [[gnu::always_inline]] void apply8(uint8_t* p, __m256i s) const {
        if (wide::allZero(s)) return;
        __m256i* d = reinterpret_cast<__m256i*>(p);
        if (wide::alphaMask(s, _mm256_set1_epi8(-1)) == 0x88888888u)
            return _mm256_storeu_si256(d, s);
        _mm256_storeu_si256(d, wide::over(s, _mm256_loadu_si256(d)));
    }
    // Only the pixels in mask are read and written.
    [[gnu::always_inline]] void apply8(uint8_t* p, __m256i s, __m256i mask) const {
        if (wide::allZero(s)) return;
        int* d = reinterpret_cast<int*>(p);
        _mm256_maskstore_epi32(d, mask, wide::over(s, _mm256_maskload_epi32(d, mask)));
    }
#endif
};

// (ZERO, ONE_MINUS_SRC_ALPHA)
struct EraseBlend {
    static constexpr bool kZeroKeeps = true;  // a transparent source leaves the pixel
    [[gnu::always_inline]] void apply(uint8_t* p, uint32_t s) const {
        const uint32_t sa = alphaOf(s);
        if (sa == 0) return;
        store32(p, sa == 255 ? 0 : scalePixel(load32(p), 255 - sa));
    }
#if EASEL_RASTER_SSE2
    [[gnu::always_inline]] void apply4(uint8_t* p, __m128i s) const {
        if (sse2::alphaMask(s, sse2::zero()) == 0x8888) return;
        __m128i* d = reinterpret_cast<__m128i*>(p);
        _mm_storeu_si128(d, sse2::erase(s, _mm_loadu_si128(d)));
    }
#endif
#if EASEL_RASTER_AVX2
    [[gnu::always_inline]] void apply8(uint8_t* p, __m256i s) const {
        if (wide::alphaMask(s, wide::zero()) == 0x88888888u) return;
        __m256i* d = reinterpret_cast<__m256i*>(p);
        _mm256_storeu_si256(d, wide::erase(s, _mm256_loadu_si256(d)));
    }
    // Only the pixels in mask are read and written.
    [[gnu::always_inline]] void apply8(uint8_t* p, __m256i s, __m256i mask) const {
        if (wide::alphaMask(s, wide::zero()) == 0x88888888u) return;
        int* d = reinterpret_cast<int*>(p);
        _mm256_maskstore_epi32(d, mask, wide::erase(s, _mm256_maskload_epi32(d, mask)));
    }
#endif
};

// (ONE, ONE)
struct AddBlend {
    static constexpr bool kZeroKeeps = true;  // a transparent source leaves the pixel
    [[gnu::always_inline]] void apply(uint8_t* p, uint32_t s) const {
        if (s != 0) store32(p, addSaturated(s, load32(p)));
    }
#if EASEL_RASTER_SSE2
    [[gnu::always_inline]] void apply4(uint8_t* p, __m128i s) const {
        if (sse2::allZero(s)) return;
        __m128i* d = reinterpret_cast<__m128i*>(p);
        _mm_storeu_si128(d, sse2::add(s, _mm_loadu_si128(d)));
    }
#endif
#if EASEL_RASTER_AVX2
    [[gnu::always_inline]] void apply8(uint8_t* p, __m256i s) const {
        if (wide::allZero(s)) return;
        __m256i* d = reinterpret_cast<__m256i*>(p);
        _mm256_storeu_si256(d, wide::add(s, _mm256_loadu_si256(d)));
    }
#endif
};

// (DST_COLOR, DST_ALPHA), the menus' highlights: a transparent destination stays as it is.
struct MultiplyBlend {
    static constexpr bool kZeroKeeps = false;
    [[gnu::always_inline]] void apply(uint8_t* p, uint32_t s) const {
        const uint32_t d = load32(p);
        if (d != 0) store32(p, addSaturated(modulate(s, d), scalePixel(d, alphaOf(d))));
    }
#if EASEL_RASTER_SSE2
    [[gnu::always_inline]] void apply4(uint8_t* p, __m128i s) const {
        __m128i* d = reinterpret_cast<__m128i*>(p);
        _mm_storeu_si128(d, sse2::multiply(s, _mm_loadu_si128(d)));
    }
#endif
#if EASEL_RASTER_AVX2
    [[gnu::always_inline]] void apply8(uint8_t* p, __m256i s) const {
        __m256i* d = reinterpret_cast<__m256i*>(p);
        _mm256_storeu_si256(d, wide::multiply(s, _mm256_loadu_si256(d)));
    }
#endif
};

// Any pair of factors, channel by channel. skipTransparent is set only where a zero source
// leaves the destination as it is.
struct GenericBlend {
    static constexpr bool kZeroKeeps = false;
    BlendFunc func;
    bool skipTransparent;
    [[gnu::always_inline]] void apply(uint8_t* p, uint32_t src) const {
        if (skipTransparent && src == 0) return;
        uint8_t s[4], d[4], out[4];
        std::memcpy(s, &src, 4);
        std::memcpy(d, p, 4);
        for (int ch = 0; ch < 4; ++ch) {
            const uint32_t v = mul255(s[ch], factorValue(func.src, ch, s, d)) +
                               mul255(d[ch], factorValue(func.dst, ch, s, d));
            out[ch] = uint8_t(std::min<uint32_t>(v, 255));
        }
        std::memcpy(p, out, 4);
    }
};

enum class Kernel { Over, Erase, Add, Multiply, Generic };

Kernel chooseKernel(BlendFunc f) {
    if (f == BlendFunc::alphaPremultiplied()) return Kernel::Over;
    if (f == BlendFunc::eraser()) return Kernel::Erase;
    if (f == BlendFunc::additive()) return Kernel::Add;
    if (f == BlendFunc::multiply()) return Kernel::Multiply;
    return Kernel::Generic;
}

// Eight pixels at a time where the kernel has an eight-pixel form (a source without one gives
// two blocks of four), then four at a time, the rest one by one. Pixels do not depend on each
// other, so the grouping changes no byte.
template <class Blend, class Source>
void runSpan(uint8_t* dst, int count, const Blend& blend, Source source) {
    int i = 0;
#if EASEL_RASTER_AVX2
    // Rows of the usual targets start 16 bytes past a 32-byte boundary; one block of four first
    // keeps the eight-pixel loads and stores within cache lines.
    if constexpr (requires { blend.apply4(dst, source.next4()); }) {
        if (count >= 12 && (reinterpret_cast<uintptr_t>(dst) & 31) == 16) {
            blend.apply4(dst, source.next4());
            i = 4, dst += 16;
        }
    }
    if constexpr (requires { blend.apply8(dst, source.next8()); }) {
        if constexpr (Blend::kZeroKeeps && requires { source.skipTransparent32(); }) {
            for (; i + 32 <= count; i += 32, dst += 128) {
                source.fetchNextRow32();
                if (source.skipTransparent32()) continue;
                for (int k = 0; k < 4; ++k) blend.apply8(dst + 32 * k, source.next8());
            }
        }
        for (; i + 8 <= count; i += 8, dst += 32) blend.apply8(dst, source.next8());
    } else if constexpr (requires {
                             blend.apply8(dst, wide::join(source.next4(), source.next4()));
                         }) {
        for (; i + 8 <= count; i += 8, dst += 32) {
            const __m128i first = source.next4();
            blend.apply8(dst, wide::join(first, source.next4()));
        }
    }
#endif
#if EASEL_RASTER_SSE2
    if constexpr (requires { blend.apply4(dst, source.next4()); }) {
        for (; i + 4 <= count; i += 4, dst += 16) blend.apply4(dst, source.next4());
    }
#endif
    for (; i < count; ++i, dst += 4) blend.apply(dst, source.next());
}

#if EASEL_RASTER_AVX2
// Eight at a time, the last block masked to the span's end: for short spans (stamps) that needs
// no four-pixel or single steps.
template <class Blend, class Source>
void maskedSpan(uint8_t* dst, int count, const Blend& blend, Source& source) {
    for (; count >= 8; count -= 8, dst += 32) blend.apply8(dst, source.next8());
    if (count > 0) {
        const __m256i mask = firstLanes8(count);
        blend.apply8(dst, source.next8(mask), mask);
    }
}
#endif

#if EASEL_RASTER_AVX2
// The eraser over alpha words, eight pixels a step with the last block masked, each block's
// alphas applied to the pixels as they come (see wide::eraseByAlphas) rather than through
// fragments.
[[gnu::always_inline]] inline void eraseFromWords(uint8_t* dst, int count, WordAlphaSource source) {
    for (; count >= 8; count -= 8, dst += 32) {
        const __m256i a = source.alphas8();
        if (wide::allZero(a)) continue;
        __m256i* d = reinterpret_cast<__m256i*>(dst);
        _mm256_storeu_si256(d, wide::eraseByAlphas(_mm256_loadu_si256(d), a));
    }
    if (count == 0) return;
    const __m256i mask = firstLanes8(count);
    const __m256i a = source.alphas8(mask);
    if (wide::allZero(a)) return;
    int* d = reinterpret_cast<int*>(dst);
    _mm256_maskstore_epi32(d, mask, wide::eraseByAlphas(_mm256_maskload_epi32(d, mask), a));
}
#endif

// Whether an eraser span's samples can come from the quad's alpha words: they cover it, and its
// coordinates fit 32-bit lanes.
[[maybe_unused, gnu::always_inline]] inline bool wordsCover(const TexelImage& image,
                                                            const AlphaWords* quads, int64_t u,
                                                            int64_t v, int64_t du, int64_t dv,
                                                            int count) {
#if EASEL_RASTER_SSE2
    return quads && AlphaSource::fitsLanes(image, u, v, du, dv, count) &&
           quads->covers(u, v, du, dv, count);
#else
    return false;
#endif
}

// Eraser spans sample alpha only: from the quad's AlphaWords where they cover the span and its
// coordinates fit 32-bit lanes, four pixels at a time from the texels where only the lanes fit,
// one by one otherwise.
void eraseSpan(uint8_t* dst, int count, const TexelImage& image,
               [[maybe_unused]] const AlphaWords* quads, int64_t u, int64_t v, int64_t du,
               int64_t dv, uint32_t colorAlpha) {
    const EraseBlend blend;
    AlphaSource source{image, u, v, du, dv, colorAlpha};
#if EASEL_RASTER_SSE2
    if (wordsCover(image, quads, u, v, du, dv, count)) {
        WordAlphaSource quadSource{quads, u, v, du, dv, colorAlpha};
#if EASEL_RASTER_AVX2
        return eraseFromWords(dst, count, quadSource);
#endif
        return runSpan(dst, count, blend, quadSource);
    }
    if (AlphaSource::fitsLanes(image, u, v, du, dv, count)) {
        source.prepareLanes();
        return runSpan(dst, count, blend, source);
    }
#endif
    for (int i = 0; i < count; ++i, dst += 4) blend.apply(dst, source.next());
}

// The blend object of a kernel; the general one carries its factors.
template <Kernel K>
[[gnu::always_inline]] inline auto blendFor(const GenericBlend& generic) {
    if constexpr (K == Kernel::Over)
        return OverBlend{};
    else if constexpr (K == Kernel::Erase)
        return EraseBlend{};
    else if constexpr (K == Kernel::Add)
        return AddBlend{};
    else if constexpr (K == Kernel::Multiply)
        return MultiplyBlend{};
    else
        return generic;
}

// A span from a source with the kernel's blend; the over blend of short spans (a sprite's rows,
// the crayons' stamps) ends in one masked block of eight where the source has one.
template <Kernel K, class Source>
[[gnu::always_inline]] inline void blendSpan(uint8_t* dst, int count, const GenericBlend& generic,
                                             Source source) {
#if EASEL_RASTER_AVX2
    if constexpr (K == Kernel::Over && requires { source.next8(firstLanes8(1)); })
        return maskedSpan(dst, count, OverBlend{}, source);
#endif
    runSpan(dst, count, blendFor<K>(generic), source);
}

}  // namespace
}  // namespace easel::raster
