// Painting as a child does it: strokes, the brush kinds on the canvas, sparkles and their
// baking, and the side eraser.
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <string>
#include <vector>

#include "ColouringFixture.h"
#include "easel/particles.h"
#include "shell/Globals.h"

namespace {

using dabble::test::ColouringTest;
using dabble::test::countEffect;
using easel::Color4B;
using easel::Vec2;

const Color4B kWhite{255, 255, 255, 255};
const Vec2 kHandle{31, 1057};

int particlesNamed(const DrawingScene& scene, const std::string& file) {
    int n = 0;
    for (const auto& child : scene.children())
        if (child->describe().rfind("ParticleSystem " + file, 0) == 0) ++n;
    return n;
}

uint64_t canvasSum(DrawingScene& scene) {
    const std::vector<uint8_t>& pixels = scene.canvas()->target().pixels();
    return std::accumulate(pixels.begin(), pixels.end(), uint64_t{0});
}

class Strokes : public ColouringTest {
  protected:
    // Step 5 lowers the panel; the brush is then the eraser, which stamps a white square.
    void startLowered() {
        start();
        settle();
        chooseStep(Step::Eraser);
    }
    // One stamp at p: a move of 1.5 stamps once, where the move began. A touch above a raised
    // panel collapses it; the panel leaves its raised height on the second frame.
    void stampAt(Vec2 p) {
        down(p);
        h().tick();
        move(p + Vec2{1.5f, 0});
        up(p + Vec2{1.5f, 0});
    }
};

// A stroke stamps once per whole unit of distance, at i/d of the way, each stamp turned 77°
// further; the end point waits for the next move.
TEST_F(Strokes, AMoveStampsOncePerUnitOfDistance) {
    startLowered();
    const struct {
        Vec2 to;
        int stamps;
    } moves[] = {{{1, 0}, 0}, {{0.6f, 0.6f}, 0}, {{5.7f, 0}, 5}, {{3, 4}, 5}, {{0, 12.5f}, 12}};
    const Vec2 from{300, 700};
    for (const auto& m : moves) {
        SCOPED_TRACE(m.stamps);
        down(from);
        const float before = scene().brush()->rotation();
        move(from + m.to);
        EXPECT_FLOAT_EQ(scene().brush()->rotation() - before, 77.0f * float(m.stamps));
        EXPECT_EQ(scene().lastPoint(), from + m.to);
        if (m.stamps > 0) {
            const float d = m.to.length();
            const Vec2 last = from + m.to * (float(m.stamps - 1) / d);
            EXPECT_NEAR(scene().brush()->x(), last.x, 1e-3f);
            EXPECT_NEAR(scene().brush()->y(), last.y, 1e-3f);
        }
        up(from + m.to);
    }
}

// A finger reported far off the canvas costs no stamps out there, yet the brush turns as if it
// had stamped all the way.
TEST_F(Strokes, AFarMoveOffTheCanvasDrawsOnlyWhatCanReachIt) {
    startLowered();
    scene().canvas()->clear({0, 0, 0, 0});
    down({600, 700});
    const double before = scene().brush()->rotation();
    move({600 + 1e6f, 700});
    EXPECT_EQ(canvasPixel(650, 700), kWhite);
    EXPECT_EQ(canvasPixel(719, 700), kWhite);
    EXPECT_EQ(canvasPixel(650, 750).a, 0);
    const double turned =
        std::fmod(double(scene().brush()->rotation()) - before - 77.0 * 1e6, 360.0);
    EXPECT_NEAR(std::min(std::abs(turned), 360 - std::abs(turned)), 0, 0.01);
    up({600 + 1e6f, 700});
}

TEST_F(Strokes, WithThePanelRaisedNothingIsPaintedButTheStrokeFollowsTheFinger) {
    start();
    settle();
    chooseStep(Step::Crayon);
    ASSERT_EQ(scene().depth2Panel()->y(), scene().panelUpY());
    const uint64_t before = canvasSum(scene());
    const float turn = scene().brush()->rotation();
    down({300, 230});
    move({300, 150});
    EXPECT_EQ(scene().lastPoint(), (Vec2{300, 150}));
    EXPECT_EQ(scene().brush()->rotation(), turn);
    up({300, 150});
    EXPECT_EQ(canvasSum(scene()), before);
}

// What one stamp of each brush does to the white canvas under its opaque centre.
TEST_F(Strokes, EachBrushKindLeavesItsMarkOnTheCanvas) {
    start();
    settle();
    // Reveal brush 0 removes the white entirely: the colours below show through.
    stampAt({200, 700});
    EXPECT_EQ(canvasPixel(200, 700).a, 0);
    // Reveal brush 1 (opacity 80) removes coverage in proportion: 255 · (1 − 80/255). The stamp
    // above the panel collapsed the menu, which answers only once raised again.
    chooseStep(Step::Reveal);
    tap({370, 250});
    h().advance(0.3);
    ASSERT_EQ(scene().revealBrush(), 1);
    stampAt({300, 700});
    EXPECT_EQ(canvasPixel(300, 700), (Color4B{175, 175, 175, 175}));
    // A crayon paints its tint at opacity 30 over the white.
    chooseStep(Step::Crayon);
    scene().pickPaintColor(13);
    tap({600, 700});  // above the panel: collapses it
    h().advance(0.3);
    stampAt({400, 700});
    const Color4B crayon = canvasPixel(400, 700);
    EXPECT_NEAR(crayon.r, 253, 1);
    EXPECT_NEAR(crayon.g, 225, 1);
    EXPECT_NEAR(crayon.b, 225, 1);
    EXPECT_EQ(crayon.a, 255);
    // The eraser paints white back over what was revealed.
    chooseStep(Step::Eraser);
    stampAt({200, 700});
    EXPECT_EQ(canvasPixel(200, 700), kWhite);
}

// The twinkle brush draws only every tenth unit step of the whole run, across strokes and
// scenes: one-stamp strokes at separate places show which steps drew.
TEST_F(Strokes, TwinkleDrawsEveryTenthUnitStepAcrossStrokesAndScenes) {
    start();
    settle();
    chooseStep(Step::Twinkle);
    tap({600, 700});
    h().advance(0.3);
    std::vector<int> drawn;
    int stepIndex = 0;
    auto strokes = [&](int count) {
        for (int i = 0; i < count; ++i, ++stepIndex) {
            const Vec2 at{float(40 + 25 * (stepIndex % 26)), float(400 + 40 * (stepIndex / 26))};
            stampAt(at);
            if (canvasPixel(int(at.x), int(at.y)) != kWhite) drawn.push_back(stepIndex);
        }
    };
    strokes(25);
    restart();
    settle();
    chooseStep(Step::Twinkle);
    tap({600, 700});
    h().advance(0.3);
    strokes(15);
    ASSERT_EQ(drawn.size(), 4u);
    for (size_t i = 1; i < drawn.size(); ++i) EXPECT_EQ(drawn[i] - drawn[i - 1], 10);
}

// A reveal sparkle pulses three times between o − 100 and o + 100 (at most 255).
TEST_F(Strokes, RevealSparklesPulseBetweenTheirOpacities) {
    const struct {
        uint32_t r3;
        int low, high;
    } cases[] = {{100, 100, 255}, {20, 20, 220}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.r3 + 100);
        start();
        settle();
        tap({370, 250});   // reveal brush 1
        h().advance(1.1);  // past the clean-up that touch scheduled
        // Nine stamps up to (300, 700): the next one there throws a sparkle.
        down({291, 700});
        h().touchMove(h().viewFromScene({300, 700}));
        ASSERT_EQ(scene().stampCount(), 9);
        h().random().script({5, 5, c.r3, 0});
        h().touchMove(h().viewFromScene({301.5f, 700}));
        ASSERT_EQ(scene().sparkleLayer()->childCount(), 1u);
        easel::Node* sparkle = scene().sparkleLayer()->children().front().get();
        EXPECT_EQ(sparkle->position(), (Vec2{300, 700}));
        EXPECT_FLOAT_EQ(sparkle->scale(), 0.5f);
        EXPECT_EQ(sparkle->opacity(), c.r3 + 100);
        int low = 255, high = 0;
        for (int tick = 0; tick < 31; ++tick) {  // the first half second: down to o − 100
            h().tick();
            low = std::min<int>(low, sparkle->opacity());
        }
        EXPECT_EQ(low, c.low);
        for (int tick = 0; tick < 30; ++tick) {  // then up to o + 100
            h().tick();
            high = std::max<int>(high, sparkle->opacity());
        }
        EXPECT_EQ(high, c.high);
        h().advance(2.1);
        EXPECT_EQ(sparkle->opacity(), c.high);
        EXPECT_EQ(sparkle->runningActionCount(), 0u);
    }
}

TEST_F(Strokes, TwinkleSparklesAreBakedOneSecondAfterTheLastTouchEnd) {
    start();
    settle();
    chooseStep(Step::Twinkle);
    tap({600, 700});
    h().advance(0.3);
    h().advance(1.1);  // the tap's own clean-up has run
    down({100, 700});
    move({180, 700});
    up({180, 700});
    EXPECT_EQ(scene().sparkleLayer()->childCount(), 20u);  // one every fourth of 80 stamps
    EXPECT_EQ(scene().stampCount(), 80);
    EXPECT_EQ(scene().sparkleCount(), 20);
    const uint64_t unbaked = canvasSum(scene());

    h().advance(0.8);
    tap({500, 900});  // another touch within the second: the clean-up waits again
    h().advance(0.8);
    EXPECT_EQ(scene().sparkleLayer()->childCount(), 20u);
    EXPECT_EQ(canvasSum(scene()), unbaked);

    h().advance(0.3);
    EXPECT_EQ(scene().sparkleLayer()->childCount(), 0u);
    EXPECT_EQ(scene().stampCount(), 0);
    EXPECT_NE(canvasSum(scene()), unbaked);
}

class SideEraser : public ColouringTest {
  protected:
    void SetUp() override {
        start();
        settle();
        scene().canvas()->clear({0, 0, 0, 0});
    }
    int bandEffects() { return particlesNamed(scene(), "eraserBar1.plist"); }
};

TEST_F(SideEraser, DraggingPastTheTopStopsTheHandleThereWithoutABand) {
    down(kHandle);
    EXPECT_TRUE(scene().isEraserBarDrag());
    EXPECT_EQ(countEffect(h().audio(), "btn_scroll.mp3"), 1);
    move({31, 1200});
    EXPECT_EQ(scene().sideEraserBtn()->y(), 1107);
    EXPECT_EQ(canvasPixel(360, 1200).a, 0);
    EXPECT_EQ(scene().eraserBarMoves(), 0);
    move({31, 100});
    EXPECT_EQ(scene().sideEraserBtn()->y(), 321);
    EXPECT_EQ(canvasPixel(360, 100).a, 0);
    move({31, 600});
    EXPECT_EQ(scene().sideEraserBtn()->y(), 600);
    EXPECT_EQ(canvasPixel(360, 600), kWhite);
    EXPECT_EQ(canvasPixel(700, 600), kWhite);
    up({31, 600});
    EXPECT_FALSE(scene().isEraserBarDrag());
}

// Moves of 60 points, more than a band is high: the bands still meet.
TEST_F(SideEraser, AQuickDragWipesTheWholeWayWithoutStripes) {
    down(kHandle);
    for (int i = 1; i <= 8; ++i) move({31, kHandle.y - 60.0f * float(i)});
    up({31, kHandle.y - 480});
    for (int y = int(kHandle.y) - 480; y <= int(kHandle.y); ++y)
        ASSERT_EQ(canvasPixel(360, y), kWhite) << "y " << y;
    EXPECT_EQ(canvasPixel(360, int(kHandle.y) - 520).a, 0);
}

TEST_F(SideEraser, EveryTenthMoveInTheTrackThrowsDustAndTheCountRestartsWithTheTouch) {
    down(kHandle);
    move({31, 1000});
    EXPECT_EQ(bandEffects(), 1);
    move({31, 1150});  // beyond the top: not counted
    for (int i = 0; i < 9; ++i) move({31, 990.0f - 5 * float(i)});
    EXPECT_EQ(bandEffects(), 1);
    EXPECT_EQ(scene().eraserBarMoves(), 10);
    move({31, 900});
    EXPECT_EQ(bandEffects(), 2);
    up({31, 900});
    EXPECT_EQ(scene().eraserBarMoves(), 0);
    down({31, 900});
    move({31, 890});
    EXPECT_EQ(bandEffects(), 3);
}

}  // namespace
