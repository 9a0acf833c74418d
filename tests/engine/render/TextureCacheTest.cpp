// The texture cache: premultiplied loading by asset name or saved-picture path, one copy per
// name, the missing-asset placeholder, and purging.
#include <gtest/gtest.h>

#include "RenderFixtures.h"

namespace easel::test {
namespace {

TEST(TextureCache, LoadsAnAssetPremultipliedAndKeepsOneCopy) {
    TempDir assets;
    assets.write("halfRed.png", solidPng(3, 2, {255, 100, 0, 128}));
    auto harness = harnessWithAssets(assets);
    TextureCache& cache = harness->context().textures();

    Ptr<Texture> texture = cache.addImage("halfRed.png");
    ASSERT_FALSE(texture->isPlaceholder());
    EXPECT_EQ(texture->width(), 3);
    EXPECT_EQ(texture->height(), 2);
    EXPECT_FALSE(texture->isFlippedVertically());
    const std::vector<uint8_t>& px = texture->pixels();
    ASSERT_EQ(px.size(), 3u * 2 * 4);
    EXPECT_EQ((std::vector<uint8_t>(px.begin(), px.begin() + 4)),
              (std::vector<uint8_t>{128, 50, 0, 128}));  // 100·128/255 = 50.2
    EXPECT_EQ(cache.addImage("halfRed.png").get(), texture.get());
    EXPECT_EQ(cache.find("halfRed.png"), texture.get());
    EXPECT_EQ(cache.size(), 1u);
}

TEST(TextureCache, MissingOrBrokenImageGivesThePlaceholderAndOneLogLine) {
    TempDir assets;
    assets.write("broken.png", std::string("\x89PNG\r\n\x1a\n not really"));
    assets.write("notAnImage.png", std::string("hello"));
    auto harness = harnessWithAssets(assets);
    TextureCache& cache = harness->context().textures();

    for (const std::string name : {"nowhere.png", "broken.png", "notAnImage.png"}) {
        SCOPED_TRACE(name);
        Ptr<Texture> first = cache.addImage(name);
        Ptr<Texture> second = cache.addImage(name);
        ASSERT_TRUE(first);
        EXPECT_TRUE(first->isPlaceholder());
        EXPECT_EQ(first.get(), second.get());
        EXPECT_EQ(harness->log().count("missing asset: " + name), 1);
    }
}

TEST(TextureCache, DecodingAheadChangesNeitherPixelsNorLogLinesNorWhatIsKept) {
    TempDir assets;
    assets.write("halfRed.png", solidPng(3, 2, {255, 100, 0, 128}));
    assets.write("green.png", solidPng(2, 2, {0, 255, 0, 255}));
    assets.write("broken.png", std::string("\x89PNG\r\n\x1a\n not really"));
    auto harness = harnessWithAssets(assets);
    TextureCache& cache = harness->context().textures();

    (void)cache.addImage("green.png");
    cache.decodeAhead({"halfRed.png", "broken.png", "nowhere.png", "green.png", "halfRed.png"});
    EXPECT_EQ(cache.size(), 1u);  // nothing is kept before it is asked for
    EXPECT_EQ(harness->log().count("missing asset:"), 0);

    Ptr<Texture> red = cache.addImage("halfRed.png");
    ASSERT_EQ(red->pixels().size(), 3u * 2 * 4);
    EXPECT_EQ((std::vector<uint8_t>(red->pixels().begin(), red->pixels().begin() + 4)),
              (std::vector<uint8_t>{128, 50, 0, 128}));
    EXPECT_EQ(cache.addImage("halfRed.png").get(), red.get());
    for (const std::string name : {"broken.png", "nowhere.png"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(cache.addImage(name)->isPlaceholder());
        EXPECT_EQ(harness->log().count("missing asset: " + name), 1);
    }
    EXPECT_EQ(cache.size(), 4u);
}

// Far more images queued ahead than there are workers, then asked for last first: the ones no
// worker has reached are decoded by the caller, the others taken from the workers, and every one
// comes out whole and once, whoever decoded it.
TEST(TextureCache, ImagesQueuedAheadComeOutWholeWhicheverThreadDecodesThem) {
    constexpr int kImages = 48;
    TempDir assets;
    std::vector<std::string> names;
    for (int i = 0; i < kImages; ++i) {
        names.push_back("image" + std::to_string(i) + ".png");
        assets.write(names.back(), solidPng(400, 300, {uint8_t(i), uint8_t(255 - i), 7, 255}));
    }
    auto harness = harnessWithAssets(assets);
    TextureCache& cache = harness->context().textures();

    cache.decodeAhead(names);
    for (int i = kImages - 1; i >= 0; --i) {
        SCOPED_TRACE(names[size_t(i)]);
        Ptr<Texture> texture = cache.addImage(names[size_t(i)]);
        ASSERT_EQ(texture->pixels().size(), 400u * 300 * 4);
        EXPECT_EQ((std::vector<uint8_t>(texture->pixels().end() - 4, texture->pixels().end())),
                  (std::vector<uint8_t>{uint8_t(i), uint8_t(255 - i), 7, 255}));
    }
    EXPECT_EQ(harness->log().count("missing asset:"), 0);
    EXPECT_EQ(cache.size(), size_t(kImages));
}

// A saved picture written again after it was named for decoding ahead: removing it from the
// cache, as the app does after saving, makes the next load read the new file.
TEST(TextureCache, ARemovedNameIsReadAgainAfterDecodingAhead) {
    TempDir assets;
    auto harness = harnessWithAssets(assets);
    FileSystem& files = harness->context().files();
    ASSERT_TRUE(files.writeFileAtomically("rtx3.png", solidPng(1, 1, {255, 0, 0, 255})));
    TextureCache& cache = harness->context().textures();
    const std::string path = files.writablePath() + "rtx3.png";

    cache.decodeAhead({path});
    ASSERT_TRUE(files.writeFileAtomically("rtx3.png", solidPng(1, 1, {0, 0, 255, 255})));
    cache.remove(path);
    EXPECT_EQ(cache.addImage(path)->pixels(), (std::vector<uint8_t>{0, 0, 255, 255}));
}

TEST(TextureCache, ReadsSavedPicturesByPathOnlyInsideTheWritableDirectory) {
    TempDir assets, elsewhere;
    elsewhere.write("outside.png", solidPng(2, 2, {1, 2, 3, 255}));
    auto harness = harnessWithAssets(assets);
    FileSystem& files = harness->context().files();
    ASSERT_TRUE(files.writeFileAtomically("rtx3.png", solidPng(4, 4, {9, 8, 7, 255})));
    TextureCache& cache = harness->context().textures();

    Ptr<Texture> saved = cache.addImage(files.writablePath() + "rtx3.png");
    EXPECT_FALSE(saved->isPlaceholder());
    EXPECT_EQ(saved->pixels()[0], 9);

    const std::string outside = elsewhere.path() + "/outside.png";
    EXPECT_TRUE(cache.addImage(outside)->isPlaceholder());
    EXPECT_TRUE(harness->logged("missing asset: " + outside));
}

TEST(TextureCache, RemoveUnusedTexturesDropsOnlyTexturesNobodyHolds) {
    TempDir assets;
    assets.write("a.png", solidPng(1, 1, {255, 0, 0, 255}));
    assets.write("b.png", solidPng(1, 1, {0, 255, 0, 255}));
    auto harness = harnessWithAssets(assets);
    TextureCache& cache = harness->context().textures();

    Ptr<Texture> held = cache.addImage("a.png");
    (void)cache.addImage("b.png");
    cache.removeUnusedTextures();
    EXPECT_EQ(cache.find("a.png"), held.get());
    EXPECT_EQ(cache.find("b.png"), nullptr);

    cache.remove("a.png");
    EXPECT_EQ(cache.find("a.png"), nullptr);
    EXPECT_EQ(held->width(), 1);  // a holder keeps its texture alive after removal
}

// A small file may claim a huge image: 8192 × 8192 transparent pixels compress to a few hundred
// kilobytes but would take 256 MB. Such an image is refused with one line that gives its size.
TEST(TextureCache, AnImageLargerThanTheAppCanShowIsRefusedWithOneLine) {
    TempDir assets;
    assets.write("bomb.png", solidPng(8192, 8192, {0, 0, 0, 0}));
    assets.write("tall.png", solidPng(1, kMaxImageSide + 1, {0, 0, 0, 0}));
    assets.write("edge.png", solidPng(kMaxImageSide, 1, {1, 2, 3, 255}));
    auto harness = harnessWithAssets(assets);
    TextureCache& cache = harness->context().textures();

    for (const std::string name : {"bomb.png", "tall.png"}) {
        EXPECT_TRUE(cache.addImage(name)->isPlaceholder()) << name;
        EXPECT_TRUE(cache.addImage(name)->isPlaceholder()) << name;
        EXPECT_EQ(harness->log().count("missing asset: " + name), 1) << name;
        EXPECT_EQ(harness->log().count("larger than the 4096 x 4096 the app can show"),
                  1 + (name == "tall.png"));
    }
    EXPECT_EQ(cache.addImage("edge.png")->width(), kMaxImageSide);
}

// Textures of 16 × 16 pixels take 1 KiB each; the limit holds three of them.
TEST(TextureCache, PastItsMemoryLimitTheLeastRecentlyUsedFreeTextureGoesFirst) {
    TempDir assets;
    for (const char* name : {"a.png", "b.png", "c.png", "d.png", "e.png"})
        assets.write(name, solidPng(16, 16, {10, 20, 30, 255}));
    auto harness = harnessWithAssets(assets);
    TextureCache& cache = harness->context().textures();
    cache.setMemoryLimit(3 * 1024);

    Ptr<Texture> held = cache.addImage("a.png");  // in use all along, and the oldest
    (void)cache.addImage("b.png");
    (void)cache.addImage("c.png");
    (void)cache.addImage("b.png");  // b is now used more recently than c
    EXPECT_EQ(cache.memoryUsed(), 3u * 1024);
    (void)cache.addImage("d.png");
    EXPECT_EQ(cache.find("c.png"), nullptr);
    EXPECT_EQ(cache.find("a.png"), held.get());
    EXPECT_NE(cache.find("b.png"), nullptr);
    EXPECT_NE(cache.find("d.png"), nullptr);
    EXPECT_EQ(cache.memoryUsed(), 3u * 1024);

    // When everything is in use the cache keeps it all, over the limit.
    Ptr<Texture> d = cache.addImage("d.png"), b = cache.addImage("b.png");
    Ptr<Texture> e = cache.addImage("e.png");
    EXPECT_EQ(cache.size(), 4u);
    EXPECT_EQ(cache.memoryUsed(), 4u * 1024);
    e.reset();
    cache.setMemoryLimit(3 * 1024);
    EXPECT_EQ(cache.find("e.png"), nullptr);
    EXPECT_EQ(cache.find("a.png"), held.get());
}

}  // namespace
}  // namespace easel::test
