// Banded threads: the pool runs every band of a job exactly once, and a renderer drawing large
// quads in bands gives the bytes of one drawing them on one thread.
#include <gtest/gtest.h>

#include <atomic>
#include <random>

#include "raster_fixtures.h"
#include "render/raster/band_pool.h"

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
    auto one = makeSoftwareRenderer({.threads = 1});
    drawScene(*one, single, textures);
    for (int threads : {2, 3, 8}) {
        RenderTarget banded(300, 200);
        auto many = makeSoftwareRenderer({.threads = threads});
        drawScene(*many, banded, textures);
        ASSERT_EQ(banded.pixels(), single.pixels()) << threads << " threads";
    }
}

}  // namespace
}  // namespace easel
