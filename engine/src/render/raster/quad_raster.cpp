// The quad rasteriser: the geometry every executor shares, and the choice of the kernels built
// for the widest instruction set the CPU runs.
#include "render/raster/quad_raster.h"

#define EASEL_RASTER_ISA portable
#include "render/raster/quad_raster_spans.h"

namespace easel::raster {

#if EASEL_RASTER_HAS_AVX2
namespace avx2 {
void drawQuadIn(RenderTarget& target, const QuadDraw& quad, bool fastPaths, const PixelBox& clip,
                const RenderTarget* samples);
}
#endif

bool hasAvx2() {
#if EASEL_RASTER_HAS_AVX2
    static const bool supported = __builtin_cpu_supports("avx2");
    return supported;
#else
    return false;
#endif
}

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
    PixelBox clip{0, 0, target.width(), target.height()};
    if (options.clip)
        clip = {std::max(clip.x0, options.clip->x0), std::max(clip.y0, options.clip->y0),
                std::min(clip.x1, options.clip->x1), std::min(clip.y1, options.clip->y1)};
    if (clip.isEmpty()) return;
    if (options.samples && (options.samples->width() != target.width() ||
                            options.samples->height() != target.height()))
        return drawQuad(target, quad, {options.fastPaths, options.simd, clip});
#if EASEL_RASTER_HAS_AVX2
    if (options.simd != Simd::Sse2 && hasAvx2())
        return avx2::drawQuadIn(target, quad, options.fastPaths, clip, options.samples);
#endif
    portable::drawQuadIn(target, quad, options.fastPaths, clip, options.samples);
}

}  // namespace easel::raster
