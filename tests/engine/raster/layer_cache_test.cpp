// Device-resolution layers: frame after frame, a renderer keeping resampled layers draws the bytes
// of one that samples every time, through moving sprites, a changed image and a new target size;
// what it keeps is counted and dropped when asked.
#include <gtest/gtest.h>

#include "raster_fixtures.h"

namespace easel {
namespace {

using rastertest::makeRandomTexture;
using rastertest::texturedQuad;
using rastertest::translation;

struct Layers {
    Ptr<Texture> background = makeRandomTexture(200, 133, 21);
    Ptr<Texture> picture = makeRandomTexture(120, 90, 22);
    Ptr<Texture> sprite = makeRandomTexture(15, 15, 23);
};

// A 720-design screen shown at 1.5: a background, a turned picture, a sprite that moves.
void drawFrame(Renderer& renderer, RenderTarget& target, const Layers& layers, int frame) {
    renderer.pushTarget(target, {});
    renderer.drawQuad(texturedQuad(*layers.background, Affine::scaling(1.5f, 1.5f)));
    renderer.drawQuad(texturedQuad(
        *layers.picture,
        translation(40, 30) * rastertest::rotationClockwise(-7) * Affine::scaling(1.5f, 1.5f),
        BlendFunc::alphaPremultiplied(), {230, 220, 210, 230}));
    renderer.drawQuad(texturedQuad(*layers.sprite, Affine{1.5f, 0, 0, 1.5f, 7.0f * frame, 50}));
    renderer.popTarget();
}

TEST(DeviceResolutionLayers, GiveTheBytesOfSamplingEveryFrame) {
    Layers layers;
    auto keeping = makeSoftwareRenderer({.threads = 3, .keepLayers = true});
    auto sampling = makeSoftwareRenderer({.threads = 1, .keepLayers = false});
    RenderTarget kept(300, 200), sampled(300, 200);
    for (int frame = 0; frame < 6; ++frame) {
        if (frame == 3) {  // the picture's image changes: what was kept of it is stale
            for (uint8_t& byte : layers.picture->mutablePixels()) byte = uint8_t(byte / 2);
        }
        kept.clear({0, 0, 0, 255});
        sampled.clear({0, 0, 0, 255});
        drawFrame(*keeping, kept, layers, frame);
        drawFrame(*sampling, sampled, layers, frame);
        ASSERT_EQ(kept.pixels(), sampled.pixels()) << "frame " << frame;
        if (frame == 0) {
            EXPECT_EQ(keeping->cachedBytes(), 0u) << "nothing is kept on first sight";
        } else {
            EXPECT_GE(keeping->cachedBytes(), kept.pixels().size()) << "frame " << frame;
        }
    }
    EXPECT_EQ(sampling->cachedBytes(), 0u);

    // A new size: the layers are sampled afresh at it.
    RenderTarget larger(450, 300), reference(450, 300);
    for (int frame = 0; frame < 3; ++frame) {
        drawFrame(*keeping, larger, layers, frame);
        drawFrame(*sampling, reference, layers, frame);
        ASSERT_EQ(larger.pixels(), reference.pixels()) << "larger, frame " << frame;
    }
    keeping->dropCaches();
    EXPECT_EQ(keeping->cachedBytes(), 0u);
}

TEST(DeviceResolutionLayers, AreDroppedOnceTheirTargetStopsDrawingThem) {
    Layers layers;
    auto renderer = makeSoftwareRenderer({.threads = 1});
    RenderTarget target(300, 200);
    for (int frame = 0; frame < 2; ++frame) drawFrame(*renderer, target, layers, frame);
    EXPECT_GT(renderer->cachedBytes(), 0u);
    for (int frame = 0; frame < 2; ++frame) {  // passes that draw only the small sprite
        renderer->pushTarget(target, {});
        renderer->drawQuad(texturedQuad(*layers.sprite, translation(3, 3)));
        renderer->popTarget();
    }
    EXPECT_EQ(renderer->cachedBytes(), 0u);
}

}  // namespace
}  // namespace easel
