// The quad rasteriser's kernels built with NEON, part of every aarch64 CPU: the four-pixel
// kernels of the SSE2 build, their operations written in NEON (sse2_neon.h), so that both give
// the same bytes. The kernel sets (kernel_sets.cpp) offer them where the CPU reports NEON.
#include "render/raster/kernel_includes.h"

#define EASEL_RASTER_ISA neon
#include "render/raster/quad_raster_spans.h"
