// Alpha-only sampling for the eraser, and white textures whose every channel is their alpha:
// the texture's alpha arranged as one word of four neighbours per sample.
//
// Part of the kernels built once per instruction set (see quad_raster_spans.h): included in
// order by it, inside the ISA fence where there is one, so it includes nothing itself.
#pragma once

namespace easel::raster {
namespace {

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
struct AlphaWords {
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

    // Prepares the words only for a white texture (see WhiteWordSource) small enough to be kept,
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

// AlphaSource over AlphaWords, for spans the words cover and whose coordinates fit 32-bit lanes
// (see AlphaSource::fitsLanes). Every width of step starts from the scalar coordinates, so the
// steps mix freely.
struct WordAlphaSource {
    const AlphaWords* quads;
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
// numbers, so the alpha of the AlphaWords words is spread to every byte and modulated as
// BilinearSource modulates its sample. Same conditions as WordAlphaSource.
struct WhiteWordSource {
    WordAlphaSource alpha;  // with colorAlpha 255: the bare sample's alpha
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

}  // namespace
}  // namespace easel::raster
