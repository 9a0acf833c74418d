// The CPU renderer, the one every frame and render texture is drawn with, and its options.
//
// It draws by the pixel rules of renderer.h with interchangeable kernel sets that all give the
// same bytes; the "reference" set states the rules pixel by pixel and the others are tested
// against it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "easel/renderer.h"

namespace easel {

struct SoftwareRendererOptions {
    // Threads that draw a large quad, or a list of quads, in horizontal bands, the caller's
    // included: 0 for one per core (at most 8), 1 for the caller alone. Every count gives the
    // same bytes, and a call still returns only when its quads are drawn. A small quad (a brush
    // stamp) drawn alone is always drawn on the caller's thread.
    int threads = 0;
    // Keeps device-resolution layers: a large, resampled quad drawn the same way pass after pass
    // into a target is sampled once at the target's resolution and copied from then on, with
    // the same bytes. Counted in cachedBytes().
    bool keepLayers = true;
    // The kernel set that rasterises, one of kernelSetNames(): "reference" (every pixel on its
    // own, straight from the rules in renderer.h; slow, the one the others are tested against),
    // "sse2", "avx2". Empty: the one $EASEL_KERNELS names, or else the fastest. A name this
    // machine does not run is reported on stderr and the default is used. Every set gives the
    // same bytes.
    std::string kernels = {};
};

// The kernel sets this machine runs, slowest first.
[[nodiscard]] std::vector<std::string> kernelSetNames();

// The CPU implementation. It clips (canClip() is true) and tells which quads hide what lies
// below them from the layers it keeps.
std::unique_ptr<Renderer> makeSoftwareRenderer(const SoftwareRendererOptions& options = {});

}  // namespace easel
