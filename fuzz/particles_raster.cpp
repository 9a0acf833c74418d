// An effect made from the bytes, run for a moment and rasterised into a small target by every
// kernel set this machine runs, the reference rasteriser first: whatever the file says, drawing
// it is defined behaviour (the sanitizers watch), and every set gives the reference's bytes.
#include <cstring>

#include "FuzzTarget.h"
#include "ParticleEngine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static dabble::fuzz::ParticleEngine engine;
    if (!easel::readParticleDefinition(dabble::fuzz::bytesOf(data, size))) return 0;

    easel::Ptr<easel::ParticleSystem> effect = engine.runEffect(data, size);
    // The emitter in the middle of the target, at a quarter of its size: large effects reach past
    // the edges, and small ones land between pixel centres.
    const easel::Affine view =
        easel::Affine::translation({48, 48}) * easel::Affine::scaling(0.25f, 0.25f);
    std::vector<uint8_t> reference;
    for (const std::string& kernels : easel::kernelSetNames()) {
        auto renderer =
            easel::makeSoftwareRenderer({.threads = 1, .keepLayers = false, .kernels = kernels});
        easel::RenderTarget target(96, 96);
        target.clear({30, 60, 90, 255});
        renderer->pushTarget(target, easel::Affine::identity());
        effect->draw(*renderer, view);
        renderer->popTarget();
        const std::vector<uint8_t>& pixels = std::as_const(target).pixels();
        if (reference.empty())
            reference = pixels;
        else if (pixels != reference)
            __builtin_trap();  // a kernel set disagrees with the reference rasteriser
    }
    engine.finish(std::move(effect));
    return 0;
}
