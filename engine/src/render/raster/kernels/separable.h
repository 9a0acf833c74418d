// Scaled, unturned quads whose texel column does not depend on the row: each row interpolates
// down once per texel column, then across once per pixel, from tables kept per quad.
//
// Part of the kernels built once per instruction set (see quad_raster_spans.h): included in
// order by it, inside the ISA fence where there is one, so it includes nothing itself.
#pragma once

namespace easel::raster {
namespace {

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

template <bool kUntinted>
struct SeparableSource {
    const uint32_t* down;
    const uint32_t* pair;
    const uint32_t* weight;
    uint32_t color;
    bool windowed;
    [[gnu::always_inline]] uint32_t next() {
        const uint32_t* p = down + *pair++;
        const uint32_t t = lerpPixel(p[0], p[1], *weight++ >> 16);
        return kUntinted ? t : modulate(t, color);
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
        return kUntinted ? t : sse2::modulate(t, color);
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
        return kUntinted ? t : wide::modulate(t, color);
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
        return kUntinted ? t : wide::modulate(t, color);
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

}  // namespace
}  // namespace easel::raster
