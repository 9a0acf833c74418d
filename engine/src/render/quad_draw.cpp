// Where a quad lands in a target: its pixel bounds and its area.
#include "easel/quad_draw.h"

#include <algorithm>
#include <cmath>

namespace easel {

// Works out how a quad maps onto a target through its affine transform. The area is width times
// height scaled by the absolute determinant, so mirrored quads count as positive, and the bounds
// box the four transformed corners.
double areaOf(const QuadDraw& quad) {
    const Affine& m = quad.transform;
    return std::abs(double(m.a) * m.d - double(m.b) * m.c) * double(quad.size.width) *
           quad.size.height;
}

PixelBox pixelBoundsOf(const QuadDraw& quad, int width, int height) {
    const Affine& m = quad.transform;
    const float w = quad.size.width, h = quad.size.height;
    const Vec2 corners[4] = {m.apply({0, 0}), m.apply({w, 0}), m.apply({0, h}), m.apply({w, h})};
    float minX = corners[0].x, maxX = minX, minY = corners[0].y, maxY = minY;
    for (const Vec2& c : corners) {
        minX = std::min(minX, c.x), maxX = std::max(maxX, c.x);
        minY = std::min(minY, c.y), maxY = std::max(maxY, c.y);
    }
    // A NaN would pass through clamp and has no defined int value, so non-finite bounds take the
    // whole target.
    if (!std::isfinite(minX) || !std::isfinite(maxX) || !std::isfinite(minY) ||
        !std::isfinite(maxY))
        return {0, 0, width, height};
    const auto clampTo = [](float v, int limit) { return int(std::clamp(v, 0.0f, float(limit))); };
    // The extra pixel each side is a margin: x from 2.3 to 5.2 gives 1 to 7.
    return {clampTo(std::floor(minX) - 1, width), clampTo(std::floor(minY) - 1, height),
            clampTo(std::ceil(maxX) + 1, width), clampTo(std::ceil(maxY) + 1, height)};
}

}  // namespace easel
