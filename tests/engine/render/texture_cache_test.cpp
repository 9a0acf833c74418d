// The texture cache: premultiplied loading by asset name or saved-picture path, one copy per
// name, the missing-asset placeholder, and purging.
#include <gtest/gtest.h>

#include "render_fixtures.h"

namespace easel::test {
namespace {

TEST(TextureCache, LoadsAnAssetPremultipliedAndKeepsOneCopy) {
    TempDir assets;
    // Alpha 128 leaves the picture half transparent, so premultiplied and plain colour bytes
    // differ; an opaque picture could not tell the two apart.
    assets.write("halfRed.png", solidPng(3, 2, {255, 100, 0, 128}));
    auto harness = harnessWithAssets(assets);
    TextureCache& cache = harness->context().textures();

    Ptr<Texture> texture = cache.addImage("halfRed.png");
    ASSERT_FALSE(texture->isPlaceholder());
    EXPECT_EQ(texture->width(), 3);
    EXPECT_EQ(texture->height(), 2);
    EXPECT_FALSE(texture->isFlippedVertically());
    const std::vector<uint8_t>& px = texture->pixels();
    // Three by two texels of four bytes make 24. The assertion is fatal because the next check
    // copies the first four bytes, which a shorter buffer would not have.
    ASSERT_EQ(px.size(), 3u * 2 * 4);
    EXPECT_EQ((std::vector<uint8_t>(px.begin(), px.begin() + 4)),
              (std::vector<uint8_t>{128, 50, 0, 128}));  // 100·128/255 = 50.2
    // Addresses are compared, not contents: a second decode of the same file would have equal
    // pixels but be another object.
    EXPECT_EQ(cache.addImage("halfRed.png").get(), texture.get());
    EXPECT_EQ(cache.find("halfRed.png"), texture.get());
    EXPECT_EQ(cache.size(), 1u);
}

TEST(TextureCache, MissingOrBrokenImageGivesThePlaceholderAndOneLogLine) {
    TempDir assets;
    // A correct eight-byte PNG signature with rubbish behind it, so a check of the signature alone
    // would accept it; the next file lacks even that.
    assets.write("broken.png", std::string("\x89PNG\r\n\x1a\n not really"));
    assets.write("notAnImage.png", std::string("hello"));
    auto harness = harnessWithAssets(assets);
    TextureCache& cache = harness->context().textures();

    for (const std::string name : {"nowhere.png", "broken.png", "notAnImage.png"}) {
        SCOPED_TRACE(name);
        Ptr<Texture> first = cache.addImage(name);
        // The first pointer is still held here, so equal addresses below cannot come from freed
        // memory being used again.
        Ptr<Texture> second = cache.addImage(name);
        ASSERT_TRUE(first);
        EXPECT_TRUE(first->isPlaceholder());
        EXPECT_EQ(first.get(), second.get());
        EXPECT_EQ(harness->log().count("missing asset: " + name), 1);
    }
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
    // With alpha 255 premultiplying changes nothing, so the red byte 9 comes back as written.
    EXPECT_EQ(saved->pixels()[0], 9);

    // This file exists and is a valid picture, so only its place outside the writable directory
    // can make it a placeholder.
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

    // The test keeps this pointer, while the one returned for b.png is dropped at the end of its
    // statement. That difference decides which entry the purge removes.
    Ptr<Texture> held = cache.addImage("a.png");
    (void)cache.addImage("b.png");
    cache.removeUnusedTextures();
    EXPECT_EQ(cache.find("a.png"), held.get());
    EXPECT_EQ(cache.find("b.png"), nullptr);

    // Unlike the purge, removal by name drops the entry even though the texture is still held.
    cache.remove("a.png");
    EXPECT_EQ(cache.find("a.png"), nullptr);
    EXPECT_EQ(held->width(), 1);  // a holder keeps its texture alive after removal
}

}  // namespace
}  // namespace easel::test
