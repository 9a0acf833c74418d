// The guide effects: the opening move, the star trail and the colour hint.
#include <gtest/gtest.h>

#include <map>

#include "ColouringFixture.h"
#include "shell/Globals.h"

namespace {

using dabble::test::ColouringTest;
using dabble::test::countEffect;
using dabble::test::textureName;

const easel::Vec2 kLightBtn{360, 1220};

TEST_F(ColouringTest, OpeningMoveRaisesTheRevealMenuThenFadesInItsHighlight) {
    start();
    DrawingScene& d = scene();
    h().advance(0.45);
    EXPECT_EQ(d.childByTag(200)->y(), -30);
    EXPECT_EQ(d.revealSel(), nullptr);
    h().advance(0.3);  // 0.75 s: 0.5 s wait, 0.2 s rise
    EXPECT_EQ(d.childByTag(200)->y(), 158);
    EXPECT_EQ(d.depth2Panel()->y(), 135);
    EXPECT_EQ(d.stepSel()->position(), (easel::Vec2{60, 0}));
    EXPECT_EQ(d.stepSel()->blendFunc(), easel::BlendFunc::multiply());
    h().advance(0.2);
    EXPECT_EQ(d.stepSel()->opacity(), 180);
    EXPECT_EQ(d.revealSel(), nullptr);

    h().advance(0.1);  // 1.05 s: the highlight appears over reveal brush 0 and fades in
    ASSERT_NE(d.revealSel(), nullptr);
    EXPECT_EQ(d.revealSel()->parent(), d.childByTag(200));
    EXPECT_EQ(d.revealSel()->position(), (easel::Vec2{214, 33}));
    EXPECT_EQ(d.revealSel()->zOrder(), 100);
    EXPECT_EQ(d.revealSel()->blendFunc(), easel::BlendFunc::multiply());
    EXPECT_LT(d.revealSel()->opacity(), 255);
    h().advance(0.35);
    EXPECT_EQ(d.revealSel()->opacity(), 255);
}

// Stars carry their number as tag: every third is "star2.png", from the first of the run on,
// and the numbering goes on in the next colouring scene.
TEST_F(ColouringTest, StarTrailAlternatesItsImagesAndRunsOnIntoTheNextScene) {
    start();
    std::map<int, std::string> stars;
    auto collect = [&] {
        for (int i = 0; i < 30; ++i) {
            h().tick();
            for (const auto& star : scene().stepSel()->children())
                stars[star->tag()] = textureName(star.get());
        }
    };
    collect();
    const int lastOfFirstScene = stars.rbegin()->first;
    restart();
    collect();
    ASSERT_GE(stars.size(), 10u);
    EXPECT_TRUE(stars.count(lastOfFirstScene + 1)) << "numbering restarted in the second scene";
    int expected = stars.begin()->first;
    for (const auto& [n, image] : stars) {
        EXPECT_EQ(n, expected++) << "a star was skipped";
        EXPECT_EQ(image, n % 3 == 0 ? "star2.png" : "star1.png") << n;
    }
    // A star rises from the highlight's bottom edge and goes after 1 s.
    easel::Node* star = scene().stepSel()->children().back().get();
    EXPECT_GE(star->x(), 20);
    EXPECT_LT(star->x(), 140 + 15);
    const int tag = star->tag();
    h().advance(1.1);
    EXPECT_EQ(scene().stepSel()->childByTag(tag), nullptr);
}

TEST_F(ColouringTest, HintComesOnAfterSixTenthsAndGoesOffByItself) {
    start();
    DrawingScene& d = scene();
    h().advance(0.5);
    EXPECT_FALSE(d.isLightOn());
    h().advance(0.15);
    EXPECT_TRUE(d.isLightOn());
    EXPECT_EQ(textureName(d.lightBtn()), "btnLight_on.png");
    EXPECT_EQ(countEffect(h().audio(), "motion_color_show.mp3"), 1);
    h().advance(1.3);
    EXPECT_EQ(d.colorHint()->opacity(), 255);
    h().advance(1.45);  // 3.45 s
    EXPECT_TRUE(d.isLightOn());
    h().advance(0.15);  // 3.6 s: 0.6 + 1.2 + 1.7
    EXPECT_FALSE(d.isLightOn());
    EXPECT_EQ(textureName(d.lightBtn()), "btnLight_off.png");
    h().advance(0.6);
    EXPECT_EQ(d.colorHint()->opacity(), 0);
    h().advance(5);
    EXPECT_FALSE(d.isLightOn());
    EXPECT_EQ(countEffect(h().audio(), "motion_color_show.mp3"), 1);
}

TEST_F(ColouringTest, TwoTouchesOnTheLightTurnTheHintOnAndOffWithNoLateSwitch) {
    start({720, 1280}, /*reopened=*/true);
    settle();
    DrawingScene& d = scene();
    EXPECT_FALSE(d.isLightOn());
    tap(kLightBtn);
    EXPECT_TRUE(d.isLightOn());
    EXPECT_EQ(countEffect(h().audio(), "btn_light_on_off.mp3"), 1);
    h().advance(1.0);
    tap(kLightBtn);
    EXPECT_FALSE(d.isLightOn());
    h().advance(0.6);
    EXPECT_EQ(d.colorHint()->opacity(), 0);
    h().advance(4.0);  // well past the switch-off the first touch had scheduled
    EXPECT_FALSE(d.isLightOn());
    EXPECT_EQ(d.colorHint()->opacity(), 0);
    EXPECT_EQ(countEffect(h().audio(), "motion_color_show.mp3"), 1);
}

TEST_F(ColouringTest, AReopenedPictureShowsNoHintUntilAsked) {
    start({720, 1280}, /*reopened=*/true);
    h().advance(5);
    EXPECT_FALSE(scene().isLightOn());
    EXPECT_EQ(scene().colorHint()->opacity(), 0);
    EXPECT_EQ(countEffect(h().audio(), "motion_color_show.mp3"), 0);
    // This store holds no saved picture, so there is no canvas image to draw: the canvas goes
    // on from opaque white.
    EXPECT_EQ(canvasPixel(360, 640).a, 255);
    EXPECT_TRUE(h().logged("is missing or unreadable; the picture goes on from a white canvas"));
}

}  // namespace
