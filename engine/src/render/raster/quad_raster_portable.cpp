// The quad rasteriser's kernels built for the portable instruction set: SSE2 on every x86-64 CPU,
// plain C++ elsewhere.
#include "render/raster/kernel_includes.h"

#define EASEL_RASTER_ISA portable
#include "render/raster/quad_raster_spans.h"
