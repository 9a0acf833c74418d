// Coverage: which pixels of each row a quad covers, and the 16.16 texel coordinates at the
// first of them, row by row and (AVX2) four rows at a time with the same arithmetic.
//
// Part of the kernels built once per instruction set (see quad_raster_spans.h): included in
// order by it, inside the ISA fence where there is one, so it includes nothing itself.
#pragma once

namespace easel::raster {
namespace {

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

}  // namespace
}  // namespace easel::raster
