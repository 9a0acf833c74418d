// The software renderer against OpenGL ES 2 (Mesa on EGL's surfaceless platform): the same draw
// lists, the same pixels within 2 per channel (3 on aarch64), pixels next to a quad's edge aside
// (there the two rasterisers may differ by one pixel of coverage or clamp a different texel).
#include <gtest/gtest.h>

#include <cmath>

#include "RasterFixtures.h"
#include "easel/draw_list.h"
#include "easel/software_renderer.h"
#include "render/gles/gles_executor.h"

namespace easel {
namespace {

using rastertest::makeRandomTexture;
using rastertest::makeTexture;
using rastertest::rotationClockwise;
using rastertest::texturedQuad;
using rastertest::translation;

// Mesa's sampling rounds differently from one architecture to another: built for aarch64 it
// lands up to one step further from the exact rounding than it does on x86.
#if defined(__aarch64__)
constexpr int kTolerance = 3;
#else
constexpr int kTolerance = 2;
#endif

double distanceToSegment(Vec2 p, Vec2 a, Vec2 b) {
    const Vec2 ab = b - a;
    const double t =
        std::clamp(double((p - a).dot(ab) / std::max(ab.lengthSquared(), 1e-12f)), 0.0, 1.0);
    const Vec2 closest = a + ab * float(t);
    return p.distance(closest);
}

// Pixels whose centre lies within 1.5 pixels of an edge of a quad the list draws into target.
std::vector<bool> edgePixels(const DrawList& list, const RenderTarget& target) {
    std::vector<bool> edge(size_t(target.width()) * target.height(), false);
    std::vector<const RenderTarget*> stack;
    for (const DrawCommand& command : list) {
        if (command.kind == DrawCommand::Kind::PushTarget) stack.push_back(command.target);
        if (command.kind == DrawCommand::Kind::PopTarget) stack.pop_back();
        if (command.kind != DrawCommand::Kind::Quad || stack.empty() || stack.back() != &target)
            continue;
        const QuadDraw& q = command.quad;
        const Vec2 c[4] = {q.transform.apply({0, 0}), q.transform.apply({q.size.width, 0}),
                           q.transform.apply({q.size.width, q.size.height}),
                           q.transform.apply({0, q.size.height})};
        for (int y = 0; y < target.height(); ++y)
            for (int x = 0; x < target.width(); ++x) {
                const Vec2 p{x + 0.5f, y + 0.5f};
                for (int i = 0; i < 4; ++i)
                    if (distanceToSegment(p, c[i], c[(i + 1) % 4]) < 1.5)
                        edge[size_t(y) * target.width() + x] = true;
            }
    }
    return edge;
}

class GlesCrossCheck : public ::testing::Test {
  protected:
    // One context for the whole run, never torn down: terminating the display unloads Mesa's
    // driver together with the small allocations it keeps for the process, which leak checkers
    // would then report as lost.
    static void SetUpTestSuite() {
        if (executor_ || !whyNot_.empty()) return;
        executor_ = gles::GlesExecutor::create(whyNot_).release();
    }
    void SetUp() override {
        if (!executor_) GTEST_SKIP() << "no GLES 2 context: " << whyNot_;
    }

    // Runs the list on GLES (from the targets' current pixels) and then in software, and
    // compares the given target away from quad edges.
    void runBothAndCompare(const DrawList& list, RenderTarget& target, const char* scene) {
        executor_->forget();
        executor_->execute(list);
        executor_->finish();
        std::vector<uint8_t> gl;
        ASSERT_TRUE(executor_->readBack(target, gl)) << scene;
        auto software = makeSoftwareRenderer();
        replay(list, *software);

        const std::vector<bool> edge = edgePixels(list, target);
        int compared = 0, worst = 0;
        for (int y = 0; y < target.height(); ++y)
            for (int x = 0; x < target.width(); ++x) {
                if (edge[size_t(y) * target.width() + x]) continue;
                ++compared;
                const uint8_t* mine = target.row(y) + size_t(x) * 4;
                const uint8_t* theirs = gl.data() + (size_t(y) * target.width() + x) * 4;
                for (int ch = 0; ch < 4; ++ch) {
                    const int diff = std::abs(int(mine[ch]) - int(theirs[ch]));
                    worst = std::max(worst, diff);
                    EXPECT_LE(diff, kTolerance)
                        << scene << ": pixel (" << x << ", " << y << ") channel " << ch
                        << " software " << int(mine[ch]) << " GLES " << int(theirs[ch]);
                    if (diff > kTolerance) return;
                }
            }
        EXPECT_GT(compared, target.width() * target.height() / 2) << scene;
    }

    static void paintBackground(RenderTarget& target) {
        rastertest::fill(target, [](int x, int y) {
            const uint8_t a = uint8_t(128 + (x * 2 + y) % 128);
            return Color4B{uint8_t(a * x / 96), uint8_t(a * y / 96), uint8_t(a / 2), a};
        });
    }

    static gles::GlesExecutor* executor_;
    static std::string whyNot_;
};

gles::GlesExecutor* GlesCrossCheck::executor_ = nullptr;
std::string GlesCrossCheck::whyNot_;

TEST_F(GlesCrossCheck, EveryAppBlendPairWithTintAndOpacity) {
    const auto soft = makeRandomTexture(20, 16, 3);
    const auto smooth = makeTexture(24, 24, [](int x, int y) {
        const uint8_t a = uint8_t(std::min(255, 10 * (x + y)));
        return Color4B{uint8_t(a * x / 24), a, uint8_t(a * y / 24), a};
    });
    const BlendFunc blends[] = {BlendFunc::alphaPremultiplied(), BlendFunc::eraser(),
                                BlendFunc::additive(), BlendFunc::multiply()};
    RenderTarget target(96, 96);
    paintBackground(target);
    RecordingRenderer recorder;
    recorder.pushTarget(target, {});
    for (int i = 0; i < 4; ++i) {
        const float x = float(4 + 23 * i);
        recorder.drawQuad(texturedQuad(*soft, translation(x, 4), blends[i]));
        recorder.drawQuad(texturedQuad(*soft, translation(x, 26), blends[i], {200, 100, 0, 200}));
        recorder.drawQuad(texturedQuad(*smooth, translation(x, 48) * Affine::scaling(0.8f, 1.3f),
                                       blends[i], {90, 90, 90, 90}));
    }
    recorder.popTarget();
    runBothAndCompare(recorder.commands(), target, "blend pairs");
}

TEST_F(GlesCrossCheck, RotatedSkewedAndMirroredSprites) {
    const auto brush = makeTexture(20, 20, [](int x, int y) {
        const double d = std::hypot(x - 9.5, y - 9.5) / 10;
        const uint8_t a = uint8_t(255 * std::clamp(1.2 - d, 0.0, 1.0));
        return Color4B{a, uint8_t(a * x / 20), a, a};
    });
    RenderTarget target(128, 128);
    paintBackground(target);
    RecordingRenderer recorder;
    recorder.pushTarget(target, {});
    for (int i = 0; i < 12; ++i) {
        const Affine place = translation(float(20 + (i % 4) * 30), float(20 + (i / 4) * 38)) *
                             rotationClockwise(77.0f * i) * Affine::scaling(1.4f, 1.4f) *
                             translation(-10, -10);
        recorder.drawQuad(texturedQuad(
            *brush, place, i % 2 ? BlendFunc::eraser() : BlendFunc::alphaPremultiplied(),
            {255, 200, 100, 255}));
    }
    recorder.drawQuad(texturedQuad(*brush, Affine{1, 0, 0.6f, 1, 4, 100}));       // skewed
    recorder.drawQuad(texturedQuad(*brush, Affine{-1.5f, 0, 0, 1.2f, 124, 96}));  // mirrored
    recorder.popTarget();
    runBothAndCompare(recorder.commands(), target, "rotated, skewed, mirrored");
}

// Clip boxes, as damage tracking sets them, limit the quads the same on both; the clip holds
// into a nested target.
TEST_F(GlesCrossCheck, ClippedQuads) {
    const auto image = makeRandomTexture(24, 24, 5);
    RenderTarget target(96, 96), inner(30, 30);
    paintBackground(target);
    RecordingRenderer recorder;
    recorder.pushTarget(target, {});
    recorder.setClip(PixelBox{10, 20, 50, 70});
    recorder.drawQuad(texturedQuad(*image, translation(4, 8) * Affine::scaling(3, 3)));
    recorder.pushTarget(inner, {});
    recorder.drawQuad(texturedQuad(*image, {}));
    recorder.popTarget();
    recorder.setClip(PixelBox{60, 5, 90, 40});
    recorder.drawQuad(
        texturedQuad(*image, translation(50, 0) * rotationClockwise(20) * Affine::scaling(2, 2),
                     BlendFunc::eraser()));
    recorder.setClip(std::nullopt);
    recorder.drawQuad(texturedQuad(*image, translation(60, 60)));
    recorder.popTarget();
    runBothAndCompare(recorder.commands(), target, "clipped quads");
}

TEST_F(GlesCrossCheck, ARenderTextureDrawnIntoAnother) {
    const auto image = makeRandomTexture(16, 16, 11);
    RenderTarget inner(40, 40), outer(80, 80);
    inner.clear({255, 255, 255, 255});
    paintBackground(outer);

    RecordingRenderer first;
    first.pushTarget(inner, {});
    first.drawQuad(texturedQuad(*image, translation(4, 6), BlendFunc::eraser()));
    first.drawQuad(texturedQuad(*image, translation(20, 18) * Affine::scaling(1.2f, 1.2f)));
    first.popTarget();
    runBothAndCompare(first.commands(), inner, "inner render texture");

    // The inner target's pixels as a texture, bottom row first as targets keep them.
    const auto snapshot = Texture::create(inner.width(), inner.height(), inner.pixels(), true);
    RecordingRenderer second;
    second.pushTarget(outer, {});
    second.drawQuad(texturedQuad(
        *snapshot, translation(40, 6) * rotationClockwise(30) * Affine::scaling(1.1f, 1.1f),
        BlendFunc::alphaPremultiplied(), {180, 180, 180, 180}));
    second.popTarget();
    runBothAndCompare(second.commands(), outer, "render texture into another");
}

}  // namespace
}  // namespace easel
