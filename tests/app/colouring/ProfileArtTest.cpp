// The colouring screen's art where the small profile shows it: read back from the drawn frame
// and the paint canvas, a few probes each.
#include <gtest/gtest.h>

#include <cstdlib>
#include <utility>

#include "ShowFixture.h"
#include "easel/render_texture.h"

namespace dabble::test {
namespace {

constexpr easel::Size kSmall{480, 800};

class SmallColouring : public ShowTest {
  protected:
    void SetUp() override { start(0, 0, 0, kSmall); }
    easel::Color4B pixel(int x, int yFromTop) { return h().screenPixel(x, yFromTop); }
    // The pink of the panel's rim in the view rows just above the step bar; canvas, lines and
    // sparkles are all that should show there while the panel is down.
    int pinkAboveTheBar() {
        auto isPink = [](easel::Color4B p) { return p.r - p.g > 50 && p.b > p.g + 10; };
        int pink = 0;
        for (int y = 690; y < 708; ++y)
            for (int x = 0; x < 480; ++x) pink += isPink(pixel(x, y));
        return pink;
    }
};

// With the second-level panel lowered (the eraser step has no menu), nothing of it shows above
// the step bar, and the bar's round buttons keep clear of the screen's bottom edge.
TEST_F(SmallColouring, TheBarHidesTheLoweredPanelAndKeepsItsButtonsOnScreen) {
    tap({432, 40});  // the eraser step's area
    h().advance(1.0);
    ASSERT_EQ(scene().step(), DrawingScene::Step::Eraser);
    ASSERT_EQ(scene().depth2Panel()->y(), -30);
    EXPECT_EQ(pinkAboveTheBar(), 0);

    // Each button's lowest rows are bar, as between two buttons (away from the chosen step's
    // glow); a little higher they are not.
    const float xs[] = {60, 163, 269, 402, 549, 665};
    const int between = int((xs[1] + xs[2]) / 2 * 0.667f);
    for (int i = 0; i < 6; ++i) {
        const int button = int(xs[i] * 0.667f);
        if (i == 5) continue;  // under the glow of the chosen step
        for (int y : {799, 796})
            EXPECT_EQ(pixel(button, y), pixel(between, y)) << "button " << i << " row " << y;
        EXPECT_NE(pixel(button, 785), pixel(between, 785)) << "button " << i;
    }
}

// In the first half second, before the opening move raises the menu, the panel waits where a
// lowered one stands: none of it shows above the bar.
TEST_F(SmallColouring, ThePanelIsHiddenBeforeTheOpeningMove) {
    h().runScene(DrawingScene::scene());
    h().advance(0.2);
    EXPECT_EQ(scene().depth2Panel()->y(), -30);
    EXPECT_EQ(pinkAboveTheBar(), 0);
}

// Glitter on the small screen is one band, not a chain of beads: along the middle of a stroke
// the canvas is covered evenly, as it is at full size (the canvas is cleared first, so its
// alpha is the glitter's cover).
TEST_F(SmallColouring, GlitterIsABand) {
    tap({269 * 0.667f, 40});  // the twinkle step's area
    h().advance(1.0);
    ASSERT_EQ(scene().step(), DrawingScene::Step::Twinkle);
    scene().canvas()->clear({0, 0, 0, 0});
    h().dragScene({{60, 400}, {420, 400}}, 0.5);
    const easel::RenderTarget& canvas = std::as_const(*scene().canvas()).target();
    int low = 255, high = 0;
    for (int x = 100; x < 380; ++x) {
        low = std::min<int>(low, canvas.pixel(x, 400).a);
        high = std::max<int>(high, canvas.pixel(x, 400).a);
    }
    EXPECT_GT(high, 200);
    EXPECT_GE(low, high - 20) << "lowest " << low << ", highest " << high;
}

// Play mode's backdrop reaches the screen's top row: no curtain colour shows above its bar.
TEST_F(SmallColouring, PlayModeCoversTheTopRow) {
    tap(scene().playBtn()->position());
    h().advance(1.5);
    ASSERT_TRUE(scene().isPlayMode());
    auto near = [](easel::Color4B a, easel::Color4B b) {
        return std::abs(a.r - b.r) <= 3 && std::abs(a.g - b.g) <= 3 && std::abs(a.b - b.b) <= 3;
    };
    for (int x : {2, 120, 240, 360, 477}) EXPECT_TRUE(near(pixel(x, 0), pixel(x, 2))) << x;
}

// The side eraser's band wipes the canvas back to its white cover across the whole small screen,
// to its right edge (the canvas is cleared first, as if painted everywhere).
TEST_F(SmallColouring, TheSideEraserWipesToTheRightEdge) {
    scene().canvas()->clear({0, 0, 0, 0});
    const easel::Vec2 handle = scene().sideEraserBtn()->position();
    h().touchDown(h().viewFromScene(handle));
    h().tick();
    ASSERT_TRUE(scene().isEraserBarDrag());
    for (float y = handle.y; y > 400; y -= 20) {
        h().touchMove(h().viewFromScene({handle.x, y}));
        h().tick();
    }
    h().touchUp(h().viewFromScene({handle.x, 400}));
    h().tick();
    const easel::RenderTarget& canvas = std::as_const(*scene().canvas()).target();
    const easel::Color4B white{255, 255, 255, 255};
    for (int x : {100, 300, 440, 470, 479}) EXPECT_EQ(canvas.pixel(x, 420), white) << x;
    EXPECT_EQ(canvas.pixel(240, 700).a, 0);  // far from the band the canvas stays as it was
}

}  // namespace
}  // namespace dabble::test
