// The line tracing scene as a child meets it: rub the cover with a finger, watch the box open,
// use the light, the how-to overlay and the buttons; and the cleared-area measure on its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "AppHarness.h"
#include "Harness.h"
#include "TestImages.h"
#include "colouring/DrawingScene.h"
#include "easel/render_texture.h"
#include "easel/sprite.h"
#include "easel/texture.h"
#include "menu/MenuScene.h"
#include "shell/DeviceProfile.h"
#include "shell/Globals.h"
#include "tracing/DrawingLineScene.h"

namespace {

using dabble::test::countEffect;
using dabble::test::Harness;
using dabble::test::HarnessOptions;
using dabble::test::TestImages;
using dabble::test::textureName;
using easel::Vec2;

// Sets the alpha (and, premultiplied, the colour) of every canvas pixel in rows [y0, y1) and
// columns [x0, x1).
void setCanvasAlpha(easel::RenderTexture& canvas, int x0, int x1, int y0, int y1, uint8_t alpha) {
    for (int y = y0; y < y1; ++y) {
        uint8_t* row = canvas.target().row(y);
        for (int x = x0; x < x1; ++x) {
            uint8_t* p = row + 4 * x;
            p[0] = p[1] = p[2] = p[3] = alpha;
        }
    }
}

class Tracing : public ::testing::Test {
  protected:
    Tracing() { dabble::test::addTracingImages(images_); }

    void start(easel::Size frame = {720, 1280}) {
        harness_.reset();
        dabble::test::resetAppGlobals();
        HarnessOptions options;
        options.frame = frame;
        options.assetDirs = {images_.dir()};
        harness_ = std::make_unique<Harness>(options);
        harness_->setDesignResolution(dabble::designSizeForFrame(frame));
        dabble::applyProfileRule();
        g_selectedThemeNum = 0;
        g_selectedPicNum = 4;
        harness_->runScene(DrawingLineScene::scene());
        harness_->tick();
    }

    DrawingLineScene& scene() {
        auto* layer = harness_->findNode<DrawingLineScene>();
        EXPECT_NE(layer, nullptr);
        return *layer;
    }
    easel::RenderTexture& canvas() { return *scene().canvas(); }
    Harness& h() { return *harness_; }

    void down(Vec2 p, int id = 0) { h().touchDown(h().viewFromScene(p), id); }
    void move(Vec2 p, int id = 0) { h().touchMove(h().viewFromScene(p), id); }
    void up(Vec2 p, int id = 0) { h().touchUp(h().viewFromScene(p), id); }
    void stroke(Vec2 from, Vec2 to) {
        down(from);
        h().tick();
        move(to);
        h().tick();
        up(to);
        h().tick();
    }
    uint8_t alphaAt(int x, int y) { return canvas().target().pixel(x, y).a; }

    TestImages images_;
    std::unique_ptr<Harness> harness_;
};

constexpr Vec2 kBox{360, 150};
constexpr Vec2 kLight{300, 1250};  // beside the first how-to mark
constexpr Vec2 kHowTo{198, 1210};
constexpr Vec2 kBack{70, 1210};

// --- the measure

TEST_F(Tracing, MeasureCountsOnlyFullyClearPixels) {
    start();
    EXPECT_EQ(DrawingLineScene::getPercentageTransparent(canvas()), 0);
    struct Case {
        const char* what;
        int x0, x1;
        uint8_t alpha;
        float percent;
    };
    const Case cases[] = {
        {"opaque everywhere", 0, 0, 0, 0},
        {"fully cleared", 0, 720, 0, 100},
        {"right half cleared", 360, 720, 0, 50},
        {"every alpha 1", 0, 720, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setCanvasAlpha(canvas(), 0, 720, 0, 1280, 255);
        setCanvasAlpha(canvas(), c.x0, c.x1, 0, 1280, c.alpha);
        EXPECT_EQ(DrawingLineScene::getPercentageTransparent(canvas()), c.percent);
    }
}

TEST_F(Tracing, CanvasIsAnOpaqueWhiteCoverTheSizeOfTheDesignArea) {
    start({480, 800});
    ASSERT_EQ(canvas().pixelWidth(), 480);
    ASSERT_EQ(canvas().pixelHeight(), 800);
    EXPECT_EQ(canvas().target().pixel(0, 0), (easel::Color4B{255, 255, 255, 255}));
    EXPECT_EQ(canvas().target().pixel(479, 799), (easel::Color4B{255, 255, 255, 255}));
    // The small profile measures over its own 480 × 800 pixels.
    setCanvasAlpha(canvas(), 0, 120, 0, 800, 0);
    EXPECT_EQ(DrawingLineScene::getPercentageTransparent(canvas()), 25);
}

// --- strokes

TEST_F(Tracing, TapErasesNothing) {
    start();
    h().tapScene({360, 640});
    h().tick();
    EXPECT_EQ(DrawingLineScene::getPercentageTransparent(canvas()), 0);
    EXPECT_EQ(alphaAt(360, 640), 255);
    EXPECT_EQ(scene().brush()->rotation(), 0);
}

TEST_F(Tracing, StampsAlongAMoveArePointApartAndTurnSeventySevenDegreesEach) {
    start();
    stroke({100, 640}, {300, 640});
    // 200 points of travel: 200 stamps, the last at 299, one point short of the finger.
    EXPECT_EQ(scene().brush()->rotation(), 200 * 77.0f);
    for (int x = 100; x < 300; ++x) ASSERT_EQ(alphaAt(x, 640), 0) << "gap at x " << x;
    // The opaque core reaches 10 points around each stamp, the soft rim no further than 16.
    EXPECT_EQ(alphaAt(320, 640), 255);
    EXPECT_EQ(alphaAt(80, 640), 255);
    EXPECT_EQ(alphaAt(200, 660), 255);
    const uint8_t rim = alphaAt(200, 655);
    EXPECT_GT(rim, 0);
    EXPECT_LT(rim, 255);

    // A move of one point or less stamps nothing; the next longer one goes on from there.
    down({400, 400});
    h().tick();
    move({401, 400});
    h().tick();
    EXPECT_EQ(scene().brush()->rotation(), 200 * 77.0f);
    move({406, 400});
    h().tick();
    EXPECT_EQ(scene().brush()->rotation(), 205 * 77.0f);
    EXPECT_EQ(scene().lastPoint(), Vec2(406, 400));
    up({406, 400});
}

// The same segment stamped one point at a time into a fresh white canvas, every stamp drawn:
// what the scene drew before it left out the stamps that cannot reach the canvas.
std::vector<uint8_t> stampedInFull(Vec2 from, Vec2 to) {
    const float W = deviceSize.width, H = deviceSize.height;
    easel::Ptr<easel::RenderTexture> canvas = easel::RenderTexture::create(int(W), int(H));
    canvas->clear({1, 1, 1, 1});
    easel::Ptr<easel::Sprite> brush = easel::Sprite::create("circle32.png");
    brush->setAnchorPoint({0.5f, 0.5f});
    brush->setBlendFunc(easel::BlendFunc::eraser());
    const Vec2 travel = to - from;
    const float distance = travel.length();
    auto scope = canvas->draw();
    for (int i = 0; i < int(distance); ++i) {
        brush->setRotation(brush->rotation() + 77);
        brush->setPosition(from + travel * (float(i) / distance));
        brush->visit(scope.renderer());
    }
    return canvas->target().pixels();
}

// A finger far off the canvas costs no stamp per point of its travel, and the canvas comes out
// exactly as if every stamp had been drawn.
TEST_F(Tracing, AFarMoveStampsOnlyWhatReachesTheCanvasAndLeavesTheSamePixels) {
    for (const auto& [from, to] : {std::pair{Vec2{-3000, 500}, Vec2{3720, 800}},
                                   std::pair{Vec2{360, 2000}, Vec2{360, -4000}}}) {
        start();
        stroke(from, to);
        EXPECT_TRUE(canvas().target().pixels() == stampedInFull(from, to))
            << from.x << "," << from.y;
    }

    start();
    stroke({100, 640}, {1e9f, 640});
    for (int x = 100; x < 720; ++x) ASSERT_EQ(alphaAt(x, 640), 0) << "gap at x " << x;
    EXPECT_EQ(scene().brush()->rotation(), float(77.0 * int(1e9f - 100)));
}

TEST_F(Tracing, AStrokeBelongsToTheFingerThatBeganIt) {
    start();
    down({100, 400}, 0);
    down({600, 400}, 1);  // a second finger on the canvas neither restarts nor joins the stroke
    h().tick();
    move({102, 400}, 0);
    move({650, 400}, 1);
    h().tick();
    EXPECT_EQ(alphaAt(100, 400), 0);
    EXPECT_EQ(alphaAt(350, 400), 255) << "cleared between the two fingers";
    EXPECT_EQ(alphaAt(625, 400), 255) << "the second finger drew";
    EXPECT_EQ(scene().brush()->rotation(), 2 * 77.0f);

    // The second finger lifting ends neither the stroke nor its sound.
    up({650, 400}, 1);
    h().audio().clear();
    h().advance(1.0);
    EXPECT_EQ(countEffect(h().audio(), "motion_draw_line.mp3"), 1);
    move({200, 400}, 0);
    h().tick();
    for (int x = 102; x < 200; ++x) ASSERT_EQ(alphaAt(x, 400), 0) << "gap at x " << x;
    EXPECT_EQ(scene().lastPoint(), Vec2(200, 400));

    up({200, 400}, 0);
    h().audio().clear();
    h().advance(1.0);
    EXPECT_EQ(countEffect(h().audio(), "motion_draw_line.mp3"), 0);
    // With the first finger up, the next finger owns the next stroke.
    down({400, 800}, 1);
    move({410, 800}, 1);
    EXPECT_EQ(alphaAt(405, 800), 0);
    up({410, 800}, 1);
}

TEST_F(Tracing, EachStampScalesAllFourChannelsByOneMinusTheBrushAlpha) {
    images_.add("circle32.png", 32, 32, {255, 255, 255, 128});  // a brush of even alpha 128
    start();
    // 1.5 points of travel make one stamp: white 255 times 127/255 is 127 in every channel.
    stroke({200, 640}, {201.5f, 640});
    EXPECT_EQ(canvas().target().pixel(200, 640), (easel::Color4B{127, 127, 127, 127}));
    // Two points make two stamps over the same pixel: 127, then 63 with the renderer's rounding.
    stroke({500, 640}, {502, 640});
    EXPECT_EQ(canvas().target().pixel(500, 640), (easel::Color4B{63, 63, 63, 63}));
    EXPECT_EQ(canvas().target().pixel(540, 640), (easel::Color4B{255, 255, 255, 255}));
    EXPECT_EQ(DrawingLineScene::getPercentageTransparent(canvas()), 0);
}

TEST_F(Tracing, BoxStaysClosedAtExactlyAQuarterAndOpensAboveIt) {
    start();
    setCanvasAlpha(canvas(), 0, 720, 0, 320, 0);  // the bottom quarter, exactly
    stroke({360, 640}, {360, 640});
    EXPECT_FALSE(scene().isDone());
    EXPECT_EQ(countEffect(h().audio(), "btn_pouder_active.mp3"), 0);
    EXPECT_EQ(scene().rewardBox()->childCount(), 0u);

    stroke({100, 800}, {200, 800});
    EXPECT_TRUE(scene().isDone());
    EXPECT_EQ(countEffect(h().audio(), "btn_pouder_active.mp3"), 1);
    ASSERT_EQ(scene().rewardBox()->childCount(), 1u);  // the glow
    EXPECT_EQ(scene().rewardBox()->children().front()->blendFunc(), easel::BlendFunc::additive());

    h().advance(0.6);
    EXPECT_EQ(textureName(scene().rewardBox()), "box1.png");
    EXPECT_EQ(scene().rewardBox()->scaleX(), 1);
    EXPECT_EQ(scene().rewardBox()->scaleY(), 1);
    ASSERT_NE(scene().starHolder(), nullptr);
    EXPECT_EQ(textureName(scene().starHolder()), "menu_sel_1.png");
    EXPECT_EQ(scene().starHolder()->position(), Vec2(93, 87));
    EXPECT_GT(scene().starHolder()->childCount(), 0u);

    // Later strokes still erase, but the box opens only once.
    stroke({100, 900}, {200, 900});
    EXPECT_EQ(countEffect(h().audio(), "btn_pouder_active.mp3"), 1);
}

TEST_F(Tracing, ClosedBoxStartsAStrokeInsteadOfLeaving) {
    start();
    down(kBox);
    h().advance(0.1);
    EXPECT_EQ(countEffect(h().audio(), "motion_draw_line.mp3"), 1);
    EXPECT_EQ(countEffect(h().audio(), "btn_pouder.mp3"), 0);
    up(kBox);
    h().advance(0.6);
    EXPECT_NE(h().findNode<DrawingLineScene>(), nullptr);
}

TEST_F(Tracing, OpenBoxGoesToColouringWithoutAStroke) {
    start();
    setCanvasAlpha(canvas(), 0, 720, 0, 640, 0);
    h().tapScene({360, 900});
    h().advance(0.6);
    ASSERT_TRUE(scene().isDone());
    h().audio().clear();

    down(kBox);
    h().advance(0.1);
    move({kBox.x + 50, kBox.y});
    up({kBox.x + 50, kBox.y});
    EXPECT_EQ(h().audio().effects(), std::vector<std::string>{"btn_pouder.mp3"});
    h().advance(0.6);
    EXPECT_NE(h().findNode<DrawingScene>(), nullptr);
}

TEST_F(Tracing, DrawingSoundRepeatsWhileTheFingerIsDownAndStopsWhenItLifts) {
    start();
    down({360, 640});
    h().advance(2.0);  // at about 0, 0.9 and 1.8 s
    EXPECT_EQ(countEffect(h().audio(), "motion_draw_line.mp3"), 3);
    up({360, 640});
    h().advance(2.0);
    EXPECT_EQ(countEffect(h().audio(), "motion_draw_line.mp3"), 3);

    // Also when the finger lifts in the how-to overlay that a second finger has opened.
    h().audio().clear();
    down({360, 640}, 0);
    h().tick();
    down(kHowTo, 1);
    ASSERT_TRUE(scene().isHowToMode());
    up({360, 640}, 0);
    h().advance(2.0);
    EXPECT_EQ(countEffect(h().audio(), "motion_draw_line.mp3"), 1);
    up(kHowTo, 1);
}

// --- light, overlay and buttons

TEST_F(Tracing, ShutterUncoversTheGuideAndTheLightToggles) {
    start();
    EXPECT_EQ(scene().outlineGuide()->opacity(), 255);
    h().advance(1.0);
    EXPECT_EQ(countEffect(h().audio(), "motion_color_show.mp3"), 1);
    h().advance(2.6);  // the first toggle at 3.3 s switches the guide on
    EXPECT_EQ(scene().lightCount(), 1);
    EXPECT_EQ(scene().outlineGuide()->opacity(), 30);
    EXPECT_EQ(scene().dimCover()->opacity(), 0);

    h().tapScene(kLight);
    h().advance(0.3);
    EXPECT_EQ(scene().lightCount(), 2);
    EXPECT_EQ(textureName(scene().lightBtn()), "btnLight_off.png");
    EXPECT_EQ(scene().outlineGuide()->opacity(), 0);
    EXPECT_EQ(scene().dimCover()->opacity(), 20);
    EXPECT_EQ(countEffect(h().audio(), "btn_light_on_off.mp3"), 2);
    EXPECT_EQ(countEffect(h().audio(), "motion_draw_line.mp3"), 0);
}

TEST_F(Tracing, HowToOverlayAnswersOnlyItsMarksAndItsButton) {
    start();
    h().advance(3.5);  // past the shutter and the first light toggle
    h().tapScene(kHowTo);
    ASSERT_TRUE(scene().isHowToMode());
    ASSERT_NE(scene().howToLayer()->childByTag(2), nullptr);
    h().audio().clear();

    h().tapScene(kBack);
    h().tapScene(kLight);
    stroke({100, 640}, {300, 640});
    h().advance(0.6);
    EXPECT_NE(h().findNode<DrawingLineScene>(), nullptr);
    EXPECT_EQ(scene().lightCount(), 1);
    EXPECT_EQ(alphaAt(200, 640), 255);
    EXPECT_EQ(h().audio().effects(), std::vector<std::string>{});

    // Mark 1 at (360, 876) explains the middle of the screen and cuts off mark 0's narration.
    h().tapScene({360, 1204});
    h().tapScene({360, 876});
    EXPECT_EQ(textureName(scene().howToText()), "howToLine1.png");
    EXPECT_EQ(scene().howToText()->position(), Vec2(363, 1280 - 294));
    const auto& calls = h().audio().calls();
    ASSERT_GE(calls.size(), 3u);
    const easel::AudioCall& first = calls[0];
    EXPECT_EQ(first.file, "read_sketch_howto0.mp3");
    EXPECT_EQ(calls[1].kind, easel::AudioCall::Kind::StopEffect);
    EXPECT_EQ(calls[1].id, first.id);
    EXPECT_EQ(calls[2].file, "read_sketch_howto1.mp3");

    h().tapScene(kHowTo);
    EXPECT_FALSE(scene().isHowToMode());
    EXPECT_EQ(scene().howToLayer()->childCount(), 0u);
    EXPECT_EQ(countEffect(h().audio(), "inKey.mp3"), 1);
}

TEST_F(Tracing, HowToInEnglishUsesTheEnglishPicturesAndNarrations) {
    start();
    g_language = 1;
    h().tapScene(kHowTo);
    h().tapScene({360, 140});
    EXPECT_EQ(textureName(scene().howToText()), "howToLine2_en.png");
    EXPECT_EQ(scene().howToText()->position(), Vec2(363, 249));
    EXPECT_EQ(countEffect(h().audio(), "read_sketch_howto2_en.mp3"), 1);
}

TEST_F(Tracing, ClosingTheOverlayAndMovingOnDrawsNoLineFromAnOldStroke) {
    start();
    stroke({100, 640}, {300, 640});
    h().tapScene(kHowTo);
    down(kHowTo);  // closes the overlay
    h().tick();
    move({kHowTo.x, kHowTo.y - 100});
    h().tick();
    up({kHowTo.x, kHowTo.y - 100});
    EXPECT_FALSE(scene().isHowToMode());
    EXPECT_EQ(alphaAt(249, 875), 255);  // on the way from the stroke's end to the button
    EXPECT_EQ(alphaAt(198, 1150), 255);
}

TEST_F(Tracing, BackButtonReturnsToTheMenu) {
    start();
    h().tapScene(kBack);
    EXPECT_EQ(countEffect(h().audio(), "outKey.mp3"), 1);
    h().advance(0.6);
    EXPECT_NE(h().findNode<MenuScene>(), nullptr);
}

// --- stars

TEST_F(Tracing, StarsAlternateTheirImagesAndTheCounterRunsOnAcrossVisits) {
    int lastTag = -1;
    for (int visit = 0; visit < 2; ++visit) {
        SCOPED_TRACE(visit);
        start();
        setCanvasAlpha(canvas(), 0, 720, 0, 640, 0);
        h().tapScene({360, 900});
        h().advance(0.5 + 0.07 * 7.5);  // the box opens, then a star every 0.07 s
        const easel::Node* holder = scene().starHolder();
        ASSERT_NE(holder, nullptr);
        ASSERT_GE(holder->childCount(), 6u);
        std::vector<int> tags;
        for (const auto& star : holder->children()) {
            tags.push_back(star->tag());
            EXPECT_EQ(textureName(star.get()), star->tag() % 3 == 0 ? "star2.png" : "star1.png");
            EXPECT_GE(star->x(), 5);  // starts at 20 … 139, drifts at most 15 to the left
            EXPECT_LE(star->x(), 154);
        }
        std::sort(tags.begin(), tags.end());
        for (size_t i = 1; i < tags.size(); ++i) EXPECT_EQ(tags[i], tags[i - 1] + 1);
        EXPECT_GT(tags.front(), lastTag);
        lastTag = tags.back();
    }
}

}  // namespace
