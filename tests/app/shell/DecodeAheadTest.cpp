// Images decoded ahead for a screen that may follow: what no screen took is given up when the
// screen that asked leaves, and what the cache keeps is left alone.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "AppHarness.h"
#include "easel/context.h"
#include "easel/files.h"
#include "easel/png.h"
#include "easel/texture.h"
#include "shell/DecodeAhead.h"

namespace {

std::vector<uint8_t> onePixelPng(std::vector<uint8_t> rgba) {
    return easel::encodePng(rgba.data(), 1, 1, easel::PngChannels::Rgba, easel::RowOrder::TopFirst);
}

// A picture written again after it was decoded ahead is read afresh once the decoding is given
// up; kept, the decoding would show the picture as it was.
TEST(ImagesAhead, WhatNoScreenTookIsGivenUpAndWhatTheCacheKeepsStays) {
    dabble::test::AppHarness app;
    ASSERT_TRUE(app.launch());
    easel::FileSystem& files = easel::ctx().files();
    easel::TextureCache& cache = easel::ctx().textures();
    ASSERT_TRUE(files.writeFileAtomically("img7.png", onePixelPng({255, 0, 0, 255})));
    ASSERT_TRUE(files.writeFileAtomically("img8.png", onePixelPng({0, 255, 0, 255})));
    const std::string untaken = files.writablePath() + "img7.png";
    const std::string kept = files.writablePath() + "img8.png";
    const easel::Ptr<easel::Texture> shown = cache.addImage(kept);

    dabble::ImagesAhead ahead;
    ahead.decode({untaken, kept});
    ASSERT_TRUE(files.writeFileAtomically("img7.png", onePixelPng({0, 0, 255, 255})));
    ahead.drop();

    EXPECT_EQ(cache.addImage(untaken)->pixels(), (std::vector<uint8_t>{0, 0, 255, 255}));
    EXPECT_EQ(cache.find(kept), shown.get()) << "a texture the cache keeps stays cached";
}

}  // namespace
