// The built-in demo, on the default frame and on the small profile: it walks through every screen
// that exists, writes a screenshot of every step and asks for no asset the pack lacks; and it never
// plays in the person's own data.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "DemoScript.h"
#include "RunDabble.h"
#include "Script.h"
#include "easel/log.h"

namespace dabble::player::test {
namespace {

// The screenshots the built-in demo asks for at a frame size, in order.
std::vector<std::string> demoShots(easel::Size frame) {
    std::vector<std::string> shots;
    // The expected names come from the same script the demo is built from, so a shot added there
    // is checked without changing this test.
    for (const auto& command : parseScript(demoScript(frame)).commands)
        if (command.kind == ScriptCommand::Kind::Shot) shots.push_back(command.shotName);
    return shots;
}

// The first of the shots that shows `what` ("menu" for "menu").
std::string shotOf(const std::vector<std::string>& shots, const std::string& what) {
    // The first three characters of a name are skipped and the rest must match whole, so "menu"
    // does not pick the shot of "menu-other-language". The length check comes first because substr
    // throws when it starts past the end of a string.
    for (const std::string& shot : shots)
        if (shot.size() > 3 && shot.substr(3) == what + ".png") return shot;
    // A fatal assertion cannot be used in a function that returns a value, so the failure is only
    // recorded and a name without the three-character prefix is returned.
    ADD_FAILURE() << "the demo takes no shot of " << what;
    return what + ".png";
}

TEST(Demo, WalksEveryScreenWithScreenshotsAndNoMissingAsset) {
    // The first case passes no --frame, so its 720 × 1280 also checks the default size; the second
    // asks for the small profile.
    const struct {
        std::vector<std::string> frameArgs;
        int width, height;
    } frames[] = {{{}, 720, 1280}, {{"--frame", "480x800"}, 480, 800}};
    for (const auto& frame : frames) {
        SCOPED_TRACE(testing::Message() << frame.width << "x" << frame.height);
        // A new directory for each size, so files left by the first run cannot satisfy the checks
        // on the second.
        ScratchDir dir("demo");
        std::vector<std::string> args = {"--headless", "--out",    dir / "shots",     "--data-dir",
                                         dir / "data", "--assets", DABBLE_TEST_ASSETS};
        args.insert(args.end(), frame.frameArgs.begin(), frame.frameArgs.end());
        const auto result = runDabble(args);
        // Everything below reads this run's output and files, so a failed run ends the test here
        // and shows what the program wrote to its error stream.
        ASSERT_EQ(result.exitStatus, 0) << result.err;

        // Checked line by line so that a failure prints just the offending line rather than the
        // whole output.
        for (const auto& line : linesOf(result.out))
            EXPECT_EQ(line.find("missing asset"), std::string::npos) << line;
        // Each text is searched for in the whole output on its own: the list proves that a step
        // happened, not in which order or how often.
        for (const char* step : {"scene: FirstScene",
                                 "scene: MenuScene",
                                 "host: JniOpeningSound (I)V 1",
                                 "host: JniStopSound ()V",
                                 "scene: DrawingListScene",
                                 "scene: DrawingLineScene",
                                 "audio: effect btn_pouder_active.mp3",
                                 "audio: effect btn_pouder.mp3",
                                 "scene: DrawingScene",
                                 "audio: effect motion_color_show.mp3",
                                 "audio: effect motion_draw_color.mp3",
                                 "audio: effect btn_scroll.mp3",
                                 "runner: the demo's gallery starts with 4 saved pictures",
                                 "audio: effect btn_camera.mp3",
                                 "takeScreenShot() [num] : 4",
                                 "scene: SelectGalleryScene",
                                 "scene: GalleryListScene",
                                 "audio: effect motion_move_page.mp3",
                                 "selectedPic : 1",
                                 "audio: effect btn_create_acc.mp3",
                                 "audio: effect btn_remove_bubble.mp3",
                                 "audio: music scene_bgm3.mp3 loop",
                                 "host: JniReadingSound (II)V 0 1",
                                 "audio: effect read_color_howto5.mp3",
                                 "audio: effect read_color_howto6.mp3"})
            EXPECT_NE(result.out.find(step), std::string::npos) << step;
        // The camera saved the picture into the run's own data directory.
        EXPECT_TRUE(std::filesystem::exists(dir / "data/img4.png"));
        // The number 4 matches the takeScreenShot line expected above, in a gallery that started
        // with 4 saved pictures.
        EXPECT_TRUE(std::filesystem::exists(dir / "data/rtx4.png"));

        const std::vector<std::string> shots =
            demoShots(easel::Size(float(frame.width), float(frame.height)));
        // The runner must report as many screenshots as the script asks for, so a skipped shot
        // shows up even before the files are read.
        EXPECT_NE(result.out.find(
                      easel::format("runner: built-in demo done, %zu screenshots", shots.size())),
                  std::string::npos);
        for (const std::string& shot : shots) {
            const Picture picture = readPicture(dir / ("shots/" + shot));
            EXPECT_EQ(picture.image.width, frame.width) << shot;
            EXPECT_EQ(picture.image.height, frame.height) << shot;
        }
        // Each painting and decorating step changed the picture, the show moves, the pages differ.
        for (const auto& [before, after] : {std::pair{"colouring", "revealed"},
                                            {"revealed", "crayon"},
                                            {"crayon", "twinkle-baked"},
                                            {"twinkle-baked", "side-eraser"},
                                            {"side-eraser", "decorated"},
                                            {"decorated", "bubble-popped"},
                                            {"saved", "own-accessory"},
                                            {"play-1s", "play-3s"},
                                            {"play-3s", "play-6s"},
                                            {"howto-page5", "howto-page6"}})
            EXPECT_NE(readPicture(dir / ("shots/" + shotOf(shots, before))).image.rgba,
                      readPicture(dir / ("shots/" + shotOf(shots, after))).image.rgba)
                << before << " → " << after;
        // The gallery shows the saved pictures themselves, not empty frames: the middle of the
        // first thumbnail holds many colours. Paging and deleting change what it shows.
        const Picture page = readPicture(dir / ("shots/" + shotOf(shots, "gallery-page")));
        // The thumbnail's area below is given in 720 × 1280 units; 480 / 720 is about 0.667.
        const float s = frame.width == 480 ? 0.667f : 1;
        std::set<uint32_t> colours;
        // The area covers rows 170 to 579 and columns 60 to 279 on the default frame, and rows 59
        // to 332 and columns 40 to 185 on the small one.
        for (int y = int(frame.height - 1110 * s); y < int(frame.height - 700 * s); ++y)
            for (int x = int(60 * s); x < int(280 * s); ++x) {
                const easel::Color4B c = page.at(x, y);
                // Red, green and blue are packed into one number, so (1, 2, 3) becomes 0x010203.
                // Alpha is left out, and pixels that differ only in it count as one colour.
                colours.insert(uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b);
            }
        // A plain frame or a flat background gives only a few distinct colours, far below this
        // limit.
        EXPECT_GT(colours.size(), 50u);
        for (const auto& [before, after] :
             {std::pair{"gallery-page", "gallery-next-page"}, {"delete-question", "deleted"}})
            EXPECT_NE(readPicture(dir / ("shots/" + shotOf(shots, before))).image.rgba,
                      readPicture(dir / ("shots/" + shotOf(shots, after))).image.rgba)
                << before << " → " << after;
        // The language button rebuilt the menu from other images.
        EXPECT_NE(readPicture(dir / ("shots/" + shotOf(shots, "menu"))).image.rgba,
                  readPicture(dir / ("shots/" + shotOf(shots, "menu-other-language"))).image.rgba);
    }
}

// Without --keep-data the fresh directory is removed at the end; with it, it stays to look at.
TEST(Demo, WithoutADataDirectoryPlaysInAFreshOneAndLeavesThePersonsDataAlone) {
    for (const bool keep : {false, true}) {
        ScratchDir dir("demo-data");
        ScratchDir tmp("demo-tmp");
        std::vector<std::string> args = {"--headless", "--out", dir / "shots", "--assets",
                                         DABBLE_TEST_ASSETS};
        if (keep) args.push_back("--keep-data");
        // Both variables point into the scratch directory, so data written to the usual place
        // would land where the checks below look and not in the home of whoever runs the test.
        const auto result =
            runDabble(args, {"XDG_DATA_HOME=" + (dir / "home-data"), "HOME=" + (dir / "home"),
                             "TMPDIR=" + tmp.path().string()});
        ASSERT_EQ(result.exitStatus, 0) << result.err;
        EXPECT_FALSE(std::filesystem::exists(dir / "home-data/dabble"))
            << "the real data directory";
        // This is the customary place when XDG_DATA_HOME is not set, checked in case the program
        // went by HOME instead.
        EXPECT_FALSE(std::filesystem::exists(dir / "home/.local/share/dabble"));

        const std::string said = "runner: built-in demo, data directory ";
        const size_t at = result.out.find(said);
        // Without this stop, adding to npos below would wrap round and cut a meaningless path out
        // of the output.
        ASSERT_NE(at, std::string::npos) << result.out;
        // The path ends at the first space or line break, so the temporary directory's own path
        // must contain no space.
        const size_t end = result.out.find_first_of(" \n", at + said.size());
        const std::string used = result.out.substr(at + said.size(), end - (at + said.size()));
        // The fresh directory must lie directly inside TMPDIR, not deeper and not elsewhere.
        EXPECT_EQ(std::filesystem::path(used).parent_path(), tmp.path()) << used;
        EXPECT_NE(result.out.find("runner: built-in demo done"), std::string::npos);
        if (keep) {
            // Looking for the database rather than just the directory shows that the demo really
            // kept its data in the place it named.
            EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(used) / "store.sqlite"))
                << used;
        } else {
            // The program has already exited by now, so its own clean-up must be complete.
            EXPECT_FALSE(std::filesystem::exists(used)) << used << " is removed at the end";
            EXPECT_NE(result.out.find("(removed at the end; --keep-data keeps it)"),
                      std::string::npos);
        }
    }
}

}  // namespace
}  // namespace dabble::player::test
