/*
 * Builds the images and the running scene that the colouring tests work on, and turns touches
 * given in design points into harness touches. The constructor zeroes the run counters and adds
 * the images; start() then makes a harness that reads that image directory, sets the globals that
 * select the picture, and runs the scene for one tick. There is no harness before start(), so
 * restart(), scene(), the touch helpers and canvasPixel() may be called only after it.
 */
#include "ColouringFixture.h"

#include <array>

#include "easel/log.h"
#include "shell/DeviceProfile.h"
#include "shell/Globals.h"
#include "shell/RunCounters.h"

namespace dabble::test {

void addColouringImages(TestImages& images) {
    // The prefix 0_4 matches the theme 0 and picture 4 that start() selects, so the two must
    // change together.
    for (const char* picture : {"0_4_color.png", "0_4_white_bg.png", "0_4_outline.png"})
        images.add(picture, 600, 800, {200, 120, 40, 255});
    images.add("btnBack.png", 100, 100);
    images.add("btnHowTo.png", 100, 100);
    images.add("btnCamera.png", 100, 100);
    images.add("btnPlay.png", 100, 100);
    images.add("btnLight_on.png", 160, 120);
    images.add("btnLight_off.png", 160, 120);
    images.add("btnDone.png", 10, 10);
    images.add("curtain1.png", 720, 100);
    images.add("depth1Menu.png", 720, 160);
    images.add("depth2Bg.png", 720, 200);
    images.add("menu_sel_1.png", 120, 150);
    images.add("menu_sel.png", 110, 110);
    images.add("redRectangle.png", 200, 200, {255, 0, 0, 255});
    images.add("star1.png", 10, 10);
    images.add("star2.png", 12, 12);
    images.add("sideEraserBar.png", 40, 800);
    images.add("sideEraserBtn.png", 50, 60);
    images.add("popAcc.png", 50, 50);
    images.add("aniFocus.png", 40, 40);
    images.add("eraserBar.png", 720, 40);
    images.add("circle20.png", 20, 20);
    images.add("crayon32.png", 32, 32);
    images.add("circle80.png", 80, 80);
    images.add("circle6.png", 6, 6);
    for (int i = 0; i < DrawingScene::kRevealBrushCount; ++i)
        images.add(easel::format("menu0_%d.png", i), 100, 100);
    for (int k = 0; k < DrawingScene::kCrayonCount; ++k)
        images.add(easel::format("menu1_%d.png", k), 100, 100);
    // The red value 30 * k differs for each twinkle stamp (0, 30, 60 and so on up to 180 for k =
    // 6), so a pixel can tell which stamp was used.
    for (int k = 0; k < DrawingScene::kTwinkleCount; ++k) {
        images.add(easel::format("menu2_%d.png", k), 100, 100);
        images.add(easel::format("circle_tw%d.png", k), 20, 20, {uint8_t(30 * k), 200, 100, 255});
    }
    // Stops one short of kAccCount because the last accessory is the picture's own sticker,
    // accS0_4.png, added below.
    for (int m = 0; m + 1 < DrawingScene::kAccCount; ++m)
        images.add(easel::format("acc%d.png", m), 40 + 2 * m, 80);
    images.add("accS0_4.png", 90, 80);
    for (int i = 0; i < DrawingScene::kBubbleCount; ++i)
        images.add(easel::format("bubble%d.png", i), 120, 100);
}

ColouringTest::ColouringTest() {
    resetRunCounters();
    addColouringImages(images_);
}

void ColouringTest::start(easel::Size frame, bool reopened) {
    // Destroys the old harness before the new one is built; the assignment below alone would have
    // both alive for a moment.
    harness_.reset();
    HarnessOptions options;
    options.frame = frame;
    options.assetDirs = {images_.dir()};
    harness_ = std::make_unique<Harness>(options);
    harness_->setDesignResolution(designSizeForFrame(frame));
    applyProfileRule();
    g_selectedThemeNum = 0;
    g_selectedPicNum = 4;
    g_isFromGallery = reopened;
    harness_->runScene(DrawingScene::scene());
    harness_->tick();
}

void ColouringTest::restart() {
    harness_->runScene(DrawingScene::scene());
    harness_->tick();
}

DrawingScene& ColouringTest::scene() {
    auto* layer = harness_->findNode<DrawingScene>();
    EXPECT_NE(layer, nullptr);
    return *layer;
}

void ColouringTest::down(easel::Vec2 p, int id) {
    h().touchDown(h().viewFromScene(p), id);
    h().tick();
}

void ColouringTest::move(easel::Vec2 p, int id) {
    h().touchMove(h().viewFromScene(p), id);
    h().tick();
}

void ColouringTest::up(easel::Vec2 p, int id) {
    h().touchUp(h().viewFromScene(p), id);
    h().tick();
}

// The left edges and widths are those of the large profile's touch areas. Index 1 gives x = 135 +
// 96 / 2 = 183.
easel::Vec2 stepAreaCentre(DrawingScene::Step step) {
    constexpr std::array<float, 6> kLeft{10, 135, 238, 351, 503, 635};
    constexpr std::array<float, 6> kWidth{122, 96, 110, 147, 127, 116};
    return {kLeft[size_t(step)] + kWidth[size_t(step)] / 2, 60};
}

void ColouringTest::chooseStep(DrawingScene::Step step) {
    tap(stepAreaCentre(step));
    // 0.3 s outlasts the 0.2 s that a menu takes to rise.
    h().advance(0.3);
}

easel::Color4B ColouringTest::canvasPixel(int x, int y) {
    return scene().canvas()->target().pixel(x, y);
}

}  // namespace dabble::test
