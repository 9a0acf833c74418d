// The quad rasteriser's fast kernels, built once per instruction set: included by
// quad_raster_portable.cpp and by quad_raster_avx2.cpp (inside its ISA fence), each
// defining EASEL_RASTER_ISA, the namespace its drawQuadIn lands in. Everything else here lives in
// an anonymous namespace, so the two builds share no symbol. Both compute the same integer
// arithmetic in the same order, so they give the same bytes.
#pragma once

#include "render/raster/kernel_includes.h"
#include "render/raster/pixel_math_avx2.h"
#include "render/raster/pixel_math_sse2.h"

#ifndef EASEL_RASTER_ISA
#error "define EASEL_RASTER_ISA before including quad_raster_spans.h"
#endif

// The parts, each by concern, in the order they build on each other.
// clang-format off
#include "render/raster/kernels/sources.h"
#include "render/raster/kernels/separable.h"
#include "render/raster/kernels/alpha_sources.h"
#include "render/raster/kernels/blends.h"
#include "render/raster/kernels/coverage.h"
#include "render/raster/kernels/dispatch.h"
// clang-format on
