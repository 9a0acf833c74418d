// Batch loading: several images decoded together, in order, outside the texture cache, with the
// cache's placeholder and log line for a missing file.
#include <gtest/gtest.h>

#include "RenderFixtures.h"
#include "easel/texture_batch.h"

namespace easel::test {
namespace {

TEST(LoadTextures, KeepsTheOrderAndLeavesTheCacheAlone) {
    TempDir assets;
    assets.write("red.png", solidPng(30, 60, {255, 0, 0, 255}));
    assets.write("halfBlue.png", solidPng(10, 20, {0, 0, 255, 128}));
    assets.write("broken.png", std::string("\x89PNG\r\n\x1a\n not really"));
    auto harness = harnessWithAssets(assets);
    Context& context = harness->context();

    const std::vector<Ptr<Texture>> full = loadTextures(
        context.files(), context.log(), {{"red.png", "nowhere.png", "halfBlue.png", "broken.png"}});
    ASSERT_EQ(full.size(), 4u);
    EXPECT_EQ(full[0]->width(), 30);
    EXPECT_EQ(full[0]->name(), "red.png");
    EXPECT_TRUE(full[1]->isPlaceholder());
    EXPECT_EQ(full[2]->pixels()[2], 128);  // premultiplied as the cache loads it
    EXPECT_TRUE(full[3]->isPlaceholder());
    EXPECT_EQ(harness->log().count("missing asset: nowhere.png"), 1);
    EXPECT_EQ(harness->log().count("missing asset: broken.png (cannot decode"), 1);
    EXPECT_EQ(context.textures().size(), 0u);
}

}  // namespace
}  // namespace easel::test
