// Where quads land and which texels they show: coverage at pixel centres, rotation, skew,
// mirroring, nested transforms, frames stored turned in a sheet and bottom-up textures.
#include <gtest/gtest.h>

#include <array>

#include "RasterFixtures.h"
#include "easel/pixel_count.h"
#include "render/raster/quad_raster.h"

namespace easel {
namespace {

using rastertest::makeTexture;
using rastertest::rotationClockwise;
using rastertest::texturedQuad;
using rastertest::translation;

constexpr Color4B kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255},
    kWhite{255, 255, 255, 255}, kClear{0, 0, 0, 0};

// The covered pixels' bounding box as (minX, minY, maxX, maxY), or all −1 when none.
std::array<int, 4> coveredBox(const RenderTarget& target) {
    std::array<int, 4> box{-1, -1, -1, -1};
    for (int y = 0; y < target.height(); ++y)
        for (int x = 0; x < target.width(); ++x) {
            if (target.pixel(x, y).a == 0) continue;
            if (box[0] < 0) box = {x, y, x, y};
            box = {std::min(box[0], x), std::min(box[1], y), std::max(box[2], x),
                   std::max(box[3], y)};
        }
    return box;
}

TEST(SoftwareCoverage, PixelsAreCoveredWhenTheirCentreLiesInsideTheQuad) {
    struct CoverageCase {
        const char* name;
        Affine transform;
        Size size;
        std::array<int, 4> box;
    };
    const Affine parent = Affine{2, 0, 0, 2, 4, 2};  // scale 2, then move by (4, 2)
    const CoverageCase cases[] = {
        {"aligned", translation(3, 5), {4, 2}, {3, 5, 6, 6}},
        {"edges through centres keep the low side", translation(2.5f, 2.5f), {2, 2}, {2, 2, 3, 3}},
        {"less than a pixel between centres",
         translation(2.6f, 2.6f),
         {0.8f, 0.8f},
         {-1, -1, -1, -1}},
        {"scaled", Affine{3, 0, 0, 0.5f, 1, 1}, {2, 4}, {1, 1, 6, 2}},
        {"mirrored", Affine{-1, 0, 0, 1, 10, 0}, {4, 1}, {6, 0, 9, 0}},
        {"nested parent and child", parent * translation(1, 1), {2, 1}, {6, 4, 9, 5}},
        {"rotated clockwise a quarter turn",
         translation(2, 12) * rotationClockwise(90),
         {6, 2},
         {2, 6, 3, 11}},
        {"clipped by the target", translation(-5, 14), {8, 8}, {0, 14, 2, 15}},
        {"degenerate", Affine{0, 0, 0, 0, 3, 3}, {4, 4}, {-1, -1, -1, -1}},
    };
    for (const CoverageCase& c : cases) {
        RenderTarget target(16, 16);
        raster::drawQuad(target, rastertest::solidQuad(c.size, c.transform, kWhite));
        EXPECT_EQ(coveredBox(target), c.box) << c.name;
    }
}

TEST(SoftwareCoverage, SkewShiftsEachRowAndQuadsSharingAnEdgeNeverOverlap) {
    // x' = x + y: row 3 (centre y 3.5) covers centres 3.5 … 6.5.
    RenderTarget target(12, 4);
    raster::drawQuad(target, rastertest::solidQuad({4, 4}, Affine{1, 0, 1, 1, 0, 0},
                                                   {50, 50, 50, 50}, BlendFunc::additive()));
    raster::drawQuad(target, rastertest::solidQuad({4, 4}, Affine{1, 0, 1, 1, 4, 0},
                                                   {50, 50, 50, 50}, BlendFunc::additive()));
    for (int x = 0; x < 12; ++x) {
        const bool inside = x >= 3 && x <= 10;
        EXPECT_EQ(target.pixel(x, 3).a, inside ? 50 : 0) << "x " << x;
    }
}

// A 2 × 2 image: red top-left, green top-right, blue bottom-left, white bottom-right, drawn 4×
// enlarged so that each quadrant's outer 2 × 2 pixels show its texel exactly.
class QuadrantImage : public ::testing::Test {
  protected:
    Ptr<Texture> image = makeTexture(2, 2, [](int x, int y) {
        return y == 0 ? (x == 0 ? kRed : kGreen) : (x == 0 ? kBlue : kWhite);
    });
    RenderTarget target{8, 8};

    // The colours at the target's top-left, top-right, bottom-left and bottom-right corners.
    std::array<Color4B, 4> corners() const {
        return {target.pixel(0, 7), target.pixel(7, 7), target.pixel(0, 0), target.pixel(7, 0)};
    }
    void draw(QuadDraw quad) { raster::drawQuad(target, quad); }
    QuadDraw enlarged(const Affine& placement = {}) {
        return texturedQuad(*image, placement * Affine::scaling(4, 4));
    }
};

TEST_F(QuadrantImage, ShowsTheImageUprightWithTheTopRowAtTheTop) {
    draw(enlarged());
    EXPECT_EQ(corners(), (std::array{kRed, kGreen, kBlue, kWhite}));
}

TEST_F(QuadrantImage, QuarterTurnClockwiseMovesTheTopLeftToTheTopRight) {
    draw(enlarged(translation(0, 8) * rotationClockwise(90)));
    EXPECT_EQ(corners(), (std::array{kBlue, kRed, kWhite, kGreen}));
}

TEST_F(QuadrantImage, MirroringByScaleOrByFlagSwapsLeftAndRight) {
    draw(enlarged(Affine{-1, 0, 0, 1, 8, 0}));
    EXPECT_EQ(corners(), (std::array{kGreen, kRed, kWhite, kBlue}));

    target.clear(kClear);
    QuadDraw flipped = enlarged();
    flipped.flipX = true;
    draw(flipped);
    EXPECT_EQ(corners(), (std::array{kGreen, kRed, kWhite, kBlue}));

    target.clear(kClear);
    flipped.flipX = false;
    flipped.flipY = true;
    draw(flipped);
    EXPECT_EQ(corners(), (std::array{kBlue, kWhite, kRed, kGreen}));
}

TEST_F(QuadrantImage, BilinearSamplingBlendsNeighboursHalfway) {
    // Between red and green at the top: texel centres at x 2 and 6 target pixels, so the pixel
    // centred at x 4 … samples u = 1.125, 5/8 of the way from red to green.
    draw(enlarged());
    const Color4B mid = target.pixel(4, 7);
    EXPECT_EQ(mid, (Color4B{96, 159, 0, 255}));
}

TEST(SoftwareTexturing, FramesStoredTurnedOrBottomUpLookTheSameAsUprightOnes) {
    // A 3 × 2 frame at (1, 1) in a 5 × 4 upright sheet; the same frame stored turned clockwise
    // at (2, 1) in a 6 × 5 sheet; and the upright sheet stored bottom row first.
    auto frameTexel = [](int x, int y) {
        return Color4B{uint8_t(40 * x + 10), uint8_t(100 * y + 20), 77, 255};
    };
    const auto upright = makeTexture(5, 4, [&](int x, int y) {
        const bool inFrame = x >= 1 && x < 4 && y >= 1 && y < 3;
        return inFrame ? frameTexel(x - 1, y - 1) : kBlue;
    });
    const auto turned = makeTexture(6, 5, [&](int x, int y) {
        // Stored column 2 + (1 − fy), row 1 + fx: the frame turned clockwise at (2, 1).
        const bool inFrame = x >= 2 && x < 4 && y >= 1 && y < 4;
        return inFrame ? frameTexel(y - 1, 3 - x) : kBlue;
    });
    const auto bottomUp = makeTexture(
        5, 4,
        [&](int x, int y) {
            const bool inFrame = x >= 1 && x < 4 && y >= 1 && y < 3;
            return inFrame ? frameTexel(x - 1, y - 1) : kBlue;
        },
        /*storeFlipped=*/true);

    auto draw = [](const Texture& texture, Rect rect, bool rotated) {
        RenderTarget target(24, 24);
        QuadDraw quad = texturedQuad(
            texture, translation(3, 4) * rotationClockwise(30) * Affine::scaling(5, 5));
        quad.texRect = rect;
        quad.rotatedTexRect = rotated;
        quad.size = rect.size;
        raster::drawQuad(target, quad);
        return target.pixels();
    };
    const auto reference = draw(*upright, Rect(1, 1, 3, 2), false);
    EXPECT_EQ(draw(*bottomUp, Rect(1, 1, 3, 2), false), reference);
    // Turned storage swaps the order of the two interpolation steps, which may round one
    // step apart; a wrong turn would be off by whole colours.
    const auto fromTurned = draw(*turned, Rect(2, 1, 3, 2), true);
    int largest = 0;
    for (size_t i = 0; i < reference.size(); ++i)
        largest = std::max(largest, std::abs(int(fromTurned[i]) - int(reference[i])));
    EXPECT_LE(largest, 1);
    RenderTarget probe(24, 24);
    probe.pixels() = reference;
    EXPECT_EQ(probe.pixel(0, 23), kClear);
    EXPECT_EQ(probe.pixel(12, 4).a, 255);  // the middle of the frame
}

TEST(SoftwareTexturing, PlaceholderTexturesAndEmptyQuadsDrawNothing) {
    RenderTarget target(4, 4);
    const auto placeholder = Texture::createPlaceholder();
    QuadDraw quad = rastertest::solidQuad({4, 4}, {}, kWhite);
    quad.texture = placeholder.get();
    raster::drawQuad(target, quad);
    raster::drawQuad(target, rastertest::solidQuad({0, 4}, {}, kWhite));
    EXPECT_EQ(coveredBox(target), (std::array{-1, -1, -1, -1}));
}

TEST(RenderTarget, ReadsBackInGlRowOrderAndOutsidePixelsAsTransparent) {
    RenderTarget target(3, 2);
    target.clear({9, 9, 9, 9});
    uint8_t* bottomLeft = target.row(0);
    bottomLeft[0] = 1;
    std::vector<uint8_t> out(4 * 4 * 4, 0xEE);
    target.readPixels(-1, 0, 4, 4, out.data());
    EXPECT_EQ(out[0], 0);           // (−1, 0) lies outside
    EXPECT_EQ(out[4], 1);           // (0, 0), the bottom-left pixel, comes first
    EXPECT_EQ(out[4 * 4 + 4], 9);   // second row
    EXPECT_EQ(out[2 * 16 + 4], 0);  // row 2 lies above the target
    EXPECT_EQ(RenderTarget(-3, 2).pixels().size(), 0u);
}

}  // namespace
}  // namespace easel

namespace easel {
namespace {

TEST(RenderTarget, CountsPixelsWhoseAlphaIsExactlyZero) {
    // Sizes around the four-pixel steps and the 1020-pixel blocks of the counter.
    for (const int pixels : {0, 1, 3, 4, 5, 1019, 1020, 1021, 4096 + 7}) {
        std::vector<uint8_t> rgba(size_t(pixels) * 4, 255);
        int expected = 0;
        for (int i = 0; i < pixels; ++i) {
            const uint8_t alpha = uint8_t(i % 3 == 0 ? 0 : i % 3 == 1 ? 1 : 200);
            rgba[size_t(i) * 4 + 3] = alpha;
            rgba[size_t(i) * 4] = uint8_t(i % 3 == 0 ? 0 : 7);  // colour bytes do not count
            expected += alpha == 0;
        }
        EXPECT_EQ(countTransparentPixels(rgba.data(), size_t(pixels)), size_t(expected))
            << pixels << " pixels";
    }
}

TEST(RenderTarget, CountsItsOwnTransparentPixelsInPlace) {
    RenderTarget target(5, 4);     // cleared: every pixel transparent
    target.row(0)[3] = 255;        // (0, 0) opaque
    target.row(3)[4 * 4 + 3] = 9;  // (4, 3) nearly clear, still not transparent
    struct Case {
        int w, h;
        size_t expected;
    };
    // The whole target, a lower-left part (rows contiguous or not), and sizes clipped to it.
    const Case cases[] = {{5, 4, 18}, {5, 1, 4}, {2, 2, 3}, {9, 9, 18}, {0, 4, 0}, {-1, -1, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(countTransparentPixels(target, c.w, c.h), c.expected) << c.w << " x " << c.h;
    EXPECT_EQ(countTransparentPixels(target), 18u);
    EXPECT_EQ(countTransparentPixels(RenderTarget(0, 0)), 0u);
}

}  // namespace
}  // namespace easel
