// The quad rasteriser's kernels built for the portable instruction set: SSE2 on every x86-64 CPU,
// plain C++ elsewhere (on aarch64 too, where quad_raster_neon.cpp is the NEON build).
#define EASEL_RASTER_PLAIN_CPP 1
#include "render/raster/kernel_includes.h"

#define EASEL_RASTER_ISA portable
#include "render/raster/quad_raster_spans.h"
