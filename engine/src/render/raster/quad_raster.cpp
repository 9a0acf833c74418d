// The quad rasteriser's shared geometry, and the entry point that hands a quad to a kernel set.
#include "render/raster/quad_raster.h"

#include <algorithm>
#include <cmath>

#include "easel/texture.h"
#include "render/raster/kernel_sets.h"

namespace easel::raster {

// --- geometry

std::optional<DAffine> DAffine::inverted() const {
    const double det = a * d - b * c;
    // A NaN or infinite determinant also ends here, so a caller that gets a value never divided by
    // zero.
    if (det == 0 || !std::isfinite(det)) return std::nullopt;
    const double ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    // The inverse undoes the translation last, so it is the old one sent through the inverted
    // linear part and negated: a scale of 2 with tx = 10 gives 0.5 and -5.
    return DAffine{ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
}

DAffine localToTexels(const QuadDraw& quad) {
    const double w = quad.size.width, h = quad.size.height;
    const double ox = quad.texRect.origin.x, oy = quad.texRect.origin.y;
    const double rw = quad.texRect.size.width, rh = quad.texRect.size.height;
    // Upright frame coordinates: x to the right, y down from the frame's top edge.
    DAffine upright{rw / w, 0, 0, -rh / h, 0, rh};
    // Each step is multiplied on the left, so it acts on the result of the ones before. Mirroring
    // must come before the placement below, while x still runs along the picture's own width: x
    // becomes rw − x.
    if (quad.flipX) upright = DAffine{-1, 0, 0, 1, rw, 0} * upright;
    if (quad.flipY) upright = DAffine{1, 0, 0, -1, 0, rh} * upright;
    // A frame stored turned clockwise has its top edge on the right and its left edge on top.
    const DAffine sheet = quad.rotatedTexRect ? DAffine{0, 1, -1, 0, ox + rh, oy} * upright
                                              : DAffine{1, 0, 0, 1, ox, oy} * upright;
    // Applied last because it mirrors whole stored rows, y becoming height − y, whatever the
    // rectangle or its turn.
    if (quad.texture && quad.texture->isFlippedVertically())
        return DAffine{1, 0, 0, -1, 0, double(quad.texture->height())} * sheet;
    return sheet;
}

PixelBox pixelsReading(const QuadDraw& quad, const PixelBox& texels, int width, int height) {
    if (texels.isEmpty()) return {};
    const PixelBox bounds = pixelBoundsOf(quad, width, height);
    const std::optional<DAffine> toLocal = localToTexels(quad).inverted();
    // Without an inverse, as for a quad of zero width, the texels can't be traced to pixels, so
    // the whole bounds stand in: too large a box is harmless, too small a one would miss pixels.
    if (!toLocal) return bounds;
    const DAffine toTarget = DAffine::from(quad.transform) * *toLocal;
    const double xs[2] = {texels.x0 - 1.0, texels.x1 + 1.0},
                 ys[2] = {texels.y0 - 1.0, texels.y1 + 1.0};
    // All four corners are mapped, since under a turn or mirror any of them can be the extreme
    // one.
    double minX = 1e30, maxX = -1e30, minY = 1e30, maxY = -1e30;
    for (double x : xs)
        for (double y : ys) {
            const double px = toTarget.x(x, y), py = toTarget.y(x, y);
            minX = std::min(minX, px), maxX = std::max(maxX, px);
            minY = std::min(minY, py), maxY = std::max(maxY, py);
        }
    // Clamped while still a double, because converting an out-of-range double to int is undefined.
    const auto clampTo = [](double v, int limit) { return int(std::clamp(v, 0.0, double(limit))); };
    const PixelBox box{clampTo(std::floor(minX) - 1, width), clampTo(std::floor(minY) - 1, height),
                       clampTo(std::ceil(maxX) + 1, width), clampTo(std::ceil(maxY) + 1, height)};
    return box.intersected(bounds);
}

PixelBox pixelsChangedBy(const QuadDraw& quad, int width, int height) {
    // With a factor such as ZERO even a transparent fragment alters the pixel, so nothing can be
    // left out.
    if (!zeroSourceKeepsDestination(quad.blend.dst)) return pixelBoundsOf(quad, width, height);
    // Premultiplied, a transparent colour makes every fragment transparent black.
    if (quad.color == Color4B{0, 0, 0, 0}) return {};
    const Texture* texture = quad.texture;
    if (!texture || texture->isPlaceholder()) return pixelBoundsOf(quad, width, height);
    return pixelsReading(quad, texture->shownTexels(), width, height);
}

bool fitsFixedPoint(const DAffine& m) {
    // A NaN fails every comparison, so it is refused along with coefficients that are too large.
    constexpr double kLimit = 1 << 24;
    return std::abs(m.a) < kLimit && std::abs(m.b) < kLimit && std::abs(m.c) < kLimit &&
           std::abs(m.d) < kLimit;
}

PixelBox frameBoundsOf(const QuadDraw& quad) {
    if (!isFinite(quad.transform)) return {};
    const DAffine m = DAffine::from(quad.transform);
    const double w = quad.size.width, h = quad.size.height;
    const double xs[4] = {m.x(0, 0), m.x(w, 0), m.x(0, h), m.x(w, h)};
    const double ys[4] = {m.y(0, 0), m.y(w, 0), m.y(0, h), m.y(w, h)};
    static constexpr double kLimit = 1 << 30;
    const auto index = [](double v) { return int(std::clamp(v, -kLimit, kLimit)); };
    // Corners at x = 5.5 and 15.5 give 4 to 17, the end being exclusive.
    return {index(std::floor(*std::min_element(xs, xs + 4)) - 1),
            index(std::floor(*std::min_element(ys, ys + 4)) - 1),
            index(std::ceil(*std::max_element(xs, xs + 4)) + 1),
            index(std::ceil(*std::max_element(ys, ys + 4)) + 1)};
}

// --- drawing

void drawQuad(RenderTarget& target, const QuadDraw& quad, const RasterOptions& options) {
    const PixelOrigin at = options.origin;
    PixelBox clip{at.x, at.y, at.x + target.width(), at.y + target.height()};
    if (options.clip) clip = clip.intersected(*options.clip);
    if (clip.isEmpty()) return;
    RasterOptions resolved = options;
    if (const RenderTarget* samples = options.samples) {
        const PixelOrigin from = options.samplesOrigin;
        const PixelBox held{from.x, from.y, from.x + samples->width(), from.y + samples->height()};
        // Samples missing even one clip pixel are dropped whole: held columns 100 to 200 can't
        // serve a clip of 90 to 150, so the quad is sampled afresh.
        if (clip.intersected(held) != clip) resolved.samples = nullptr;
    }
    const KernelSet& kernels = options.kernels ? *options.kernels : defaultKernelSet();
    // The clip passed last is cut to the target; resolved.clip is still the caller's own.
    kernels.drawQuadIn(target, quad, resolved, clip);
}

}  // namespace easel::raster
