// The particle definition reader, and an effect made from the bytes run and drawn for a moment:
// whatever the file says, the engine's bounds keep a frame cheap and every number finite.
#include "FuzzTarget.h"
#include "ParticleEngine.h"
#include "easel/draw_list.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static dabble::fuzz::ParticleEngine engine;
    const auto definition = easel::readParticleDefinition(dabble::fuzz::bytesOf(data, size));
    if (!definition) return 0;
    if (definition->maxParticles < 0 || definition->maxParticles > 10000) __builtin_trap();

    easel::Ptr<easel::ParticleSystem> effect = engine.runEffect(data, size);
    easel::RecordingRenderer recorder;
    effect->draw(recorder, easel::Affine::identity());
    double area = 0;
    for (const easel::DrawCommand& c : recorder.commands())
        area += double(c.quad.size.width) * c.quad.size.height;
    if (area > 16.0 * 720 * 1280 * 1.01) __builtin_trap();
    engine.finish(std::move(effect));
    return 0;
}
