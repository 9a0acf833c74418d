// Fences for code built for an instruction set beyond the portable one. Only the functions
// defined between EASEL_ISA_FENCE_BEGIN_AVX2 and EASEL_ISA_FENCE_END are compiled for AVX2;
// everything included before the fence (the standard library, the engine's shared inline
// functions and templates) keeps the portable instruction set, even where this file emits its own
// out-of-line copy of it. The linker may keep any translation unit's copy of an inline function,
// so a copy built for AVX2 would be an illegal instruction on a CPU without it: a file that opens
// a fence includes every header it needs first, and includes nothing inside.
//
// The build checks the fence: the AVX2 object may define no weak symbol outside the kernels' own
// namespace (see tests/engine/render/raster/isa_fence_check.cmake).
#pragma once

#if defined(__clang__)
#define EASEL_ISA_FENCE_BEGIN_AVX2 \
    _Pragma("clang attribute push(__attribute__((target(\"avx2\"))), apply_to = function)")
#define EASEL_ISA_FENCE_END _Pragma("clang attribute pop")
#elif defined(__GNUC__)
#define EASEL_ISA_FENCE_BEGIN_AVX2 _Pragma("GCC push_options") _Pragma("GCC target(\"avx2\")")
#define EASEL_ISA_FENCE_END _Pragma("GCC pop_options")
#else
#error "the AVX2 kernels need GCC or clang"
#endif
