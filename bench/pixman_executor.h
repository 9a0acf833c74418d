// A benchmark peer: executes a draw list with pixman. Aligned quads go through one composite
// of their pixel box, turned ones through pixman's triangle rasteriser with an aliased mask;
// sampling is bilinear with pad repeat (clamp-to-edge), as in the software renderer.
#pragma once

#include "easel/renderer.h"

namespace bench {

// Every quad of the list into its target. Quads with a blend pixman has no operator for
// (anything but over, eraser and additive) or with a tint are skipped; returns how many were.
int executeWithPixman(const easel::DrawList& list);

}  // namespace bench
