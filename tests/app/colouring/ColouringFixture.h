// The colouring scene on the headless harness, with an asset directory of plain images whose sizes
// give every control a known box (large profile, c = s = 1):
//   back (20 … 120, 1160 … 1260), how-to (148 … 248), camera (472 … 572), play (607 … 707),
//   light button (280 … 440, 1160 … 1280), side eraser handle (6 … 56, 1027 … 1087),
//   reveal brushes 100 × 100 hanging from (214 | 370 | 539, 145) in menu 200,
//   crayon and twinkle swatches 100 × 100 at (110 + 135·k, 70) in their strips,
//   bubbles 120 × 100 at (220 | 384 | 539, 65) in menu 204,
//   stickers "acc<m>.png" 40 + 2m wide, the picture's own "accS0_4.png" 90 wide, all 80 high.
// Brushes are opaque squares ("circle20.png" 20, "crayon32.png" 32, "circle80.png" 80), so a
// stamp's centre pixel shows the blend exactly.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Harness.h"
#include "TestImages.h"
#include "colouring/DrawingScene.h"

namespace dabble::test {

// Every image of the colouring scene, in the sizes above.
void addColouringImages(TestImages& images);

class ColouringTest : public ::testing::Test {
  protected:
    using Step = DrawingScene::Step;

    // Every test is a fresh run of the app: the run counters are 0 whichever tests ran before.
    ColouringTest();

    // A fresh colouring scene of theme 0, picture 4 on a fresh harness. reopened: as when the
    // gallery opens a saved picture (g_isFromGallery set).
    void start(easel::Size frame = {720, 1280}, bool reopened = false);
    // A new colouring scene on the same harness, keeping the globals (a later visit).
    void restart();
    // Past the opening move: step 0 chosen, its menu raised, the reveal highlight faded in.
    void settle() { h().advance(1.5); }

    DrawingScene& scene();
    Harness& h() { return *harness_; }
    TestImages& images() { return images_; }

    // Touches in design points; each call lets the scene run one tick afterwards.
    void down(easel::Vec2 p, int id = 0);
    void move(easel::Vec2 p, int id = 0);
    void up(easel::Vec2 p, int id = 0);
    void tap(easel::Vec2 p) {
        down(p);
        up(p);
    }
    // Chooses a step on the menu bar and waits for its menu to rise.
    void chooseStep(DrawingScene::Step step);

    [[nodiscard]] easel::Color4B canvasPixel(int x, int y);

  private:
    TestImages images_;
    std::unique_ptr<Harness> harness_;
};

// The centre of a step's touch area on the large profile.
easel::Vec2 stepAreaCentre(DrawingScene::Step step);

}  // namespace dabble::test
