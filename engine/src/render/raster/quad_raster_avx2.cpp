// The quad rasteriser's kernels built for AVX2; quad_raster.cpp calls them only on CPUs that have
// it. The file is compiled with -mavx2 (and no floating-point contraction, so the span set-up
// rounds as in the portable build).
#define EASEL_RASTER_ISA avx2
#include "render/raster/quad_raster_spans.h"
