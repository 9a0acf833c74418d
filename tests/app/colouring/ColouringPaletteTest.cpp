// The palettes, the brush kinds and the switch between steps, as the scene shows them.
#include <gtest/gtest.h>

#include "ColouringFixture.h"
#include "shell/Globals.h"

namespace {

using dabble::test::ColouringTest;
using dabble::test::textureName;
using easel::BlendFunc;
using easel::Color3B;

// Picking a crayon colour changes the tint and the remembered index only. The step is still Reveal
// here, so the checks after the loop expect the values of brush kind 0.
TEST_F(ColouringTest, CrayonColoursTintTheBrushAndAreRemembered) {
    start();
    const struct {
        int k;
        Color3B rgb;
    } cases[] = {{0, {204, 51, 153}}, {13, {240, 0, 0}}, {20, {0, 143, 128}}, {29, {43, 38, 40}}};
    for (const auto& c : cases) {
        scene().pickPaintColor(c.k);
        EXPECT_EQ(scene().brush()->color(), c.rgb) << c.k;
        EXPECT_EQ(g_selectedMenu1Num, c.k);
    }
    // Texture, opacity and blend stay those of the brush kind.
    EXPECT_EQ(textureName(scene().brush()), "circle20.png");
    EXPECT_EQ(scene().brush()->opacity(), 255);
}

TEST_F(ColouringTest, TwinkleColoursSwapTheStampAndReturnTheSparkleColour) {
    start();
    // Gives the brush a red tint first, so that the white expected below proves that picking a
    // twinkle colour resets it.
    scene().pickPaintColor(13);
    const struct {
        int k;
        Color3B rgb;
    } cases[] = {{0, {236, 99, 140}}, {3, {238, 204, 107}}, {6, {173, 132, 221}}};
    for (const auto& c : cases) {
        // The returned colour is for the sparkles. The brush itself stays white, because a tint
        // would alter the colours already in the stamp image.
        EXPECT_EQ(scene().pickTwinkleColor(c.k), c.rgb) << c.k;
        EXPECT_EQ(textureName(scene().brush()), easel::format("circle_tw%d.png", c.k));
        EXPECT_EQ(scene().brush()->contentSize(), (easel::Size{20, 20}));
        EXPECT_EQ(scene().brush()->color(), Color3B::white());
        EXPECT_EQ(g_selectedMenu2Num, c.k);
    }
}

TEST_F(ColouringTest, EachBrushKindSetsTextureRectangleOpacityBlendAndTint) {
    start();
    // Kind 5 takes its stamp from this index, hence circle_tw4.png in the last row.
    g_selectedMenu2Num = 4;
    const Color3B red{240, 0, 0};
    const struct {
        int kind;
        const char* texture;
        float side;
        uint8_t opacity;
        BlendFunc blend;
        Color3B tint;
    } kinds[] = {
        {0, "circle20.png", 20, 255, BlendFunc::eraser(), red},
        {1, "crayon32.png", 32, 80, BlendFunc::eraser(), red},
        {2, "circle80.png", 80, 150, BlendFunc::eraser(), Color3B::white()},
        {3, "circle20.png", 20, 30, BlendFunc::alphaPremultiplied(), red},
        {4, "circle20.png", 20, 255, BlendFunc::alphaPremultiplied(), Color3B::white()},
        {5, "circle_tw4.png", 20, 180, BlendFunc::alphaPremultiplied(), red},
    };
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.kind);
        // A red tint and a 3 × 3 rectangle are set before each kind to show what changeBrush()
        // replaces: the rectangle must always become the full image, while the tint turns white
        // for kinds 2 and 4 and stays red for the others.
        scene().brush()->setColor(red);
        scene().brush()->setTextureRect({0, 0, 3, 3});
        scene().changeBrush(k.kind);
        const easel::Sprite& brush = *scene().brush();
        EXPECT_EQ(textureName(&brush), k.texture);
        EXPECT_EQ(brush.textureRect(), (easel::Rect{0, 0, k.side, k.side}));
        EXPECT_EQ(brush.opacity(), k.opacity);
        EXPECT_EQ(brush.blendFunc(), k.blend);
        EXPECT_EQ(brush.color(), k.tint);
        EXPECT_FLOAT_EQ(brush.scale(), 1);
    }
    // Any other kind changes nothing.
    for (int kind : {-1, 6, 100}) {
        scene().changeBrush(kind);
        EXPECT_EQ(textureName(scene().brush()), "circle_tw4.png") << kind;
        EXPECT_EQ(scene().brush()->opacity(), 180) << kind;
    }
}

TEST_F(ColouringTest, LeavingCrayonForRevealKeepsTheCrayonTint) {
    start();
    settle();
    chooseStep(Step::Crayon);
    scene().pickPaintColor(13);
    chooseStep(Step::Reveal);
    const easel::Sprite& brush = *scene().brush();
    EXPECT_EQ(brush.color(), (Color3B{240, 0, 0}));
    EXPECT_EQ(textureName(&brush), "circle20.png");
    // Kinds 0 and 3 share circle20.png, so the texture alone could not show that the crayon brush
    // was replaced; the blend does.
    EXPECT_EQ(brush.blendFunc(), BlendFunc::eraser());
}

TEST_F(ColouringTest, EraserStepLowersTheOldMenuAndThePanelAndRaisesNothing) {
    start();
    settle();
    chooseStep(Step::Twinkle);
    EXPECT_EQ(scene().twinkleStrip()->y(), 158);
    chooseStep(Step::Eraser);
    // The menus have the tags 200 to 204. The eraser step has none, so after the switch all of
    // them must be down, along with the panel.
    for (int tag = 200; tag <= 204; ++tag) EXPECT_EQ(scene().childByTag(tag)->y(), -30) << tag;
    EXPECT_EQ(scene().depth2Panel()->y(), -30);
    EXPECT_EQ(scene().step(), DrawingScene::Step::Eraser);
    // Full opacity and a white tint are the values of brush kind 4.
    EXPECT_EQ(scene().brush()->opacity(), 255);
    EXPECT_EQ(scene().brush()->color(), Color3B::white());
}

TEST_F(ColouringTest, LeavingTheEraserStepNeverMovesANodeTagged205) {
    start();
    settle();
    chooseStep(Step::Eraser);
    easel::Ptr<easel::Node> canary = easel::Node::create();
    canary->setPosition(100, 500);
    // 205 is the tag that would follow the five menus, where a lookup by step number would land
    // for the eraser. At y = 500 the node is far from both menu heights, -30 and 158, so a move to
    // either would show.
    scene().addChild(canary, 0, 205);
    chooseStep(Step::Crayon);
    EXPECT_EQ(canary->position(), (easel::Vec2{100, 500}));
    EXPECT_EQ(scene().colorStrip()->y(), 158);
    EXPECT_EQ(scene().depth2Panel()->y(), 135);
}

TEST_F(ColouringTest, ANewSceneTintsTheCrayonWithTheColourChosenInTheLastOne) {
    start();
    settle();
    chooseStep(Step::Crayon);
    scene().pickPaintColor(13);
    // The new scene has a new brush, so the colour can reach it only through g_selectedMenu1Num,
    // which restart() leaves alone.
    restart();
    settle();
    EXPECT_EQ(scene().step(), DrawingScene::Step::Reveal);
    EXPECT_EQ(scene().revealBrush(), 0);
    chooseStep(Step::Crayon);
    EXPECT_EQ(scene().brush()->color(), (Color3B{240, 0, 0}));
    // Opacity 30 belongs to brush kind 3, which shows that the step set the brush kind as well as
    // the tint.
    EXPECT_EQ(scene().brush()->opacity(), 30);
}

// Menus move for 0.2 s with no easing; a second move on the same node is not stopped first,
// and the one started last decides.
TEST_F(ColouringTest, StepMovesTakeTwoTenthsAndTheLaterMoveOnANodeDecides) {
    start();
    settle();
    DrawingScene& d = scene();
    d.switchStep(DrawingScene::Step::Crayon);  // 200 down, 201 up
    // Half of the 0.2 s move: the strip is near the middle of its way from -30 to 158, at about
    // 64.
    h().advance(0.1);
    EXPECT_GT(d.colorStrip()->y(), -30);
    EXPECT_LT(d.colorStrip()->y(), 158);
    d.switchStep(DrawingScene::Step::Twinkle);  // 201 down from halfway, 202 up
    h().advance(0.05);
    // 202 down, 201 up again: started last, this rise wins over the fall.
    d.switchStep(DrawingScene::Step::Crayon);
    // The last moves began 0.15 s in and take 0.2 s, so after 0.25 s more every move, old or new,
    // has ended and the heights are final.
    h().advance(0.25);
    EXPECT_EQ(d.colorStrip()->y(), 158);
    EXPECT_EQ(d.twinkleStrip()->y(), -30);
    EXPECT_EQ(d.childByTag(200)->y(), -30);
    EXPECT_EQ(d.depth2Panel()->y(), 135);
    EXPECT_EQ(d.brush()->opacity(), 30);
}

}  // namespace
