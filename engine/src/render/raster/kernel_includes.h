// Everything the quad rasteriser's kernels include from outside them: the standard library, the
// engine's types and the shared geometry. A kernel build for a wider instruction set includes
// this before opening its ISA fence (see isa_fence.h), so that none of it is compiled inside.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <type_traits>
#include <vector>

#include "easel/texture.h"
#include "render/raster/pixel_math.h"
#include "render/raster/quad_raster.h"
