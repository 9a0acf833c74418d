#include "shell/StampClip.h"

#include <algorithm>
#include <cmath>

namespace dabble {
namespace {

// More stamps than any segment on a screen could hold; the count saturates there.
constexpr double kMaxStampCount = 1e15;

// Narrows [t0, t1] to where from + t·delta stays at or above lo and at or below hi on one axis;
// false when nothing is left.
bool clipAxis(double from, double delta, double lo, double hi, double& t0, double& t1) {
    if (delta == 0) return from >= lo && from <= hi;
    double a = (lo - from) / delta, b = (hi - from) / delta;
    if (a > b) std::swap(a, b);
    t0 = std::max(t0, a);
    t1 = std::min(t1, b);
    return t0 <= t1;
}

}  // namespace

StampSpan visibleStamps(easel::Vec2 from, easel::Vec2 travel, float length, easel::Rect area,
                        float reach) {
    StampSpan span;
    if (!(length >= 1)) return span;
    span.count = (long long)std::min(std::floor(double(length)), kMaxStampCount);
    // Stamp i sits at parameter t = i / length along the segment.
    double t0 = 0, t1 = 1;
    const bool crosses =
        clipAxis(from.x, travel.x, area.minX() - reach, area.maxX() + reach, t0, t1) &&
        clipAxis(from.y, travel.y, area.minY() - reach, area.maxY() + reach, t0, t1);
    if (!crosses) {
        span.first = span.last = span.count;
        return span;
    }
    // One stamp of slack on each side covers the float rounding of the stamp positions.
    span.first = std::clamp((long long)std::floor(t0 * length) - 1, 0LL, span.count);
    span.last = std::clamp((long long)std::ceil(t1 * length) + 2, span.first, span.count);
    return span;
}

float stampReach(const easel::Node& brush) {
    const easel::Size box = brush.contentSize();
    const float sx = std::fabs(brush.scaleX()), sy = std::fabs(brush.scaleY());
    // The full diagonal: the farthest corner of any anchoring lies no further away.
    return std::hypot(box.width * sx, box.height * sy) + 1;
}

}  // namespace dabble
