// Small builders shared by the rasteriser tests: textures from per-texel functions, seeded
// random soft textures, and quads placed by an affine transform.
#pragma once

#include <cstdint>
#include <functional>
#include <random>
#include <vector>

#include "easel/quad_draw.h"
#include "easel/render_target.h"
#include "easel/texture.h"
#include "render/raster/kernel_sets.h"

namespace easel::rastertest {

// The reference rasteriser, which every fast path is tested against.
inline const raster::KernelSet& referenceKernels() {
    return *raster::kernelSetNamed("reference");
}

// Every kernel set this CPU runs but the reference: the fast paths.
inline std::vector<const raster::KernelSet*> fastKernelSets() {
    std::vector<const raster::KernelSet*> sets;
    for (const raster::KernelSet& set : raster::kernelSets())
        if (set.runsHere() && &set != &referenceKernels()) sets.push_back(&set);
    return sets;
}

// Texel (x, y) with y counted from the top row, premultiplied.
using TexelFn = std::function<Color4B(int x, int y)>;

inline Ptr<Texture> makeTexture(int w, int h, const TexelFn& texel, bool storeFlipped = false) {
    std::vector<uint8_t> pixels(size_t(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        const int row = storeFlipped ? h - 1 - y : y;
        for (int x = 0; x < w; ++x) {
            const Color4B c = texel(x, y);
            uint8_t* p = &pixels[(size_t(row) * w + x) * 4];
            p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
        }
    }
    return Texture::create(w, h, std::move(pixels), storeFlipped);
}

inline Ptr<Texture> makeSolidTexture(int w, int h, Color4B c) {
    return makeTexture(w, h, [c](int, int) { return c; });
}

// Random premultiplied texels; a third fully transparent, a third opaque, a third soft.
inline Ptr<Texture> makeRandomTexture(int w, int h, uint32_t seed) {
    std::mt19937 random(seed);
    return makeTexture(w, h, [&random](int, int) {
        const uint32_t kind = random() % 3;
        const uint8_t a = kind == 0 ? 0 : kind == 1 ? 255 : uint8_t(1 + random() % 254);
        auto channel = [&] { return uint8_t(a == 0 ? 0 : random() % (a + 1)); };
        const uint8_t r = channel(), g = channel(), b = channel();
        return Color4B{r, g, b, a};
    });
}

inline QuadDraw texturedQuad(const Texture& texture, const Affine& transform,
                             BlendFunc blend = BlendFunc::alphaPremultiplied(),
                             Color4B color = {255, 255, 255, 255}) {
    QuadDraw quad;
    quad.texture = &texture;
    quad.texRect = Rect(0, 0, float(texture.width()), float(texture.height()));
    quad.size = texture.size();
    quad.transform = transform;
    quad.color = color;
    quad.blend = blend;
    return quad;
}

inline QuadDraw solidQuad(Size size, const Affine& transform, Color4B color,
                          BlendFunc blend = BlendFunc::alphaPremultiplied()) {
    QuadDraw quad;
    quad.size = size;
    quad.transform = transform;
    quad.color = color;
    quad.blend = blend;
    return quad;
}

// Rotation by degrees clockwise (y up), about the origin.
inline Affine rotationClockwise(float degrees) {
    const float r = degreesToRadians(degrees);
    const float c = std::cos(r), s = std::sin(r);
    return {c, -s, s, c, 0, 0};
}

inline Affine translation(float x, float y) {
    return Affine::translation({x, y});
}

inline void fill(RenderTarget& target, const TexelFn& texel) {
    for (int y = 0; y < target.height(); ++y)
        for (int x = 0; x < target.width(); ++x) {
            const Color4B c = texel(x, y);
            uint8_t* p = target.row(y) + size_t(x) * 4;
            p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
        }
}

}  // namespace easel::rastertest
