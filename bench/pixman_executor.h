// A benchmark peer: executes a draw list with pixman as its own best users would: pixels in
// a8r8g8b8 (the format of its fast paths), one composite of the pixel box per quad, a turned
// quad as one transformed composite of its bounding box with a bilinear filter (no triangles).
#pragma once

#include "easel/draw_list.h"

namespace bench {

// Every quad of the list into its target. Quads with a blend pixman has no operator for
// (anything but over, eraser and additive) or with a tint are skipped; returns how many were.
int executeWithPixman(const easel::DrawList& list);

}  // namespace bench
