// Timing constants shared by the action sources.
#pragma once

namespace easel {

// Accumulated tick times are sums of binary fractions (54 × 1/60 is not exactly 0.9); a step
// that lands within this much of the end counts as the end, so a 0.9 s action ends on the
// 54th tick of 1/60 s rather than the 55th.
inline constexpr double kEndTolerance = 1e-9;

}  // namespace easel
