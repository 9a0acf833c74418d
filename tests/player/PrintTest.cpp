// Printing as a parent meets it: the colouring book's twenty pages on the paper asked for, each
// showing its outline under a title; the album of the saved pictures, never replacing an earlier
// one; and the PDF handed to lp as an argument of its own, or a plain word when CUPS is missing.
// The PDFs are read back with poppler's pdfinfo and pdftoppm; without them the tests skip.
#include <gtest/gtest.h>

#include <filesystem>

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

bool havePoppler() {
    return std::string(PDFINFO_PROGRAM) != "" && std::string(PDFTOPPM_PROGRAM) != "";
}

std::string pdfInfo(const std::string& pdf) {
    return runProgram({PDFINFO_PROGRAM, pdf}).out;
}

// A page rendered in grey at 30 dpi.
struct GreyPage {
    int width = 0, height = 0;
    std::string pixels;
    // Pixels darker than the threshold in rows top … bottom − 1.
    [[nodiscard]] int darkIn(int top, int bottom, int threshold = 128) const {
        int dark = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < width; ++x)
                dark += uint8_t(pixels[size_t(y) * width + x]) < threshold;
        return dark;
    }
};

GreyPage renderPage(const std::string& pdf, int page, const std::string& prefix) {
    runProgram({PDFTOPPM_PROGRAM, "-gray", "-r", "30", "-f", std::to_string(page), "-l",
                std::to_string(page), "-singlefile", pdf, prefix});
    const std::string pgm = readFile(prefix + ".pgm");
    GreyPage result;
    int maxValue = 0, consumed = 0;
    if (std::sscanf(pgm.c_str(), "P5 %d %d %d%n", &result.width, &result.height, &maxValue,
                    &consumed) != 3)
        return {};
    result.pixels = pgm.substr(size_t(consumed) + 1);
    if (result.pixels.size() != size_t(result.width) * result.height) return {};
    return result;
}

TEST(ColouringBook, TwentyPagesOnTheChosenPaperEachWithItsOutlineAndTitle) {
    if (!havePoppler()) GTEST_SKIP() << "poppler-utils (pdfinfo, pdftoppm) is not installed";
    ScratchDir dir("print-book");
    const std::string book = dir / "book.pdf";
    const auto result =
        runDabble({"--print-sheets", book, "--paper", "letter", "--assets", DABBLE_TEST_ASSETS});
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_NE(result.out.find("wrote a colouring book of 20 pages to " + book + " (Letter)"),
              std::string::npos)
        << result.out;
    const std::string info = pdfInfo(book);
    EXPECT_NE(info.find("Pages:           20"), std::string::npos) << info;
    EXPECT_NE(info.find("612 x 792 pts"), std::string::npos) << info;

    for (int page : {1, 20}) {
        const GreyPage shown = renderPage(book, page, dir / ("page" + std::to_string(page)));
        ASSERT_GT(shown.width, 0) << "page " << page << " did not render";
        const int all = shown.width * shown.height;
        const int title = shown.darkIn(0, shown.height / 12, 220);  // small grey letters
        const int picture = shown.darkIn(shown.height / 12, shown.height);
        EXPECT_GT(title, 0) << "page " << page << ": a title at the top";
        EXPECT_GT(picture, all / 300) << "page " << page << ": the outline's lines";
        EXPECT_LT(picture, all / 5) << "page " << page << ": white inside the lines";
    }

    writeFile(dir / "mine.pdf", "a parent's own file");
    const auto again =
        runDabble({"--print-sheets", dir / "mine.pdf", "--assets", DABBLE_TEST_ASSETS});
    EXPECT_EQ(again.exitStatus, 1);
    EXPECT_NE(again.err.find("is already there and is left alone"), std::string::npos) << again.err;
    EXPECT_EQ(readFile(dir / "mine.pdf"), "a parent's own file");
}

class Album : public ::testing::Test {
  protected:
    void SetUp() override {
        SavedPictures saved(dir_ / "data");
        const auto white = dabble::test::solidPng(720, 1280, {255, 255, 255, 255});
        for (int theme : {0, 1, 1}) ASSERT_TRUE(saved.save(theme, 2, white, white));
        ASSERT_TRUE(saved.flush());
    }
    // The album of the saved pictures into `out`.
    RunResult album(const std::string& out, std::vector<std::string> more = {},
                    const std::vector<std::string>& env = {}) {
        std::vector<std::string> args = {"--export",    out,        "--pdf",           "--data-dir",
                                         dir_ / "data", "--assets", DABBLE_TEST_ASSETS};
        args.insert(args.end(), more.begin(), more.end());
        return runDabble(args, env);
    }
    ScratchDir dir_{"print-album"};
};

TEST_F(Album, HoldsEverySavedPictureAndNeverReplacesAnEarlierAlbum) {
    if (!havePoppler()) GTEST_SKIP() << "poppler-utils (pdfinfo, pdftoppm) is not installed";
    const auto first = album(dir_ / "out");
    ASSERT_EQ(first.exitStatus, 0) << first.err;
    const std::string info = pdfInfo(dir_ / "out/dabble-pictures.pdf");
    EXPECT_NE(info.find("Pages:           3"), std::string::npos) << info;
    EXPECT_NE(info.find("595.276 x 841.89 pts (A4)"), std::string::npos) << info;
    const GreyPage shown = renderPage(dir_ / "out/dabble-pictures.pdf", 1, dir_ / "album1");
    EXPECT_GT(shown.darkIn(shown.height / 12, shown.height), 0) << "the picture's outline";

    const auto second = album(dir_ / "out");
    ASSERT_EQ(second.exitStatus, 0) << second.err;
    EXPECT_NE(second.out.find("dabble-pictures-2.pdf"), std::string::npos) << second.out;
    EXPECT_EQ(readFile(dir_ / "out/dabble-pictures.pdf").substr(0, 5), "%PDF-");
}

// lp gets the PDF's path as one argument after "--", however odd the name: no shell sees it.
TEST_F(Album, PrintingHandsThePathToLpAsOneArgument) {
    const std::string bin = dir_ / "bin";
    fs::create_directories(bin);
    writeFile(bin + "/lp", "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" +
                               (dir_ / "lp-args") + "\"\n");
    fs::permissions(bin + "/lp", fs::perms::owner_all);
    const std::string odd = dir_ / "out dir; touch pwned";
    const auto printed = album(odd, {"--print"}, {"PATH=" + bin});
    ASSERT_EQ(printed.exitStatus, 0) << printed.err;
    EXPECT_EQ(readFile(dir_ / "lp-args"), "--\n" + odd + "/dabble-pictures.pdf\n");
    EXPECT_NE(printed.out.find("sent " + odd + "/dabble-pictures.pdf to the default printer"),
              std::string::npos)
        << printed.out;
    EXPECT_FALSE(fs::exists("pwned"));
}

TEST_F(Album, WithoutCupsItSaysSoAndKeepsThePdf) {
    const auto printed = album(dir_ / "out", {"--print"}, {"PATH=" + (dir_ / "no-such-dir")});
    EXPECT_EQ(printed.exitStatus, 1);
    EXPECT_NE(printed.err.find("cannot print: CUPS is not installed (no lp command); the PDF is " +
                               (dir_ / "out/dabble-pictures.pdf")),
              std::string::npos)
        << printed.err;
    EXPECT_TRUE(fs::exists(dir_ / "out/dabble-pictures.pdf"));
}

}  // namespace
}  // namespace dabble::player::test
