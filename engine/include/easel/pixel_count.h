// Counting cleared pixels: how much of a picture is still transparent, at memory speed.
#pragma once

#include <cstddef>
#include <cstdint>

#include "easel/render_target.h"

namespace easel {

// How many of pixelCount RGBA8 pixels have an alpha byte of exactly 0: the cleared-area measure
// over a read-back buffer.
[[nodiscard]] size_t countTransparentPixels(const uint8_t* rgba, size_t pixelCount);
// The same count over a target's own pixels, in place: the whole target, or its lower-left
// w × h pixels (clipped to the target).
[[nodiscard]] size_t countTransparentPixels(const RenderTarget& target);
[[nodiscard]] size_t countTransparentPixels(const RenderTarget& target, int w, int h);

}  // namespace easel
