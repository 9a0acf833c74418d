// The quad rasteriser's kernels built for AVX2; the kernel sets (quad_raster.cpp) offer them only
// on CPUs that have it. The file is compiled for the portable instruction set: only the kernels,
// inside the fence below, are built for AVX2 (see isa_fence.h), and the floating-point contraction
// stays off, so the span set-up rounds as in the portable build.
#include <immintrin.h>

#include "render/raster/isa_fence.h"
#include "render/raster/kernel_includes.h"
#include "render/raster/pixel_math_sse2.h"

EASEL_ISA_FENCE_BEGIN_AVX2
#define EASEL_RASTER_AVX2 1
#define EASEL_RASTER_ISA avx2
#include "render/raster/quad_raster_spans.h"
EASEL_ISA_FENCE_END
