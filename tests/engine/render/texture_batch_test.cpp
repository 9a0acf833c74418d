// Batch loading: several images decoded together, in order, outside the texture cache, with the
// cache's placeholder and log line for a missing file, and the box reduction that keeps thin
// lines of a picture shown at a third of its size.
#include <gtest/gtest.h>

#include "easel/texture_batch.h"
#include "render_fixtures.h"

namespace easel::test {
namespace {

TEST(ReducePixels, AveragesEachBoxIncludingUnevenSplits) {
    // 7 × 1 grey ramp to 3 × 1: the boxes are columns 0–1, 2–3 and 4–6.
    std::vector<uint8_t> ramp;
    for (int v : {0, 10, 20, 30, 40, 50, 60})
        for (int c = 0; c < 4; ++c) ramp.push_back(uint8_t(v));
    const std::vector<uint8_t> out = reducePixels(ramp, 7, 1, 3, 1);
    ASSERT_EQ(out.size(), 12u);
    EXPECT_EQ(out[0], 5);
    EXPECT_EQ(out[4], 25);
    EXPECT_EQ(out[8], 50);
    EXPECT_TRUE(reducePixels(ramp, 7, 1, 0, 1).empty());
    EXPECT_TRUE(reducePixels(ramp, 8, 1, 3, 1).empty());  // fewer pixels than the size says
}

TEST(ReducePixels, AOnePixelLineSurvivesAtAThird) {
    // White 9 × 9 with a black column at x = 4: every reduced row keeps it as a grey middle.
    std::vector<uint8_t> px = solidPixels(9, 9, {255, 255, 255, 255});
    for (int y = 0; y < 9; ++y)
        for (int c = 0; c < 3; ++c) px[size_t(y * 9 + 4) * 4 + size_t(c)] = 0;
    const std::vector<uint8_t> out = reducePixels(px, 9, 9, 3, 3);
    for (int y = 0; y < 3; ++y) {
        EXPECT_EQ(out[size_t(y * 3 + 0) * 4], 255) << y;
        EXPECT_EQ(out[size_t(y * 3 + 1) * 4], 170) << y;  // (255 + 0 + 255) / 3
        EXPECT_EQ(out[size_t(y * 3 + 1) * 4 + 3], 255) << y;
    }
}

TEST(LoadTextures, KeepsTheOrderReducesAndLeavesTheCacheAlone) {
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

    const std::vector<Ptr<Texture>> small =
        loadTextures(context.files(), context.log(), {{"red.png", "halfBlue.png"}, 0.34f});
    EXPECT_EQ(small[0]->width(), 10);  // round(30 · 0.34)
    EXPECT_EQ(small[0]->height(), 20);
    EXPECT_EQ(small[1]->width(), 3);
    EXPECT_EQ(small[1]->pixels()[2], 128);
}

}  // namespace
}  // namespace easel::test
