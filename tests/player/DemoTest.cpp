// The built-in demo: it walks through every screen that exists, writes a screenshot of each step
// and asks for no asset the pack lacks.
#include <gtest/gtest.h>

#include "RunDabble.h"

namespace dabble::player::test {
namespace {

TEST(Demo, WalksEveryScreenWithScreenshotsAndNoMissingAsset) {
    ScratchDir dir("demo");
    const auto result = runDabble({"--headless", "--out", dir / "shots", "--data-dir", dir / "data",
                                   "--assets", DABBLE_TEST_ASSETS});
    ASSERT_EQ(result.exitStatus, 0) << result.err;

    for (const auto& line : linesOf(result.out))
        EXPECT_EQ(line.find("missing asset"), std::string::npos) << line;
    for (const char* screen : {"scene: FirstScene", "scene: MenuScene", "scene: DrawingListScene",
                               "scene: DrawingLineScene"})
        EXPECT_NE(result.out.find(screen), std::string::npos) << screen;

    EXPECT_NE(result.out.find("audio: effect btn_pouder_active.mp3"), std::string::npos)
        << "the rubbing opened the reward box";

    const char* shots[] = {"01-splash.png",       "02-splash-logo.png",
                           "03-menu.png",         "04-menu-other-language.png",
                           "05-information.png",  "06-menu.png",
                           "07-gallery.png",      "08-picture-list.png",
                           "09-next-picture.png", "10-drawer.png",
                           "11-tracing.png",      "12-tracing-guide.png",
                           "13-box-open.png",     "14-after-the-box.png"};
    for (const char* shot : shots) {
        const Picture picture = readPicture(dir / ("shots/" + std::string(shot)));
        EXPECT_TRUE(picture.ok()) << shot;
        EXPECT_EQ(picture.image.width, 720) << shot;
    }
    // The language button rebuilt the menu from other images.
    EXPECT_NE(readPicture(dir / "shots/03-menu.png").image.rgba,
              readPicture(dir / "shots/04-menu-other-language.png").image.rgba);
    EXPECT_NE(result.out.find("runner: built-in demo done, 14 screenshots"), std::string::npos);
}

}  // namespace
}  // namespace dabble::player::test
