// One engine context for a particle fuzz target's whole run, with a scratch asset directory each
// input is written to, so that an effect can be made from it as an asset. The directory also
// holds a soft 24 × 16 image, fuzz-texture.png, for inputs that name it as their texture.
#pragma once

#include <easel/context.h>
#include <easel/director.h>
#include <easel/particles.h>
#include <easel/png.h>
#include "easel/software_renderer.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace dabble::fuzz {

struct ParticleEngine {
    ParticleEngine() {
        dir = std::filesystem::temp_directory_path() / ("dabble-fuzz-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
        easel::ContextParts parts;
        parts.log = std::make_shared<easel::Log>();
        parts.files = std::make_unique<easel::FileSystem>(*parts.log, std::vector{dir.string()},
                                                          (dir / "data").string());
        parts.renderer = easel::makeSoftwareRenderer();
        context = std::make_unique<easel::Context>(std::move(parts));
        context->makeCurrent();
        writeTexture();
    }
    ~ParticleEngine() {
        context.reset();
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }

    // The effect the bytes define, entered and run for ten frames.
    easel::Ptr<easel::ParticleSystem> runEffect(const uint8_t* data, size_t size) {
        std::ofstream(dir / "fuzz.plist", std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(data), std::streamsize(size));
        easel::Ptr<easel::ParticleSystem> effect = easel::ParticleSystem::create("fuzz.plist");
        effect->onEnter();
        for (int i = 0; i < 10; ++i) effect->update(1.0f / 60);
        return effect;
    }

    // Leaves the effect and frees what it loaded.
    void finish(easel::Ptr<easel::ParticleSystem> effect) {
        effect->onExit();
        effect.reset();
        context->director().mainThreadQueue().drain();
        context->textures().removeUnusedTextures();
    }

    std::filesystem::path dir;
    std::unique_ptr<easel::Context> context;

  private:
    // A soft disc fading out from its middle, so that particles sample every alpha.
    void writeTexture() const {
        constexpr int w = 24, h = 16;
        std::vector<uint8_t> rgba(size_t(w) * h * 4);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                uint8_t* p = &rgba[(size_t(y) * w + x) * 4];
                const int d = std::abs(2 * x - w) + std::abs(2 * y - h);
                p[0] = uint8_t(40 + 8 * x), p[1] = uint8_t(200 - 9 * y), p[2] = 90;
                p[3] = uint8_t(std::max(0, 255 - 8 * d));
            }
        const std::vector<uint8_t> png =
            easel::encodePng(rgba.data(), w, h, easel::PngChannels::Rgba);
        std::ofstream(dir / "fuzz-texture.png", std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    }
};

}  // namespace dabble::fuzz
