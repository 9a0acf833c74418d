// The particle definition reader, and an effect made from the bytes run and drawn for a moment:
// whatever the file says, the engine's bounds keep a frame cheap and every number finite.
#include <easel/context.h>
#include <easel/director.h>
#include <easel/particles.h>
#include <easel/renderer.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "FuzzTarget.h"

namespace {

// One engine context for the whole run, with a scratch asset directory the input is written to.
struct Engine {
    Engine() {
        dir = std::filesystem::temp_directory_path() / ("dabble-fuzz-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
        easel::ContextParts parts;
        parts.log = std::make_shared<easel::Log>();
        parts.files = std::make_unique<easel::FileSystem>(*parts.log, std::vector{dir.string()},
                                                          (dir / "data").string());
        parts.renderer = easel::makeSoftwareRenderer();
        context = std::make_unique<easel::Context>(std::move(parts));
        context->makeCurrent();
    }
    ~Engine() {
        context.reset();
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
    std::filesystem::path dir;
    std::unique_ptr<easel::Context> context;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Engine engine;
    const auto bytes = dabble::fuzz::bytesOf(data, size);
    const auto definition = easel::readParticleDefinition(bytes);
    if (!definition) return 0;
    if (definition->maxParticles < 0 || definition->maxParticles > 10000) __builtin_trap();

    std::ofstream(engine.dir / "fuzz.plist", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), std::streamsize(size));
    easel::Ptr<easel::ParticleSystem> effect = easel::ParticleSystem::create("fuzz.plist");
    effect->onEnter();
    for (int i = 0; i < 10; ++i) effect->update(1.0f / 60);
    easel::RecordingRenderer recorder;
    effect->draw(recorder, easel::Affine::identity());
    double area = 0;
    for (const easel::DrawCommand& c : recorder.commands())
        area += double(c.quad.size.width) * c.quad.size.height;
    if (area > 16.0 * 720 * 1280 * 1.01) __builtin_trap();
    effect->onExit();
    effect.reset();
    engine.context->director().mainThreadQueue().drain();
    engine.context->textures().removeUnusedTextures();
    return 0;
}
