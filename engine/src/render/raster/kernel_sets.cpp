// The kernel sets this build has, and the choice among them.
#include "render/raster/kernel_sets.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#if EASEL_RASTER_HAS_NEON
#include <asm/hwcap.h>
#include <sys/auxv.h>
#endif

#include "render/raster/quad_raster.h"

namespace easel::raster {

// Each set's entry point, in the namespace of its kernels.
namespace reference {
// Keeps a table of the quad-drawing kernel sets built in, each pairing a name with a check that
// the machine can run it and an entry point. Lookup by name passes over sets whose check fails,
// and a name that finds nothing falls back to the last entry that runs, with a notice on stderr.
// An empty name takes the default, which is settled once per process, from EASEL_KERNELS when that
// is set.
void drawQuadIn(RenderTarget&, const QuadDraw&, const RasterOptions&, const PixelBox&);
}
namespace portable {
void drawQuadIn(RenderTarget&, const QuadDraw&, const RasterOptions&, const PixelBox&);
}
#if EASEL_RASTER_HAS_AVX2
namespace avx2 {
void drawQuadIn(RenderTarget&, const QuadDraw&, const RasterOptions&, const PixelBox&);
}
#endif
#if EASEL_RASTER_HAS_NEON
namespace neon {
void drawQuadIn(RenderTarget&, const QuadDraw&, const RasterOptions&, const PixelBox&);
}
#endif

namespace {

bool always() {
    return true;
}

#if EASEL_RASTER_HAS_AVX2
bool cpuHasAvx2() {
    static const bool supported = __builtin_cpu_supports("avx2");
    return supported;
}
#endif

#if EASEL_RASTER_HAS_NEON
bool cpuHasNeon() {
    static const bool supported = (getauxval(AT_HWCAP) & HWCAP_ASIMD) != 0;
    return supported;
}
#endif

#if defined(__SSE2__)
constexpr std::string_view kPortableName = "sse2";
#else
constexpr std::string_view kPortableName = "portable";
#endif

// Order matters: fastestKernelSet scans from the end, so a faster set must come after slower ones.
// The leading entries run everywhere, which guarantees that scan a result.
constexpr KernelSet kSets[] = {
    {"reference", always, reference::drawQuadIn},
    {kPortableName, always, portable::drawQuadIn},
#if EASEL_RASTER_HAS_AVX2
    {"avx2", cpuHasAvx2, avx2::drawQuadIn},
#endif
#if EASEL_RASTER_HAS_NEON
    {"neon", cpuHasNeon, neon::drawQuadIn},
#endif
};

std::string namesRunHere() {
    std::string names;
    for (const KernelSet& set : kSets)
        if (set.runsHere()) names += (names.empty() ? "" : ", ") + std::string(set.name);
    return names;
}

// Falls back to the fastest set, saying so once per process.
const KernelSet& fallbackFor(std::string_view name, const char* from) {
    // Shared by both callers, so a notice about the environment variable also silences a later one
    // about the options.
    static bool told = false;
    const KernelSet& fastest = fastestKernelSet();
    if (!told) {
        told = true;
        std::fprintf(stderr,
                     "easel: %s names kernels \"%.*s\", which this machine does not run "
                     "(it runs %s); drawing with %.*s\n",
                     from, int(name.size()), name.data(), namesRunHere().c_str(),
                     int(fastest.name.size()), fastest.name.data());
    }
    return fastest;
}

}  // namespace

// Includes sets this machine cannot run; check runsHere before drawing with one.
std::span<const KernelSet> kernelSets() {
    return kSets;
}

// Returns null both for an unknown name and for a set the CPU lacks support for.
const KernelSet* kernelSetNamed(std::string_view name) {
    for (const KernelSet& set : kSets)
        if (set.name == name && set.runsHere()) return &set;
    return nullptr;
}

const KernelSet& fastestKernelSet() {
    for (size_t i = std::size(kSets); i-- > 0;)
        if (kSets[i].runsHere()) return kSets[i];
    return kSets[0];
}

// The static is initialised on the first call, so later changes to the environment have no effect.
const KernelSet& defaultKernelSet() {
    static const KernelSet& chosen = []() -> const KernelSet& {
        const char* name = std::getenv("EASEL_KERNELS");
        if (!name || !*name) return fastestKernelSet();
        if (const KernelSet* set = kernelSetNamed(name)) return *set;
        return fallbackFor(name, "EASEL_KERNELS");
    }();
    return chosen;
}

// A non-empty name takes precedence over EASEL_KERNELS, even when it ends in the fallback.
const KernelSet& kernelSetFor(std::string_view name) {
    if (name.empty()) return defaultKernelSet();
    if (const KernelSet* set = kernelSetNamed(name)) return *set;
    return fallbackFor(name, "the renderer's options");
}

}  // namespace easel::raster
