// Device-resolution layers: frame after frame, a renderer keeping resampled layers draws the bytes
// of one that samples every time, through moving sprites, a changed image, a canvas changed
// stroke by stroke and a new target size; what it keeps is counted and dropped when asked.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "RasterFixtures.h"
#include "easel/software_renderer.h"
#include "render/raster/layer_cache.h"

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
    auto sampling =
        makeSoftwareRenderer({.threads = 1, .keepLayers = false, .kernels = "reference"});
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

// Which layers are kept after two passes, each drawing the layer once per damage box (the top and
// bottom halves of the target, clipped), as the director does.
TEST(DeviceResolutionLayers, AreKeptFromTheirSecondPassWhereTheyShow) {
    Layers layers;
    const struct {
        const char* what;
        Affine transform;
        bool kept;
    } cases[] = {
        {"a background", Affine::scaling(1.5f, 1.5f), true},
        {"a background all but a corner off the target",
         translation(298, 198) * Affine::scaling(1.5f, 1.5f), false},
    };
    for (const auto& c : cases) {
        auto renderer = makeSoftwareRenderer({.threads = 1});
        RenderTarget target(300, 200);
        for (int pass = 0; pass < 2; ++pass) {
            renderer->pushTarget(target, {});
            for (const PixelBox& box : {PixelBox{0, 0, 300, 100}, PixelBox{0, 100, 300, 200}}) {
                renderer->setClip(box);
                renderer->drawQuad(texturedQuad(*layers.background, c.transform));
            }
            renderer->setClip(std::nullopt);
            renderer->popTarget();
            if (pass == 0) {
                EXPECT_EQ(renderer->cachedBytes(), 0u) << c.what << ": one pass";
            }
        }
        EXPECT_EQ(renderer->cachedBytes() > 0, c.kept) << c.what;
    }
}

// A kept layer hides what is below a box only where every one of its samples is opaque: an
// opaque image with one transparent texel, asked about boxes around and away from the texel.
TEST(DeviceResolutionLayers, HideWhatIsBelowOnlyWhereOpaque) {
    Ptr<Texture> image = rastertest::makeTexture(100, 60, [](int x, int y) {
        return x == 70 && y == 20 ? Color4B{} : Color4B{200, 100, 50, 255};
    });
    auto renderer = makeSoftwareRenderer({.threads = 1});
    RenderTarget target(300, 200);
    const QuadDraw quad = texturedQuad(*image, Affine::scaling(2, 2));
    const auto draw = [&](const QuadDraw& q) {
        renderer->pushTarget(target, {});
        renderer->drawQuad(q);
        renderer->popTarget();
    };
    draw(quad);
    draw(quad);  // kept from its second pass
    // Where the texel shows: the pixels inside the quad that are not opaque.
    PixelBox hole;
    for (int y = 1; y < 119; ++y)
        for (int x = 1; x < 199; ++x)
            if (target.row(y)[x * 4 + 3] != 255) hole = hole.joined({x, y, x + 1, y + 1});
    ASSERT_FALSE(hole.isEmpty());
    const int y = hole.y0;
    int x = hole.x0;  // the first such pixel of the hole's first row
    while (target.row(y)[x * 4 + 3] == 255) ++x;
    renderer->pushTarget(target, {});
    const struct {
        const char* what;
        PixelBox box;
        bool hides;
    } cases[] = {
        {"opaque, left of the texel", {2, y, hole.x0, y + 2}, true},
        {"opaque, right of the texel", {hole.x1, 2, 196, 116}, true},
        // Boxes of one row ending at the pixel (the first not opaque of its row) or starting
        // there, so that it is checked in a block of sixteen, of eight, or by itself.
        {"the texel, first of sixteen", {x, y, x + 16, y + 1}, false},
        {"the texel, last of sixteen", {x - 15, y, x + 1, y + 1}, false},
        {"the texel, last of eight", {x - 7, y, x + 1, y + 1}, false},
        {"the texel, by itself", {x - 2, y, x + 1, y + 1}, false},
        {"past the image's edge", {150, 100, 210, 110}, false},
    };
    for (const auto& c : cases) EXPECT_EQ(renderer->hidesBelow(quad, c.box), c.hides) << c.what;
    QuadDraw faded = quad;
    faded.color.a = 254;
    EXPECT_FALSE(renderer->hidesBelow(faded, {0, 0, 130, 30})) << "a faded colour";
    QuadDraw added = quad;
    added.blend = BlendFunc::additive();
    EXPECT_FALSE(renderer->hidesBelow(added, {0, 0, 130, 30})) << "another blend";
    renderer->popTarget();
}

// A target drawn into while another is being drawn (a page of a transition) counts the passes of
// the one below it.
TEST(DeviceResolutionLayers, AreKeptInATargetDrawnInsideAnothersPass) {
    Layers layers;
    auto renderer = makeSoftwareRenderer({.threads = 1});
    RenderTarget screen(300, 200), page(300, 200);
    for (int pass = 0; pass < 2; ++pass) {
        renderer->pushTarget(screen, {});
        renderer->pushTarget(page, {});
        renderer->drawQuad(texturedQuad(*layers.background, Affine::scaling(1.5f, 1.5f)));
        renderer->popTarget();
        renderer->popTarget();
    }
    EXPECT_GT(renderer->cachedBytes(), 0u);
}

// A canvas shown scaled, as a render texture's image is: stored bottom row first and changed in
// known places (a stroke's rows), now and then changed all over.
struct Canvas {
    static constexpr int kWidth = 160, kHeight = 110;
    Ptr<Texture> image = rastertest::makeTexture(
        kWidth, kHeight,
        [](int x, int y) {
            return Color4B{uint8_t(x), uint8_t(y), 0, 255};
        },
        /*storeFlipped=*/true);
    std::vector<uint8_t> drawn = image->pixels();
    std::mt19937 random{5};

    // Paints a random blot and hands the image the changed rows, as a render texture does.
    void stroke() {
        const int x0 = int(random() % (kWidth - 12)), y0 = int(random() % (kHeight - 9));
        const PixelBox box{x0, y0, x0 + 1 + int(random() % 12), y0 + 1 + int(random() % 9)};
        for (int y = box.y0; y < box.y1; ++y)
            for (int x = box.x0; x < box.x1; ++x) {
                const uint8_t a = uint8_t(random() % 2 ? 255 : random() % 256);
                uint8_t* p = &drawn[(size_t(y) * kWidth + x) * 4];
                p[0] = uint8_t(random() % (a + 1)), p[1] = 0, p[2] = a / 2, p[3] = a;
            }
        image->updateBox(drawn, box);
    }
};

QuadDraw canvasQuad(const Canvas& canvas, float scale) {
    return texturedQuad(*canvas.image, Affine{scale, 0, 0, scale, 3, 2});
}

void drawCanvasFrame(Renderer& renderer, RenderTarget& target, const Canvas& canvas, float scale) {
    renderer.pushTarget(target, {});
    renderer.drawQuad(canvasQuad(canvas, scale));
    renderer.popTarget();
}

TEST(DeviceResolutionLayers, FollowAChangingCanvasByTheRowsItChanged) {
    Canvas canvas;
    auto keeping = makeSoftwareRenderer({.threads = 1, .keepLayers = true});
    auto sampling =
        makeSoftwareRenderer({.threads = 1, .keepLayers = false, .kernels = "reference"});
    // Frame size and scale: a size change between strokes samples the canvas afresh.
    const struct {
        int width, height;
        float scale;
    } sizes[] = {{250, 170, 1.5f}, {330, 230, 2.0f}};
    for (const auto& size : sizes) {
        RenderTarget kept(size.width, size.height), sampled(size.width, size.height);
        // Kept at the size of the box the canvas covers, not the whole target's.
        const size_t keptBytes =
            size_t(pixelBoundsOf(canvasQuad(canvas, size.scale), size.width, size.height).area()) *
            4;
        ASSERT_LT(keptBytes, kept.pixels().size());
        keeping->dropCaches();
        for (int frame = 0; frame < 24; ++frame) {
            for (int strokes = frame % 4; strokes > 0; --strokes) canvas.stroke();
            if (frame == 17) {  // changed everywhere, place unknown: kept samples are stale
                for (uint8_t& byte : canvas.image->mutablePixels()) byte = uint8_t(byte / 2);
                canvas.drawn = canvas.image->pixels();
            }
            kept.clear({0, 0, 0, 255});
            sampled.clear({0, 0, 0, 255});
            drawCanvasFrame(*keeping, kept, canvas, size.scale);
            drawCanvasFrame(*sampling, sampled, canvas, size.scale);
            ASSERT_EQ(kept.pixels(), sampled.pixels())
                << size.width << " × " << size.height << ", frame " << frame;
            if (frame > 0 && frame != 17) {
                EXPECT_EQ(keeping->cachedBytes(), keptBytes)
                    << "kept through its strokes, frame " << frame;
            }
        }
    }
}

// A new screen of three full-screen layers is kept over three frames, one layer a frame, not all in
// its second: sampling them all at once would make that frame several times longer than the rest.
TEST(DeviceResolutionLayers, OfANewScreenAreKeptALayerAFrame) {
    const int side = 1500;  // a layer of this target is over the samples taken in one pass
    const Ptr<Texture> images[] = {makeRandomTexture(500, 500, 31), makeRandomTexture(500, 500, 32),
                                   makeRandomTexture(500, 500, 33)};
    const uint8_t alphas[] = {255, 200, 120};
    auto keeping = makeSoftwareRenderer({.threads = 2, .keepLayers = true});
    auto sampling =
        makeSoftwareRenderer({.threads = 1, .keepLayers = false, .kernels = "reference"});
    RenderTarget kept(side, side), sampled(side, side);
    const size_t layerBytes = kept.pixels().size();
    ASSERT_GT(layerBytes, raster::LayerCache::kFillPerPass);
    const auto draw = [&](Renderer& renderer, RenderTarget& target) {
        target.clear({0, 0, 0, 255});
        renderer.pushTarget(target, {});
        for (int k = 0; k < 3; ++k)
            renderer.drawQuad(texturedQuad(*images[k], Affine::scaling(3, 3),
                                           BlendFunc::alphaPremultiplied(),
                                           {255, 255, 255, alphas[k]}));
        renderer.popTarget();
    };
    for (int frame = 0; frame < 5; ++frame) {
        draw(*keeping, kept);
        draw(*sampling, sampled);
        ASSERT_EQ(kept.pixels(), sampled.pixels()) << "frame " << frame;
        const size_t layersKept = std::min(frame, 3);
        EXPECT_EQ(keeping->cachedBytes(), layersKept * layerBytes) << "frame " << frame;
    }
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
