// The quad rasteriser's spans, sources and kernels, built once per instruction set: included by
// quad_raster.cpp (the portable build) and by quad_raster_avx2.cpp (compiled for AVX2), each
// defining EASEL_RASTER_ISA, the namespace its drawQuadIn lands in. Everything else here lives in
// an anonymous namespace, so the two builds share no symbol. Both compute the same integer
// arithmetic in the same order, so they give the same bytes.
#pragma once

#include "render/raster/kernel_includes.h"
#include "render/raster/pixel_math_avx2.h"
#include "render/raster/pixel_math_sse2.h"

#ifndef EASEL_RASTER_ISA
#error "define EASEL_RASTER_ISA before including quad_raster_spans.h"
#endif

namespace easel::raster {

namespace {

constexpr int64_t kOne = 65536;  // texture coordinates step in 16.16 fixed point
constexpr double kIndexLimit = 1 << 30;

uint32_t packColor(Color4B c) {
    return pack(c.r, c.g, c.b, c.a);
}

// --- texel sources: each yields the fragment (texel × vertex colour) of successive pixels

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
template <bool kWhite>
struct AlignedSource {
    const uint8_t* texel;
    ptrdiff_t step;
    uint32_t color;
    // From a texel to the one the next target row reads in its place, in bytes; 0 when unknown.
    ptrdiff_t nextRow = 0;
    [[gnu::always_inline]] uint32_t next() {
        const uint32_t t = load32(texel);
        texel += step;
        return kWhite ? t : modulate(t, color);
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
        return kWhite ? t : sse2::modulate(t, color);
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
        return kWhite ? t : wide::modulate(t, color);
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

template <bool kWhite>
struct BilinearSource {
    TexelImage image;
    int64_t u, v, du, dv;
    uint32_t color;
    [[gnu::always_inline]] uint32_t next() {
        const uint32_t t = sampleBilinear(image, u, v);
        u += du;
        v += dv;
        return kWhite ? t : modulate(t, color);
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
        return kWhite ? t : sse2::modulate(t, color);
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
template <bool kWhite>
struct GatherSource : BilinearSource<kWhite> {
    using BilinearSource<kWhite>::image, BilinearSource<kWhite>::u, BilinearSource<kWhite>::v,
        BilinearSource<kWhite>::du, BilinearSource<kWhite>::dv, BilinearSource<kWhite>::color;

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
        return kWhite ? t : wide::modulate(t, color);
    }
    // The last block of a masked span (see maskedSpan): lanes past its end read inside the image
    // too, and the blend leaves their pixels alone.
    [[gnu::always_inline]] __m256i next8(__m256i) { return next8(); }
};
#endif

// Scaled but not turned: the span stays between the same two texel rows with the same weight,
// so only the horizontal neighbours change from pixel to pixel.
template <bool kWhite>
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
        return kWhite ? t : modulate(t, color);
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
        return kWhite ? t : sse2::modulate(t, color);
    }
#endif
};

// Scaled but not turned, the texel column of a pixel does not depend on its row: the horizontal
// neighbours and weights of every pixel are computed once per quad, and each row first
// interpolates down its two texel rows once per texel column, then across once per pixel. This
// is the interpolation of sampleBilinear in the same order (down, then across), so the bytes are
// the same.
struct ColumnTable {
    int x0 = 0, count = 0;
    int64_t u0 = 0, du0 = 0;
    int firstColumn = 0, lastColumn = 0;  // the texel columns the span reads
    // Per pixel: where its (left, right) pair starts in `down`, and (256 − weight) | weight << 16
    // with the weight of the right neighbour.
    std::vector<uint32_t> pairs, weights;
    // The two texel rows of the current row interpolated down; texel column c at c + 1, with the
    // first and last repeated at 0 and width + 1 so that clamped pairs are neighbours too.
    std::vector<uint32_t> down;
    // Every eight neighbouring pixels read at most 16 neighbouring entries of down, so a block
    // takes its pairs from two loads by permutes; down is padded so the loads stay inside it.
    bool windowed = false;
    static constexpr int kWindow = 16;
    // Entries past the last pixel of pairs and weights, copies of its pair, so that a last block
    // of fewer than eight pixels reads inside the table (its lanes past the end are not drawn).
    static constexpr int kPadding = 7;
    int imageWidth = 0;

    // Whether the table holds the pairs of a span of n pixels from x sampling from u by du in an
    // image of the given width.
    bool fits(int x, int64_t u, int64_t du, int n, int width) const {
        return x == x0 && u == u0 && du == du0 && n <= count && width == imageWidth;
    }

    void build(int x, int64_t u, int64_t du, int n, int width) {
        x0 = x, u0 = u, du0 = du, count = n, imageWidth = width;
        pairs.resize(size_t(n) + kPadding);
        weights.resize(size_t(n) + kPadding);
        down.assign(size_t(width) + 2 + kWindow, 0);
        firstColumn = width - 1, lastColumn = 0;
        for (int k = 0; k < n; ++k, u += du) {
            const Neighbours nu = neighbours(u);
            const int left = clampIndex(nu.index, width), right = clampIndex(nu.index + 1, width);
            pairs[k] = left != right ? left + 1 : left == 0 ? 0 : width;
            weights[k] = (256 - nu.weight) | (nu.weight << 16);
            firstColumn = std::min(firstColumn, left);
            lastColumn = std::max(lastColumn, right);
        }
        std::fill(pairs.begin() + n, pairs.end(), n > 0 ? pairs[size_t(n) - 1] : 0);
        std::fill(weights.begin() + n, weights.end(), 256);
        uint32_t spread = 0;
        for (int k = 0; k < n; ++k)
            spread = std::max(spread,
                              std::max(pairs[k + 7], pairs[k]) - std::min(pairs[k + 7], pairs[k]));
        windowed = spread + 1 < kWindow;
    }

    // down[c + 1] = lerpPixel(row0[c], row1[c], fy) for the columns the span reads. The two
    // texel rows the next target row reads, next0 and next1 (null for none), are fetched
    // meanwhile: a minified quad moves to rows it has not read yet from one target row to the
    // next, and its loads would otherwise wait on them.
    void interpolateDown(const uint8_t* row0, const uint8_t* row1, uint32_t fy,
                         [[maybe_unused]] const uint8_t* next0,
                         [[maybe_unused]] const uint8_t* next1) {
        int c = firstColumn;
#if EASEL_RASTER_AVX2
        {
            const __m256i z = wide::zero(), w = _mm256_set1_epi16(short(fy));
            const __m256i keep = _mm256_sub_epi16(_mm256_set1_epi16(256), w);
            const __m256i half = _mm256_set1_epi16(128);
            auto lerp = [&](__m256i p, __m256i q) {
                const __m256i sum =
                    _mm256_add_epi16(_mm256_mullo_epi16(p, keep), _mm256_mullo_epi16(q, w));
                return _mm256_srli_epi16(_mm256_add_epi16(sum, half), 8);
            };
            // One cache line a step, of the two rows in turn.
            for (int step = 0; c + 8 <= lastColumn + 1; c += 8, ++step) {
                if (next0) {
                    const uint8_t* ahead = step & 1 ? next1 + (c - 8) * 4 : next0 + c * 4;
                    _mm_prefetch(reinterpret_cast<const char*>(ahead), _MM_HINT_T0);
                }
                const __m256i p =
                    _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row0 + c * 4));
                const __m256i q =
                    _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row1 + c * 4));
                __m256i out = z;
                if (!wide::allZero(_mm256_or_si256(p, q)))
                    out = _mm256_packus_epi16(
                        lerp(_mm256_unpacklo_epi8(p, z), _mm256_unpacklo_epi8(q, z)),
                        lerp(_mm256_unpackhi_epi8(p, z), _mm256_unpackhi_epi8(q, z)));
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(&down[size_t(c) + 1]), out);
            }
        }
#endif
#if EASEL_RASTER_SSE2
        const __m128i z = sse2::zero(), w = _mm_set1_epi16(short(fy));
        for (; c + 4 <= lastColumn + 1; c += 4) {
            const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row0 + c * 4));
            const __m128i q = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row1 + c * 4));
            __m128i out = z;
            if (!sse2::allZero(_mm_or_si128(p, q)))
                out = _mm_packus_epi16(
                    sse2::lerp(_mm_unpacklo_epi8(p, z), _mm_unpacklo_epi8(q, z), w),
                    sse2::lerp(_mm_unpackhi_epi8(p, z), _mm_unpackhi_epi8(q, z), w));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(&down[size_t(c) + 1]), out);
        }
#endif
        for (; c <= lastColumn; ++c)
            down[size_t(c) + 1] = lerpPixel(load32(row0 + c * 4), load32(row1 + c * 4), fy);
        down.front() = down[1];
        down[size_t(imageWidth) + 1] = down[size_t(imageWidth)];
    }
};

// The column tables of the last scaled quads a thread drew: a quad drawn strip by strip (a list
// of quads, see Renderer::drawQuads) or box by box finds its table again in every strip, even
// with a few dozen sprites (a trail of stars) drawn in between.
struct ColumnTables {
    static constexpr int kKept = 32;
    ColumnTable tables[kKept];
    int last = 0;

    ColumnTable& find(int x, int64_t u, int64_t du, int n, int width) {
        if (tables[last].fits(x, u, du, n, width)) return tables[last];
        for (int i = 0; i < kKept; ++i)
            if (tables[i].fits(x, u, du, n, width)) return tables[last = i];
        last = (last + 1) % kKept;
        tables[last].build(x, u, du, n, width);
        return tables[last];
    }
};

template <bool kWhite>
struct SeparableSource {
    const uint32_t* down;
    const uint32_t* pair;
    const uint32_t* weight;
    uint32_t color;
    bool windowed;
    [[gnu::always_inline]] uint32_t next() {
        const uint32_t* p = down + *pair++;
        const uint32_t t = lerpPixel(p[0], p[1], *weight++ >> 16);
        return kWhite ? t : modulate(t, color);
    }
#if EASEL_RASTER_SSE2
    // One pixel across: its left and right neighbours interleaved channel by channel, then one
    // multiply-add with (256 − weight, weight).
    [[gnu::always_inline]] static __m128i across(__m128i pair, uint32_t weight) {
        const __m128i z = sse2::zero();
        const __m128i lr = _mm_unpacklo_epi8(_mm_unpacklo_epi8(pair, _mm_srli_si128(pair, 4)), z);
        const __m128i sum = _mm_madd_epi16(lr, _mm_set1_epi32(int(weight)));
        return _mm_srli_epi32(_mm_add_epi32(sum, _mm_set1_epi32(128)), 8);
    }
    [[gnu::always_inline]] __m128i next4() {
        __m128i p[4];
        for (int i = 0; i < 4; ++i)
            p[i] = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(down + pair[i]));
        const uint32_t* w = weight;
        pair += 4, weight += 4;
        const __m128i any = _mm_or_si128(_mm_or_si128(p[0], p[1]), _mm_or_si128(p[2], p[3]));
        if (sse2::allZero(any)) return sse2::zero();
        const __m128i t = _mm_packus_epi16(_mm_packs_epi32(across(p[0], w[0]), across(p[1], w[1])),
                                           _mm_packs_epi32(across(p[2], w[2]), across(p[3], w[3])));
        return kWhite ? t : sse2::modulate(t, color);
    }
#endif
#if EASEL_RASTER_AVX2
    // Eight pixels across: each pixel's neighbour pair widened to 16-bit lanes (left channels,
    // then right), interleaved so one multiply-add with (256 − weight, weight) per channel gives
    // the sum lerpPixel rounds.
    [[gnu::always_inline]] __m256i next8() {
        if (windowed) return windowed8();
        __m256i lr[4];
        __m256i any = wide::zero();
        for (int i = 0; i < 4; ++i) {
            // Pixels i and i + 4 share a register, one per 128-bit half, so that packing at the
            // end keeps the pixel order.
            const __m128i a = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(down + pair[i]));
            const __m128i b = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(down + pair[i + 4]));
            const __m256i both = wide::join(a, b);
            any = _mm256_or_si256(any, both);
            // [l0 r0 l1 r1 … l3 r3] bytes of left and right, channel by channel.
            lr[i] = _mm256_unpacklo_epi8(_mm256_unpacklo_epi8(both, _mm256_srli_si256(both, 4)),
                                         wide::zero());
        }
        if (wide::allZero(any)) {
            pair += 8, weight += 8;
            return wide::zero();
        }
        __m256i sums[4];
        for (int i = 0; i < 4; ++i) {
            const __m256i w = _mm256_set_m128i(_mm_set1_epi32(int(weight[i + 4])),
                                               _mm_set1_epi32(int(weight[i])));
            sums[i] = _mm256_srli_epi32(
                _mm256_add_epi32(_mm256_madd_epi16(lr[i], w), _mm256_set1_epi32(128)), 8);
        }
        pair += 8, weight += 8;
        // Each half holds pixels (0, 1, 2, 3) and (4, 5, 6, 7) after the packs.
        const __m256i t = _mm256_packus_epi16(_mm256_packs_epi32(sums[0], sums[1]),
                                              _mm256_packs_epi32(sums[2], sums[3]));
        return kWhite ? t : wide::modulate(t, color);
    }

    // The eight pixels' pairs out of two loads of down: each pixel's left and right entry
    // permuted out of whichever load holds it (bit 3 of the index, moved to bit 31, chooses).
    [[gnu::always_inline]] __m256i windowed8() {
        const uint32_t start = std::min(pair[0], pair[7]);
        const __m256i index =
            _mm256_sub_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(pair)),
                             _mm256_set1_epi32(int(start)));
        const __m256i first = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(down + start));
        const __m256i second =
            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(down + start + 8));
        const __m256i left = pick(first, second, index),
                      right = pick(first, second, _mm256_add_epi32(index, _mm256_set1_epi32(1)));
        const __m256i w = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(weight));
        pair += 8, weight += 8;
        if (wide::allZero(_mm256_or_si256(left, right))) return wide::zero();
        // Left and right bytes interleaved channel by channel, pixels (0 1 | 4 5) and (2 3 | 6 7),
        // each pair summed by one unsigned-by-signed byte multiply-add: the texels less 128
        // (signed bytes) with (256 − weight, weight), bytes 0 and 2 of the pixel's weight word.
        // The sum, (256 − w)·l + w·r − 32768, fits 16 bits, and adding 32768 + 128 back modulo
        // 2^16 gives lerpPixel's rounded sum. A weight of 0 (256 does not fit a byte) takes the
        // left texel, as lerpPixel does.
        const __m256i flip = _mm256_set1_epi8(char(0x80));
        const __m256i l = _mm256_xor_si256(left, flip), r = _mm256_xor_si256(right, flip);
        const __m256i near = _mm256_unpacklo_epi8(l, r), far = _mm256_unpackhi_epi8(l, r);
        const __m256i nearWeights =
            _mm256_shuffle_epi8(w, _mm256_broadcastsi128_si256(_mm_setr_epi8(
                                       0, 2, 0, 2, 0, 2, 0, 2, 4, 6, 4, 6, 4, 6, 4, 6)));
        const __m256i farWeights = _mm256_shuffle_epi8(
            w, _mm256_broadcastsi128_si256(
                   _mm_setr_epi8(8, 10, 8, 10, 8, 10, 8, 10, 12, 14, 12, 14, 12, 14, 12, 14)));
        const __m256i sums =
            _mm256_packus_epi16(across8(near, nearWeights), across8(far, farWeights));
        const __m256i t =
            _mm256_blendv_epi8(sums, left, _mm256_cmpeq_epi32(w, _mm256_set1_epi32(256)));
        return kWhite ? t : wide::modulate(t, color);
    }
    // The last block of a masked span (see maskedSpan): lanes past its end read the table's
    // padding, and the blend leaves their pixels alone.
    [[gnu::always_inline]] __m256i next8(__m256i) {
        return next8();
    }

  private:
    // (Named functions, not lambdas: a lambda in a template is made where the template is used,
    // outside the ISA fence.)
    // Entry `at` of the 16 in first and second (bit 3, moved to bit 31, chooses the load).
    [[gnu::always_inline]] static __m256i pick(__m256i first, __m256i second, __m256i at) {
        const __m256 choose = _mm256_castsi256_ps(_mm256_slli_epi32(at, 28));
        return _mm256_castps_si256(
            _mm256_blendv_ps(_mm256_castsi256_ps(_mm256_permutevar8x32_epi32(first, at)),
                             _mm256_castsi256_ps(_mm256_permutevar8x32_epi32(second, at)), choose));
    }
    [[gnu::always_inline]] static __m256i across8(__m256i pixels, __m256i weights) {
        return _mm256_srli_epi16(_mm256_add_epi16(_mm256_maddubs_epi16(weights, pixels),
                                                  _mm256_set1_epi16(short(0x8080))),
                                 8);
    }
#endif
};

// --- alpha-only sampling: under (ZERO, ONE_MINUS_SRC_ALPHA) the fragment's colour is multiplied
// by zero, so only its alpha is interpolated, with the same rounding as lerpPixel's alpha lane.

[[gnu::always_inline]] inline uint32_t lerpAlpha(uint32_t p, uint32_t q, uint32_t f) {
    return (p * (256 - f) + q * f + 128) >> 8;
}

// The alpha of sampleBilinear(image, u, v).
[[gnu::always_inline]] inline uint32_t sampleAlpha(const TexelImage& image, int64_t u, int64_t v) {
    const Neighbours nu = neighbours(u), nv = neighbours(v);
    const size_t rowBytes = size_t(image.width) * 4;
    const int x0 = clampIndex(nu.index, image.width) * 4 + 3;
    const int x1 = clampIndex(nu.index + 1, image.width) * 4 + 3;
    const uint8_t* row0 = image.pixels + clampIndex(nv.index, image.height) * rowBytes;
    const uint8_t* row1 = image.pixels + clampIndex(nv.index + 1, image.height) * rowBytes;
    return lerpAlpha(lerpAlpha(row0[x0], row1[x0], nv.weight),
                     lerpAlpha(row0[x1], row1[x1], nv.weight), nu.weight);
}

// Fragments carrying only their alpha (in the alpha byte), for the eraser kernel.
struct AlphaSource {
    TexelImage image;
    int64_t u, v, du, dv;
    uint32_t colorAlpha;
    [[gnu::always_inline]] uint32_t next() {
        const uint32_t a = sampleAlpha(image, u, v);
        u += du;
        v += dv;
        return mul255(a, colorAlpha) << 24;
    }
#if EASEL_RASTER_SSE2
    // Coordinates, neighbour indices and weights of four pixels in 32-bit lanes, clamped in
    // 16-bit lanes; set up only where every coordinate of the span fits (see fitsLanes).
    __m128i u4{}, v4{}, du4{}, dv4{};
    __m128i lastIndex{};  // width − 1 in the lower four 16-bit lanes, height − 1 in the upper

    void prepareLanes() {
        u4 = _mm_add_epi32(_mm_set1_epi32(int32_t(u)),
                           _mm_set_epi32(int32_t(3 * du), int32_t(2 * du), int32_t(du), 0));
        v4 = _mm_add_epi32(_mm_set1_epi32(int32_t(v)),
                           _mm_set_epi32(int32_t(3 * dv), int32_t(2 * dv), int32_t(dv), 0));
        du4 = _mm_set1_epi32(int32_t(4 * du));
        dv4 = _mm_set1_epi32(int32_t(4 * dv));
        lastIndex =
            _mm_set_epi16(short(image.height - 1), short(image.height - 1), short(image.height - 1),
                          short(image.height - 1), short(image.width - 1), short(image.width - 1),
                          short(image.width - 1), short(image.width - 1));
    }

    [[gnu::always_inline]] __m128i next4() {
        const __m128i bias = _mm_set1_epi32(kOne / 2 - 128);
        const __m128i su = _mm_srai_epi32(_mm_sub_epi32(u4, bias), 8);
        const __m128i sv = _mm_srai_epi32(_mm_sub_epi32(v4, bias), 8);
        u4 = _mm_add_epi32(u4, du4);
        v4 = _mm_add_epi32(v4, dv4);
        u += 4 * du;
        v += 4 * dv;
        // [x0 … x3 | y0 … y3] lower neighbours, then the upper ones, both clamped.
        const __m128i index = _mm_packs_epi32(_mm_srai_epi32(su, 8), _mm_srai_epi32(sv, 8));
        const __m128i z = sse2::zero();
        const __m128i lower = _mm_min_epi16(_mm_max_epi16(index, z), lastIndex);
        const __m128i upper =
            _mm_min_epi16(_mm_max_epi16(_mm_add_epi16(index, _mm_set1_epi16(1)), z), lastIndex);
        alignas(16) uint16_t lo[8], hi[8];
        _mm_store_si128(reinterpret_cast<__m128i*>(lo), lower);
        _mm_store_si128(reinterpret_cast<__m128i*>(hi), upper);
        const size_t rowBytes = size_t(image.width) * 4;
        const uint8_t* alpha = image.pixels + 3;
        // Alphas gathered as bytes into [row 0: x0 of the four pixels, then x1 | row 1: same].
        uint64_t row0Alphas = 0, row1Alphas = 0;
        for (int i = 0; i < 4; ++i) {
            const uint8_t* row0 = alpha + lo[4 + i] * rowBytes;
            const uint8_t* row1 = alpha + hi[4 + i] * rowBytes;
            const size_t x0 = size_t(lo[i]) * 4, x1 = size_t(hi[i]) * 4;
            row0Alphas |= (uint64_t(row0[x0]) << (8 * i)) | (uint64_t(row0[x1]) << (8 * i + 32));
            row1Alphas |= (uint64_t(row1[x0]) << (8 * i)) | (uint64_t(row1[x1]) << (8 * i + 32));
        }
        if ((row0Alphas | row1Alphas) == 0) return z;
        // [left column ×4 | right column ×4] down the rows with fy, then across with fx.
        const __m128i top = _mm_unpacklo_epi8(_mm_cvtsi64_si128(int64_t(row0Alphas)), z);
        const __m128i bottom = _mm_unpacklo_epi8(_mm_cvtsi64_si128(int64_t(row1Alphas)), z);
        const __m128i mask = _mm_set1_epi32(255);
        const __m128i weights = _mm_packs_epi32(_mm_and_si128(su, mask), _mm_and_si128(sv, mask));
        const __m128i fy = _mm_unpackhi_epi64(weights, weights);
        const __m128i columns = sse2::lerp(top, bottom, fy);
        __m128i a = sse2::lerp(columns, _mm_srli_si128(columns, 8), weights);
        if (colorAlpha != 255) a = sse2::mul255(a, _mm_set1_epi16(short(colorAlpha)));
        return _mm_slli_epi32(_mm_unpacklo_epi16(a, z), 24);
    }

    // Every 16.16 coordinate of the span, and every neighbour index, fits its lane.
    static bool fitsLanes(const TexelImage& image, int64_t u, int64_t v, int64_t du, int64_t dv,
                          int count) {
        return image.width < 32767 && image.height < 32767 &&
               coordinatesFitLanes(u, du, count, 4) && coordinatesFitLanes(v, dv, count, 4);
    }
#endif
};
// A texture's alpha arranged for the eraser: for every lower neighbour (x, y) a sample inside the
// texture's clamp range can have, x in −1 … width − 1 and y in −1 … height − 1, the alphas of its
// four clamped neighbours in one word, bytes (x, y), (x, y + 1), (x + 1, y), (x + 1, y + 1). A
// sample is then one load (one gather for eight), and the clamping is done once per quad.
struct AlphaQuads {
    // Textures up to this many texels keep a copy of the texels the words were built from, so
    // that the next quad of the same image (a brush stamped again and again) reuses them.
    static constexpr size_t kLargestKept = 1 << 16;
    std::vector<uint32_t> words;
    std::vector<uint8_t> rows;  // the alpha with its edges repeated once all round
    std::vector<uint8_t> builtFrom;
    int width = 0, height = 0, stride = 0;
    bool white = false;  // every texel built from has r = g = b = a

    void prepare(const TexelImage& image) {
        if (!keeps(image)) keep(image, false);
    }

    // Prepares the words only for a white texture (see WhiteQuadSource) small enough to be kept,
    // and says whether it is one; other textures leave the words as they were.
    bool prepareIfWhite(const TexelImage& image) {
        if (keeps(image)) return white;
        if (size_t(image.width) * image.height > kLargestKept || !isWhite(image)) return false;
        keep(image, true);
        return true;
    }

  private:
    [[nodiscard]] bool keeps(const TexelImage& image) const {
        const size_t bytes = size_t(image.width) * image.height * 4;
        return image.width == width && image.height == height && builtFrom.size() == bytes &&
               std::memcmp(builtFrom.data(), image.pixels, bytes) == 0;
    }

    void keep(const TexelImage& image, bool isWhite) {
        const size_t bytes = size_t(image.width) * image.height * 4;
        build(image);
        white = isWhite;
        if (bytes <= kLargestKept * 4)
            builtFrom.assign(image.pixels, image.pixels + bytes);
        else
            builtFrom.clear();
    }

    // Every texel's r = g = b = a: premultiplied white at any alpha. Stops at the first that is
    // not.
    static bool isWhite(const TexelImage& image) {
        const size_t count = size_t(image.width) * image.height;
        size_t i = 0;
#if EASEL_RASTER_SSE2
        for (; i + 4 <= count; i += 4) {
            const __m128i t =
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(image.pixels + i * 4));
            __m128i a = _mm_srli_epi32(t, 24);
            a = _mm_or_si128(a, _mm_slli_epi32(a, 8));
            a = _mm_or_si128(a, _mm_slli_epi32(a, 16));
            if (_mm_movemask_epi8(_mm_cmpeq_epi32(a, t)) != 0xFFFF) return false;
        }
#endif
        for (; i < count; ++i) {
            const uint32_t t = load32(image.pixels + i * 4);
            if (t != alphaOf(t) * 0x01010101u) return false;
        }
        return true;
    }

    void build(const TexelImage& image) {
        width = image.width, height = image.height, stride = width + 1;
        const int rowStride = width + 2;
        rows.resize(size_t(rowStride) * (height + 2));
        for (int y = 0; y < height; ++y)
            extractAlpha(image.pixels + size_t(y) * width * 4, width,
                         &rows[size_t(y + 1) * rowStride + 1]);
        std::memcpy(rows.data(), &rows[size_t(rowStride)], size_t(rowStride));
        std::memcpy(&rows[size_t(height + 1) * rowStride], &rows[size_t(height) * rowStride],
                    size_t(rowStride));
        words.resize(size_t(stride) * (height + 1));
        for (int y = 0; y <= height; ++y)
            pairRows(&rows[size_t(y) * rowStride], &rows[size_t(y + 1) * rowStride],
                     &words[size_t(y) * stride]);
    }

  public:
    // Whether every sample of the span has its lower neighbours in −1 … size − 1.
    [[nodiscard]] bool covers(int64_t u, int64_t v, int64_t du, int64_t dv, int count) const {
        auto inside = [](int64_t c, int size) {
            const int64_t i = neighbours(c).index;
            return i >= -1 && i <= size - 1;
        };
        const int64_t lastU = u + (count - 1) * du, lastV = v + (count - 1) * dv;
        return inside(u, width) && inside(lastU, width) && inside(v, height) &&
               inside(lastV, height);
    }

  private:
    // One row of texels' alpha bytes, with the first and last repeated before and after.
    static void extractAlpha(const uint8_t* texels, int count, uint8_t* out) {
        int x = 0;
#if EASEL_RASTER_SSE2
        for (; x + 8 <= count; x += 8) {
            const __m128i* p = reinterpret_cast<const __m128i*>(texels + size_t(x) * 4);
            const __m128i a = _mm_packs_epi32(_mm_srli_epi32(_mm_loadu_si128(p), 24),
                                              _mm_srli_epi32(_mm_loadu_si128(p + 1), 24));
            _mm_storel_epi64(reinterpret_cast<__m128i*>(out + x), _mm_packus_epi16(a, a));
        }
#endif
        for (; x < count; ++x) out[x] = texels[size_t(x) * 4 + 3];
        out[-1] = out[0];
        out[count] = out[count - 1];
    }

    // The words of one row of lower neighbours from the bordered alpha rows above and below.
    void pairRows(const uint8_t* top, const uint8_t* bottom, uint32_t* out) const {
        int x = 0;
#if EASEL_RASTER_SSE2
        for (; x + 8 <= stride; x += 8) {
            auto bytes = [](const uint8_t* p) {
                return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
            };
            // Column pairs (top, bottom) of x … x + 7 and of x + 1 … x + 8.
            const __m128i left = _mm_unpacklo_epi8(bytes(top + x), bytes(bottom + x));
            const __m128i right = _mm_unpacklo_epi8(bytes(top + x + 1), bytes(bottom + x + 1));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_unpacklo_epi16(left, right));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x + 4),
                             _mm_unpackhi_epi16(left, right));
        }
#endif
        for (; x < stride; ++x)
            out[x] = top[x] | uint32_t(bottom[x]) << 8 | uint32_t(top[x + 1]) << 16 |
                     uint32_t(bottom[x + 1]) << 24;
    }
};

// AlphaSource over AlphaQuads, for spans the words cover and whose coordinates fit 32-bit lanes
// (see AlphaSource::fitsLanes). Every width of step starts from the scalar coordinates, so the
// steps mix freely.
struct QuadAlphaSource {
    const AlphaQuads* quads;
    int64_t u, v, du, dv;
    uint32_t colorAlpha;

    [[gnu::always_inline]] uint32_t next() {
        const Neighbours nu = neighbours(u), nv = neighbours(v);
        u += du;
        v += dv;
        const uint32_t w = quads->words[size_t(nv.index + 1) * quads->stride + (nu.index + 1)];
        const uint32_t a = lerpAlpha(lerpAlpha(w & 255, (w >> 8) & 255, nv.weight),
                                     lerpAlpha((w >> 16) & 255, w >> 24, nv.weight), nu.weight);
        return mul255(a, colorAlpha) << 24;
    }
#if EASEL_RASTER_SSE2
    [[gnu::always_inline]] __m128i next4() {
        const __m128i su = lanes(u, du), sv = lanes(v, dv);
        u += 4 * du;
        v += 4 * dv;
        alignas(16) int32_t offset[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(offset), offsets(su, sv));
        const uint32_t* w = quads->words.data();
        const __m128i words = _mm_set_epi32(int(w[offset[3]]), int(w[offset[2]]), int(w[offset[1]]),
                                            int(w[offset[0]]));
        if (sse2::allZero(words)) return sse2::zero();
        const __m128i z = sse2::zero(), mask = _mm_set1_epi32(255);
        const __m128i fx = _mm_and_si128(su, mask), fy = _mm_and_si128(sv, mask);
        const __m128i down = pairWeights(fy);
        // Down each column with fy, (top, bottom) pairs in neighbouring lanes; then across.
        const __m128i columns = _mm_packs_epi32(
            rounded(_mm_madd_epi16(_mm_unpacklo_epi8(words, z), _mm_unpacklo_epi32(down, down))),
            rounded(_mm_madd_epi16(_mm_unpackhi_epi8(words, z), _mm_unpackhi_epi32(down, down))));
        __m128i a = rounded(_mm_madd_epi16(columns, pairWeights(fx)));
        if (colorAlpha != 255) a = sse2::mul255(a, _mm_set1_epi32(int(colorAlpha)));
        return _mm_slli_epi32(a, 24);
    }

    // The 16.16 coordinates c + k·dc of lanes k, shifted to 8 fractional bits with the centre
    // offset taken off, as neighbours() does.
    [[gnu::always_inline]] static __m128i lanes(int64_t c, int64_t dc) {
        const __m128i at =
            _mm_add_epi32(_mm_set1_epi32(int32_t(c)),
                          _mm_set_epi32(int32_t(3 * dc), int32_t(2 * dc), int32_t(dc), 0));
        return _mm_srai_epi32(_mm_sub_epi32(at, _mm_set1_epi32(kOne / 2 - 128)), 8);
    }
    // Word index (y + 1)·stride + x + 1 of each lane's lower neighbours.
    [[gnu::always_inline]] __m128i offsets(__m128i su, __m128i sv) const {
        const __m128i one = _mm_set1_epi32(1);
        const __m128i x = _mm_add_epi32(_mm_srai_epi32(su, 8), one);
        const __m128i y = _mm_add_epi32(_mm_srai_epi32(sv, 8), one);
        return _mm_madd_epi16(_mm_or_si128(x, _mm_slli_epi32(y, 16)),
                              _mm_set1_epi32(1 | (quads->stride << 16)));
    }
    // (256 − f, f) as 16-bit halves of each lane.
    [[gnu::always_inline]] static __m128i pairWeights(__m128i f) {
        return _mm_or_si128(_mm_sub_epi32(_mm_set1_epi32(256), f), _mm_slli_epi32(f, 16));
    }
    [[gnu::always_inline]] static __m128i rounded(__m128i sum) {
        return _mm_srli_epi32(_mm_add_epi32(sum, _mm_set1_epi32(128)), 8);
    }
#endif
#if EASEL_RASTER_AVX2
    // Lanes outside mask read nothing and come out transparent.
    [[gnu::always_inline]] __m256i next8(__m256i mask = _mm256_set1_epi32(-1)) {
        return _mm256_slli_epi32(alphas8(mask), 24);
    }

    // The next eight samples' alphas (times the colour's) in the low byte of each 32-bit lane.
    [[gnu::always_inline]] __m256i alphas8(__m256i mask = _mm256_set1_epi32(-1)) {
        const __m256i su = scaledLanes8(u, du), sv = scaledLanes8(v, dv);
        u += 8 * du;
        v += 8 * dv;
        const __m256i one = _mm256_set1_epi32(1);
        const __m256i x = _mm256_add_epi32(_mm256_srai_epi32(su, 8), one);
        const __m256i y = _mm256_add_epi32(_mm256_srai_epi32(sv, 8), one);
        const __m256i offset = _mm256_madd_epi16(_mm256_or_si256(x, _mm256_slli_epi32(y, 16)),
                                                 _mm256_set1_epi32(1 | (quads->stride << 16)));
        const __m256i words = _mm256_mask_i32gather_epi32(
            wide::zero(), reinterpret_cast<const int*>(quads->words.data()), offset, mask, 4);
        if (wide::allZero(words)) return wide::zero();
        const __m256i z = wide::zero(), low = _mm256_set1_epi32(255);
        const __m256i fx = _mm256_and_si256(su, low), fy = _mm256_and_si256(sv, low);
        const __m256i down = pairWeights8(fy);
        const __m256i columns =
            _mm256_packs_epi32(rounded8(_mm256_madd_epi16(_mm256_unpacklo_epi8(words, z),
                                                          _mm256_unpacklo_epi32(down, down))),
                               rounded8(_mm256_madd_epi16(_mm256_unpackhi_epi8(words, z),
                                                          _mm256_unpackhi_epi32(down, down))));
        const __m256i a = rounded8(_mm256_madd_epi16(columns, pairWeights8(fx)));
        return colorAlpha == 255 ? a : wide::mul255(a, _mm256_set1_epi32(int(colorAlpha)));
    }

    [[gnu::always_inline]] static __m256i rounded8(__m256i sum) {
        return _mm256_srli_epi32(_mm256_add_epi32(sum, _mm256_set1_epi32(128)), 8);
    }
#endif
};

// The fragments of a white texture (every texel's r = g = b = a) tinted by the vertex colour:
// each channel's bilinear sample is then the sample of alpha, the same arithmetic on the same
// numbers, so the alpha of the AlphaQuads words is spread to every byte and modulated as
// BilinearSource modulates its sample. Same conditions as QuadAlphaSource.
struct WhiteQuadSource {
    QuadAlphaSource alpha;  // with colorAlpha 255: the bare sample's alpha
    uint32_t color;

    [[gnu::always_inline]] uint32_t next() {
        return modulate(alphaOf(alpha.next()) * 0x01010101u, color);
    }
#if EASEL_RASTER_SSE2
    [[gnu::always_inline]] __m128i next4() {
        const __m128i a = alpha.next4();  // alpha in the high byte, the rest zero
        if (sse2::allZero(a)) return a;
        const __m128i spread = _mm_or_si128(a, _mm_srli_epi32(a, 8));
        return sse2::modulate(_mm_or_si128(spread, _mm_srli_epi32(spread, 16)), color);
    }
#endif
#if EASEL_RASTER_AVX2
    // Lanes outside mask read nothing and come out transparent.
    [[gnu::always_inline]] __m256i next8(__m256i mask = _mm256_set1_epi32(-1)) {
        const __m256i a = alpha.next8(mask);
        if (wide::allZero(a)) return a;
        const __m256i spread = _mm256_shuffle_epi8(
            a, _mm256_set_epi8(15, 15, 15, 15, 11, 11, 11, 11, 7, 7, 7, 7, 3, 3, 3, 3, 15, 15, 15,
                               15, 11, 11, 11, 11, 7, 7, 7, 7, 3, 3, 3, 3));
        return wide::modulate(spread, color);
    }
#endif
};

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
[[gnu::always_inline]] inline void eraseFromQuads(uint8_t* dst, int count, QuadAlphaSource source) {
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
[[maybe_unused, gnu::always_inline]] inline bool quadsCover(const TexelImage& image,
                                                            const AlphaQuads* quads, int64_t u,
                                                            int64_t v, int64_t du, int64_t dv,
                                                            int count) {
#if EASEL_RASTER_SSE2
    return quads && AlphaSource::fitsLanes(image, u, v, du, dv, count) &&
           quads->covers(u, v, du, dv, count);
#else
    return false;
#endif
}

// Eraser spans sample alpha only: from the quad's AlphaQuads where they cover the span and its
// coordinates fit 32-bit lanes, four pixels at a time from the texels where only the lanes fit,
// one by one otherwise.
void eraseSpan(uint8_t* dst, int count, const TexelImage& image,
               [[maybe_unused]] const AlphaQuads* quads, int64_t u, int64_t v, int64_t du,
               int64_t dv, uint32_t colorAlpha) {
    const EraseBlend blend;
    AlphaSource source{image, u, v, du, dv, colorAlpha};
#if EASEL_RASTER_SSE2
    if (quadsCover(image, quads, u, v, du, dv, count)) {
        QuadAlphaSource quadSource{quads, u, v, du, dv, colorAlpha};
#if EASEL_RASTER_AVX2
        return eraseFromQuads(dst, count, quadSource);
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

struct SpanBlender {
    Kernel kernel;
    GenericBlend generic;

    template <class Source>
    void operator()(uint8_t* dst, int count, Source source) const {
        switch (kernel) {
            case Kernel::Over:
                return runSpan(dst, count, OverBlend{}, source);
            case Kernel::Erase:
                return runSpan(dst, count, EraseBlend{}, source);
            case Kernel::Add:
                return runSpan(dst, count, AddBlend{}, source);
            case Kernel::Multiply:
                return runSpan(dst, count, MultiplyBlend{}, source);
            case Kernel::Generic:
                return runSpan(dst, count, generic, source);
        }
    }
};

// Turned spans of white textures (see WhiteQuadSource); the over blend of the crayons masks its
// last block, as the eraser does. The source is made here, not passed in: a copy of it through
// the stack stalls on store forwarding.
void whiteSpan(uint8_t* dst, int count, const SpanBlender& blend, const AlphaQuads* quads,
               int64_t u, int64_t v, int64_t du, int64_t dv, uint32_t color) {
    WhiteQuadSource source{{quads, u, v, du, dv, 255}, color};
#if EASEL_RASTER_AVX2
    if (blend.kernel == Kernel::Over) return maskedSpan(dst, count, OverBlend{}, source);
#endif
    blend(dst, count, source);
}

// --- coverage

// Both without branches on the value: a span's ends fall on either side of a whole number as
// often as not.
int ceilToIndex(double v) {
    const double c = std::min(std::max(v, -kIndexLimit), kIndexLimit);
    const int i = int(c);
    return i + int(double(i) < c);
}

int floorToIndex(double v) {
    const double c = std::min(std::max(v, -kIndexLimit), kIndexLimit);
    const int i = int(c);
    return i - int(double(i) > c);
}

// Nearest 16.16 value, halves away from zero.
int64_t toFixed(double texels) {
    const double v = texels * kOne;
    return int64_t(v >= 0 ? v + 0.5 : v - 0.5);
}

// One side pair of the quad as a limit on the pixels of a row: the centre c = x + 0.5 must give
// 0 <= k·c + m·cy + o < limit. The bounds on c are linear in cy and prepared once per quad.
class SpanLimit {
  public:
    SpanLimit(double k, double m, double o, double limit)
        : flat_(k == 0), positive_(k > 0), m_(m), o_(o), limit_(limit) {
        if (flat_) return;
        slope_ = -m / k, low_ = -o / k, high_ = (limit - o) / k;
    }

    // Narrows [lo, hi) to the pixels of the row centred at cy that pass.
    bool narrow(double cy, int& lo, int& hi) const {
        if (flat_) {
            const double value = m_ * cy + o_;
            return value >= 0 && value < limit_ && lo < hi;
        }
        const double zeroAt = slope_ * cy + low_, limitAt = slope_ * cy + high_;
        if (positive_) {
            lo = std::max(lo, ceilToIndex(zeroAt - 0.5));
            hi = std::min(hi, ceilToIndex(limitAt - 0.5));
        } else {
            lo = std::max(lo, floorToIndex(limitAt - 0.5) + 1);
            hi = std::min(hi, floorToIndex(zeroAt - 0.5) + 1);
        }
        return lo < hi;
    }

#if EASEL_RASTER_AVX2
    // narrow() for the four rows centred at cy, lane by lane the same arithmetic in the same
    // order: the ends stay whole numbers in doubles, and inside is cleared where a flat side
    // leaves the row out. Sound only where finite() holds: no NaN can arise, so the clamps and
    // comparisons give what the scalar ones give.
    void narrow4(__m256d cy, __m256d& lo, __m256d& hi, __m256d& inside) const {
        if (flat_) {
            const __m256d value =
                _mm256_add_pd(_mm256_mul_pd(_mm256_set1_pd(m_), cy), _mm256_set1_pd(o_));
            inside = _mm256_and_pd(
                inside, _mm256_and_pd(_mm256_cmp_pd(value, _mm256_setzero_pd(), _CMP_GE_OQ),
                                      _mm256_cmp_pd(value, _mm256_set1_pd(limit_), _CMP_LT_OQ)));
            return;
        }
        const __m256d at = _mm256_mul_pd(_mm256_set1_pd(slope_), cy);
        const __m256d half = _mm256_set1_pd(0.5);
        const __m256d zeroAt = _mm256_sub_pd(_mm256_add_pd(at, _mm256_set1_pd(low_)), half);
        const __m256d limitAt = _mm256_sub_pd(_mm256_add_pd(at, _mm256_set1_pd(high_)), half);
        if (positive_) {
            lo = _mm256_max_pd(lo, rounded4<_MM_FROUND_TO_POS_INF>(zeroAt));
            hi = _mm256_min_pd(hi, rounded4<_MM_FROUND_TO_POS_INF>(limitAt));
        } else {
            const __m256d one = _mm256_set1_pd(1);
            lo = _mm256_max_pd(lo, _mm256_add_pd(rounded4<_MM_FROUND_TO_NEG_INF>(limitAt), one));
            hi = _mm256_min_pd(hi, _mm256_add_pd(rounded4<_MM_FROUND_TO_NEG_INF>(zeroAt), one));
        }
    }

    [[nodiscard]] bool finite() const {
        return std::isfinite(m_) && std::isfinite(o_) && std::isfinite(limit_) &&
               std::isfinite(slope_) && std::isfinite(low_) && std::isfinite(high_);
    }

  private:
    // ceilToIndex / floorToIndex of four values: clamped, then rounded up or down.
    template <int kDirection>
    [[gnu::always_inline]] static __m256d rounded4(__m256d v) {
        const __m256d clamped = _mm256_min_pd(_mm256_max_pd(v, _mm256_set1_pd(-kIndexLimit)),
                                              _mm256_set1_pd(kIndexLimit));
        return _mm256_round_pd(clamped, kDirection | _MM_FROUND_NO_EXC);
    }
#endif

  private:
    bool flat_, positive_;
    double m_, o_, limit_;
    double slope_ = 0, low_ = 0, high_ = 0;
};

// One row's span: pixels x0 … x1 − 1 are covered, and u, v are the 16.16 texel coordinates of
// x0's centre.
struct RowSpan {
    int x0, x1;
    int64_t u, v;
};

// Each row's span from the quad's sides and its mapping to texels.
struct RowSetUp {
    SpanLimit across, up;
    DAffine toTexels;
    int width;

    // False when row y covers no pixel.
    bool row(int y, RowSpan& span) const {
        const double cy = y + 0.5;
        int x0 = 0, x1 = width;
        if (!across.narrow(cy, x0, x1) || !up.narrow(cy, x0, x1)) return false;
        span = {x0, x1, toFixed(toTexels.x(x0 + 0.5, cy)), toFixed(toTexels.y(x0 + 0.5, cy))};
        return true;
    }

#if EASEL_RASTER_AVX2
    // Whether rows4 may be used: every number it starts from is finite, so no lane meets a NaN.
    [[nodiscard]] bool fourAtATime() const {
        return across.finite() && up.finite() && isFinite(toTexels);
    }

    // The spans of rows y … y + 3 as row() gives them, computed four rows per step with the same
    // double arithmetic in the same order; bit k of the result says whether row y + k covers a
    // pixel. Rows whose coordinates do not fit the conversion below are left to row().
    int rows4(int y, RowSpan spans[4]) const {
        const __m256d cy = _mm256_add_pd(_mm256_set1_pd(y), _mm256_set_pd(3.5, 2.5, 1.5, 0.5));
        __m256d lo = _mm256_setzero_pd(), hi = _mm256_set1_pd(width);
        __m256d inside = _mm256_castsi256_pd(_mm256_set1_epi32(-1));
        across.narrow4(cy, lo, hi, inside);
        up.narrow4(cy, lo, hi, inside);
        const int covered =
            _mm256_movemask_pd(_mm256_and_pd(inside, _mm256_cmp_pd(lo, hi, _CMP_LT_OQ)));
        if (covered == 0) return 0;
        const __m256d px = _mm256_add_pd(lo, _mm256_set1_pd(0.5));
        auto mapped = [&](double k, double m, double t) {
            return _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(_mm256_set1_pd(k), px),
                                               _mm256_mul_pd(_mm256_set1_pd(m), cy)),
                                 _mm256_set1_pd(t));
        };
        const __m256d u = fixed4(mapped(toTexels.a, toTexels.c, toTexels.tx));
        const __m256d v = fixed4(mapped(toTexels.b, toTexels.d, toTexels.ty));
        // Whole numbers below 2^51 in magnitude convert exactly through the 1.5 · 2^52 offset.
        const __m256d limit = _mm256_set1_pd(0x1p51);
        const __m256d fits = _mm256_and_pd(_mm256_cmp_pd(abs4(u), limit, _CMP_LT_OQ),
                                           _mm256_cmp_pd(abs4(v), limit, _CMP_LT_OQ));
        if (covered & ~_mm256_movemask_pd(fits)) {
            int rows = 0;
            for (int k = 0; k < 4; ++k) rows |= int(row(y + k, spans[k])) << k;
            return rows;
        }
        alignas(32) int32_t x0[4], x1[4];
        alignas(32) int64_t us[4], vs[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(x0), _mm256_cvttpd_epi32(lo));
        _mm_store_si128(reinterpret_cast<__m128i*>(x1), _mm256_cvttpd_epi32(hi));
        _mm256_store_si256(reinterpret_cast<__m256i*>(us), toInt64(u));
        _mm256_store_si256(reinterpret_cast<__m256i*>(vs), toInt64(v));
        for (int k = 0; k < 4; ++k) spans[k] = {x0[k], x1[k], us[k], vs[k]};
        return covered;
    }

  private:
    // toFixed of four values, left as whole doubles.
    [[gnu::always_inline]] static __m256d fixed4(__m256d texels) {
        const __m256d v = _mm256_mul_pd(texels, _mm256_set1_pd(double(kOne)));
        const __m256d half = _mm256_set1_pd(0.5);
        const __m256d away = _mm256_blendv_pd(_mm256_sub_pd(v, half), _mm256_add_pd(v, half),
                                              _mm256_cmp_pd(v, _mm256_setzero_pd(), _CMP_GE_OQ));
        return _mm256_round_pd(away, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC);
    }
    [[gnu::always_inline]] static __m256d abs4(__m256d v) {
        return _mm256_andnot_pd(_mm256_set1_pd(-0.0), v);
    }
    [[gnu::always_inline]] static __m256i toInt64(__m256d whole) {
        const __m256d offset = _mm256_set1_pd(0x1.8p52);
        return _mm256_sub_epi64(_mm256_castpd_si256(_mm256_add_pd(whole, offset)),
                                _mm256_castpd_si256(offset));
    }
#endif
};

// --- textured spans

// Alpha quads pay when the quad covers at least about a quarter as many pixels as they take
// texels.
bool usesAlphaQuads(const TexelImage& image, const QuadDraw& quad) {
#if !EASEL_RASTER_SSE2
    return false;  // only the four- and eight-pixel erasers read them
#endif
    constexpr int kLargest = 1 << 13;
    const double texels = double(image.width) * image.height, covered = areaOf(quad);
    return image.width > 0 && image.height > 0 && image.width < kLargest &&
           image.height < kLargest && texels <= 4 * covered;
}

struct TexturedQuad {
    TexelImage image;
    ColumnTables* columns;         // set when the texel column does not depend on the row
    const AlphaQuads* alphaQuads;  // set for eraser quads of small textures
    const AlphaQuads* whiteQuads;  // set for other turned quads of small white textures
    DAffine targetToTexels;
    int64_t du, dv;    // texel step per target pixel along x
    int64_t dvPerRow;  // texel step down per target row
    // From a texel to the one the next target row reads in an aligned span, in bytes (rows are
    // drawn top to bottom).
    ptrdiff_t nextAlignedRow;
    uint32_t color;
    // Off for a small image (a sprite's), which stays in the first-level cache: its rows need
    // no fetching ahead.
    bool fetchAhead;
    bool mayAlign;  // unscaled and unturned: rows may land on texel centres

    // Eraser spans of quads that never align go straight to eraseSpan (see drawTexturedSpan).
    [[gnu::always_inline]] void erase(uint8_t* dst, const RowSpan& span, int skip, int n) const {
        const int64_t u = span.u + skip * du, v = span.v + skip * dv;
#if EASEL_RASTER_AVX2
        // The usual stamp: its rows over the alpha words, without a call per row.
        if (quadsCover(image, alphaQuads, u, v, du, dv, n))
            return eraseFromQuads(dst, n, {alphaQuads, u, v, du, dv, color >> 24});
#endif
        eraseSpan(dst, n, image, alphaQuads, u, v, du, dv, color >> 24);
    }
};

bool inImage(const TexelImage& image, int64_t u, int64_t v) {
    return u >= 0 && v >= 0 && u < image.width && v < image.height;
}

// Images this small (a sprite's) stay in the first-level cache while a quad draws them.
constexpr size_t kCachedImageBytes = size_t(16) << 10;

// The span covers pixels x0 … x1 − 1 of its row; of those, the n from x0 + skip on are drawn
// into dst, which holds the first of them. Sampling walks from x0 whatever the skip, so a
// clipped span gives its pixels the bytes of the whole span.
template <bool kWhite>
void drawTexturedSpan(const TexturedQuad& q, const SpanBlender& blend, uint8_t* dst,
                      const RowSpan& span, int skip, int n) {
    const int x0 = span.x0, count = span.x1 - span.x0;
    const int64_t u = span.u, v = span.v;
    const int64_t su = u + skip * q.du, sv = v + skip * q.dv;  // at the first drawn pixel
    const bool aligned =
        q.mayAlign && ((u - kOne / 2) & (kOne - 1)) == 0 && ((v - kOne / 2) & (kOne - 1)) == 0;
    if (aligned) {
        const int64_t first = (u - kOne / 2) >> 16, texelRow = (v - kOne / 2) >> 16;
        const int64_t last = first + (q.du > 0 ? count - 1 : -(count - 1));
        if (inImage(q.image, first, texelRow) && inImage(q.image, last, texelRow)) {
            const ptrdiff_t step = q.du > 0 ? 4 : -4;
            const uint8_t* texel =
                q.image.pixels + (size_t(texelRow) * q.image.width + first) * 4 + skip * step;
            return blend(dst, n, AlignedSource<kWhite>{texel, step, q.color, q.nextAlignedRow});
        }
    }
    if (blend.kernel == Kernel::Erase)
        return eraseSpan(dst, n, q.image, q.alphaQuads, su, sv, q.du, q.dv, q.color >> 24);
    if (q.dv == 0) {
        const Neighbours nv = neighbours(v);
        const size_t rowBytes = size_t(q.image.width) * 4;
        const uint8_t* row0 = q.image.pixels + clampIndex(nv.index, q.image.height) * rowBytes;
        const uint8_t* row1 = q.image.pixels + clampIndex(nv.index + 1, q.image.height) * rowBytes;
        if (q.columns) {
            ColumnTable& table = q.columns->find(x0, u, q.du, count, q.image.width);
            const Neighbours next = neighbours(v + q.dvPerRow);
            table.interpolateDown(
                row0, row1, nv.weight,
                q.fetchAhead ? q.image.pixels + clampIndex(next.index, q.image.height) * rowBytes
                             : nullptr,
                q.fetchAhead
                    ? q.image.pixels + clampIndex(next.index + 1, q.image.height) * rowBytes
                    : nullptr);
            SeparableSource<kWhite> source{table.down.data(), table.pairs.data() + skip,
                                           table.weights.data() + skip, q.color, table.windowed};
#if EASEL_RASTER_AVX2
            // Short spans (a sprite's rows) end in one masked block of eight.
            if (blend.kernel == Kernel::Over) return maskedSpan(dst, n, OverBlend{}, source);
#endif
            return blend(dst, n, source);
        }
        return blend(
            dst, n, RowPairSource<kWhite>{row0, row1, q.image.width, nv.weight, su, q.du, q.color});
    }
#if EASEL_RASTER_SSE2
    // Turned, white texture (brushes): the samples come from the alpha words.
    if (q.whiteQuads && AlphaSource::fitsLanes(q.image, su, sv, q.du, q.dv, n) &&
        q.whiteQuads->covers(su, sv, q.du, q.dv, n))
        return whiteSpan(dst, n, blend, q.whiteQuads, su, sv, q.du, q.dv, q.color);
#endif
#if EASEL_RASTER_AVX2
    // Turned: eight samples at a time by gathers, the over blend's last block masked.
    if (GatherSource<kWhite>::fits(q.image, su, sv, q.du, q.dv, n)) {
        GatherSource<kWhite> source{{q.image, su, sv, q.du, q.dv, q.color}};
        if (blend.kernel == Kernel::Over) return maskedSpan(dst, n, OverBlend{}, source);
        return blend(dst, n, source);
    }
#endif
    blend(dst, n, BilinearSource<kWhite>{q.image, su, sv, q.du, q.dv, q.color});
}

}  // namespace

}  // namespace easel::raster

namespace easel::raster::EASEL_RASTER_ISA {

// --- drawing

// The clip is the options' own, within the target; samples, when set, hold it (see
// RasterOptions): spans then copy their fragments from them.
void drawQuadIn(RenderTarget& target, const QuadDraw& quad, const RasterOptions& options,
                const PixelBox& clip) {
    const RenderTarget* samples = options.samples;
    const PixelOrigin at = options.origin, samplesAt = options.samplesOrigin;
    const Texture* texture = quad.texture;
    if (target.width() <= 0 || target.height() <= 0 || quad.size.isEmpty() ||
        !isFinite(quad.transform))
        return;
    if (texture && (texture->isPlaceholder() ||
                    texture->pixels().size() < size_t(texture->width()) * texture->height() * 4))
        return;
    const DAffine toTarget = DAffine::from(quad.transform);
    const std::optional<DAffine> toLocal = toTarget.inverted();
    if (!toLocal) return;

    const double w = quad.size.width, h = quad.size.height;
    const double ys[4] = {toTarget.y(0, 0), toTarget.y(w, 0), toTarget.y(0, h), toTarget.y(w, h)};
    const int firstRow = std::max(clip.y0, floorToIndex(*std::min_element(ys, ys + 4) - 0.5));
    const int lastRow = std::min(clip.y1 - 1, ceilToIndex(*std::max_element(ys, ys + 4) - 0.5));

    const SpanBlender blend{chooseKernel(quad.blend),
                            GenericBlend{quad.blend, zeroSourceKeepsDestination(quad.blend.dst)}};
    const uint32_t color = packColor(quad.color);
    const bool white = color == 0xFFFFFFFFu;

    // Filled field by field: a whole temporary copied in stalls on store forwarding.
    TexturedQuad textured{};
    thread_local ColumnTables columns;
    if (texture) {
        const DAffine m = localToTexels(quad) * *toLocal;
        if (!fitsFixedPoint(m)) return;
        if (m.c == 0 && m.b == 0) textured.columns = &columns;
        textured.image = {texture->pixels().data(), texture->width(), texture->height()};
        textured.targetToTexels = m;
        textured.du = toFixed(m.a);
        textured.dv = toFixed(m.b);
        textured.dvPerRow = toFixed(m.d);
        // The texel row the next target row's step leads to, rounded.
        const int64_t rowsAhead =
            (textured.dvPerRow + (textured.dvPerRow >= 0 ? kOne / 2 : -kOne / 2)) / kOne;
        textured.nextAlignedRow = ptrdiff_t(rowsAhead) * texture->width() * 4;
        textured.color = color;
        textured.fetchAhead = texture->pixels().size() > kCachedImageBytes;
        textured.mayAlign = (textured.du == kOne || textured.du == -kOne) && textured.dv == 0;
    }

    thread_local AlphaQuads alphaQuads;  // kept for its storage
    if (texture && !samples && blend.kernel == Kernel::Erase &&
        usesAlphaQuads(textured.image, quad)) {
        alphaQuads.prepare(textured.image);
        textured.alphaQuads = &alphaQuads;
    }
    // Turned quads (the rest take the aligned and scaled sources) of white textures, kept apart
    // from the eraser's words so that the two brushes of a stroke do not rebuild each other's.
    thread_local AlphaQuads whiteQuads;
    if (texture && !samples && blend.kernel != Kernel::Erase && textured.dv != 0 &&
        usesAlphaQuads(textured.image, quad) && whiteQuads.prepareIfWhite(textured.image))
        textured.whiteQuads = &whiteQuads;

    const RowSetUp setUp{SpanLimit(toLocal->a, toLocal->c, toLocal->tx, w),
                         SpanLimit(toLocal->b, toLocal->d, toLocal->ty, h), textured.targetToTexels,
                         at.x + target.width()};
    auto drawRow = [&](int y, const RowSpan& span) __attribute__((always_inline)) {
        const int first = std::max(span.x0, clip.x0), end = std::min(span.x1, clip.x1);
        if (first >= end) return;
        uint8_t* dst = target.row(y - at.y) + size_t(first - at.x) * 4;
        if (texture && samples) {
            const uint8_t* sample = samples->row(y - samplesAt.y) + size_t(first - samplesAt.x) * 4;
            const ptrdiff_t nextRow = ptrdiff_t(samples->width()) * 4;
            if (white)
                blend(dst, end - first, AlignedSource<true>{sample, 4, color, nextRow});
            else
                blend(dst, end - first, AlignedSource<false>{sample, 4, color, nextRow});
        } else if (!texture)
            blend(dst, end - first, SolidSource{color});
        else if (blend.kernel == Kernel::Erase && !textured.mayAlign)
            textured.erase(dst, span, first - span.x0, end - first);
        else if (white)
            drawTexturedSpan<true>(textured, blend, dst, span, first - span.x0, end - first);
        else
            drawTexturedSpan<false>(textured, blend, dst, span, first - span.x0, end - first);
    };
    int y = firstRow;
#if EASEL_RASTER_AVX2
    if (setUp.fourAtATime())
        for (; y <= lastRow; y += 4) {
            RowSpan spans[4];
            // The last step's rows past lastRow are set up but not drawn.
            const int covered = setUp.rows4(y, spans) & ((1 << std::min(lastRow - y + 1, 4)) - 1);
            for (int k = 0; k < 4; ++k)
                if (covered >> k & 1) drawRow(y + k, spans[k]);
        }
#endif
    for (; y <= lastRow; ++y) {
        RowSpan span;
        if (setUp.row(y, span)) drawRow(y, span);
    }
}

}  // namespace easel::raster::EASEL_RASTER_ISA
