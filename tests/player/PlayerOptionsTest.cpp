// The command line of dabble: modes, values in both spellings, and clear refusals.
#include <gtest/gtest.h>

#include <vector>

#include "PlayerOptions.h"

namespace dabble::player {
namespace {

OptionsResult parse(std::vector<const char*> args) {
    args.insert(args.begin(), "dabble");
    return parseOptions(int(args.size()), args.data());
}

TEST(PlayerOptions, ReadsHeadlessRunSettings) {
    const auto result = parse({"--headless", "--frame", "480x800", "--data-dir=/tmp/d", "--seed",
                               "42", "--script", "s.txt", "--out", "shots", "--log", "run.log",
                               "--event-server", "http://127.0.0.1:8080", "--assets", "a",
                               "--frame-stats"});
    ASSERT_TRUE(result.ok()) << result.error;
    const PlayerOptions& o = result.options;
    EXPECT_EQ(o.mode, PlayerOptions::Mode::Headless);
    ASSERT_TRUE(o.frame);
    EXPECT_EQ(*o.frame, easel::Size(480, 800));
    EXPECT_EQ(o.dataDir, "/tmp/d");
    EXPECT_EQ(o.seed, 42u);
    EXPECT_EQ(o.scriptPath, "s.txt");
    EXPECT_EQ(o.outDir, "shots");
    EXPECT_EQ(o.logPath, "run.log");
    EXPECT_EQ(o.eventServer, "http://127.0.0.1:8080");
    EXPECT_EQ(o.assetDir, "a");
    EXPECT_TRUE(o.frameStats);
    EXPECT_FALSE(parse({"--headless"}).options.frameStats);
}

TEST(PlayerOptions, DefaultsToTheWindowAndNamesTheOtherModes) {
    EXPECT_EQ(parse({}).options.mode, PlayerOptions::Mode::Window);
    EXPECT_FALSE(parse({}).options.frame);
    EXPECT_EQ(parse({"--help"}).options.mode, PlayerOptions::Mode::Help);
    EXPECT_EQ(parse({"--version"}).options.mode, PlayerOptions::Mode::Version);
    EXPECT_TRUE(versionText().starts_with("dabble 0.")) << versionText();
    const auto check = parse({"--check-assets", "pack"});
    EXPECT_EQ(check.options.mode, PlayerOptions::Mode::CheckAssets);
    EXPECT_EQ(check.options.checkDir, "pack");
    const auto out = parse({"--export", "pictures", "--data-dir", "d"});
    EXPECT_EQ(out.options.mode, PlayerOptions::Mode::Export);
    EXPECT_EQ(out.options.exportDir, "pictures");
    EXPECT_EQ(out.options.dataDir, "d");
}

TEST(PlayerOptions, RefusesWhatItCannotUse) {
    const struct {
        std::vector<const char*> args;
        const char* complaint;
    } cases[] = {
        {{"--frame", "720"}, "WxH"},
        {{"--frame", "0x800"}, "WxH"},
        {{"--frame", "720x1280x3"}, "WxH"},
        {{"--frame", "-5x800"}, "WxH"},
        {{"--seed", "many"}, "whole number"},
        {{"--data-dir"}, "needs a value"},
        {{"--wallpaper"}, "unknown option"},
        {{"extra"}, "unknown option"},
        {{"--script", "s.txt"}, "needs --headless"},
        {{"--out", "shots"}, "needs --headless"},
        {{"--headless=yes"}, "takes no value"},
        {{"--frame-stats=1"}, "takes no value"},
        {{"--pdf"}, "--pdf needs --export"},
        {{"--as-shown", "--headless"}, "--as-shown needs --export"},
        {{"--print"}, "--print needs --print-sheets"},
        {{"--print-sheets", "b.pdf", "--paper", "a3"}, "--paper wants a4 or letter"},
    };
    for (const auto& c : cases) {
        const auto result = parse(c.args);
        EXPECT_FALSE(result.ok()) << c.args.front();
        EXPECT_NE(result.error.find(c.complaint), std::string::npos)
            << c.args.front() << " gave: " << result.error;
    }
}

}  // namespace
}  // namespace dabble::player
