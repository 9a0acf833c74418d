// The fast paths give the same bytes as the general path: pixel-aligned unscaled copies and the
// transparent/opaque shortcuts of each blend kernel, in the SSE2 and the AVX2 build, whole and
// clipped, pinned against bilinear sampling with the generic blend on random soft textures.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "RasterFixtures.h"
#include "easel/draw_list.h"
#include "easel/software_renderer.h"
#include "render/raster/quad_raster.h"

namespace easel {
namespace {

using rastertest::fastKernelSets;
using rastertest::makeRandomTexture;
using rastertest::referenceKernels;
using rastertest::texturedQuad;
using rastertest::translation;

const BlendFunc kBlends[] = {
    BlendFunc::alphaPremultiplied(),
    BlendFunc::eraser(),
    BlendFunc::additive(),
    BlendFunc::multiply(),
    {BlendFactor::SRC_ALPHA, BlendFactor::ONE_MINUS_SRC_ALPHA},
    {BlendFactor::ONE_MINUS_DST_ALPHA, BlendFactor::ONE},
};

const Color4B kColors[] = {{255, 255, 255, 255}, {120, 60, 0, 120}, {0, 0, 0, 0}};

struct Placement {
    const char* name;
    Affine transform;
    bool flipX = false, flipY = false;
};

// Clip boxes of a 40 × 30 target that cut spans at odd places, so that clipped spans start and
// end inside blocks of four and eight pixels.
constexpr raster::PixelBox kClips[] = {
    {3, 2, 29, 27}, {17, 0, 18, 30}, {0, 11, 40, 12}, {9, 5, 22, 9}};

// Every fast kernel set, whole and clipped, over the same random destination as the reference
// rasteriser: the same bytes inside the clip, nothing touched outside it; and a target holding
// just the clip's box of the frame gets the frame's bytes there.
void expectSameBytes(const QuadDraw& quad, const std::string& what, bool drawsSomething = true,
                     int width = 40) {
    constexpr int height = 30;
    RenderTarget reference(width, height);
    std::mt19937 random(7);
    for (uint8_t& byte : reference.pixels()) byte = uint8_t(random());
    const auto before = reference.pixels();
    raster::drawQuad(reference, quad, {.kernels = &referenceKernels()});
    if (drawsSomething) {
        ASSERT_NE(reference.pixels(), before) << what << ": the quad drew nothing";
    }
    for (const raster::KernelSet* kernels : fastKernelSets()) {
        RenderTarget fast(width, height);
        fast.pixels() = before;
        raster::drawQuad(fast, quad, {.kernels = kernels});
        ASSERT_EQ(fast.pixels(), reference.pixels()) << what << ", " << kernels->name;
        for (const raster::PixelBox& clip : kClips) {
            RenderTarget clipped(width, height);
            clipped.pixels() = before;
            raster::drawQuad(clipped, quad, {.kernels = kernels, .clip = clip});
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x) {
                    const bool inside = x >= clip.x0 && x < clip.x1 && y >= clip.y0 && y < clip.y1;
                    const Color4B expected = inside
                                                 ? reference.pixel(x, y)
                                                 : Color4B{before[(size_t(y) * width + x) * 4],
                                                           before[(size_t(y) * width + x) * 4 + 1],
                                                           before[(size_t(y) * width + x) * 4 + 2],
                                                           before[(size_t(y) * width + x) * 4 + 3]};
                    ASSERT_EQ(clipped.pixel(x, y), expected)
                        << what << ", " << kernels->name << ", clip from " << clip.x0 << ", "
                        << clip.y0 << " at " << x << ", " << y;
                }
            RenderTarget box(clip.x1 - clip.x0, clip.y1 - clip.y0);
            for (int y = 0; y < box.height(); ++y)
                std::memcpy(box.row(y), &before[(size_t(clip.y0 + y) * width + clip.x0) * 4],
                            size_t(box.width()) * 4);
            raster::drawQuad(box, quad, {.kernels = kernels, .origin = {clip.x0, clip.y0}});
            for (int y = 0; y < box.height(); ++y)
                ASSERT_EQ(std::memcmp(box.row(y), reference.row(clip.y0 + y) + size_t(clip.x0) * 4,
                                      size_t(box.width()) * 4),
                          0)
                    << what << ", " << kernels->name << ", the box from " << clip.x0 << ", "
                    << clip.y0 << " alone, row " << y;
        }
    }
}

TEST(SoftwareFastPaths, GiveTheSameBytesAsTheGeneralPath) {
    const auto texture = makeRandomTexture(23, 17, 42);
    const Placement placements[] = {
        {"aligned", translation(5, 6)},
        {"aligned, clipped at the bottom left", translation(-4, -3)},
        {"aligned, clipped at the top right", translation(30, 20)},
        {"aligned, mirrored by flags", translation(9, 2), true, true},
        {"aligned, mirrored by the transform", Affine{-1, 0, 0, -1, 30, 25}},
        {"half a pixel off", translation(5.5f, 6)},
        {"scaled", Affine{1.5f, 0, 0, 0.667f, 3, 2}},
        {"rotated", translation(20, 2) * rastertest::rotationClockwise(-33)},
        // Scaled, not turned: each row interpolated down once per texel column.
        {"scaled down", Affine{0.667f, 0, 0, 0.667f, 1, 2}},
        {"scaled up past the texture's edges", Affine{3, 0, 0, 2.5f, -10, -6}},
        {"scaled and mirrored", Affine{-1.5f, 0, 0, 1.25f, 36, 1}},
        {"scaled, clipped at the left", Affine{1.25f, 0, 0, 1.5f, -7.5f, 3}},
        // Turned: the eraser samples alpha only, from one word of four clamped neighbours per
        // texel when the quad is large beside its texture, straight from the texels when it is
        // small.
        {"rotated and small",
         translation(15, 10) * rastertest::rotationClockwise(30) * Affine::scaling(0.4f, 0.4f)},
        {"rotated and magnified past the target",
         translation(20, 15) * rastertest::rotationClockwise(77) * Affine::scaling(2.5f, 2.5f)},
        {"rotated, mirrored by flags", translation(12, 3) * rastertest::rotationClockwise(140),
         true, false},
    };
    for (const Placement& p : placements)
        for (const BlendFunc& blend : kBlends)
            for (const Color4B& color : kColors) {
                QuadDraw quad = texturedQuad(*texture, p.transform, blend, color);
                quad.flipX = p.flipX;
                quad.flipY = p.flipY;
                expectSameBytes(quad,
                                std::string(p.name) + ", blend " + std::to_string(int(blend.src)) +
                                    "/" + std::to_string(int(blend.dst)) + ", alpha " +
                                    std::to_string(color.a),
                                color.a != 0 || blend == BlendFunc::multiply());
            }
}

// A clipped span far from where the quad's span starts: the texture walk accumulates its 16.16
// step from the quad's edge, and starting it afresh at the clip would round differently.
TEST(SoftwareFastPaths, ClippedSpansFarFromTheirStartKeepTheirBytes) {
    const auto texture = makeRandomTexture(7, 5, 11);
    const Affine placements[] = {
        Affine{301.3f / 7, 0, 0, 3.1f, 0.2f, 1},
        translation(150, -40) * rastertest::rotationClockwise(31) * Affine::scaling(37.7f, 23.3f)};
    for (const Affine& transform : placements)
        for (const raster::KernelSet& kernels : raster::kernelSets()) {
            if (!kernels.runsHere()) continue;
            const QuadDraw quad = texturedQuad(*texture, transform);
            RenderTarget whole(320, 20), clipped(320, 20);
            raster::drawQuad(whole, quad, {.kernels = &kernels});
            const raster::PixelBox clip{263, 0, 291, 20};
            raster::drawQuad(clipped, quad, {.kernels = &kernels, .clip = clip});
            for (int y = 0; y < 20; ++y)
                for (int x = clip.x0; x < clip.x1; ++x)
                    ASSERT_EQ(clipped.pixel(x, y), whole.pixel(x, y))
                        << kernels.name << " at " << x << ", " << y << ", transform at "
                        << transform.tx;
        }
}

// Wide layers: aligned rows cross runs of transparent texels 32 at a time, scaled rows take the
// pairs of eight pixels from one window of interpolated columns when the scale lets them (not at
// a third), and long turned spans gather their unclamped middles. Runs that start, end and stop
// short at odd places, and windows and spans that reach the clamped edges, must still give every
// pixel its bytes.
TEST(SoftwareFastPaths, WideLayersKeepTheirBytes) {
    std::mt19937 random(9);
    const auto noisy = makeRandomTexture(100, 12, 31);
    const auto runs = rastertest::makeTexture(100, 12, [&](int x, int y) {
        const bool clear = (x + 7 * y) % 45 < 33;  // runs of 33 transparent texels, then 12 not
        if (clear) return Color4B{};
        const uint8_t a = uint8_t(1 + random() % 255);
        return Color4B{uint8_t(random() % (a + 1)), 0, uint8_t(a / 2), a};
    });
    const Placement placements[] = {
        {"aligned", translation(0, 5)},
        {"aligned from x 3", translation(3, 5)},
        {"aligned from x 4", translation(4, 5)},
        {"aligned, clipped at the left", translation(-9, 5)},
        {"scaled by two thirds", Affine{0.667f, 0, 0, 1.5f, 2, 1}},
        {"scaled by a third", Affine{0.33f, 0, 0, 0.5f, 3, 4}},
        {"scaled up and mirrored", Affine{-1.7f, 0, 0, 1, 119, 2}},
        // Long turned spans: their middles gather, their clamped ends do not.
        {"turned a little", translation(8, 3) * rastertest::rotationClockwise(-12)},
        {"turned and magnified",
         translation(4, -30) * rastertest::rotationClockwise(-25) * Affine::scaling(1.3f, 4)},
    };
    for (const auto* texture : {noisy.get(), runs.get()})
        for (const Placement& p : placements)
            for (const BlendFunc& blend : kBlends)
                for (const Color4B color :
                     {Color4B{255, 255, 255, 255}, Color4B{200, 180, 90, 220}})
                    expectSameBytes(
                        texturedQuad(*texture, p.transform, blend, color),
                        std::string(p.name) + ", blend " + std::to_string(int(blend.src)) + "/" +
                            std::to_string(int(blend.dst)) + ", alpha " + std::to_string(color.a),
                        true, 120);
}

// A turned eraser keeps the alpha it prepared for a small texture and reuses it for the next
// quad of the same texels: a different texture of the same size, and the same texture changed in
// place, must each be sampled afresh.
TEST(SoftwareFastPaths, TurnedErasersSampleTheTexelsOfEachQuad) {
    const auto first = makeRandomTexture(13, 11, 21), second = makeRandomTexture(13, 11, 22);
    const Affine turned = translation(18, 4) * rastertest::rotationClockwise(57);
    const QuadDraw one = texturedQuad(*first, turned, BlendFunc::eraser());
    const QuadDraw other = texturedQuad(*second, turned, BlendFunc::eraser());
    expectSameBytes(one, "first texture");
    expectSameBytes(other, "another texture of the same size");
    expectSameBytes(one, "the first again");
    std::vector<uint8_t>& texels = first->mutablePixels();
    for (size_t i = 3; i < texels.size(); i += 4) texels[i] = uint8_t(255 - texels[i]);
    expectSameBytes(one, "the first changed in place");
}

// Premultiplied white at random alphas (a third transparent, a third opaque), optionally with
// one opaque cyan texel in the middle.
Ptr<Texture> makeWhiteTexture(int w, int h, uint32_t seed, bool oneTexelOff = false) {
    std::mt19937 random(seed);
    return rastertest::makeTexture(w, h, [&](int x, int y) {
        const uint32_t kind = random() % 3;
        const uint8_t a = kind == 0 ? 0 : kind == 1 ? 255 : uint8_t(1 + random() % 254);
        const bool off = oneTexelOff && x == w / 2 && y == h / 2;
        return off ? Color4B{0, 255, 255, 255} : Color4B{a, a, a, a};
    });
}

// Turned quads of white textures (brushes) sample the alpha words the eraser uses and spread
// them to every channel: the same bytes as bilinear sampling of every channel, for every blend,
// for tints of every channel value and opacity, at the texture's clamped edges, and not for a
// texture that is white but for one texel.
TEST(SoftwareFastPaths, TurnedWhiteBrushesGiveTheSameBytesAsTheGeneralPath) {
    const Placement placements[] = {
        {"turned 77°", translation(8, 22) * rastertest::rotationClockwise(77)},
        {"turned 154°, mirrored", translation(24, 22) * rastertest::rotationClockwise(154), true,
         true},
        {"turned 231°, magnified past the target",
         translation(20, 15) * rastertest::rotationClockwise(231) * Affine::scaling(2.5f, 2.5f)},
        {"turned 308°, half off the left edge",
         translation(-2, 4) * rastertest::rotationClockwise(308) * Affine::scaling(1.5f, 1.5f)},
    };
    const Color4B tints[] = {{255, 255, 255, 255}, {30, 30, 30, 30}, {255, 0, 128, 30},
                             {0, 255, 1, 254},     {0, 0, 0, 0},     {200, 17, 90, 255}};
    const auto brush = makeWhiteTexture(20, 20, 31), thin = makeWhiteTexture(2, 13, 32);
    for (const Ptr<Texture>& texture : {brush, thin})
        for (const Placement& p : placements)
            for (const BlendFunc& blend : kBlends)
                for (const Color4B& tint : tints) {
                    const float scale = texture == thin ? 2.5f : 1;
                    QuadDraw quad = texturedQuad(
                        *texture, p.transform * Affine::scaling(scale, scale), blend, tint);
                    quad.flipX = p.flipX;
                    quad.flipY = p.flipY;
                    expectSameBytes(quad,
                                    std::to_string(texture->width()) + " × " +
                                        std::to_string(texture->height()) + ", " + p.name +
                                        ", blend " + std::to_string(int(blend.src)) + "/" +
                                        std::to_string(int(blend.dst)) + ", tint " +
                                        std::to_string(tint.r) + " " + std::to_string(tint.g) +
                                        " " + std::to_string(tint.b) + " " + std::to_string(tint.a),
                                    tint.a != 0 || blend == BlendFunc::multiply());
                }

    const Affine turned = translation(8, 22) * rastertest::rotationClockwise(77);
    for (int value = 0; value < 256; ++value) {
        const uint8_t v = uint8_t(value);
        const Color4B tint{v, uint8_t(255 - v), uint8_t(v * 7), uint8_t(value % 3 ? v : 30)};
        expectSameBytes(texturedQuad(*brush, turned, BlendFunc::alphaPremultiplied(), tint),
                        "tint channel value " + std::to_string(value), tint.a != 0);
    }

    // White but for one texel: another texture, and the brush itself changed in place.
    const QuadDraw stamp = texturedQuad(*brush, turned, BlendFunc::alphaPremultiplied());
    expectSameBytes(
        texturedQuad(*makeWhiteTexture(20, 20, 31, true), turned, BlendFunc::alphaPremultiplied()),
        "a texture white but for one texel");
    expectSameBytes(stamp, "the brush again");
    std::vector<uint8_t>& texels = brush->mutablePixels();
    const uint8_t cyan[] = {0, 255, 255, 255};
    std::memcpy(&texels[(size_t(10) * 20 + 10) * 4], cyan, 4);
    expectSameBytes(stamp, "the brush with one texel changed in place");
}

// Each row's covered span and texel start, computed four rows at a time in the AVX2 build, must
// be the general path's: sides through pixel centres (0°, 90° and 45° exactly), turned by a hair
// off 90°, quads thinner than a pixel (rows with nothing among rows with something), and quads
// reaching off the target's top left or lying wholly off it.
TEST(SoftwareFastPaths, RowSpansKeepTheirEndsAndStarts) {
    const Placement placements[] = {
        {"0°, sides through pixel centres", translation(5.5f, 6.5f)},
        {"90°, sides through pixel centres", Affine{0, -1, 1, 0, 20.5f, 20.5f}},
        {"45°, sides through pixel centres", Affine{1, -1, 1, 1, 8.5f, 12.5f}},
        {"45° mirrored, sides through pixel centres", Affine{-1, -1, 1, -1, 30.5f, 20.5f}},
        {"a hair off 90°", translation(20, 3) * rastertest::rotationClockwise(90)},
        {"thinner than a pixel, turned 30°",
         translation(12, 2) * rastertest::rotationClockwise(30) * Affine::scaling(0.07f, 3)},
        {"a pixel wide along the diagonal",
         translation(4, 1.5f) * rastertest::rotationClockwise(-45) * Affine::scaling(0.11f, 4)},
        {"off the top left",
         translation(-9.5f, -7) * rastertest::rotationClockwise(33) * Affine::scaling(2.5f, 2.5f)},
    };
    const auto noisy = makeRandomTexture(9, 7, 51), white = makeWhiteTexture(9, 7, 52);
    for (const auto* texture : {noisy.get(), white.get()})
        for (const Placement& p : placements)
            for (const BlendFunc& blend : {BlendFunc::alphaPremultiplied(), BlendFunc::eraser()})
                expectSameBytes(texturedQuad(*texture, p.transform, blend, {230, 200, 100, 240}),
                                std::string(p.name) + (texture == white.get() ? ", white" : "") +
                                    ", blend " + std::to_string(int(blend.src)) + "/" +
                                    std::to_string(int(blend.dst)));
    const QuadDraw offTarget =
        texturedQuad(*noisy, translation(-30, -20) * rastertest::rotationClockwise(20));
    expectSameBytes(offTarget, "wholly off the top left", false);
}

// One texel across: the left and right neighbours of every sample are clamped to the same texel.
TEST(SoftwareFastPaths, ThinTexturesClampLikeTheGeneralPath) {
    const Affine placements[] = {
        Affine{7.5f, 0, 0, 1.5f, 2, 1},
        Affine{-2.25f, 0, 0, 3, 30, 0},
        translation(20, 4) * rastertest::rotationClockwise(63) * Affine::scaling(4, 2),
    };
    for (const auto& texture : {makeRandomTexture(1, 9, 3), makeRandomTexture(9, 1, 4)})
        for (const Affine& transform : placements)
            for (const BlendFunc& blend : {BlendFunc::alphaPremultiplied(), BlendFunc::eraser()})
                expectSameBytes(texturedQuad(*texture, transform, blend, {200, 100, 50, 200}),
                                std::to_string(texture->width()) + " × " +
                                    std::to_string(texture->height()) + ", transform at " +
                                    std::to_string(transform.tx));
}

TEST(SoftwareFastPaths, AlignedTexturesLandAsAnExactCopy) {
    const auto texture = makeRandomTexture(23, 17, 5);
    RenderTarget target(30, 30);
    raster::drawQuad(
        target, texturedQuad(*texture, translation(4, 3), {BlendFactor::ONE, BlendFactor::ZERO}));
    for (int y = 0; y < 17; ++y)
        for (int x = 0; x < 23; ++x) {
            const uint8_t* texel = &texture->pixels()[(size_t(16 - y) * 23 + x) * 4];
            ASSERT_EQ(target.pixel(4 + x, 3 + y), (Color4B{texel[0], texel[1], texel[2], texel[3]}))
                << x << ", " << y;
        }
}

TEST(SoftwareFastPaths, SolidQuadsMatchTheGeneralPath) {
    for (const BlendFunc& blend : kBlends)
        for (const Color4B& color : {Color4B{255, 0, 0, 255}, Color4B{30, 40, 50, 60}}) {
            expectSameBytes(rastertest::solidQuad({13, 9}, translation(3.25f, 4), color, blend),
                            "solid, blend " + std::to_string(int(blend.src)) + "/" +
                                std::to_string(int(blend.dst)));
        }
}

}  // namespace
}  // namespace easel

namespace easel {
namespace {

TEST(DrawList, ARecordedFrameReplaysToTheSamePixels) {
    const auto texture = rastertest::makeRandomTexture(9, 7, 13);
    RenderTarget drawn(20, 20), replayed(20, 20), inner(8, 8);
    auto software = makeSoftwareRenderer();
    RecordingRenderer recorder(software.get());
    recorder.pushTarget(drawn, Affine::scaling(2, 2));
    EXPECT_EQ(recorder.currentTarget(), &drawn);
    EXPECT_EQ(recorder.viewTransform(), Affine::scaling(2, 2));
    recorder.drawQuad(texturedQuad(*texture, translation(3, 2)));
    recorder.pushTarget(inner, {});  // nested, as a render texture's begin inside a frame
    recorder.drawQuad(rastertest::solidQuad({4, 4}, {}, {10, 20, 30, 40}));
    recorder.popTarget();
    recorder.drawQuad(texturedQuad(*texture, translation(15, 1) * rastertest::rotationClockwise(40),
                                   BlendFunc::eraser()));
    recorder.popTarget();
    EXPECT_EQ(recorder.currentTarget(), nullptr);
    ASSERT_EQ(recorder.commands().size(), 7u);
    EXPECT_EQ(inner.pixel(1, 1), (Color4B{10, 20, 30, 40}));

    // Replaying the list somewhere else draws the same picture.
    DrawList list = recorder.commands();
    for (DrawCommand& command : list)
        if (command.target == &drawn) command.target = &replayed;
    replay(list, *software);
    EXPECT_EQ(replayed.pixels(), drawn.pixels());
    EXPECT_NE(drawn.pixels(), std::vector<uint8_t>(drawn.pixels().size(), 0));
}

// A clip reaches the renderer behind the recording, and the list keeps it: replayed, the quads
// are clipped as they were when drawn.
TEST(DrawList, AClipIsForwardedAndReplayed) {
    const auto texture = rastertest::makeRandomTexture(9, 7, 21);
    RenderTarget drawn(20, 20), replayed(20, 20);
    auto software = makeSoftwareRenderer();
    RecordingRenderer recorder(software.get());
    EXPECT_TRUE(recorder.canClip());
    EXPECT_FALSE(RecordingRenderer().canClip()) << "alone, a recording cannot clip";
    recorder.pushTarget(drawn, {});
    recorder.setClip(PixelBox{3, 2, 11, 9});
    recorder.drawQuad(rastertest::solidQuad({20, 20}, {}, {200, 100, 50, 255}));
    recorder.drawQuad(texturedQuad(*texture, translation(8, 5) * Affine::scaling(1.5f, 1.5f)));
    recorder.setClip(std::nullopt);
    recorder.drawQuad(rastertest::solidQuad({3, 3}, translation(16, 16), {10, 20, 30, 255}));
    recorder.popTarget();
    EXPECT_EQ(drawn.pixel(3, 2), (Color4B{200, 100, 50, 255})) << "inside the clip";
    EXPECT_EQ(drawn.pixel(11, 2), (Color4B{})) << "right of the clip";
    EXPECT_EQ(drawn.pixel(3, 9), (Color4B{})) << "above the clip";
    EXPECT_EQ(drawn.pixel(17, 17), (Color4B{10, 20, 30, 255})) << "after the clip was lifted";

    DrawList list = recorder.commands();
    for (DrawCommand& command : list)
        if (command.target == &drawn) command.target = &replayed;
    replay(list, *software);
    EXPECT_EQ(replayed.pixels(), drawn.pixels());
}

}  // namespace
}  // namespace easel
