// Render textures: clearing, drawing nodes into them (nested), read-back orientation, showing
// one as a node, capturing a whole scene, and saving pictures that load back to the same pixels.
#include <gtest/gtest.h>

#include <utility>

#include "RenderFixtures.h"
#include "easel/scene.h"
#include "easel/sprite.h"

namespace easel::test {
namespace {

constexpr Color4B kRed{255, 0, 0, 255};
constexpr Color4B kBlue{0, 0, 255, 255};
constexpr Color4B kClear{0, 0, 0, 0};

class RenderTextureTest : public ::testing::Test {
  protected:
    void SetUp() override { harness_ = harnessWithAssets(assets_); }

    Renderer& renderer() { return harness_->director().renderer(); }
    // A sprite of a solid w × h texture with its lower-left corner at (x, y).
    Ptr<Sprite> squareAt(float x, float y, int w, int h, Color4B colour) {
        Ptr<Sprite> s = Sprite::create(solidTexture(w, h, colour));
        s->setAnchorPoint({0, 0});
        s->setPosition(x, y);
        return s;
    }
    void drawInto(RenderTexture& rt, Node& node) {
        auto scope = rt.draw();
        node.visit(scope.renderer());
    }

    TempDir assets_;
    std::unique_ptr<dabble::test::Harness> harness_;
};

TEST_F(RenderTextureTest, ClearStoresTheColourPremultiplied) {
    Ptr<RenderTexture> rt = RenderTexture::create(3, 2);
    EXPECT_EQ(pixelAt(*rt, 2, 1), kClear);
    rt->clear({1, 0.5f, 0, 0.5f});
    EXPECT_EQ(pixelAt(*rt, 0, 0), (Color4B{128, 64, 0, 128}));
    EXPECT_EQ(pixelAt(*rt, 2, 1), (Color4B{128, 64, 0, 128}));
    rt->clear({1, 1, 1, 1});
    EXPECT_EQ(pixelAt(*rt, 1, 1), (Color4B{255, 255, 255, 255}));
}

TEST_F(RenderTextureTest, DrawnNodeLandsAtItsDesignPositionAndReadsBackBottomRowFirst) {
    Ptr<RenderTexture> rt = RenderTexture::create(40, 30);
    Ptr<Sprite> square = squareAt(2, 3, 4, 4, kRed);
    drawInto(*rt, *square);

    EXPECT_EQ(pixelAt(*rt, 2, 3), kRed);
    EXPECT_EQ(pixelAt(*rt, 5, 6), kRed);
    EXPECT_EQ(pixelAt(*rt, 1, 3), kClear);
    EXPECT_EQ(pixelAt(*rt, 6, 3), kClear);
    EXPECT_EQ(pixelAt(*rt, 2, 7), kClear);

    // The read-back starts at the bottom row: pixel (2, 3) is 3 rows in.
    const std::vector<uint8_t> all = readAll(*rt);
    const size_t at = (3 * 40 + 2) * 4;
    EXPECT_EQ(all[at], 255);
    EXPECT_EQ(all[at + 3], 255);
    std::vector<uint8_t> part(2 * 2 * 4);
    rt->readPixels(4, 5, 2, 2, part.data());  // (4, 5) … (5, 6): inside the square
    EXPECT_EQ(part, (std::vector<uint8_t>{255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0,
                                          255}));
}

TEST_F(RenderTextureTest, BeginEndPairsNest) {
    Ptr<RenderTexture> outer = RenderTexture::create(20, 20);
    Ptr<RenderTexture> inner = RenderTexture::create(20, 20);
    Ptr<Sprite> red = squareAt(0, 0, 2, 2, kRed);
    Ptr<Sprite> blue = squareAt(10, 10, 2, 2, kBlue);
    RenderTarget* before = renderer().currentTarget();

    outer->begin();
    red->visit(renderer());
    inner->begin();
    blue->visit(renderer());
    inner->end();
    blue->setPosition(5, 5);
    blue->visit(renderer());  // back in the outer target
    outer->end();

    EXPECT_EQ(pixelAt(*outer, 0, 0), kRed);
    EXPECT_EQ(pixelAt(*outer, 5, 5), kBlue);
    EXPECT_EQ(pixelAt(*outer, 10, 10), kClear);
    EXPECT_EQ(pixelAt(*inner, 10, 10), kBlue);
    EXPECT_EQ(pixelAt(*inner, 0, 0), kClear);
    EXPECT_EQ(pixelAt(*inner, 5, 5), kClear);
    EXPECT_EQ(renderer().currentTarget(), before);
}

TEST_F(RenderTextureTest, DrawScopesNestAndEndOnEveryPath) {
    Ptr<RenderTexture> outer = RenderTexture::create(20, 20);
    Ptr<RenderTexture> inner = RenderTexture::create(20, 20);
    Ptr<Sprite> red = squareAt(0, 0, 2, 2, kRed);
    RenderTarget* before = renderer().currentTarget();
    // A drawing that leaves early: the scope still ends it.
    const auto drawUnlessAsked = [&](RenderTexture& rt, bool leaveEarly) {
        auto scope = rt.draw();
        EXPECT_EQ(renderer().currentTarget(), &rt.target());
        if (leaveEarly) return;
        red->visit(scope.renderer());
    };
    {
        auto scope = outer->draw();
        drawUnlessAsked(*inner, true);
        EXPECT_EQ(renderer().currentTarget(), &outer->target());
        drawUnlessAsked(*inner, false);
        auto moved = std::move(scope);  // the moved-from scope ends nothing
    }
    EXPECT_EQ(renderer().currentTarget(), before);
    EXPECT_EQ(pixelAt(*inner, 0, 0), kRed);
    EXPECT_EQ(pixelAt(*outer, 0, 0), kClear);
    EXPECT_FALSE(harness_->logged("without begin"));
}

TEST_F(RenderTextureTest, ShownAsANodeItsImageIsCentredOnItsPositionWhateverTheAnchor) {
    for (Vec2 anchor : {Vec2{0, 0}, Vec2{0.5f, 0.5f}, Vec2{1, 1}}) {
        SCOPED_TRACE(testing::Message() << "anchor " << anchor.x << ", " << anchor.y);
        Ptr<RenderTexture> shown = RenderTexture::create(10, 6);
        shown->clear({1, 0, 0, 1});
        shown->setAnchorPoint(anchor);
        shown->setPosition(20, 20);
        Ptr<RenderTexture> target = RenderTexture::create(40, 40);
        drawInto(*target, *shown);

        EXPECT_EQ(pixelAt(*target, 15, 17), kRed);  // lower-left pixel of the image
        EXPECT_EQ(pixelAt(*target, 24, 22), kRed);  // upper-right
        EXPECT_EQ(pixelAt(*target, 14, 17), kClear);
        EXPECT_EQ(pixelAt(*target, 25, 22), kClear);
        EXPECT_EQ(pixelAt(*target, 15, 23), kClear);
    }
}

TEST_F(RenderTextureTest, ShownAsANodeItsImageIsTheRightWayUp) {
    Ptr<RenderTexture> shown = RenderTexture::create(4, 4);
    Ptr<Sprite> top = squareAt(0, 2, 4, 2, kBlue);  // blue upper half
    drawInto(*shown, *top);
    shown->setPosition(10, 10);
    Ptr<RenderTexture> target = RenderTexture::create(20, 20);
    drawInto(*target, *shown);

    EXPECT_EQ(pixelAt(*target, 9, 11), kBlue);  // upper half of the image at 8 … 11
    EXPECT_EQ(pixelAt(*target, 9, 9), kClear);  // lower half

    // A snapshot keeps the pixels as they are now and shows the same way up through a sprite.
    Ptr<Texture> snapshot = shown->snapshot();
    shown->clear({1, 0, 0, 1});
    Ptr<Sprite> copy = squareAt(0, 0, 1, 1, kClear);
    copy->setTexture(snapshot);
    copy->setTextureRect({0, 0, 4, 4});
    Ptr<RenderTexture> again = RenderTexture::create(4, 4);
    drawInto(*again, *copy);
    EXPECT_EQ(pixelAt(*again, 1, 3), kBlue);
    EXPECT_EQ(pixelAt(*again, 1, 0), kClear);
}

TEST_F(RenderTextureTest, CapturingTheRunningSceneGivesWhatTheScreenShows) {
    Ptr<Scene> scene = Scene::create();
    Ptr<Sprite> backdrop = squareAt(0, 0, 720, 1280, {255, 255, 255, 255});
    scene->addChild(backdrop);
    Ptr<Sprite> tilted = squareAt(300, 600, 120, 80, {30, 160, 90, 255});
    tilted->setRotation(20);
    tilted->setOpacity(180);
    scene->addChild(tilted, 2);
    Ptr<RenderTexture> canvas = RenderTexture::create(720, 1280);
    canvas->clear({0.2f, 0.4f, 1, 0.5f});
    canvas->setPosition(360, 640);
    scene->addChild(canvas, 1);
    harness_->runScene(scene);
    harness_->tick();

    // As a save does: a target in the scene itself, behind everything, capturing the scene.
    Ptr<RenderTexture> capture = RenderTexture::create(720, 1280);
    capture->setAnchorPoint({0, 0});
    capture->setPosition(360, 640);
    scene->addChild(capture, -100);
    harness_->director().drawScene();
    drawInto(*capture, *scene);

    const RenderTarget& screen = harness_->director().screen();
    int differing = 0;
    for (int y = 0; y < 1280; ++y) {
        for (int x = 0; x < 720; ++x) {
            const Color4B a = screen.pixel(x, y), b = capture->target().pixel(x, y);
            if (a.r != b.r || a.g != b.g || a.b != b.b) ++differing;
        }
    }
    EXPECT_EQ(differing, 0);
    // Not two blank images: the capture is opaque and shows the tilted sprite.
    EXPECT_EQ(pixelAt(*capture, 0, 0).a, 255);
    EXPECT_NE(pixelAt(*capture, 370, 617), pixelAt(*capture, 0, 0));
}

// --- saving

TEST_F(RenderTextureTest, SavedPictureIsRgbTopRowFirstAndLoadsBackToTheSamePixels) {
    Ptr<RenderTexture> rt = RenderTexture::create(64, 48);
    rt->clear({1, 1, 1, 1});
    Ptr<Sprite> mark = squareAt(3, 40, 5, 8, {200, 20, 90, 255});  // near the top-left
    Ptr<Sprite> soft = squareAt(30, 0, 10, 10, {0, 60, 0, 120});   // translucent paint
    drawInto(*rt, *mark);
    drawInto(*rt, *soft);
    const std::vector<uint8_t> saved = readAll(*rt);
    ASSERT_TRUE(rt->saveToFile("rtx0.png"));

    const std::string path = harness_->context().files().writablePath() + "rtx0.png";
    const std::vector<uint8_t> file = readWholeFile(path);
    ASSERT_GT(file.size(), 26u);
    EXPECT_EQ(file[25], 2);  // IHDR colour type 2: RGB, no alpha channel
    std::optional<Image> image = decodePng(file);
    ASSERT_TRUE(image);
    // The file's first row is the target's top row.
    EXPECT_EQ((Color4B{image->rgba[3 * 4], image->rgba[3 * 4 + 1], image->rgba[3 * 4 + 2], 255}),
              (Color4B{200, 20, 90, 255}));

    // Drawn back, centred, into a cleared target of the same size: the same pixels.
    Ptr<Sprite> reloaded = Sprite::create(path);
    ASSERT_FALSE(reloaded->texture()->isPlaceholder());
    reloaded->setAnchorPoint({0.5f, 0.5f});
    reloaded->setPosition(32, 24);
    Ptr<RenderTexture> reopened = RenderTexture::create(64, 48);
    drawInto(*reopened, *reloaded);
    EXPECT_EQ(readAll(*reopened), saved);
}

TEST_F(RenderTextureTest, SavingAgainReplacesTheCachedPicture) {
    Ptr<RenderTexture> rt = RenderTexture::create(4, 4);
    rt->clear({1, 0, 0, 1});
    ASSERT_TRUE(rt->saveToFile("rtx1.png"));
    const std::string path = harness_->context().files().writablePath() + "rtx1.png";
    EXPECT_EQ(harness_->context().textures().addImage(path)->pixels()[0], 255);

    rt->clear({0, 0, 1, 1});
    ASSERT_TRUE(rt->saveToFile("rtx1.png"));
    Ptr<Texture> again = harness_->context().textures().addImage(path);
    EXPECT_EQ(again->pixels()[0], 0);
    EXPECT_EQ(again->pixels()[2], 255);
}

TEST_F(RenderTextureTest, TwoTargetsSaveConcurrentlyEachToItsOwnFile) {
    Ptr<RenderTexture> canvas = RenderTexture::create(720, 1280);
    Ptr<RenderTexture> screen = RenderTexture::create(720, 1280);
    canvas->clear({1, 0, 0, 1});
    screen->clear({0, 0, 1, 1});
    ASSERT_TRUE(
        RenderTexture::saveToFiles({{canvas.get(), "rtx7.png"}, {screen.get(), "img7.png"}}));

    const std::string dir = harness_->context().files().writablePath();
    std::optional<Image> first = decodePng(readWholeFile(dir + "rtx7.png"));
    std::optional<Image> second = decodePng(readWholeFile(dir + "img7.png"));
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->rgba[0], 255);
    EXPECT_EQ(second->rgba[2], 255);
    EXPECT_EQ(second->rgba[0], 0);

    // An asynchronous save copies the pixels when it starts: later drawing is not in the file.
    PendingSave pending = canvas->saveToFileAsync("rtx8.png");
    canvas->clear({0, 1, 0, 1});
    ASSERT_TRUE(pending.finish());
    EXPECT_EQ(decodePng(readWholeFile(dir + "rtx8.png"))->rgba[0], 255);

    // A save nobody finishes is finished when its handle goes, not dropped.
    { PendingSave forgotten = canvas->saveToFileAsync("rtx9.png"); }
    std::optional<Image> forgotten = decodePng(readWholeFile(dir + "rtx9.png"));
    ASSERT_TRUE(forgotten);
    EXPECT_EQ(forgotten->rgba[1], 255);
}

TEST_F(RenderTextureTest, ASaveThatCannotBeWrittenSaysSo) {
    Ptr<RenderTexture> rt = RenderTexture::create(4, 4);
    EXPECT_FALSE(rt->saveToFile("../escape.png"));
    EXPECT_FALSE(rt->saveToFile("sub/dir.png"));
    EXPECT_TRUE(harness_->logged("cannot save ../escape.png"));
    EXPECT_FALSE(RenderTexture::create(0, 0)->saveToFile("empty.png"));
}

}  // namespace
}  // namespace easel::test
