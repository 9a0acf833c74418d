// Banded threads: the pool runs every band of a job exactly once, a renderer drawing large quads
// in bands gives the bytes of one drawing them on one thread, and a list drawn strip by strip
// gives the bytes of its quads drawn one by one.
#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <random>

#include "RasterFixtures.h"
#include "easel/software_renderer.h"
#include "render/raster/band_pool.h"
#include "render/raster/quad_raster.h"

namespace easel {
namespace {

using rastertest::makeRandomTexture;
using rastertest::texturedQuad;
using rastertest::translation;

TEST(BandPool, RunsEveryBandOnceAndReturnsWhenAllAreDone) {
    raster::BandPool pool(4);
    EXPECT_EQ(pool.threads(), 4);
    for (int round = 0; round < 200; ++round) {
        const int count = 1 + round % 9;
        std::vector<std::atomic<int>> calls(static_cast<size_t>(count));
        pool.run(count, [&](int i) { calls[size_t(i)].fetch_add(1); });
        for (int i = 0; i < count; ++i) ASSERT_EQ(calls[size_t(i)].load(), 1) << round << ", " << i;
    }
}

// Large layers, scaled layers, turned sprites, an eraser and a faded quad: every kind of span.
void drawScene(Renderer& renderer, RenderTarget& target,
               const std::vector<Ptr<Texture>>& textures) {
    renderer.pushTarget(target, {});
    renderer.drawQuad(texturedQuad(*textures[0], Affine::scaling(300.0f / 61, 200.0f / 43)));
    renderer.drawQuad(texturedQuad(*textures[1], Affine{2.4f, 0, 0, 3.1f, -7.3f, 11.6f}));
    renderer.drawQuad(texturedQuad(
        *textures[2],
        translation(150, 20) * rastertest::rotationClockwise(-23) * Affine::scaling(5.5f, 4.25f),
        BlendFunc::alphaPremultiplied(), {200, 180, 90, 200}));
    renderer.drawQuad(texturedQuad(
        *textures[2],
        translation(40, 190) * rastertest::rotationClockwise(61) * Affine::scaling(6, 7),
        BlendFunc::eraser()));
    renderer.drawQuad(texturedQuad(*textures[1], Affine{-3.3f, 0, 0, 2.2f, 290, -5},
                                   BlendFunc::additive(), {90, 90, 90, 90}));
    renderer.drawQuad(texturedQuad(*textures[2], translation(17, 23)));
    renderer.popTarget();
}

TEST(BandedThreads, GiveTheBytesOfOneThread) {
    const std::vector<Ptr<Texture>> textures{
        makeRandomTexture(61, 43, 1), makeRandomTexture(97, 53, 2), makeRandomTexture(37, 29, 3)};
    RenderTarget single(300, 200);
    auto one = makeSoftwareRenderer({.threads = 1, .keepLayers = false, .kernels = "reference"});
    drawScene(*one, single, textures);
    for (int threads : {2, 3, 8}) {
        RenderTarget banded(300, 200);
        auto many = makeSoftwareRenderer({.threads = threads});
        drawScene(*many, banded, textures);
        ASSERT_EQ(banded.pixels(), single.pixels()) << threads << " threads";
    }
}

// A tall frame: layers scaled and kept, turned sprites and an eraser across the strips' edges, a
// multiply highlight, an additive glow; every pixel meets several quads.
std::vector<QuadDraw> tallFrame(const std::vector<Ptr<Texture>>& textures) {
    std::vector<QuadDraw> quads{
        texturedQuad(*textures[0], Affine::scaling(260.0f / 61, 1500.0f / 43)),
        texturedQuad(*textures[1], Affine{2.1f, 0, 0, 13.7f, 9.5f, 300.25f}),
        texturedQuad(*textures[1], Affine{-1.9f, 0, 0, 9.1f, 250, 40}, BlendFunc::multiply(),
                     {230, 210, 255, 255}),
    };
    for (int i = 0; i < 40; ++i)
        quads.push_back(texturedQuad(
            *textures[2],
            translation(13.0f + 6 * i, 37.0f * i) * rastertest::rotationClockwise(29.0f * i),
            i % 5 == 4 ? BlendFunc::eraser() : BlendFunc::alphaPremultiplied()));
    quads.push_back(texturedQuad(*textures[1], Affine{2.6f, 0, 0, 28.0f, 0, 0},
                                 BlendFunc::additive(), {60, 60, 60, 60}));
    return quads;
}

TEST(BandedThreads, ListsGiveTheBytesOfTheirQuadsDrawnOneByOne) {
    const std::vector<Ptr<Texture>> textures{
        makeRandomTexture(61, 43, 4), makeRandomTexture(97, 53, 5), makeRandomTexture(37, 29, 6)};
    const std::vector<QuadDraw> quads = tallFrame(textures);
    const std::optional<PixelBox> clips[] = {std::nullopt, PixelBox{17, 203, 211, 1187}};
    for (const std::optional<PixelBox>& clip : clips) {
        // Twice into each target: the second pass draws the scaled layers from kept samples.
        RenderTarget expected(260, 1500);
        auto reference =
            makeSoftwareRenderer({.threads = 1, .keepLayers = false, .kernels = "reference"});
        for (int pass = 0; pass < 2; ++pass) {
            reference->pushTarget(expected, {});
            reference->setClip(clip);
            for (const QuadDraw& quad : quads) reference->drawQuad(quad);
            reference->popTarget();
        }
        for (int threads : {1, 2, 3, 8}) {
            RenderTarget listed(260, 1500);
            auto renderer = makeSoftwareRenderer({.threads = threads});
            for (int pass = 0; pass < 2; ++pass) {
                renderer->pushTarget(listed, {});
                renderer->setClip(clip);
                renderer->drawQuads(quads);
                renderer->popTarget();
            }
            ASSERT_GT(renderer->cachedBytes(), 0u);
            ASSERT_EQ(listed.pixels(), expected.pixels())
                << threads << " threads, " << (clip ? "clipped" : "whole");
        }
    }
}

// A scaled quad's columns are kept for the strips that follow; quads drawn in turn whose spans
// start on the same pixel and texel but step by another scale, span another width or read
// another image must each be sampled by their own.
TEST(BandedThreads, ScaledQuadsDrawnInTurnEachSampleTheirOwnColumns) {
    const Ptr<Texture> narrow = makeRandomTexture(40, 30, 7), wide = makeRandomTexture(64, 30, 8);
    // Pixel 10's centre samples texel column 0's left edge in all of them.
    QuadDraw quads[] = {
        texturedQuad(*narrow, Affine{2.5f, 0, 0, 3.0f, 10.5f, 0}),
        texturedQuad(*narrow, Affine{1.5f, 0, 0, 3.0f, 10.5f, 0}),
        texturedQuad(*wide, Affine{2.5f, 0, 0, 3.0f, 10.5f, 0}),
        texturedQuad(*narrow, Affine{2.5f, 0, 0, 3.0f, 10.5f, 0}),
    };
    // The wide image shown through the narrow one's rectangle: the same span, but its last
    // pixels read on past column 39 where the narrow image's clamp.
    quads[2].texRect = Rect(0, 0, 40, 30);
    quads[2].size = narrow->size();
    RenderTarget fast(120, 90), reference(120, 90);
    for (const QuadDraw& quad : quads)
        for (int strip = 0; strip < 90; strip += 30) {
            const PixelBox rows{0, strip, 120, strip + 30};
            raster::drawQuad(fast, quad, {.clip = rows});
            raster::drawQuad(reference, quad,
                             {.kernels = &rastertest::referenceKernels(), .clip = rows});
        }
    EXPECT_EQ(fast.pixels(), reference.pixels());
}

}  // namespace
}  // namespace easel
