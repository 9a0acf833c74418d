// Content scale: images taken from the asset set that fits the screen's pixels, measured in
// design points whatever set they came from, and drawn from the texels they stand for.
#include <gtest/gtest.h>

#include <filesystem>

#include "RenderFixtures.h"
#include "easel/director.h"
#include "easel/sprite.h"
#include "easel/sprite_frame.h"

namespace easel::test {
namespace {

const Color4B kRed{255, 0, 0, 255}, kBlue{0, 0, 255, 255}, kClear{0, 0, 0, 0};

// Left half red, right half blue.
std::vector<uint8_t> halvesPng(int w, int h) {
    std::vector<uint8_t> rgba;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Color4B c = x < w / 2 ? kRed : kBlue;
            rgba.insert(rgba.end(), {c.r, c.g, c.b, c.a});
        }
    return encodePng(rgba.data(), w, h, PngChannels::Rgba);
}

// A pack with a base set and the sets given, each holding the images named for it.
class Pack {
  public:
    void add(const std::string& set, const std::string& name, const std::vector<uint8_t>& png) {
        std::filesystem::create_directories(dir.path() + "/" + set);
        dir.write(set.empty() ? name : set + "/" + name, png);
    }
    TempDir dir;
};

TEST(AssetSets, DirectoryNamesStandForTheirScaleInOneSpellingEach) {
    EXPECT_EQ(assetSetDirectory(1.5f), "1.5x");
    EXPECT_EQ(assetSetDirectory(2), "2x");
    EXPECT_EQ(assetSetScale("1.5x"), 1.5f);
    EXPECT_EQ(assetSetScale("3x"), 3.0f);
    for (const char* other : {"1.50x", "1x", "0.5x", "x", "1.5", "hdx", "1.5x ", "infx", "-2x"})
        EXPECT_EQ(assetSetScale(other), std::nullopt) << other;
    // Odd sides round up at 1.5 and come back to the base size in points.
    for (int side : {1, 3, 25, 37, 720}) {
        const float fine = std::round(float(side) * 1.5f);
        EXPECT_EQ(pointSizeOf({fine, fine}, 1.5f), (Size{float(side), float(side)})) << side;
    }
}

TEST(TextureCache, TakesEachImageFromTheSetThatFitsTheScreenAndMeasuresItInPoints) {
    Pack pack;
    pack.add("", "both.png", solidPng(5, 3, kRed));
    pack.add("1.5x", "both.png", solidPng(8, 5, kBlue));  // round(7.5) × round(4.5)
    pack.add("", "baseOnly.png", solidPng(4, 4, kRed));
    pack.add("1.5x", "fineOnly.png", solidPng(6, 6, kBlue));
    pack.add("3x", "both.png", solidPng(15, 9, kBlue));
    auto harness = harnessWithAssets(pack.dir);
    TextureCache& cache = harness->context().textures();

    struct Case {
        float deviceScale;
        const char* name;
        float expectedScale;
        Size points;
    };
    // The least set at or above the screen's scale, else the greatest below it; a set that lacks
    // the image leaves the choice to the others.
    const Size both{5, 3}, four{4, 4};
    for (const Case& c :
         {Case{1, "both.png", 1, both}, Case{1.5f, "both.png", 1.5f, both},
          Case{1.2f, "both.png", 1.5f, both}, Case{2, "both.png", 3, both},
          Case{4, "both.png", 3, both}, Case{0.6f, "both.png", 1, both},
          Case{1.5f, "baseOnly.png", 1, four}, Case{1, "fineOnly.png", 1.5f, four}}) {
        SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(c.deviceScale));
        cache.setDeviceScale(c.deviceScale);
        cache.removeUnusedTextures();
        Ptr<Texture> texture = cache.addImage(c.name);
        ASSERT_FALSE(texture->isPlaceholder());
        EXPECT_EQ(texture->contentScale(), c.expectedScale);
        EXPECT_EQ(texture->size(), c.points);
    }
    EXPECT_EQ(harness->log().count("missing asset"), 0);
}

TEST(TextureCache, ADeviceScaleThatChangesTheSetDropsOnlyUnusedImages) {
    Pack pack;
    pack.add("", "kept.png", solidPng(2, 2, kRed));
    pack.add("1.5x", "kept.png", solidPng(3, 3, kBlue));
    pack.add("", "dropped.png", solidPng(2, 2, kRed));
    pack.add("1.5x", "dropped.png", solidPng(3, 3, kBlue));
    auto harness = harnessWithAssets(pack.dir);
    TextureCache& cache = harness->context().textures();

    Ptr<Texture> inUse = cache.addImage("kept.png");
    (void)cache.addImage("dropped.png");
    cache.setDeviceScale(1.5f);
    EXPECT_EQ(cache.find("dropped.png"), nullptr);
    EXPECT_EQ(cache.find("kept.png"), inUse.get());  // a sprite still shows it
    EXPECT_EQ(cache.addImage("dropped.png")->contentScale(), 1.5f);
    // Decoding ahead takes the same set as loading does.
    cache.remove("kept.png");
    inUse = nullptr;
    cache.decodeAhead({"kept.png"});
    EXPECT_EQ(cache.addImage("kept.png")->contentScale(), 1.5f);
}

TEST(TextureCache, TheDirectorTellsTheCacheTheScreensPixelsPerPoint) {
    dabble::test::Harness harness(dabble::test::framedAt({1080, 1920}));
    harness.setDesignResolution({720, 1280});
    EXPECT_EQ(harness.context().textures().deviceScale(), 1.5f);
    harness.director().setFrameSize({480, 854});
    EXPECT_FLOAT_EQ(harness.context().textures().deviceScale(), 480.0f / 720);
}

// A sprite of a 1.5× image has the base image's content size, and a rectangle in points draws
// the texels it stands for: the same picture as the base image, at the finer grid.
TEST(Sprite, ImagesOfAFinerSetDrawWhereAndWhatTheirBaseImageDraws) {
    Pack pack;
    pack.add("", "halves.png", halvesPng(4, 2));
    pack.add("2x", "halves.png", halvesPng(8, 4));
    for (float deviceScale : {1.0f, 2.0f}) {
        SCOPED_TRACE(deviceScale);
        auto harness = harnessWithAssets(pack.dir);
        harness->context().textures().setDeviceScale(deviceScale);
        Ptr<Sprite> sprite = Sprite::create("halves.png");
        EXPECT_EQ(sprite->texture()->contentScale(), deviceScale);
        EXPECT_EQ(sprite->contentSize(), (Size{4, 2}));
        sprite->setAnchorPoint({0, 0});

        // Drawn twice as large: red left, blue right. The base image is magnified, so the two
        // pixels either side of the middle blend; the 2× image lands texel on pixel, exact.
        Ptr<RenderTexture> rt = RenderTexture::create(8, 4);
        sprite->setScale(2);
        {
            auto scope = rt->draw();
            sprite->visit(scope.renderer());
        }
        const bool sharp = deviceScale == 2;
        for (int y : {0, 3}) {
            EXPECT_EQ(pixelAt(*rt, 0, y), kRed);
            EXPECT_EQ(pixelAt(*rt, 2, y), kRed);
            EXPECT_EQ(pixelAt(*rt, 5, y), kBlue);
            EXPECT_EQ(pixelAt(*rt, 7, y), kBlue);
            EXPECT_EQ(pixelAt(*rt, 3, y) == kRed, sharp);
            EXPECT_EQ(pixelAt(*rt, 4, y) == kBlue, sharp);
        }

        // The right half in points: blue, and nothing beyond its two points.
        sprite->setTextureRect({2, 0, 2, 2});
        EXPECT_EQ(sprite->contentSize(), (Size{2, 2}));
        rt->clear({0, 0, 0, 0});
        {
            auto scope = rt->draw();
            sprite->visit(scope.renderer());
        }
        EXPECT_EQ(pixelAt(*rt, 1, 1), kBlue);
        EXPECT_EQ(pixelAt(*rt, 3, 3), kBlue);
        EXPECT_EQ(pixelAt(*rt, 4, 0), kClear);
        EXPECT_EQ(pixelAt(*rt, 0, 0) == kBlue, sharp);
    }
}

std::string sheetPlist(int side) {
    const std::string s = std::to_string(side);
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>frames</key><dict>
  <key>right.png</key><dict>
    <key>frame</key><string>{{)" +
           s + ",0},{" + s + "," + s + R"(}}</string>
    <key>offset</key><string>{0,0}</string>
    <key>rotated</key><false/>
    <key>sourceSize</key><string>{)" +
           s + "," + s + R"(}</string>
  </dict></dict>
  <key>metadata</key><dict><key>format</key><integer>2</integer>
  <key>textureFileName</key><string>sheet.png</string></dict>
</dict></plist>)";
}

// A sheet counts in its own texture's texels: the fine set's sheet frames are the base frames in
// points, and a definition is never paired with another set's texture.
TEST(SpriteFrameCache, ASheetAndItsTextureComeFromOneSetAndFramesMeasureInPoints) {
    Pack pack;
    pack.add("", "sheet.png", halvesPng(4, 2));
    pack.dir.write("sheet.plist", sheetPlist(2));
    pack.add("2x", "sheet.png", halvesPng(8, 4));
    pack.dir.write("2x/sheet.plist", sheetPlist(4));
    for (float deviceScale : {1.0f, 2.0f}) {
        SCOPED_TRACE(deviceScale);
        auto harness = harnessWithAssets(pack.dir);
        harness->context().textures().setDeviceScale(deviceScale);
        SpriteFrameCache& frames = harness->context().spriteFrames();
        ASSERT_TRUE(frames.addSpriteFramesWithFile("sheet.plist"));
        Ptr<Sprite> sprite = Sprite::createWithFrameName("right.png");
        EXPECT_EQ(sprite->texture()->contentScale(), deviceScale);
        EXPECT_EQ(sprite->contentSize(), (Size{2, 2}));
        sprite->setAnchorPoint({0, 0});
        Ptr<RenderTexture> rt = RenderTexture::create(3, 2);
        {
            auto scope = rt->draw();
            sprite->visit(scope.renderer());
        }
        EXPECT_EQ(pixelAt(*rt, 0, 0), kBlue);
        EXPECT_EQ(pixelAt(*rt, 1, 1), kBlue);
        EXPECT_EQ(pixelAt(*rt, 2, 0), kClear);
    }

    // The texture cached from the base set before the screen grew: the base set's frames.
    auto harness = harnessWithAssets(pack.dir);
    Ptr<Texture> held = harness->context().textures().addImage("sheet.png");
    harness->context().textures().setDeviceScale(2);
    ASSERT_TRUE(harness->context().spriteFrames().addSpriteFramesWithFile("sheet.plist"));
    Ptr<Sprite> sprite = Sprite::createWithFrameName("right.png");
    EXPECT_EQ(sprite->texture(), held.get());
    EXPECT_EQ(sprite->textureRect(), (Rect{2, 0, 2, 2}));
}

}  // namespace
}  // namespace easel::test
