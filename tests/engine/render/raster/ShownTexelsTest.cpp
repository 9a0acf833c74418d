// Quads are drawn only where their image shows: a texture knows the box outside which its texels
// are transparent black, and the renderer draws a quad whose transparent fragments change
// nothing only at the pixels that may read that box (none at all for a transparent colour),
// with the bytes of drawing it whole.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

#include "RasterFixtures.h"
#include "easel/software_renderer.h"
#include "render/raster/quad_raster.h"

namespace easel {
namespace {

using rastertest::makeTexture;
using rastertest::texturedQuad;
using rastertest::translation;

// Transparent black but for a soft blob in the box, and one texel that adds light without
// covering (colour, no alpha), which shows under additive blends.
Ptr<Texture> makeBlob(const PixelBox& blob, int lightX, int lightY) {
    std::mt19937 random(3);
    return makeTexture(40, 30, [&](int x, int y) {
        if (x == lightX && y == lightY) return Color4B{90, 40, 10, 0};
        if (x < blob.x0 || x >= blob.x1 || y < blob.y0 || y >= blob.y1) return Color4B{};
        const uint8_t a = uint8_t(random());
        return Color4B{uint8_t(a / 2), uint8_t(a / 3), uint8_t(a), a};
    });
}

// A known change copies only its box's texels, and the image remembers where it changed until
// a change of unknown place.
TEST(TextureChanges, CopyTheirBoxAndAreRemembered) {
    Ptr<Texture> texture = makeTexture(8, 6, [](int, int) { return Color4B{}; });
    const uint64_t before = texture->generation();
    const std::vector<uint8_t> source(texture->pixels().size(), 7);
    texture->updateBox(source, {2, 1, 5, 3});
    texture->updateBox(source, {6, 4, 9, 5});  // reaches past the right edge
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x) {
            const bool inBox = (x >= 2 && x < 5 && y >= 1 && y < 3) || (x >= 6 && y == 4);
            EXPECT_EQ(texture->pixels()[(size_t(y) * 8 + x) * 4], inBox ? 7 : 0) << x << ", " << y;
        }
    EXPECT_EQ(texture->changedSince(before), (PixelBox{2, 1, 8, 5}));
    EXPECT_EQ(texture->changedSince(before + 1), (PixelBox{6, 4, 8, 5}));
    EXPECT_EQ(texture->changedSince(texture->generation()), PixelBox{});
    (void)texture->mutablePixels();
    EXPECT_FALSE(texture->changedSince(before + 1)) << "a change of unknown place";
}

TEST(ShownTexels, BoundWhatIsNotTransparentBlackAndFollowChanges) {
    EXPECT_TRUE(makeTexture(9, 7, [](int, int) { return Color4B{}; })->shownTexels().isEmpty());
    EXPECT_EQ(makeBlob({30, 30, 30, 30}, 5, 3)->shownTexels(), (PixelBox{5, 3, 6, 4}))
        << "colour without alpha shows";
    EXPECT_EQ(makeBlob({3, 4, 37, 5}, -1, -1)->shownTexels(), (PixelBox{3, 4, 37, 5}));
    EXPECT_EQ(makeBlob({0, 0, 40, 30}, -1, -1)->shownTexels(), (PixelBox{0, 0, 40, 30}));

    Ptr<Texture> texture = makeBlob({10, 10, 14, 12}, -1, -1);
    ASSERT_EQ(texture->shownTexels(), (PixelBox{10, 10, 14, 12}));
    std::vector<uint8_t> source = texture->pixels();
    source[(size_t(25) * 40 + 31) * 4 + 3] = 255;
    texture->updateBox(source, {31, 25, 32, 26});
    EXPECT_EQ(texture->shownTexels(), (PixelBox{10, 10, 32, 26})) << "widened by a known change";
    for (uint8_t& byte : texture->mutablePixels()) byte = 0;
    texture->mutablePixels()[(size_t(2) * 40 + 7) * 4] = 1;
    EXPECT_EQ(texture->shownTexels(), (PixelBox{7, 2, 8, 3})) << "found anew after any change";
}

TEST(QuadsWhereTheirImageShows, GiveTheBytesOfTheWholeQuadAndChangeOnlyThere) {
    const Ptr<Texture> texture = makeBlob({12, 9, 21, 17}, 33, 26);
    const struct {
        const char* name;
        Affine transform;
    } placements[] = {
        {"scaled", Affine{3.5f, 0, 0, 2.75f, -9, 4}},
        {"mirrored", Affine{-2.5f, 0, 0, 3, 110, -2}},
        {"turned",
         translation(60, 10) * rastertest::rotationClockwise(-35) * Affine::scaling(2.2f, 2.6f)},
    };
    const BlendFunc blends[] = {BlendFunc::alphaPremultiplied(),
                                BlendFunc::additive(),
                                BlendFunc::eraser(),
                                // Transparent fragments clear, or darken by the target's alpha.
                                {BlendFactor::ONE, BlendFactor::ZERO},
                                BlendFunc::multiply()};
    const Color4B colors[] = {{255, 255, 255, 255}, {100, 80, 60, 100}, {0, 0, 0, 0}};
    auto renderer = makeSoftwareRenderer({.threads = 1, .keepLayers = false});
    RenderTarget before(120, 90);
    std::mt19937 random(9);
    for (uint8_t& byte : before.pixels()) byte = uint8_t(random());
    for (const auto& p : placements)
        for (const BlendFunc& blend : blends)
            for (const Color4B& color : colors) {
                const QuadDraw quad = texturedQuad(*texture, p.transform, blend, color);
                const std::string what =
                    std::string(p.name) + ", blend " + std::to_string(int(blend.src)) + "/" +
                    std::to_string(int(blend.dst)) + ", alpha " + std::to_string(color.a);
                RenderTarget whole = before, drawn = before;
                raster::drawQuad(whole, quad, {.kernels = &rastertest::referenceKernels()});
                (void)drawn.takeChanged();
                renderer->pushTarget(drawn, {});
                renderer->drawQuad(quad);
                renderer->popTarget();
                const PixelBox bounds = pixelBoundsOf(quad, 120, 90), changed = drawn.takeChanged();
                ASSERT_EQ(std::as_const(drawn).pixels(), std::as_const(whole).pixels()) << what;
                // Where a transparent fragment changes the target, the quad is drawn whole.
                const bool keepsWhereTransparent = blend.dst == BlendFactor::ONE ||
                                                   blend.dst == BlendFactor::ONE_MINUS_SRC_ALPHA ||
                                                   blend.dst == BlendFactor::ONE_MINUS_SRC_COLOR;
                if (!keepsWhereTransparent) {
                    EXPECT_EQ(changed, bounds) << what;
                } else if (color.a == 0) {
                    EXPECT_TRUE(changed.isEmpty()) << what;
                } else {
                    EXPECT_EQ(changed.intersected(bounds), changed) << what;
                    EXPECT_LT(changed.area() * 10, bounds.area() * 9) << what;
                }
            }
}

}  // namespace
}  // namespace easel
