// Which stamps of a stroke segment can change a canvas.
//
// A stroke stamps its brush once per point of travel: stamp i of a segment sits at
// from + travel · (i / length), for i = 0 … count − 1 with count = int(length). A stamp whose
// reach lies wholly outside the canvas changes no pixel, so a finger that flies far off the
// canvas (or a host that reports an absurd point) need not cost a stamp per point of its travel:
// the caller draws only the visible span and advances whatever it counts per stamp (the brush's
// turn, sparkle counters) past the rest.
#pragma once

#include "easel/node.h"
#include "easel/types.h"

namespace dabble {

// Every stamp of a stroke turns the brush this many degrees further, so that a round brush's
// texture never lines up into a visible pattern.
inline constexpr float kStampTurn = 77;

struct StampSpan {
    long long count = 0;  // every stamp of the segment
    long long first = 0;  // the stamps that can touch the area: first … last − 1
    long long last = 0;
};

// The span of the segment's stamps that lie inside `area`, grown by `reach` on every side.
// A little wider than exact, never narrower: a stamp it leaves out changes nothing.
[[nodiscard]] StampSpan visibleStamps(easel::Vec2 from, easel::Vec2 travel, float length,
                                      easel::Rect area, float reach);

// How far a stamp of the brush can cover from its position, however it is turned and anchored:
// the diagonal of its scaled content box, plus a pixel for the bilinear edge.
[[nodiscard]] float stampReach(const easel::Node& brush);

}  // namespace dabble
