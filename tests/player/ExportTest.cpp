// dabble --export DIR as a parent uses it: every saved picture of both themes comes out as a PNG
// with a readable name, drawn from its entry without the screen's buttons (or, --as-shown, as its
// screen image), nothing already there is overwritten, the count is said, and the data directory
// is left exactly as it was.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <map>

#include "FaultInjection.h"
#include "PictureExport.h"
#include "RunDabble.h"
#include "SavedPictures.h"
#include "SolidPng.h"
#include "easel/files.h"
#include "easel/log.h"
#include "easel/png.h"
#include "easel/store.h"
#include "store/ArtworkStore.h"

namespace dabble::player::test {
namespace {

namespace fs = std::filesystem;
using dabble::test::solidPng;

using Tree = std::map<std::string, std::string>;  // relative path → bytes

// Takes a snapshot of a directory as file names and contents, so comparing two snapshots with ==
// finds files added, removed or changed. Directories themselves are not recorded.
Tree treeOf(const fs::path& dir) {
    Tree tree;
    // A missing directory counts as an empty tree, because the iterator below would throw on it.
    if (!fs::exists(dir)) return tree;
    for (const auto& entry : fs::recursive_directory_iterator(dir))
        if (entry.is_regular_file())
            tree[fs::relative(entry.path(), dir).string()] = readFile(entry.path().string());
    return tree;
}

class Export : public ::testing::Test {
  protected:
    // Saves three pictures as the app would (dancing 0 and 1, fairy 0), then deletes dancing
    // record 0: left are dancing gallery number 1 and fairy gallery number 0.
    void SetUp() override {
        SavedPictures saved(dir_ / "data");
        uint8_t shade = 40;
        for (int theme : {0, 0, 1}) {
            const easel::Color4B canvas{shade, 255, 255, 255},
                screen{uint8_t(shade + 40), 255, 255, 255};
            shade += 80;
            ASSERT_TRUE(saved.save(theme, 3, solidPng(8, 6, canvas), solidPng(8, 6, screen)));
        }
        ASSERT_TRUE(saved.artwork().remove(0, 0));
        EXPECT_TRUE(saved.flush());
    }

    RunResult exportTo(const std::string& out) {
        return runDabble({"--export", out, "--as-shown", "--data-dir", dir_ / "data"});
    }

    ScratchDir dir_{"export"};
};

TEST_F(Export, WritesEachScreenImageUnderItsThemeAndNumberAndLeavesTheDataAlone) {
    // Taken before the export, to serve both as the source of the expected bytes and as proof that
    // nothing changed.
    const Tree before = treeOf(dir_ / "data");
    const auto result = exportTo(dir_ / "out");
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_NE(result.out.find("wrote 2 pictures to " + (dir_ / "out")), std::string::npos)
        << result.out;

    const Tree out = treeOf(dir_ / "out");
    // Checked first, so that no third file, such as one for the deleted picture, goes unnoticed.
    ASSERT_EQ(out.size(), 2u);
    // Gallery number 1 is padded to four digits, and the exported bytes equal those of the saved
    // file.
    EXPECT_EQ(out.at("dancing-0001.png"), before.at("img1.png"));
    EXPECT_EQ(out.at("fairy-0000.png"), before.at("imgF0.png"));
    EXPECT_EQ(treeOf(dir_ / "data"), before) << "the store and the saved files are untouched";
}

// An export directory that cannot be made (a file stands in its path): the run says so, fails,
// and claims no picture written.
TEST_F(Export, ADirectoryThatCannotBeMadeIsSaidAndNothingIsClaimed) {
    writeFile(dir_ / "in-the-way", "a file");
    const auto result = exportTo(dir_ / "in-the-way/out");
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_NE(result.err.find("cannot create the export directory"), std::string::npos)
        << result.err;
    EXPECT_EQ(result.out.find("wrote"), std::string::npos) << result.out;
}

// A disk that fails one write, the sync or the link of the first exported file: that picture is
// said in the log and counted as not exported (the run then exits 1), no partial file is left,
// the other picture is written, and the next export writes the missing one.
TEST_F(Export, AFileWhoseWriteSyncOrLinkFailsIsSaidAndLeavesNothingBehind) {
    for (const easel::FileStep step :
         {easel::FileStep::write, easel::FileStep::sync, easel::FileStep::rename}) {
        SCOPED_TRACE(int(step));
        const fs::path out = dir_ / ("out-" + std::to_string(int(step)));
        auto faults = std::make_shared<dabble::test::FaultPlan>();
        faults->failNth(step, 1);
        ExportRequest request;
        request.dataDir = dir_ / "data";
        request.style = ExportStyle::AsShown;
        request.faults = faults;
        easel::Log log;
        auto lines = std::make_shared<easel::CaptureLogSink>();
        log.addSink(lines);

        const ExportResult failing = exportPictures(request, out, log);
        EXPECT_EQ(faults->failures(), 1);
        EXPECT_EQ(failing.written, 1);
        EXPECT_EQ(failing.skipped, 1);
        EXPECT_EQ(lines->count("export: cannot write " + (out / "dancing-0001.png").string()), 1);
        const Tree written = treeOf(out);
        ASSERT_EQ(written.size(), 1u) << "no partial file is left";
        EXPECT_EQ(written.count("fairy-0000.png"), 1u);

        request.faults = nullptr;
        const ExportResult again = exportPictures(request, out, log);
        EXPECT_EQ(again.written, 1);
        EXPECT_EQ(again.kept, 1);
        EXPECT_EQ(again.skipped, 0);
        EXPECT_EQ(treeOf(out).size(), 2u);
    }
}

TEST_F(Export, NeverOverwritesAFileAlreadyThere) {
    fs::create_directories(dir_ / "out");
    // Occupies the very name the export would give the fairy picture.
    writeFile(dir_ / "out/fairy-0000.png", "a parent's own file");
    const auto first = exportTo(dir_ / "out");
    ASSERT_EQ(first.exitStatus, 0) << first.err;
    EXPECT_NE(first.out.find("wrote 1 picture to"), std::string::npos) << first.out;
    EXPECT_NE(first.out.find("1 already there"), std::string::npos) << first.out;
    EXPECT_EQ(readFile(dir_ / "out/fairy-0000.png"), "a parent's own file");

    // Now both names are taken, one by the planted file and one by the first export, and finding
    // nothing to write still counts as success.
    const auto again = exportTo(dir_ / "out");
    ASSERT_EQ(again.exitStatus, 0) << again.err;
    EXPECT_NE(again.out.find("wrote 0 pictures"), std::string::npos) << again.out;
    EXPECT_NE(again.out.find("2 already there"), std::string::npos) << again.out;
}

// A picture saved at 720 x 1280 with a sticker and a bubble, its canvas one light blue and its
// screen image all red, as if buttons covered it: the clean export draws the canvas, the white
// surround and the outline over it and the decorations at their places, and not one red pixel.
class CleanExport : public ::testing::Test {
  protected:
    static constexpr easel::Color4B kCanvas{160, 210, 240, 255};
    static constexpr easel::Vec2 kSticker{150, 1100};  // design points, y up
    static constexpr easel::Vec2 kBubble{560, 300};
    static constexpr int kPicture = 3;

    void SetUp() override {
        SavedPictures saved(dir_ / "data");
        ASSERT_TRUE(saved.save(1, kPicture, solidPng(720, 1280, kCanvas),
                               solidPng(720, 1280, {255, 0, 0, 255}), {{"acc0.png", kSticker}},
                               {{"bubble1.png", kBubble}}));
        ASSERT_TRUE(saved.flush());
    }

    RunResult exportClean() {
        return runDabble({"--export", dir_ / "out", "--data-dir", dir_ / "data", "--assets",
                          DABBLE_TEST_ASSETS});
    }

    // The asset's texel at its centre.
    static easel::Color4B centreTexel(const std::string& asset) {
        const Picture art = readPicture(std::string(DABBLE_TEST_ASSETS) + "/" + asset);
        return art.at(art.image.width / 2, art.image.height / 2);
    }

    ScratchDir dir_{"export-clean"};
};

TEST_F(CleanExport, DrawsTheCanvasOutlineAndDecorationsWithoutTheScreen) {
    const auto result = exportClean();
    ASSERT_EQ(result.exitStatus, 0) << result.err << result.out;
    const Picture out = readPicture(dir_ / "out/fairy-0000.png");
    ASSERT_TRUE(out.ok());
    ASSERT_EQ(out.image.width, 720);
    ASSERT_EQ(out.image.height, 1280);

    int red = 0, canvas = 0, outline = 0;
    for (int y = 0; y < 1280; ++y) {
        for (int x = 0; x < 720; ++x) {
            const easel::Color4B p = out.at(x, y);
            red += p.r > 200 && p.g < 60 && p.b < 60;
            canvas += p == kCanvas;
            outline += p.r < 90 && p.g < 90 && p.b < 90;
        }
    }
    EXPECT_EQ(red, 0) << "nothing of the screen image";
    EXPECT_GT(canvas, 720 * 1280 / 20) << "the canvas shows inside the figure";
    EXPECT_GT(outline, 2000) << "the outline's dark lines are drawn";
    EXPECT_EQ(out.at(700, 20), (easel::Color4B{255, 255, 255, 255}))
        << "the picture's white surround where the play button stands on the screen";

    for (const auto& [asset, at] : {std::pair{"acc0.png", kSticker}, {"bubble1.png", kBubble}}) {
        const easel::Color4B texel = centreTexel(asset);
        ASSERT_EQ(texel.a, 255) << asset << ": an opaque centre to compare";
        const easel::Color4B shown = out.at(int(at.x), 1280 - int(at.y));
        EXPECT_EQ(shown, texel) << asset << " at its saved place";
    }

    const auto again = exportClean();
    EXPECT_NE(again.out.find("wrote 0 pictures"), std::string::npos) << again.out;
    EXPECT_NE(again.out.find("1 already there"), std::string::npos) << again.out;
}

// With nothing to export, the run fails with a message and leaves neither the data directory nor
// the output directory behind.
TEST(ExportWithoutPictures, SaysSoAndCreatesNoDataDirectory) {
    ScratchDir dir("export-empty");
    const auto result = runDabble({"--export", dir / "out", "--data-dir", dir / "nothing"});
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_NE(result.err.find("no saved pictures"), std::string::npos) << result.err;
    EXPECT_FALSE(fs::exists(dir / "nothing"));
    EXPECT_FALSE(fs::exists(dir / "out"));
}

}  // namespace
}  // namespace dabble::player::test
