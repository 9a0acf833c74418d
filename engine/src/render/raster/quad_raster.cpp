// The quad rasteriser: row spans from the inverse transform, a texel source per span and a
// blend kernel per blend function.
#include "render/raster/quad_raster.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>
#include <vector>

#include "easel/texture.h"
#include "render/raster/pixel_math.h"
#include "render/raster/pixel_math_sse2.h"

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
};

// Unscaled, pixel-aligned: each pixel centre sits on a texel centre, so the texel is the sample.
template <bool kWhite>
struct AlignedSource {
    const uint8_t* texel;
    ptrdiff_t step;
    uint32_t color;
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

// The horizontal neighbours and weights of every pixel of a span, for quads whose texel column
// does not depend on the row (scaled, not turned): computed once, used by every row.
struct Column {
    uint32_t left, right, weight;  // byte offsets into a texel row; weight of the right one
};

struct ColumnTable {
    int x0 = 0, count = 0;
    int64_t u0 = 0;
    std::vector<Column> columns;

    bool fits(int x, int64_t u, int n) const { return x == x0 && u == u0 && n <= count; }
    void build(int x, int64_t u, int64_t du, int n, int width) {
        x0 = x, u0 = u, count = n;
        columns.resize(size_t(n));
        for (int k = 0; k < n; ++k, u += du) {
            const Neighbours nu = neighbours(u);
            columns[k] = {uint32_t(clampIndex(nu.index, width)) * 4,
                          uint32_t(clampIndex(nu.index + 1, width)) * 4, nu.weight};
        }
    }
};

template <bool kWhite>
struct TabledRowPairSource {
    const uint8_t* row0;
    const uint8_t* row1;
    const Column* column;
    uint32_t fy;
    uint32_t color;
    [[gnu::always_inline]] uint32_t next() {
        const Column c = *column++;
        const uint32_t t = interpolate(load32(row0 + c.left), load32(row0 + c.right),
                                       load32(row1 + c.left), load32(row1 + c.right), c.weight, fy);
        return kWhite ? t : modulate(t, color);
    }
#if EASEL_RASTER_SSE2
    [[gnu::always_inline]] __m128i next4() {
        uint32_t p00[4], p10[4], p01[4], p11[4], fx[4];
        const uint32_t fys[4] = {fy, fy, fy, fy};
        for (int i = 0; i < 4; ++i, ++column) {
            p00[i] = load32(row0 + column->left), p10[i] = load32(row0 + column->right);
            p01[i] = load32(row1 + column->left), p11[i] = load32(row1 + column->right);
            fx[i] = column->weight;
        }
        const __m128i t = sse2::interpolate(p00, p10, p01, p11, fx, fys);
        return kWhite ? t : sse2::modulate(t, color);
    }
#endif
};

// --- blend kernels: dst = src·sf + dst·df, clamped

// (ONE, ONE_MINUS_SRC_ALPHA)
struct OverBlend {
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
};

// (ZERO, ONE_MINUS_SRC_ALPHA)
struct EraseBlend {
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
};

// (ONE, ONE)
struct AddBlend {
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
};

uint32_t factorValue(BlendFactor f, int channel, const uint8_t* s, const uint8_t* d) {
    switch (f) {
        case BlendFactor::ZERO:
            return 0;
        case BlendFactor::ONE:
            return 255;
        case BlendFactor::SRC_COLOR:
            return s[channel];
        case BlendFactor::ONE_MINUS_SRC_COLOR:
            return 255 - s[channel];
        case BlendFactor::SRC_ALPHA:
            return s[3];
        case BlendFactor::ONE_MINUS_SRC_ALPHA:
            return 255 - s[3];
        case BlendFactor::DST_ALPHA:
            return d[3];
        case BlendFactor::ONE_MINUS_DST_ALPHA:
            return 255 - d[3];
        case BlendFactor::DST_COLOR:
            return d[channel];
        case BlendFactor::ONE_MINUS_DST_COLOR:
            return 255 - d[channel];
    }
    return 0;
}

// Any pair of factors, channel by channel. skipTransparent is set only where a zero source
// leaves the destination as it is.
struct GenericBlend {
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

bool zeroSourceKeepsDestination(BlendFactor dst) {
    return dst == BlendFactor::ONE || dst == BlendFactor::ONE_MINUS_SRC_ALPHA ||
           dst == BlendFactor::ONE_MINUS_SRC_COLOR;
}

enum class Kernel { Over, Erase, Add, Generic };

Kernel chooseKernel(BlendFunc f, bool fastPaths) {
    if (!fastPaths) return Kernel::Generic;
    if (f == BlendFunc::alphaPremultiplied()) return Kernel::Over;
    if (f == BlendFunc::eraser()) return Kernel::Erase;
    if (f == BlendFunc::additive()) return Kernel::Add;
    return Kernel::Generic;
}

// Four pixels at a time where the kernel has a four-pixel form, the rest one by one.
template <class Blend, class Source>
void runSpan(uint8_t* dst, int count, const Blend& blend, Source source) {
    int i = 0;
#if EASEL_RASTER_SSE2
    if constexpr (requires { blend.apply4(dst, source.next4()); }) {
        for (; i + 4 <= count; i += 4, dst += 16) blend.apply4(dst, source.next4());
    }
#endif
    for (; i < count; ++i, dst += 4) blend.apply(dst, source.next());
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
            case Kernel::Generic:
                return runSpan(dst, count, generic, source);
        }
    }
};

// --- coverage

int ceilToIndex(double v) {
    const double c = std::clamp(v, -kIndexLimit, kIndexLimit);
    const int i = int(c);
    return i < c ? i + 1 : i;
}

int floorToIndex(double v) {
    const double c = std::clamp(v, -kIndexLimit, kIndexLimit);
    const int i = int(c);
    return i > c ? i - 1 : i;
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

  private:
    bool flat_, positive_;
    double m_, o_, limit_;
    double slope_ = 0, low_ = 0, high_ = 0;
};

bool isFinite(const Affine& m) {
    return std::isfinite(m.a) && std::isfinite(m.b) && std::isfinite(m.c) && std::isfinite(m.d) &&
           std::isfinite(m.tx) && std::isfinite(m.ty);
}

// --- textured spans

struct TexturedQuad {
    TexelImage image;
    ColumnTable* columns;  // set when the texel column does not depend on the row
    DAffine targetToTexels;
    int64_t du, dv;  // texel step per target pixel along x
    uint32_t color;
    bool fastPaths;
};

bool inImage(const TexelImage& image, int64_t u, int64_t v) {
    return u >= 0 && v >= 0 && u < image.width && v < image.height;
}

template <bool kWhite>
void drawTexturedSpan(const TexturedQuad& q, const SpanBlender& blend, uint8_t* dst, int x0,
                      int count, int y) {
    const int64_t u = toFixed(q.targetToTexels.x(x0 + 0.5, y + 0.5));
    const int64_t v = toFixed(q.targetToTexels.y(x0 + 0.5, y + 0.5));
    const bool aligned = q.fastPaths && (q.du == kOne || q.du == -kOne) && q.dv == 0 &&
                         ((u - kOne / 2) & (kOne - 1)) == 0 && ((v - kOne / 2) & (kOne - 1)) == 0;
    if (aligned) {
        const int64_t first = (u - kOne / 2) >> 16, row = (v - kOne / 2) >> 16;
        const int64_t last = first + (q.du > 0 ? count - 1 : -(count - 1));
        if (inImage(q.image, first, row) && inImage(q.image, last, row)) {
            const uint8_t* texel = q.image.pixels + (size_t(row) * q.image.width + first) * 4;
            return blend(dst, count, AlignedSource<kWhite>{texel, q.du > 0 ? 4 : -4, q.color});
        }
    }
    if (q.fastPaths && q.dv == 0) {
        const Neighbours nv = neighbours(v);
        const size_t rowBytes = size_t(q.image.width) * 4;
        const uint8_t* row0 = q.image.pixels + clampIndex(nv.index, q.image.height) * rowBytes;
        const uint8_t* row1 = q.image.pixels + clampIndex(nv.index + 1, q.image.height) * rowBytes;
        if (q.columns) {
            if (q.columns->columns.empty()) q.columns->build(x0, u, q.du, count, q.image.width);
            if (q.columns->fits(x0, u, count))
                return blend(dst, count,
                             TabledRowPairSource<kWhite>{row0, row1, q.columns->columns.data(),
                                                         nv.weight, q.color});
        }
        return blend(dst, count,
                     RowPairSource<kWhite>{row0, row1, q.image.width, nv.weight, u, q.du, q.color});
    }
    blend(dst, count, BilinearSource<kWhite>{q.image, u, v, q.du, q.dv, q.color});
}

}  // namespace

// --- geometry

std::optional<DAffine> DAffine::inverted() const {
    const double det = a * d - b * c;
    if (det == 0 || !std::isfinite(det)) return std::nullopt;
    const double ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    return DAffine{ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
}

DAffine localToTexels(const QuadDraw& quad) {
    const double w = quad.size.width, h = quad.size.height;
    const double ox = quad.texRect.origin.x, oy = quad.texRect.origin.y;
    const double rw = quad.texRect.size.width, rh = quad.texRect.size.height;
    // Upright frame coordinates: x to the right, y down from the frame's top edge.
    DAffine upright{rw / w, 0, 0, -rh / h, 0, rh};
    if (quad.flipX) upright = DAffine{-1, 0, 0, 1, rw, 0} * upright;
    if (quad.flipY) upright = DAffine{1, 0, 0, -1, 0, rh} * upright;
    // A frame stored turned clockwise has its top edge on the right and its left edge on top.
    const DAffine sheet = quad.rotatedTexRect ? DAffine{0, 1, -1, 0, ox + rh, oy} * upright
                                              : DAffine{1, 0, 0, 1, ox, oy} * upright;
    if (quad.texture && quad.texture->isFlippedVertically())
        return DAffine{1, 0, 0, -1, 0, double(quad.texture->height())} * sheet;
    return sheet;
}

// --- drawing

void drawQuad(RenderTarget& target, const QuadDraw& quad, const RasterOptions& options) {
    const int width = target.width(), height = target.height();
    const Texture* texture = quad.texture;
    if (width <= 0 || height <= 0 || quad.size.isEmpty() || !isFinite(quad.transform)) return;
    if (texture && (texture->isPlaceholder() ||
                    texture->pixels().size() < size_t(texture->width()) * texture->height() * 4))
        return;
    const DAffine toTarget = DAffine::from(quad.transform);
    const std::optional<DAffine> toLocal = toTarget.inverted();
    if (!toLocal) return;

    const double w = quad.size.width, h = quad.size.height;
    const double ys[4] = {toTarget.y(0, 0), toTarget.y(w, 0), toTarget.y(0, h), toTarget.y(w, h)};
    const int firstRow = std::max(0, floorToIndex(*std::min_element(ys, ys + 4) - 0.5));
    const int lastRow = std::min(height - 1, ceilToIndex(*std::max_element(ys, ys + 4) - 0.5));

    const SpanBlender blend{
        chooseKernel(quad.blend, options.fastPaths),
        GenericBlend{quad.blend, options.fastPaths && zeroSourceKeepsDestination(quad.blend.dst)}};
    const uint32_t color = packColor(quad.color);
    const bool white = color == 0xFFFFFFFFu;

    TexturedQuad textured{};
    ColumnTable columns;
    if (texture) {
        const DAffine m = localToTexels(quad) * *toLocal;
        textured = {{texture->pixels().data(), texture->width(), texture->height()},
                    m.c == 0 && m.b == 0 ? &columns : nullptr,
                    m,
                    toFixed(m.a),
                    toFixed(m.b),
                    color,
                    options.fastPaths};
    }

    const SpanLimit across(toLocal->a, toLocal->c, toLocal->tx, w);
    const SpanLimit up(toLocal->b, toLocal->d, toLocal->ty, h);
    for (int y = firstRow; y <= lastRow; ++y) {
        const double cy = y + 0.5;
        int x0 = 0, x1 = width;
        if (!across.narrow(cy, x0, x1) || !up.narrow(cy, x0, x1)) continue;
        uint8_t* dst = target.row(y) + size_t(x0) * 4;
        if (!texture)
            blend(dst, x1 - x0, SolidSource{color});
        else if (white)
            drawTexturedSpan<true>(textured, blend, dst, x0, x1 - x0, y);
        else
            drawTexturedSpan<false>(textured, blend, dst, x0, x1 - x0, y);
    }
}

}  // namespace easel::raster
