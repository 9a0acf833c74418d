// Blending: exact pixels for the blend pairs the app uses, the rounding rule over every input,
// and the eraser's guarantee that an opaque brush texel clears a pixel completely.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "RasterFixtures.h"
#include "easel/software_renderer.h"
#include "render/raster/quad_raster.h"

namespace easel {
namespace {

using rastertest::makeSolidTexture;
using rastertest::makeTexture;
using rastertest::texturedQuad;
using rastertest::translation;

struct BlendCase {
    const char* name;
    BlendFunc blend;
    Color4B expected;
};

// Texel (128, 64, 32, 128) under the vertex colour of tint (255, 128, 0) at opacity 200, that is
// (200, 100, 0, 200) premultiplied, gives the fragment (100, 25, 0, 100); the destination is
// (100, 60, 20, 128).
const BlendCase kAppBlends[] = {
    {"over", BlendFunc::alphaPremultiplied(), {161, 61, 12, 178}},
    {"eraser", BlendFunc::eraser(), {61, 36, 12, 78}},
    {"additive", BlendFunc::additive(), {200, 85, 20, 228}},
    {"multiply", BlendFunc::multiply(), {89, 36, 10, 114}},
};

TEST(SoftwareBlend, AppBlendPairsGiveExactPixelsWithTintAndOpacity) {
    const auto texel = makeSolidTexture(1, 1, {128, 64, 32, 128});
    const Color4B vertexColor{200, 100, 0, 200};
    for (const BlendCase& c : kAppBlends) {
        // Aligned (a copy of the texel), stretched (bilinear over one texel) and the reference.
        struct Way {
            const char* name;
            Affine transform;
            raster::RasterOptions options;
        };
        const Way ways[] = {
            {"aligned", translation(1, 1), {}},
            {"stretched", Affine{3, 0, 0, 3, 0, 0}, {}},
            {"reference", translation(1, 1), {.kernels = &rastertest::referenceKernels()}}};
        for (const Way& way : ways) {
            RenderTarget target(4, 4);
            target.clear({100, 60, 20, 128});
            raster::drawQuad(target, texturedQuad(*texel, way.transform, c.blend, vertexColor),
                             way.options);
            EXPECT_EQ(target.pixel(1, 1), c.expected) << c.name << ", " << way.name;
            const Color4B farCorner = way.transform.a == 3 ? c.expected : Color4B{100, 60, 20, 128};
            EXPECT_EQ(target.pixel(2, 2), farCorner) << c.name << ", " << way.name;
            EXPECT_EQ(target.pixel(3, 3), (Color4B{100, 60, 20, 128}))
                << c.name << ", " << way.name;
        }
    }
}

TEST(SoftwareBlend, SolidQuadsBlendTheirVertexColour) {
    RenderTarget target(2, 1);
    target.clear({100, 60, 20, 128});
    auto renderer = makeSoftwareRenderer();
    renderer->pushTarget(target, Affine::identity());
    renderer->drawQuad(rastertest::solidQuad({1, 1}, {}, {100, 25, 0, 100}));
    renderer->popTarget();
    EXPECT_EQ(target.pixel(0, 0), (Color4B{161, 61, 12, 178}));
    EXPECT_EQ(target.pixel(1, 0), (Color4B{100, 60, 20, 128}));
}

// Destination channel value d along x, source alpha a along y: every pair of 8-bit inputs,
// checked against round(x·y / 255) computed in floating point, for every kernel set (one this CPU
// does not run is skipped).
class EveryInputPair : public ::testing::TestWithParam<const char*> {
  protected:
    static uint8_t rounded(int x, int y) { return uint8_t(std::lround(x * y / 255.0)); }

    RenderTarget destination() const {
        RenderTarget target(256, 256);
        rastertest::fill(target, [](int x, int) {
            return Color4B{uint8_t(x), uint8_t(255 - x), uint8_t(x / 2), uint8_t(x)};
        });
        return target;
    }
    void SetUp() override {
        kernels_ = raster::kernelSetNamed(GetParam());
        if (!kernels_) GTEST_SKIP() << "this CPU does not run the " << GetParam() << " kernels";
    }
    raster::RasterOptions options() const { return {.kernels = kernels_}; }

  private:
    const raster::KernelSet* kernels_ = nullptr;
};

TEST_P(EveryInputPair, EraserScalesAllFourChannelsByOneMinusSourceAlpha) {
    // A white brush texel of alpha a, stored top row first: row 0 of the target is texel row 255.
    const auto brush = makeTexture(256, 256, [](int, int y) {
        const uint8_t a = uint8_t(255 - y);
        return Color4B{a, a, a, a};
    });
    RenderTarget target = destination();
    raster::drawQuad(target, texturedQuad(*brush, {}, BlendFunc::eraser()), options());
    for (int a = 0; a < 256; ++a)
        for (int d = 0; d < 256; ++d) {
            const Color4B p = target.pixel(d, a);
            const Color4B want{rounded(d, 255 - a), rounded(255 - d, 255 - a),
                               rounded(d / 2, 255 - a), rounded(d, 255 - a)};
            ASSERT_EQ(p, want) << "d " << d << " a " << a;
        }
    // An opaque brush texel leaves nothing at all.
    for (int d = 0; d < 256; ++d) ASSERT_EQ(target.pixel(d, 255), (Color4B{0, 0, 0, 0}));
}

TEST_P(EveryInputPair, OverAddsSourceToDestinationTimesOneMinusSourceAlpha) {
    const auto source = makeTexture(256, 256, [](int x, int y) {
        const uint8_t a = uint8_t(255 - y);
        return Color4B{uint8_t(a / 3), uint8_t(a), 0, a};
    });
    RenderTarget target = destination();
    raster::drawQuad(target, texturedQuad(*source, {}), options());
    for (int a = 0; a < 256; ++a)
        for (int d = 0; d < 256; ++d) {
            const Color4B want{uint8_t(a / 3 + rounded(d, 255 - a)),
                               uint8_t(std::min(255, a + rounded(255 - d, 255 - a))),
                               rounded(d / 2, 255 - a), uint8_t(a + rounded(d, 255 - a))};
            ASSERT_EQ(target.pixel(d, a), want) << "d " << d << " a " << a;
        }
}

// Every kernel set this build has: reference, sse2 and avx2 on x86-64; reference, portable and
// neon on aarch64.
std::vector<const char*> kernelSetNames() {
    std::vector<const char*> names;
    for (const raster::KernelSet& set : raster::kernelSets()) names.push_back(set.name.data());
    return names;
}

INSTANTIATE_TEST_SUITE_P(FastAndReference, EveryInputPair, ::testing::ValuesIn(kernelSetNames()),
                         [](const auto& info) { return std::string(info.param); });

TEST(SoftwareBlend, AdditiveClampsAtWhite) {
    RenderTarget target(1, 1);
    target.clear({200, 200, 200, 200});
    raster::drawQuad(target,
                     rastertest::solidQuad({1, 1}, {}, {100, 50, 0, 100}, BlendFunc::additive()));
    EXPECT_EQ(target.pixel(0, 0), (Color4B{255, 250, 200, 255}));
}

TEST(SoftwareBlend, EveryFactorFollowsItsGlDefinition) {
    // Source (60, 120, 180, 200), destination (40, 80, 160, 100); each factor as the source
    // factor with ZERO as the destination factor shows the factor itself.
    struct FactorCase {
        BlendFactor factor;
        Color4B expected;  // mul255(src, factor) per channel
    };
    const FactorCase cases[] = {
        {BlendFactor::ZERO, {0, 0, 0, 0}},
        {BlendFactor::ONE, {60, 120, 180, 200}},
        {BlendFactor::SRC_COLOR, {14, 56, 127, 157}},
        {BlendFactor::ONE_MINUS_SRC_COLOR, {46, 64, 53, 43}},
        {BlendFactor::SRC_ALPHA, {47, 94, 141, 157}},
        {BlendFactor::ONE_MINUS_SRC_ALPHA, {13, 26, 39, 43}},
        {BlendFactor::DST_ALPHA, {24, 47, 71, 78}},
        {BlendFactor::ONE_MINUS_DST_ALPHA, {36, 73, 109, 122}},
        {BlendFactor::DST_COLOR, {9, 38, 113, 78}},
        {BlendFactor::ONE_MINUS_DST_COLOR, {51, 82, 67, 122}},
    };
    for (const FactorCase& c : cases) {
        RenderTarget target(1, 1);
        target.clear({40, 80, 160, 100});
        raster::drawQuad(target, rastertest::solidQuad({1, 1}, {}, {60, 120, 180, 200},
                                                       {c.factor, BlendFactor::ZERO}));
        EXPECT_EQ(target.pixel(0, 0), c.expected) << int(c.factor);
    }
}

}  // namespace
}  // namespace easel
