// Kernel sets: the quad rasteriser built several ways, one of which draws every quad. All of a
// set's pixels follow the rules in easel/renderer.h; the sets differ only in speed.
//
// - reference: the reference rasteriser (reference_raster.cpp), pixel by pixel, straight from
//   the rules; slow by design, the one every other set is tested against.
// - sse2: the fast paths built for the portable instruction set (plain C++ where it has no SSE2,
//   then named portable).
// - avx2: the fast paths built for AVX2, offered where the CPU has it.
// - neon: on aarch64, the fast paths of the SSE2 build with their operations written in NEON,
//   offered where the CPU reports it.
//
// The fastest set this CPU runs is used unless EASEL_KERNELS or a renderer's options name
// another. A new set is a drawQuadIn built for it and one row of kernelSets().
#pragma once

#include <span>
#include <string_view>

#include "easel/quad_draw.h"
#include "easel/render_target.h"

namespace easel::raster {

struct RasterOptions;

struct KernelSet {
    std::string_view name;
    // Whether this CPU runs the set; the sets of other architectures are not built at all.
    bool (*runsHere)();
    // Draws the quad within clip, which lies inside the target (see raster::drawQuad).
    void (*drawQuadIn)(RenderTarget& target, const QuadDraw& quad, const RasterOptions& options,
                       const PixelBox& clip);
};

// Every set this build has, slowest first: the reference, then wider instruction sets.
[[nodiscard]] std::span<const KernelSet> kernelSets();
// The set of that name, when this CPU runs it; null otherwise.
[[nodiscard]] const KernelSet* kernelSetNamed(std::string_view name);
// The last set of kernelSets() this CPU runs.
[[nodiscard]] const KernelSet& fastestKernelSet();
// The set named by EASEL_KERNELS when this CPU runs it, else the fastest (a name it does not
// run is reported once on stderr). Read once.
[[nodiscard]] const KernelSet& defaultKernelSet();
// The set a renderer option names: empty for defaultKernelSet(); an unknown name is reported
// once on stderr and gives the default.
[[nodiscard]] const KernelSet& kernelSetFor(std::string_view name);

}  // namespace easel::raster
