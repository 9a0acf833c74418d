// Which control a touch reaches, in the order of precedence a child finds it.
#include <gtest/gtest.h>

#include <string>

#include "ColouringFixture.h"
#include "picturelist/DrawingListScene.h"
#include "shell/Globals.h"

namespace {

using dabble::test::ColouringTest;
using dabble::test::countEffect;
using dabble::test::textureName;
using easel::Vec2;

// An untouched canvas pixel reads as this opaque white. Crayon strokes take the white away, down
// to alpha 0, and the eraser puts it back.
const easel::Color4B kWhite{255, 255, 255, 255};
// The camera button. It lies above the raised panel, so a touch here also counts as one off the
// panel.
const Vec2 kCamera{522, 1210};

class Dispatch : public ColouringTest {
  protected:
    void SetUp() override {
        start();
        settle();
    }
    // Touches without the fixture's tick after each, so that the wall clock is ours to set.
    void rawDown(Vec2 p) { h().touchDown(h().viewFromScene(p)); }
    void rawMove(Vec2 p) { h().touchMove(h().viewFromScene(p)); }
    void rawUp(Vec2 p) { h().touchUp(h().viewFromScene(p)); }
    // A swipe along y 220 on the raised strip, lasting exactly `ms` by the wall clock.
    void swipe(float fromX, float dx, int ms) {
        const easel::WallTime t0 = h().clock().now();
        rawDown({fromX, 220});
        h().tick();
        rawMove({fromX + dx, 220});
        h().clock().set({t0.seconds + (t0.microseconds + ms * 1000) / 1000000,
                         (t0.microseconds + ms * 1000) % 1000000});
        rawUp({fromX + dx, 220});
    }
    easel::Sprite* strip() { return scene().colorStrip(); }
};

// The panel starts down only on the frame after the touch, yet the stroke's first move paints.
TEST_F(Dispatch, ATouchJustAboveTheRaisedPanelCollapsesItAndPaintsFromItsFirstMove) {
    rawDown({300, 246});
    h().tick();
    ASSERT_EQ(scene().depth2Panel()->y(), 135);
    move({340, 246});
    up({340, 246});
    EXPECT_EQ(canvasPixel(301, 246).a, 0);
    EXPECT_EQ(canvasPixel(320, 246).a, 0);
    h().advance(0.3);
    EXPECT_EQ(scene().depth2Panel()->y(), -30);
    EXPECT_EQ(scene().childByTag(200)->y(), -30);
}

// A touch on the picture whose first move, in the frame it collapses the menu, pushes the strip
// past its end, lifted before the menu is down: the strip goes down with the panel.
TEST_F(Dispatch, AStripPushedPastItsEndAsTheMenuCollapsesGoesDownWithIt) {
    for (Step step : {Step::Crayon, Step::Twinkle, Step::Accessory}) {
        SCOPED_TRACE(int(step));
        chooseStep(step);
        easel::Node* menu = scene().childByTag(DrawingScene::step2MenuTag(step));
        rawDown({300, 400});
        rawMove({380, 400});
        ASSERT_EQ(menu->x(), 80);
        h().advance(0.1);
        rawUp({380, 400});
        h().advance(0.5);
        EXPECT_EQ(menu->y(), -30);
        EXPECT_EQ(scene().depth2Panel()->y(), -30);
    }
}

// The menus that are down hang behind the menu bar; a tap in a gap between two step areas
// reaches none of their items.
TEST_F(Dispatch, MenusThatAreDownDoNotAnswerThroughTheGapsOfTheMenuBar) {
    const struct {
        const char* what;
        DrawingScene::Step step;
        bool collapsed;
        Vec2 gap;
    } taps[] = {
        {"reveal brush 1, in the crayon step", DrawingScene::Step::Crayon, false, {349.5f, 100}},
        {"crayon 3, in the sticker step", DrawingScene::Step::Accessory, false, {500, 50}},
        {"bubble 2, in the bubble step with its menu collapsed",
         DrawingScene::Step::Bubble,
         true,
         {500, 50}},
    };
    for (const auto& t : taps) {
        SCOPED_TRACE(t.what);
        chooseStep(t.step);
        if (t.collapsed) {
            tap({40, 700});
            h().advance(0.3);
            ASSERT_EQ(scene().depth2Panel()->y(), -30);
        }
        const std::string brush = textureName(scene().brush());
        h().audio().clear();
        tap(t.gap);
        h().advance(0.3);
        EXPECT_EQ(scene().revealBrush(), 0);
        EXPECT_EQ(textureName(scene().brush()), brush);
        EXPECT_EQ(g_selectedMenu1Num, 0);
        EXPECT_EQ(scene().colorSel()->x(), 110);
        EXPECT_EQ(scene().selectedBubble(), 0);
        EXPECT_EQ(scene().bubbleSel()->x(), 214);
        EXPECT_EQ(countEffect(h().audio(), "btn_depth1.mp3"), 0);
    }
}

TEST_F(Dispatch, ATouchJustOnTheRaisedPanelScrollsTheStripAndPaintsNothing) {
    chooseStep(Step::Crayon);
    down({300, 244});
    h().tick();
    move({350, 244});
    EXPECT_EQ(strip()->x(), 50);
    up({350, 244});
    EXPECT_EQ(canvasPixel(320, 244), kWhite);
    EXPECT_EQ(scene().depth2Panel()->y(), 135);
    h().advance(1.1);
    EXPECT_EQ(strip()->x(), 0);  // a quick swipe: glided, but never past the strip's end
}

// A tap may move up to 9 points and still choose the crayon under it.
TEST_F(Dispatch, ATapThatMovesNinePointsChoosesAStripItemAndTenDoNot) {
    const struct {
        Vec2 slip;
        bool chooses;
    } taps[] = {{{9, 0}, true}, {{10, 0}, false}, {{0, -9}, true}, {{0, -10}, false}};
    for (const auto& t : taps) {
        SCOPED_TRACE(testing::Message() << t.slip.x << "," << t.slip.y);
        chooseStep(Step::Crayon);
        scene().pickPaintColor(0);
        const Vec2 item2{110 + 270, 228};
        rawDown(item2);
        rawUp(item2 + t.slip);
        h().advance(0.5);
        EXPECT_EQ(g_selectedMenu1Num, t.chooses ? 2 : 0);
        EXPECT_EQ(scene().colorSel()->x(), t.chooses ? 380 : 110);
        EXPECT_FALSE(scene().isMenuOpen());
        scene().colorSel()->setPosition(110, 33);
    }
}

TEST_F(Dispatch, TappingTheFocusMarkChoosesThePicturesOwnAccessory) {
    chooseStep(Step::Accessory);
    easel::Node* focus = scene().accStrip()->childByTag(30);
    scene().accStrip()->setPosition(-(focus->x() - 360), scene().accStrip()->y());
    tap({360, 158 + 77});
    EXPECT_EQ(scene().selectedAcc(), 30);
    EXPECT_EQ(scene().accSel()->x(), focus->x());
}

// A quick swipe glides the crayon strip five times its length over a second, never past its
// ends; a slow one only springs back from beyond an end.
TEST_F(Dispatch, AQuickSwipeGlidesTheCrayonStripAndASlowOneDoesNot) {
    const struct {
        const char* what;
        float startX;
        int ms;
        float endX;
    } swipes[] = {
        {"quick, far from the end", -1000, 300, -1000 + 31 + 155},
        {"quick, stops at x 0", -100, 300, 0},
        {"quick at the limit", -1000, 349, -1000 + 31 + 155},
        {"just too slow", -1000, 350, -1000 + 31},
        {"slow, within the strip", -1000, 400, -1000 + 31},
        {"slow, past the end", 0, 400, 0},
    };
    for (const auto& s : swipes) {
        SCOPED_TRACE(s.what);
        chooseStep(Step::Crayon);
        strip()->setPosition(s.startX, strip()->y());
        swipe(300, 31, s.ms);
        h().advance(0.5);
        if (s.ms < 350) {
            EXPECT_NE(strip()->x(), s.endX) << "still gliding at 0.5 s";
        }
        h().advance(0.6);
        EXPECT_FLOAT_EQ(strip()->x(), s.endX);
    }
    // To the left the glide stops at W − 4130.
    strip()->setPosition(-3200, strip()->y());
    swipe(400, -40, 200);
    h().advance(1.1);
    EXPECT_FLOAT_EQ(strip()->x(), 720 - 4130);
}

TEST_F(Dispatch, AFlickIsTimedAcrossTheWrapOfTheMillisecondClock) {
    chooseStep(Step::Crayon);
    strip()->setPosition(-1000, strip()->y());
    // 4 294 967 s and 196 ms is 2³² − 100 ms: the count wraps during the swipe.
    h().clock().set({4294967, 196000});
    swipe(300, 31, 200);
    h().advance(1.1);
    EXPECT_FLOAT_EQ(strip()->x(), -1000 + 31 + 155);
}

TEST_F(Dispatch, TheTwinkleStripNeverGlides) {
    chooseStep(Step::Twinkle);
    easel::Sprite* twinkle = scene().twinkleStrip();
    twinkle->setPosition(-200, twinkle->y());
    swipe(300, 31, 200);
    EXPECT_EQ(twinkle->actionByTag(DrawingScene::kGlideTag), nullptr);
    h().advance(1.1);
    EXPECT_FLOAT_EQ(twinkle->x(), -169);
}

TEST_F(Dispatch, ANewTouchStopsAGlideWhereItIs) {
    chooseStep(Step::Crayon);
    strip()->setPosition(-1000, strip()->y());
    swipe(300, 31, 200);
    h().advance(0.3);
    down({360, 700});
    const float x = strip()->x();
    EXPECT_GT(x, -969);
    EXPECT_LT(x, -814);
    h().advance(1.0);
    EXPECT_FLOAT_EQ(strip()->x(), x);
}

TEST_F(Dispatch, TheCameraSwallowsTouchesSilentlyWhileTheSaveFlashRuns) {
    scene().flashEffect();
    tap(kCamera);
    EXPECT_EQ(countEffect(h().audio(), "btn_camera.mp3"), 0);
    scene().isPictureFalse();
    h().advance(0.5);
    tap(kCamera);
    EXPECT_EQ(countEffect(h().audio(), "btn_camera.mp3"), 1);
    EXPECT_EQ(canvasPixel(522, 1210), kWhite);
    // The touch was above the raised panel, so it also collapsed the menu.
    h().advance(0.3);
    EXPECT_EQ(scene().depth2Panel()->y(), -30);
}

TEST_F(Dispatch, ChoosingPowderAboveThePanelCollapsesItAndPuffsAtThePoint) {
    const Vec2 brush2{539, 250};
    rawDown(brush2);
    EXPECT_EQ(scene().revealBrush(), 2);
    EXPECT_EQ(textureName(scene().brush()), "circle80.png");
    int puffs = 0;
    for (const auto& child : scene().children())
        if (child->describe().rfind("ParticleSystem pouder.plist", 0) == 0) {
            ++puffs;
            EXPECT_EQ(child->position(), brush2);
            EXPECT_EQ(child->zOrder(), 90);
        }
    EXPECT_EQ(puffs, 1);
    // One stamp of the powder brush, opacity 150: 255 · (1 − 150/255) of the white stays.
    EXPECT_EQ(canvasPixel(539, 250).a, 105);
    EXPECT_EQ(countEffect(h().audio(), "motion_pouder_color.mp3"), 1);
    rawMove({600, 250});
    rawUp({600, 250});
    EXPECT_EQ(canvasPixel(580, 250), kWhite);  // moving stamps nothing
    h().advance(0.3);
    EXPECT_EQ(scene().depth2Panel()->y(), -30);
}

TEST_F(Dispatch, TheEraserStepStartsNothingButALaterTouchStartsTheEraserSound) {
    tap(dabble::test::stepAreaCentre(Step::Eraser));
    h().advance(1.0);
    EXPECT_EQ(countEffect(h().audio(), "motion_eraser.mp3"), 0);
    EXPECT_EQ(canvasPixel(int(dabble::test::stepAreaCentre(Step::Eraser).x), 60), kWhite);
    down({360, 600});
    EXPECT_EQ(countEffect(h().audio(), "motion_eraser.mp3"), 1);
    h().advance(0.75);
    EXPECT_EQ(countEffect(h().audio(), "motion_eraser.mp3"), 2);
    up({360, 600});
    h().advance(2);
    EXPECT_EQ(countEffect(h().audio(), "motion_eraser.mp3"), 2);
}

TEST_F(Dispatch, LoopSoundsStopAtEveryTouchEndAndWhenTheSceneIsLeft) {
    chooseStep(Step::Crayon);
    down({300, 700});
    h().advance(1.0);
    EXPECT_EQ(countEffect(h().audio(), "motion_draw_color.mp3"), 2);
    up({300, 700});
    h().advance(2);
    EXPECT_EQ(countEffect(h().audio(), "motion_draw_color.mp3"), 2);

    scene().loopDrawingSound();
    scene().loopEraseSound();
    h().tick();
    const int drawing = countEffect(h().audio(), "motion_draw_color.mp3");
    const int erasing = countEffect(h().audio(), "motion_eraser.mp3");
    tap({70, 1210});  // back to the picture list
    EXPECT_EQ(countEffect(h().audio(), "outKey.mp3"), 1);
    h().advance(3);
    EXPECT_EQ(countEffect(h().audio(), "motion_draw_color.mp3"), drawing);
    EXPECT_EQ(countEffect(h().audio(), "motion_eraser.mp3"), erasing);
}

TEST_F(Dispatch, ASecondFingerNeitherPaintsNorScrollsNorEndsTheFirstFingersStroke) {
    chooseStep(Step::Eraser);
    down({100, 700}, 0);
    down({500, 700}, 1);
    move({560, 700}, 1);
    up({560, 700}, 1);
    EXPECT_EQ(canvasPixel(530, 700), kWhite);
    EXPECT_NE(scene().actionByTag(DrawingScene::kEraseSoundTag), nullptr);
    scene().canvas()->clear({0, 0, 0, 0});
    move({140, 700}, 0);
    EXPECT_EQ(canvasPixel(120, 700), kWhite);
    up({140, 700}, 0);
    EXPECT_EQ(scene().actionByTag(DrawingScene::kEraseSoundTag), nullptr);

    // Nor does it move a strip the first finger holds.
    chooseStep(Step::Crayon);
    down({300, 220}, 0);
    down({300, 220}, 1);
    move({400, 220}, 1);
    EXPECT_EQ(strip()->x(), 0);
    move({320, 220}, 0);
    EXPECT_EQ(strip()->x(), 20);
}

// The panel's edge lies at 245·s: on the small profile 163.4.
TEST_F(ColouringTest, OnTheSmallProfileThePanelEdgeScalesWithTheScreen) {
    start({480, 800});
    settle();
    const float s = 0.667f;
    tap(dabble::test::stepAreaCentre(Step::Crayon) * s);
    h().advance(0.3);
    ASSERT_EQ(scene().step(), DrawingScene::Step::Crayon);
    ASSERT_EQ(scene().depth2Panel()->y(), 64);
    down({200, 244 * s});
    h().tick();
    move({240, 244 * s});
    up({240, 244 * s});
    EXPECT_EQ(scene().depth2Panel()->y(), 64);
    EXPECT_EQ(canvasPixel(220, int(244 * s)), kWhite);

    down({200, 246 * s});
    h().tick();
    move({240, 246 * s});
    up({240, 246 * s});
    EXPECT_NE(canvasPixel(220, int(246 * s)), kWhite);
    h().advance(0.3);
    EXPECT_EQ(scene().depth2Panel()->y(), -30);
}

TEST_F(Dispatch, TheBackButtonGoesToThePictureList) {
    tap({70, 1210});
    // Leaves time for the change of scene before the picture list is looked for.
    h().advance(1.0);
    EXPECT_NE(h().findNode<DrawingListScene>(), nullptr);
}

}  // namespace
