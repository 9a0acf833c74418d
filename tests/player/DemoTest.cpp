// The built-in demo, on the default frame and on the small profile: it walks through every screen
// that exists, writes a screenshot of every step and asks for no asset the pack lacks.
#include <gtest/gtest.h>

#include <set>

#include "RunDabble.h"

namespace dabble::player::test {
namespace {

TEST(Demo, WalksEveryScreenWithScreenshotsAndNoMissingAsset) {
    const struct {
        std::vector<std::string> frameArgs;
        int width, height;
    } frames[] = {{{}, 720, 1280}, {{"--frame", "480x800"}, 480, 800}};
    for (const auto& frame : frames) {
        SCOPED_TRACE(testing::Message() << frame.width << "x" << frame.height);
        ScratchDir dir("demo");
        std::vector<std::string> args = {"--headless", "--out",    dir / "shots",     "--data-dir",
                                         dir / "data", "--assets", DABBLE_TEST_ASSETS};
        args.insert(args.end(), frame.frameArgs.begin(), frame.frameArgs.end());
        const auto result = runDabble(args);
        ASSERT_EQ(result.exitStatus, 0) << result.err;

        for (const auto& line : linesOf(result.out))
            EXPECT_EQ(line.find("missing asset"), std::string::npos) << line;
        for (const char* step :
             {"scene: FirstScene", "scene: MenuScene", "host: JniOpeningSound (I)V 1",
              "host: JniStopSound ()V", "scene: DrawingListScene", "scene: DrawingLineScene",
              "audio: effect btn_pouder_active.mp3", "audio: effect btn_pouder.mp3",
              "scene: DrawingScene", "audio: effect motion_color_show.mp3",
              "audio: effect motion_draw_color.mp3", "audio: effect btn_scroll.mp3",
              "runner: the demo's gallery starts with 5 saved pictures",
              "scene: SelectGalleryScene", "scene: GalleryListScene",
              "audio: effect motion_move_page.mp3", "selectedPic : 1",
              "runner: built-in demo done, 31 screenshots"})
            EXPECT_NE(result.out.find(step), std::string::npos) << step;

        const char* shots[] = {"01-splash.png",
                               "02-splash-logo.png",
                               "03-menu.png",
                               "04-menu-other-language.png",
                               "05-information.png",
                               "06-menu.png",
                               "07-gallery.png",
                               "08-picture-list.png",
                               "09-next-picture.png",
                               "10-drawer.png",
                               "11-tracing.png",
                               "12-tracing-guide.png",
                               "13-box-open.png",
                               "14-after-the-box.png",
                               "15-colouring.png",
                               "16-revealed.png",
                               "17-crayon.png",
                               "18-twinkle-sparkles.png",
                               "19-twinkle-baked.png",
                               "20-side-eraser.png",
                               "21-gallery-themes.png",
                               "22-gallery-page.png",
                               "23-page-turning.png",
                               "24-gallery-next-page.png",
                               "25-thumbnail-opening.png",
                               "26-reopened.png",
                               "27-back-in-the-gallery.png",
                               "28-delete-mode.png",
                               "29-delete-question.png",
                               "30-deleting.png",
                               "31-deleted.png"};
        for (const char* shot : shots) {
            const Picture picture = readPicture(dir / ("shots/" + std::string(shot)));
            EXPECT_EQ(picture.image.width, frame.width) << shot;
            EXPECT_EQ(picture.image.height, frame.height) << shot;
        }
        // Each painting step changed the picture.
        for (const auto& [before, after] : {std::pair{"15-colouring.png", "16-revealed.png"},
                                            {"16-revealed.png", "17-crayon.png"},
                                            {"17-crayon.png", "19-twinkle-baked.png"},
                                            {"19-twinkle-baked.png", "20-side-eraser.png"}})
            EXPECT_NE(readPicture(dir / ("shots/" + std::string(before))).image.rgba,
                      readPicture(dir / ("shots/" + std::string(after))).image.rgba)
                << before << " → " << after;
        // The gallery shows the saved pictures themselves, not empty frames: the middle of the
        // first thumbnail holds many colours. Paging and deleting change what it shows.
        const Picture page = readPicture(dir / "shots/22-gallery-page.png");
        const float s = frame.width == 480 ? 0.667f : 1;
        std::set<uint32_t> colours;
        for (int y = int(frame.height - 1110 * s); y < int(frame.height - 700 * s); ++y)
            for (int x = int(60 * s); x < int(280 * s); ++x) {
                const easel::Color4B c = page.at(x, y);
                colours.insert(uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b);
            }
        EXPECT_GT(colours.size(), 50u);
        for (const auto& [before, after] :
             {std::pair{"22-gallery-page.png", "24-gallery-next-page.png"},
              {"29-delete-question.png", "31-deleted.png"}})
            EXPECT_NE(readPicture(dir / ("shots/" + std::string(before))).image.rgba,
                      readPicture(dir / ("shots/" + std::string(after))).image.rgba)
                << before << " → " << after;
        // The language button rebuilt the menu from other images.
        EXPECT_NE(readPicture(dir / "shots/03-menu.png").image.rgba,
                  readPicture(dir / "shots/04-menu-other-language.png").image.rgba);
    }
}

}  // namespace
}  // namespace dabble::player::test
