// Rasterisation of one QuadDraw into a RenderTarget, and the geometry every executor of a draw
// list shares: where a quad lands and which texel each of its points samples.
//
// The general path samples bilinearly (clamp-to-edge, at pixel centres) and blends with the
// GL factors of the quad. Fast paths sit beside it behind the same entry point and give the
// same bytes:
// - pixel-aligned unscaled spans copy texels instead of interpolating;
// - scaled but unturned quads interpolate each row down once per texel column and then across,
//   eight pixels' column pairs permuted out of one window of that row where the scale allows;
// - turned quads take the samples whose neighbours need no clamping eight at a time (AVX2);
// - the eraser blend samples alpha only, for a small texture from one word per texel holding
//   its four clamped neighbours, kept while the next quad's texels are the same;
// - the common blends skip fully transparent fragments (32 texels per test along aligned rows)
//   and store fully opaque ones.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <optional>

#include "easel/quad_draw.h"
#include "easel/render_target.h"

namespace easel::raster {

// A float's bits, for hashing values compared with ==: both zeros alike, since they are equal.
[[nodiscard]] inline uint32_t hashBitsOf(float f) {
    return f == 0 ? 0 : std::bit_cast<uint32_t>(f);
}

// A double-precision affine map, [a c tx; b d ty], used for the texture mapping.
struct DAffine {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static DAffine from(const Affine& m) { return {m.a, m.b, m.c, m.d, m.tx, m.ty}; }
    [[nodiscard]] DAffine operator*(const DAffine& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    [[nodiscard]] std::optional<DAffine> inverted() const;
    [[nodiscard]] double x(double px, double py) const { return a * px + c * py + tx; }
    [[nodiscard]] double y(double px, double py) const { return b * px + d * py + ty; }
};

// Quad-local units to texture coordinates in texels of the stored image, x to the right and y
// counting stored rows (row 0 is the first row in memory), taking the texture rectangle, its
// 90° storage, mirroring and the texture's row order into account. Needs a texture.
[[nodiscard]] DAffine localToTexels(const QuadDraw& quad);

// The pixels of a width × height target whose samples of the quad may read the given stored
// texels (one texel wider all round, as a bilinear sample reads its neighbours), within the
// quad's own pixel bounds; empty for no texels.
[[nodiscard]] PixelBox pixelsReading(const QuadDraw& quad, const PixelBox& texels, int width,
                                     int height);

// Whether a destination factor leaves the pixel as it was under a transparent (zero) source.
[[nodiscard]] inline bool zeroSourceKeepsDestination(BlendFactor dst) {
    return dst == BlendFactor::ONE || dst == BlendFactor::ONE_MINUS_SRC_ALPHA ||
           dst == BlendFactor::ONE_MINUS_SRC_COLOR;
}

// The pixels a quad may change in a width × height target: its pixel bounds, or, where its blend
// leaves the target as it was under a transparent fragment, none for a transparent colour and,
// for a textured quad, those that may read its image's shown texels.
[[nodiscard]] PixelBox pixelsChangedBy(const QuadDraw& quad, int width, int height);

template <class Matrix>
[[nodiscard]] bool isFinite(const Matrix& m) {
    return std::isfinite(m.a) && std::isfinite(m.b) && std::isfinite(m.c) && std::isfinite(m.d) &&
           std::isfinite(m.tx) && std::isfinite(m.ty);
}

// Whether a target-to-texel mapping steps less than 2^24 texels per pixel each way, so that its
// 16.16 coordinates and their sums over any row of pixels stay well inside 64 bits. A quad
// minified further covers less than a pixel of any texture and is not drawn.
[[nodiscard]] bool fitsFixedPoint(const DAffine& targetToTexels);

// The frame pixels whose centres the quad may cover, one pixel wider all round for rounding,
// within ±2^30; empty when its transform is not finite.
[[nodiscard]] PixelBox frameBoundsOf(const QuadDraw& quad);

using easel::PixelBox;

struct KernelSet;

// Where a target's pixel (0, 0) sits in the frame a quad's transform maps into.
struct PixelOrigin {
    int x = 0, y = 0;
};

struct RasterOptions {
    // The kernels that draw (see kernel_sets.h); null for defaultKernelSet().
    const KernelSet* kernels = nullptr;
    // Only pixels inside the clip are written, each with exactly the bytes the unclipped draw
    // gives it: spans start their texture walk where the unclipped span starts. Unset: the
    // whole target. In the frame's pixels (see origin).
    std::optional<PixelBox> clip = std::nullopt;
    // The target may hold just one box of a larger frame (a kept layer's samples): its pixel
    // (0, 0) is this pixel of the frame, and each pixel gets the bytes it gets in the frame.
    PixelOrigin origin{};
    // A target holding, at every pixel the quad covers within the clip, the texel sample the
    // quad's transform takes there (what drawing the quad untinted with (ONE, ZERO) leaves), its
    // pixel (0, 0) at the frame's samplesOrigin: the fragments are then copied from it instead
    // of sampled again. Fast kernels use it, and only when it holds the whole clip; it changes
    // no byte.
    const RenderTarget* samples = nullptr;
    PixelOrigin samplesOrigin{};
};

void drawQuad(RenderTarget& target, const QuadDraw& quad, const RasterOptions& options = {});

}  // namespace easel::raster
