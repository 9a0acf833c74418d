// Screenshots written on workers: the file shows the frame as it was when the shot was asked for,
// top row first and opaque, and an unwritable place is reported at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

#include "Screenshot.h"
#include "TempDirectory.h"
#include "easel/png.h"
#include "easel/render_target.h"

namespace dabble::player {
namespace {

std::vector<uint8_t> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(ScreenshotWriter, WritesTheFrameAsItWasWhenAskedWhileTheCallerGoesOn) {
    test::TempDir dir("dabble-shots");
    easel::RenderTarget frame(3, 2);
    // Bottom row (row 0) red, top row half-transparent premultiplied green.
    for (int x = 0; x < 3; ++x) {
        std::memcpy(frame.row(0) + x * 4, "\xff\x00\x00\xff", 4);
        std::memcpy(frame.row(1) + x * 4, "\x00\x40\x00\x80", 4);
    }
    ScreenshotWriter writer;
    ASSERT_EQ(writer.start(frame, dir.file("a.png")), "");
    writer.releaseFrames();
    frame.clear({9, 9, 9, 9});  // drawn over at once; the shot keeps the earlier pixels
    ASSERT_EQ(writer.finish(), "");

    const auto image = easel::decodePng(readFile(dir.file("a.png")));
    ASSERT_TRUE(image);
    ASSERT_EQ(image->width, 3);
    ASSERT_EQ(image->height, 2);
    const uint8_t* top = image->rgba.data();
    const uint8_t* bottom = top + 3 * 4;
    EXPECT_EQ(std::vector<uint8_t>(top, top + 4), (std::vector<uint8_t>{0, 0x40, 0, 255}));
    EXPECT_EQ(std::vector<uint8_t>(bottom, bottom + 4), (std::vector<uint8_t>{255, 0, 0, 255}));
    EXPECT_FALSE(std::filesystem::exists(dir.file("a.png.part")));
}

// One frame drawn over between shots, as the runner does: each file keeps its own frame.
TEST(ScreenshotWriter, ShotAfterShotOfOneFrameEachFileKeepsItsOwnPixels) {
    test::TempDir dir("dabble-shots");
    constexpr uint8_t kGreys[] = {10, 20, 30, 40, 50};
    easel::RenderTarget frame(64, 48);
    ScreenshotWriter writer;
    for (const uint8_t grey : kGreys) {
        writer.releaseFrames();
        frame.clear({grey, grey, grey, 255});
        ASSERT_EQ(writer.start(frame, dir.file(std::to_string(grey) + ".png")), "");
    }
    ASSERT_EQ(writer.finish(), "");
    for (const uint8_t grey : kGreys) {
        const auto image = easel::decodePng(readFile(dir.file(std::to_string(grey) + ".png")));
        ASSERT_TRUE(image);
        const bool allGrey = std::all_of(image->rgba.begin(), image->rgba.end(),
                                         [&](uint8_t v) { return v == grey || v == 255; });
        EXPECT_TRUE(allGrey) << int(grey);
        EXPECT_EQ(image->rgba[0], grey);
    }
}

TEST(ScreenshotWriter, ReportsAnUnwritablePlaceBeforeAnyWork) {
    test::TempDir dir("dabble-shots");
    ScreenshotWriter writer;
    const std::string problem = writer.start(easel::RenderTarget(2, 2), dir.file("no/such.png"));
    EXPECT_NE(problem.find("cannot write"), std::string::npos) << problem;
    EXPECT_EQ(writer.finish(), "");
}

}  // namespace
}  // namespace dabble::player
