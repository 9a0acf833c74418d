// Sprite-frame sheets: the packer formats, bad and missing sheets and frames, and frames drawn
// through sprites and frame animations.
#include <gtest/gtest.h>

#include "RenderFixtures.h"
#include "easel/action.h"
#include "easel/scene.h"
#include "easel/sprite.h"
#include "easel/sprite_frame.h"

namespace easel::test {
namespace {

// Builds small sprite-frame sheets and a PNG in memory, writes them to a temporary asset directory
// and loads them through the sprite-frame cache of a test harness. The fixture puts the image and
// two good sheets in place before it creates the harness, but loads no sheet, so a test starts
// with an empty frame cache and adds what it needs. Results are checked at three levels: the
// fields of the cached frames, the lines in the harness log, and the pixels a sprite leaves in a
// render texture.
std::string plist(const std::string& body) {
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0"><dict>)" +
           body + "</dict></plist>";
}

// An 8 × 4 sheet: red left half, blue right half.
std::vector<uint8_t> sheetImage() {
    std::vector<uint8_t> rgba;
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 8; ++x) {
            // The colours meet at x = 4, where the rainbow frame's rectangle starts, so a frame
            // cut from the wrong place shows up as red in the drawing test.
            if (x < 4)
                rgba.insert(rgba.end(), {255, 0, 0, 255});
            else
                rgba.insert(rgba.end(), {0, 0, 255, 255});
        }
    }
    return encodePng(rgba.data(), 8, 4, PngChannels::Rgba);
}

// The second frame has spaces inside its rectangle string and no sourceColorRect, and both must
// load. Turned, its 2 × 4 rectangle covers x 4 to 8 and y 0 to 2, which still fits the 8 × 4
// sheet.
const char* kFormat2 = R"(
<key>frames</key><dict>
  <key>pop0.png</key><dict>
    <key>frame</key><string>{{0,0},{4,4}}</string>
    <key>offset</key><string>{1,-2}</string>
    <key>rotated</key><false/>
    <key>sourceColorRect</key><string>{{0,0},{4,4}}</string>
    <key>sourceSize</key><string>{6,8}</string>
  </dict>
  <key>pop1.png</key><dict>
    <key>frame</key><string>{{4, 0}, {2, 4}}</string>
    <key>offset</key><string>{0,0}</string>
    <key>rotated</key><true/>
    <key>sourceSize</key><string>{2,4}</string>
  </dict>
</dict>
<key>metadata</key><dict>
  <key>format</key><integer>2</integer>
  <key>textureFileName</key><string>pop.png</string>
</dict>)";

// The same facts under other keys. The texture name carries a directory although the image is
// stored as plain pop.png, and it must still lead to the texture the other sheet uses.
const char* kFormat3 = R"(
<key>frames</key><dict>
  <key>rainbow_010.png</key><dict>
    <key>aliases</key><array/>
    <key>spriteOffset</key><string>{0.5,0}</string>
    <key>spriteSize</key><string>{4,4}</string>
    <key>spriteSourceSize</key><string>{5,4}</string>
    <key>textureRect</key><string>{{4,0},{4,4}}</string>
    <key>textureRotated</key><false/>
  </dict>
</dict>
<key>metadata</key><dict>
  <key>format</key><integer>3</integer>
  <key>realTextureFileName</key><string>images/pop.png</string>
</dict>)";

class SpriteFrameTest : public ::testing::Test {
  protected:
    void SetUp() override {
        assets_.write("pop.png", sheetImage());
        assets_.write("aniPop.plist", plist(kFormat2));
        assets_.write("rainbow.plist", plist(kFormat3));
        harness_ = harnessWithAssets(assets_);
    }
    SpriteFrameCache& frames() { return harness_->context().spriteFrames(); }

    // Members are destroyed in reverse order, so the directory object outlives the harness that
    // reads from it.
    TempDir assets_;
    std::unique_ptr<dabble::test::Harness> harness_;
};

TEST_F(SpriteFrameTest, PackerFormatsTwoAndThreeGiveRectangleRotationOffsetAndSize) {
    ASSERT_TRUE(frames().addSpriteFramesWithFile("aniPop.plist"));
    ASSERT_TRUE(frames().addSpriteFramesWithFile("rainbow.plist"));

    SpriteFrame* pop0 = frames().frame("pop0.png");
    ASSERT_NE(pop0, nullptr);
    EXPECT_EQ(pop0->rect, (Rect{0, 0, 4, 4}));
    EXPECT_FALSE(pop0->rotated);
    EXPECT_EQ(pop0->offset, (Vec2{1, -2}));
    EXPECT_EQ(pop0->originalSize, (Size{6, 8}));
    // The width is that of the whole sheet, not of the 4-pixel frame.
    EXPECT_EQ(pop0->texture->width(), 8);

    SpriteFrame* pop1 = frames().frame("pop1.png");
    ASSERT_NE(pop1, nullptr);
    EXPECT_TRUE(pop1->rotated);
    EXPECT_EQ(pop1->rect, (Rect{4, 0, 2, 4}));  // upright 2 × 4, stored as 4 × 2

    SpriteFrame* rainbow = frames().frame("rainbow_010.png");
    ASSERT_NE(rainbow, nullptr);
    EXPECT_EQ(rainbow->rect, (Rect{4, 0, 4, 4}));
    EXPECT_EQ(rainbow->offset, (Vec2{0.5f, 0}));
    EXPECT_EQ(rainbow->originalSize, (Size{5, 4}));
    EXPECT_EQ(rainbow->texture.get(), pop0->texture.get());  // one texture, through the cache
}

TEST_F(SpriteFrameTest, BadSheetsAndUnknownFramesLogOnceAndGiveNothing) {
    // One sheet is cut off in the middle of its XML; the other is well formed but has no frames
    // dictionary.
    assets_.write("broken.plist", std::string("<plist><dict><key>frames</key>"));
    assets_.write("noFrames.plist", plist("<key>metadata</key><dict/>"));
    for (const std::string name : {"absent.plist", "broken.plist", "noFrames.plist"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(frames().addSpriteFramesWithFile(name));
        // A repeated load must fail again without adding a second log line.
        EXPECT_FALSE(frames().addSpriteFramesWithFile(name));
        EXPECT_EQ(harness_->log().count("missing asset: " + name), 1);
    }
    EXPECT_EQ(frames().size(), 0u);

    EXPECT_EQ(frames().frame("pop9.png"), nullptr);
    EXPECT_EQ(frames().frame("pop9.png"), nullptr);
    EXPECT_EQ(harness_->log().count("missing asset: frame pop9.png"), 1);
}

TEST_F(SpriteFrameTest, FramesOutsideTheTextureAreSkippedAndAMissingTextureIsLoggedOnce) {
    // Written after the harness exists, so the sheet has to be found when it is loaded. The first
    // frame fills the sheet exactly and is allowed; the second ends at 4 + 8 = 12, past the width
    // of 8. The third would fit unturned, at 6 + 2 = 8, so only swapping its sides rules it out.
    assets_.write("overflow.plist", plist(R"(
<key>frames</key><dict>
  <key>inside.png</key><dict><key>frame</key><string>{{0,0},{8,4}}</string></dict>
  <key>tooWide.png</key><dict><key>frame</key><string>{{4,0},{8,4}}</string></dict>
  <key>turnedOut.png</key><dict><key>frame</key><string>{{6,0},{2,4}}</string>
    <key>rotated</key><true/></dict>
</dict>
<key>metadata</key><dict><key>textureFileName</key><string>pop.png</string></dict>)"));
    assets_.write("lost.plist", plist(R"(
<key>frames</key><dict>
  <key>lost0.png</key><dict><key>frame</key><string>{{0,0},{4,4}}</string></dict>
</dict>)"));

    // Skipped frames don't make the load fail as long as the sheet itself can be read.
    EXPECT_TRUE(frames().addSpriteFramesWithFile("overflow.plist"));
    EXPECT_NE(frames().frame("inside.png"), nullptr);
    EXPECT_EQ(frames().frame("tooWide.png"), nullptr);
    EXPECT_EQ(frames().frame("turnedOut.png"),
              nullptr);  // 4 × 2 stored from x = 6 leaves the sheet
    EXPECT_TRUE(harness_->logged("frame tooWide.png skipped"));

    // No metadata: the texture is the sheet's name with ".png", here missing.
    EXPECT_TRUE(frames().addSpriteFramesWithFile("lost.plist"));
    // The frame is kept even though its image is missing.
    SpriteFrame* lost = frames().frame("lost0.png");
    ASSERT_NE(lost, nullptr);
    EXPECT_TRUE(lost->texture->isPlaceholder());
    EXPECT_EQ(harness_->log().count("missing asset: lost.png"), 1);
}

TEST_F(SpriteFrameTest, SpritesDrawTheirFrameAndAnAnimationStepsThroughFrames) {
    ASSERT_TRUE(frames().addSpriteFramesWithFile("aniPop.plist"));
    ASSERT_TRUE(frames().addSpriteFramesWithFile("rainbow.plist"));
    Ptr<Sprite> sprite = Sprite::createWithFrameName("pop0.png");
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->textureRect(), (Rect{0, 0, 4, 4}));

    Ptr<Scene> scene = Scene::create();
    scene->addChild(sprite);
    harness_->runScene(scene);
    // The sequence mixes frames from two sheets, which works here because both use the same image.
    std::vector<Ptr<SpriteFrame>> sequence = {Ptr<SpriteFrame>(frames().frame("pop0.png")),
                                              Ptr<SpriteFrame>(frames().frame("rainbow_010.png"))};
    sprite->runAction(Animate::create(Animation::create(sequence, 0.1f)));
    // Sampling in mid-frame keeps clear of the 0.1 s boundaries: 0.05 s falls in the first frame
    // and 0.15 s in the second, before the animation ends at 0.2 s.
    harness_->advance(0.05);
    EXPECT_EQ(sprite->textureRect(), (Rect{0, 0, 4, 4}));
    harness_->advance(0.1);
    EXPECT_EQ(sprite->textureRect(), (Rect{4, 0, 4, 4}));

    // The rainbow frame is the blue half of the sheet, trimmed from a 5 × 4 image with its
    // centre half a pixel right: drawn 1 pixel in from the sprite's lower-left corner.
    sprite->setAnchorPoint({0, 0});
    sprite->setPosition(1, 1);
    // The size follows the current frame's untrimmed image, so it has changed from the first
    // frame's 6 × 8.
    EXPECT_EQ(sprite->contentSize(), (Size{5, 4}));
    Ptr<RenderTexture> rt = RenderTexture::create(8, 8);
    {
        // The drawing scope ends with this block, before any pixel is read back.
        auto scope = rt->draw();
        sprite->visit(scope.renderer());
    }
    const Color4B blue{0, 0, 255, 255}, clear{0, 0, 0, 0};
    // The sprite's box spans x 1 to 6 and y 1 to 5. Trimming leaves (5 - 4) / 2 + 0.5 = 1 empty
    // column on the left, so blue fills x 2 to 5 and y 1 to 4. These two points are opposite
    // corners of that square; the three clear ones lie just outside its left, right and upper
    // edges.
    EXPECT_EQ(pixelAt(*rt, 2, 1), blue);
    EXPECT_EQ(pixelAt(*rt, 5, 4), blue);
    EXPECT_EQ(pixelAt(*rt, 1, 1), clear);
    EXPECT_EQ(pixelAt(*rt, 6, 1), clear);
    EXPECT_EQ(pixelAt(*rt, 2, 5), clear);
}

}  // namespace
}  // namespace easel::test
