// Texel sources: how the fragment (texel × vertex colour) of each successive pixel of a span is
// fetched. Solid colours, aligned copies, bilinear samples one, four and eight at a time, and
// unturned rows that stay between two texel rows.
//
// Part of the kernels built once per instruction set (see quad_raster_spans.h): included in
// order by it, inside the ISA fence where there is one, so it includes nothing itself.
#pragma once

namespace easel::raster {
namespace {

constexpr int64_t kOne = 65536;  // texture coordinates step in 16.16 fixed point
constexpr double kIndexLimit = 1 << 30;

uint32_t packColor(Color4B c) {
    return pack(c.r, c.g, c.b, c.a);
}

struct SolidSource {
    uint32_t color;
    [[gnu::always_inline]] uint32_t next() { return color; }
#if EASEL_RASTER_SSE2
    [[gnu::always_inline]] __m128i next4() {
        return _mm_set1_epi32(int(color));
    }
#endif
#if EASEL_RASTER_AVX2
    [[gnu::always_inline]] __m256i next8() {
        return _mm256_set1_epi32(int(color));
    }
#endif
};

// Unscaled, pixel-aligned: each pixel centre sits on a texel centre, so the texel is the sample.
template <bool kUntinted>
struct AlignedSource {
    const uint8_t* texel;
    ptrdiff_t step;
    uint32_t color;
    // From a texel to the one the next target row reads in its place, in bytes; 0 when unknown.
    ptrdiff_t nextRow = 0;
    [[gnu::always_inline]] uint32_t next() {
        const uint32_t t = load32(texel);
        texel += step;
        return kUntinted ? t : modulate(t, color);
    }
#if EASEL_RASTER_SSE2
    [[gnu::always_inline]] __m128i next4() {
        __m128i t;
        if (step > 0) {
            t = _mm_loadu_si128(reinterpret_cast<const __m128i*>(texel));
        } else {
            t = _mm_loadu_si128(reinterpret_cast<const __m128i*>(texel - 12));
            t = _mm_shuffle_epi32(t, _MM_SHUFFLE(0, 1, 2, 3));
        }
        texel += 4 * step;
        return kUntinted ? t : sse2::modulate(t, color);
    }
#endif
#if EASEL_RASTER_AVX2
    [[gnu::always_inline]] __m256i next8() {
        __m256i t;
        if (step > 0) {
            t = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(texel));
        } else {
            t = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(texel - 28));
            t = _mm256_permutevar8x32_epi32(t, _mm256_set_epi32(0, 1, 2, 3, 4, 5, 6, 7));
        }
        texel += 8 * step;
        return kUntinted ? t : wide::modulate(t, color);
    }
    // Fetches the texels the next target row reads under the next 32 pixels, two cache lines,
    // while this row is drawn: a layer's rows stream from memory, and a row's loads would
    // otherwise wait on them.
    [[gnu::always_inline]] void fetchNextRow32() const {
        if (nextRow == 0 || step < 0) return;
        _mm_prefetch(reinterpret_cast<const char*>(texel + nextRow), _MM_HINT_T0);
        _mm_prefetch(reinterpret_cast<const char*>(texel + nextRow + 64), _MM_HINT_T0);
    }
    // Steps past the next 32 texels when every one is transparent: mostly empty layers are
    // crossed a cache line pair per test.
    [[gnu::always_inline]] bool skipTransparent32() {
        if (step < 0) return false;
        const __m256i* p = reinterpret_cast<const __m256i*>(texel);
        const __m256i any =
            _mm256_or_si256(_mm256_or_si256(_mm256_loadu_si256(p), _mm256_loadu_si256(p + 1)),
                            _mm256_or_si256(_mm256_loadu_si256(p + 2), _mm256_loadu_si256(p + 3)));
        if (!wide::allZero(any)) return false;
        texel += 32 * step;
        return true;
    }
#endif
};

struct TexelImage {
    const uint8_t* pixels;
    int width, height;
};

// Interpolates down the two rows first, then across; fully transparent or uniform
// neighbourhoods return at once with the value the interpolation would give.
[[gnu::always_inline]] inline uint32_t interpolate(uint32_t p00, uint32_t p10, uint32_t p01,
                                                   uint32_t p11, uint32_t fx, uint32_t fy) {
    if ((p00 | p10 | p01 | p11) == 0) return 0;
    if (p00 == p10 && p00 == p01 && p00 == p11) return p00;
    return lerpPixel(lerpPixel(p00, p01, fy), lerpPixel(p10, p11, fy), fx);
}

// A 16.16 texel coordinate to the lower neighbour's index and the weight of the upper one.
// Weights are rounded to the nearest 1/256, so a mirrored mapping gives mirrored weights.
struct Neighbours {
    int64_t index;
    uint32_t weight;
};

[[gnu::always_inline]] inline Neighbours neighbours(int64_t coordinate) {
    const int64_t scaled = (coordinate - kOne / 2 + 128) >> 8;
    return {scaled >> 8, uint32_t(scaled) & 255};
}

[[gnu::always_inline]] inline int clampIndex(int64_t i, int size) {
    return int(std::clamp<int64_t>(i, 0, size - 1));
}

// GL_LINEAR with clamp-to-edge; u, v in 16.16 texels with texel centres at half-integers.
[[gnu::always_inline]] inline uint32_t sampleBilinear(const TexelImage& image, int64_t u,
                                                      int64_t v) {
    const Neighbours nu = neighbours(u), nv = neighbours(v);
    const int x0 = clampIndex(nu.index, image.width), x1 = clampIndex(nu.index + 1, image.width);
    const int y0 = clampIndex(nv.index, image.height);
    const int y1 = clampIndex(nv.index + 1, image.height);
    const uint8_t* row0 = image.pixels + size_t(y0) * image.width * 4;
    const uint8_t* row1 = image.pixels + size_t(y1) * image.width * 4;
    return interpolate(load32(row0 + x0 * 4), load32(row0 + x1 * 4), load32(row1 + x0 * 4),
                       load32(row1 + x1 * 4), nu.weight, nv.weight);
}

template <bool kUntinted>
struct BilinearSource {
    TexelImage image;
    int64_t u, v, du, dv;
    uint32_t color;
    [[gnu::always_inline]] uint32_t next() {
        const uint32_t t = sampleBilinear(image, u, v);
        u += du;
        v += dv;
        return kUntinted ? t : modulate(t, color);
    }
#if EASEL_RASTER_SSE2
    [[gnu::always_inline]] __m128i next4() {
        uint32_t p00[4], p10[4], p01[4], p11[4], fx[4], fy[4];
        for (int i = 0; i < 4; ++i, u += du, v += dv) {
            const Neighbours nu = neighbours(u), nv = neighbours(v);
            const int x0 = clampIndex(nu.index, image.width) * 4;
            const int x1 = clampIndex(nu.index + 1, image.width) * 4;
            const size_t rowBytes = size_t(image.width) * 4;
            const uint8_t* row0 = image.pixels + clampIndex(nv.index, image.height) * rowBytes;
            const uint8_t* row1 = image.pixels + clampIndex(nv.index + 1, image.height) * rowBytes;
            p00[i] = load32(row0 + x0), p10[i] = load32(row0 + x1);
            p01[i] = load32(row1 + x0), p11[i] = load32(row1 + x1);
            fx[i] = nu.weight, fy[i] = nv.weight;
        }
        const __m128i t = sse2::interpolate(p00, p10, p01, p11, fx, fy);
        return kUntinted ? t : sse2::modulate(t, color);
    }
#endif
};

// Whether the 16.16 coordinates c + k·dc of a span of n pixels, stepped `lanes` pixels at a
// time (its last step running past its end), and the steps themselves, fit 32-bit lanes.
inline bool coordinatesFitLanes(int64_t c, int64_t dc, int n, int lanes) {
    constexpr int64_t kLimit = int64_t(1) << 30;
    const int64_t last = c + (n + lanes - 1) * dc;
    return c > -kLimit && c < kLimit && last > -kLimit && last < kLimit && lanes * dc > -kLimit &&
           lanes * dc < kLimit;
}

#if EASEL_RASTER_AVX2
// The 16.16 coordinates c + k·dc of lanes k, shifted to 8 fractional bits with the centre offset
// taken off, as neighbours() does: the lower neighbour's index above bit 8, its weight below.
[[gnu::always_inline]] inline __m256i scaledLanes8(int64_t c, int64_t dc) {
    const __m256i k = _mm256_mullo_epi32(_mm256_set_epi32(7, 6, 5, 4, 3, 2, 1, 0),
                                         _mm256_set1_epi32(int32_t(dc)));
    const __m256i at = _mm256_add_epi32(_mm256_set1_epi32(int32_t(c)), k);
    return _mm256_srai_epi32(_mm256_sub_epi32(at, _mm256_set1_epi32(kOne / 2 - 128)), 8);
}

// Per pixel, the 16-bit pair (256 − f, f) of its weight f, for a multiply-add of two neighbours.
[[gnu::always_inline]] inline __m256i pairWeights8(__m256i f) {
    return _mm256_or_si256(_mm256_sub_epi32(_mm256_set1_epi32(256), f), _mm256_slli_epi32(f, 16));
}

// Lanes 0 … count − 1 set: the mask of a span's last block of eight.
[[gnu::always_inline]] inline __m256i firstLanes8(int count) {
    return _mm256_cmpgt_epi32(_mm256_set1_epi32(count), _mm256_set_epi32(7, 6, 5, 4, 3, 2, 1, 0));
}

// BilinearSource eight pixels at a time: each pixel's four texels come from four gathers of two
// neighbouring texels each, and are interpolated down, then across, as interpolate() does. The
// neighbours are clamped lane by lane without clamping each texel: a lower neighbour left of the
// first column (or above the first row) moves to it with weight 0, one at or past the last moves
// one back with weight 256. lerpPixel(a, b, 0) = a and lerpPixel(a, b, 256) = b, so both give the
// clamped texel, lerpPixel(a, a, w), exactly. Every lane, masked or not, reads inside the image.
template <bool kUntinted>
struct GatherSource : BilinearSource<kUntinted> {
    using BilinearSource<kUntinted>::image, BilinearSource<kUntinted>::u,
        BilinearSource<kUntinted>::v, BilinearSource<kUntinted>::du, BilinearSource<kUntinted>::dv,
        BilinearSource<kUntinted>::color;

    // Whether the span's n pixels, and the lanes of its last block of eight, have coordinates
    // and texel offsets that fit 32-bit lanes, and the image has two texels each way to pair.
    static bool fits(const TexelImage& image, int64_t u, int64_t v, int64_t du, int64_t dv, int n) {
        return image.width >= 2 && image.height >= 2 &&
               double(image.width) * image.height < double(1 << 30) &&
               coordinatesFitLanes(u, du, n, 8) && coordinatesFitLanes(v, dv, n, 8);
    }

    // The lower neighbours' indices and the upper neighbours' weights of eight 16.16
    // coordinates, moved inside 0 … size − 2 as described above.
    struct Lanes {
        __m256i index, weight;
    };
    [[gnu::always_inline]] static Lanes lanes(int64_t c, int64_t dc, int size) {
        const __m256i scaled = scaledLanes8(c, dc);
        const __m256i index = _mm256_srai_epi32(scaled, 8), last = _mm256_set1_epi32(size - 2);
        const __m256i before = _mm256_cmpgt_epi32(wide::zero(), index);
        const __m256i after = _mm256_cmpgt_epi32(index, last);
        __m256i weight =
            _mm256_andnot_si256(before, _mm256_and_si256(scaled, _mm256_set1_epi32(255)));
        weight = _mm256_blendv_epi8(weight, _mm256_set1_epi32(256), after);
        return {_mm256_max_epi32(_mm256_min_epi32(index, last), wide::zero()), weight};
    }

    [[gnu::always_inline]] __m256i next8() {
        const Lanes x = lanes(u, du, image.width), y = lanes(v, dv, image.height);
        u += 8 * du;
        v += 8 * dv;
        const __m256i offset =
            _mm256_add_epi32(_mm256_mullo_epi32(y.index, _mm256_set1_epi32(image.width)), x.index);
        const auto* texels = reinterpret_cast<const long long*>(image.pixels);
        const __m128i first = _mm256_castsi256_si128(offset);
        const __m128i last = _mm256_extracti128_si256(offset, 1);
        const __m128i below = _mm_set1_epi32(image.width);
        // (left, right) texel pairs of pixels 0 … 3 and 4 … 7, in the upper row and the lower.
        const __m256i top0 = _mm256_i32gather_epi64(texels, first, 4);
        const __m256i top1 = _mm256_i32gather_epi64(texels, last, 4);
        const __m256i bottom0 = _mm256_i32gather_epi64(texels, _mm_add_epi32(first, below), 4);
        const __m256i bottom1 = _mm256_i32gather_epi64(texels, _mm_add_epi32(last, below), 4);
        const __m256i any =
            _mm256_or_si256(_mm256_or_si256(top0, top1), _mm256_or_si256(bottom0, bottom1));
        if (wide::allZero(any)) return wide::zero();
        // Per pixel, fy in all its 16-bit lanes and (256 − fx, fx) in each 32-bit one.
        const __m256i fy2 = _mm256_or_si256(y.weight, _mm256_slli_epi32(y.weight, 16));
        const __m256i fx2 = pairWeights8(x.weight);
        const __m256i z = wide::zero(), full = _mm256_set1_epi16(256),
                      half = _mm256_set1_epi16(128);
        // Registers hold pixels (0 | 2), (1 | 3), (4 | 6), (5 | 7), one per 128-bit half.
        const __m256i top[4] = {_mm256_unpacklo_epi8(top0, z), _mm256_unpackhi_epi8(top0, z),
                                _mm256_unpacklo_epi8(top1, z), _mm256_unpackhi_epi8(top1, z)};
        const __m256i bottom[4] = {
            _mm256_unpacklo_epi8(bottom0, z), _mm256_unpackhi_epi8(bottom0, z),
            _mm256_unpacklo_epi8(bottom1, z), _mm256_unpackhi_epi8(bottom1, z)};
        const __m256i pick[4] = {
            _mm256_set_epi32(2, 2, 2, 2, 0, 0, 0, 0), _mm256_set_epi32(3, 3, 3, 3, 1, 1, 1, 1),
            _mm256_set_epi32(6, 6, 6, 6, 4, 4, 4, 4), _mm256_set_epi32(7, 7, 7, 7, 5, 5, 5, 5)};
        __m256i across[4];
        for (int i = 0; i < 4; ++i) {
            const __m256i wy = _mm256_permutevar8x32_epi32(fy2, pick[i]);
            // Down: (left, right) channels of the upper row towards the lower one. The sums stay
            // below 2^16 with a weight of 256 too; they are shifted as unsigned.
            const __m256i sum =
                _mm256_add_epi16(_mm256_mullo_epi16(top[i], _mm256_sub_epi16(full, wy)),
                                 _mm256_mullo_epi16(bottom[i], wy));
            const __m256i down = _mm256_srli_epi16(_mm256_add_epi16(sum, half), 8);
            // Across: left and right channel by channel, one multiply-add with (256 − fx, fx).
            const __m256i pairs = _mm256_unpacklo_epi16(down, _mm256_srli_si256(down, 8));
            across[i] = _mm256_srli_epi32(
                _mm256_add_epi32(
                    _mm256_madd_epi16(pairs, _mm256_permutevar8x32_epi32(fx2, pick[i])),
                    _mm256_set1_epi32(128)),
                8);
        }
        // Halves (0 1 4 5 | 2 3 6 7) after the packs, put back in order.
        const __m256i packed = _mm256_packus_epi16(_mm256_packs_epi32(across[0], across[1]),
                                                   _mm256_packs_epi32(across[2], across[3]));
        const __m256i t =
            _mm256_permutevar8x32_epi32(packed, _mm256_set_epi32(7, 6, 3, 2, 5, 4, 1, 0));
        return kUntinted ? t : wide::modulate(t, color);
    }
    // The last block of a masked span (see maskedSpan): lanes past its end read inside the image
    // too, and the blend leaves their pixels alone.
    [[gnu::always_inline]] __m256i next8(__m256i) { return next8(); }
};
#endif

// Scaled but not turned: the span stays between the same two texel rows with the same weight,
// so only the horizontal neighbours change from pixel to pixel.
template <bool kUntinted>
struct RowPairSource {
    const uint8_t* row0;
    const uint8_t* row1;
    int width;
    uint32_t fy;
    int64_t u, du;
    uint32_t color;
    [[gnu::always_inline]] uint32_t next() {
        const Neighbours nu = neighbours(u);
        u += du;
        const int x0 = clampIndex(nu.index, width) * 4, x1 = clampIndex(nu.index + 1, width) * 4;
        const uint32_t t = interpolate(load32(row0 + x0), load32(row0 + x1), load32(row1 + x0),
                                       load32(row1 + x1), nu.weight, fy);
        return kUntinted ? t : modulate(t, color);
    }
#if EASEL_RASTER_SSE2
    [[gnu::always_inline]] __m128i next4() {
        uint32_t p00[4], p10[4], p01[4], p11[4], fx[4];
        const uint32_t fys[4] = {fy, fy, fy, fy};
        for (int i = 0; i < 4; ++i, u += du) {
            const Neighbours nu = neighbours(u);
            const int x0 = clampIndex(nu.index, width) * 4;
            const int x1 = clampIndex(nu.index + 1, width) * 4;
            p00[i] = load32(row0 + x0), p10[i] = load32(row0 + x1);
            p01[i] = load32(row1 + x0), p11[i] = load32(row1 + x1);
            fx[i] = nu.weight;
        }
        const __m128i t = sse2::interpolate(p00, p10, p01, p11, fx, fys);
        return kUntinted ? t : sse2::modulate(t, color);
    }
#endif
};

}  // namespace
}  // namespace easel::raster
