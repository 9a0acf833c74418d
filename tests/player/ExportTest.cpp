// dabble --export DIR as a parent uses it: every saved picture of both themes comes out as a PNG
// with a readable name, nothing already there is overwritten, the count is said, and the data
// directory is left exactly as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "ImageWriters.h"
#include "RunDabble.h"
#include "easel/files.h"
#include "easel/log.h"
#include "easel/png.h"
#include "easel/store.h"
#include "store/ArtworkStore.h"

namespace dabble::player::test {
namespace {

namespace fs = std::filesystem;

using Tree = std::map<std::string, std::string>;  // relative path → bytes

Tree treeOf(const fs::path& dir) {
    Tree tree;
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
        const std::string data = dir_ / "data";
        fs::create_directories(data);
        easel::Log log;
        easel::FileSystem files(log, {}, data);
        auto kv = easel::openSqliteStore(data + "/store.sqlite", log);
        ArtworkStore artwork(*kv, files, log);
        int shade = 40;
        auto writer = [&](const std::string& name) {
            std::vector<uint8_t> rgba(8 * 6 * 4, 255);
            for (size_t i = 0; i < rgba.size(); i += 4) rgba[i] = uint8_t(shade);
            shade += 40;
            return files.writeFileAtomically(
                name, easel::encodePng(rgba.data(), 8, 6, easel::PngChannels::Rgb));
        };
        for (int theme : {0, 0, 1}) {
            SaveRequest request;
            request.theme = theme;
            request.pictureNumber = 3;
            request.writeImages = dabble::test::eachImageWith(writer);
            ASSERT_TRUE(artwork.save(request));
        }
        ASSERT_TRUE(artwork.remove(0, 0));
        EXPECT_TRUE(kv->flush());
    }

    RunResult exportTo(const std::string& out) {
        return runDabble({"--export", out, "--data-dir", dir_ / "data"});
    }

    ScratchDir dir_{"export"};
};

TEST_F(Export, WritesEachScreenImageUnderItsThemeAndNumberAndLeavesTheDataAlone) {
    const Tree before = treeOf(dir_ / "data");
    const auto result = exportTo(dir_ / "out");
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_NE(result.out.find("wrote 2 pictures to " + (dir_ / "out")), std::string::npos)
        << result.out;

    const Tree out = treeOf(dir_ / "out");
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out.at("dancing-0001.png"), before.at("img1.png"));
    EXPECT_EQ(out.at("fairy-0000.png"), before.at("imgF0.png"));
    EXPECT_EQ(treeOf(dir_ / "data"), before) << "the store and the saved files are untouched";
}

TEST_F(Export, NeverOverwritesAFileAlreadyThere) {
    fs::create_directories(dir_ / "out");
    writeFile(dir_ / "out/fairy-0000.png", "a parent's own file");
    const auto first = exportTo(dir_ / "out");
    ASSERT_EQ(first.exitStatus, 0) << first.err;
    EXPECT_NE(first.out.find("wrote 1 picture to"), std::string::npos) << first.out;
    EXPECT_NE(first.out.find("1 already there"), std::string::npos) << first.out;
    EXPECT_EQ(readFile(dir_ / "out/fairy-0000.png"), "a parent's own file");

    const auto again = exportTo(dir_ / "out");
    ASSERT_EQ(again.exitStatus, 0) << again.err;
    EXPECT_NE(again.out.find("wrote 0 pictures"), std::string::npos) << again.out;
    EXPECT_NE(again.out.find("2 already there"), std::string::npos) << again.out;
}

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
