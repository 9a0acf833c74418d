// BezierRotateTo: the relative cubic Bezier move that also turns its node so that the node's top
// points the way it has just moved. The flying accessory of the figure-eight animation uses it.
//
// The direction comes from each step's actual displacement (not the curve's derivative), so
// under an ease the turning follows the eased positions, and a step that does not move gives 90°
// (atan2(0, 0) is 0). The rotation is set absolutely on every step. Starting, stopping and
// copying are the plain Bezier move's: a copy, like a reverse, does not turn.
#pragma once

#include "easel/action.h"

class BezierRotateTo final : public easel::BezierBy {
  public:
    static easel::Ptr<BezierRotateTo> create(double duration, easel::BezierConfig config);

    // Moves along the curve, then sets the rotation from the step's displacement.
    void update(float t) override;
    // The plain Bezier move back along the same curve: it ends where this one starts.
    [[nodiscard]] easel::Ptr<easel::BezierBy> reverse() const;

    BezierRotateTo(double duration, const easel::BezierConfig& config)
        : BezierBy(duration, config) {}
};
