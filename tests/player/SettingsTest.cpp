// The parents' settings: the file over the defaults, the command line over the file, and every
// malformed file or value named in one problem line with its default kept.
#include "Settings.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "PlayerOptions.h"
#include "RunDabble.h"

namespace dabble::player::test {
namespace {

// Parses text directly, with no file on disk. The fixed name is what the problem lines are
// expected to start with in the tests below.
LoadedSettings parse(const std::string& text) {
    return parseSettings(text, "settings.toml");
}

// Three layers meet here: music is set in the file and on the command line, fullscreen only in the
// file, and effects in neither. Each value is checked together with its source, since a right
// value could still be credited to the wrong layer.
TEST(Settings, TheCommandLineOverridesTheFileWhichOverridesTheDefaults) {
    LoadedSettings loaded = parse(
        "fullscreen = true\nmusic = 60\nlanguage = \"en\"\nallow_delete = false\n"
        "frame = \"480x800\"\n");
    ASSERT_TRUE(loaded.fileRead);
    EXPECT_TRUE(loaded.problems.empty());
    // The three options use the three accepted spellings: a value as the next argument, a value
    // after an equals sign, and a bare switch.
    const char* argv[] = {"dabble", "--music", "30", "--narration=off", "--kiosk"};
    const OptionsResult options = parseOptions(5, argv);
    ASSERT_TRUE(options.ok()) << options.error;
    // The overrides must come after the file has been parsed. Music goes from 60 to 30 and changes
    // its source, while fullscreen, absent from the command line, keeps both the file's value and
    // the file as its source.
    applyOverrides(loaded.settings, options.options.settings);

    const ParentSettings& s = loaded.settings;
    EXPECT_EQ(s.music.value, 30);
    EXPECT_EQ(s.music.source, SettingSource::CommandLine);
    EXPECT_TRUE(s.fullscreen.value);
    EXPECT_EQ(s.fullscreen.source, SettingSource::File);
    EXPECT_EQ(s.language.value, "en");
    EXPECT_FALSE(s.allowDelete.value);
    EXPECT_EQ(s.frame.value, easel::Size(480, 800));
    EXPECT_FALSE(s.narration.value);
    EXPECT_EQ(s.narration.source, SettingSource::CommandLine);
    EXPECT_TRUE(s.kiosk.value);
    EXPECT_EQ(s.effects.value, 100);
    EXPECT_EQ(s.effects.source, SettingSource::Default);

    const std::string shown = describeSettings(loaded);
    // The spaces are part of the check: the equals signs and the source notes line up in columns
    // whatever the length of the name or value.
    EXPECT_NE(shown.find("music        = 30                      # command line"),
              std::string::npos)
        << shown;
    EXPECT_NE(shown.find("fullscreen   = true                    # settings file"),
              std::string::npos)
        << shown;
    EXPECT_NE(shown.find("effects      = 100                     # default"), std::string::npos)
        << shown;
}

// Each line holds one bad value beside a good one: the bad one is named and keeps its default,
// the good one is read all the same.
TEST(Settings, AMalformedValueIsNamedAndKeepsItsDefault) {
    // The rows differ in how they fail: outside the range on either side, a fraction, the wrong
    // type, a language not on offer, a frame of zero width, and an unknown key. A quoted "yes" is
    // refused here, although the command line takes words such as no for a switch.
    const struct {
        const char* line;
        const char* named;
    } cases[] = {
        {"music = 101", "music wants a whole number from 0 to 100"},
        {"music = -1", "music wants a whole number from 0 to 100"},
        {"effects = 50.5", "effects wants a whole number from 0 to 100"},
        {"effects = \"loud\"", "effects wants a whole number"},
        {"fullscreen = \"yes\"", "fullscreen wants true or false"},
        {"allow_delete = 0", "allow_delete wants true or false"},
        {"language = \"fr\"", "language wants \"ko\" or \"en\""},
        {"frame = \"0x800\"", "frame wants \"WxH\""},
        {"frame = 720", "frame wants \"WxH\""},
        {"colour = 3", "colour is not a setting"},
    };
    for (const auto& c : cases) {
        // The good line comes after the bad one, so it is only read if parsing goes on past the
        // problem.
        const LoadedSettings loaded = parse(std::string(c.line) + "\nkiosk = true\n");
        EXPECT_TRUE(loaded.fileRead) << c.line;
        // Exactly one problem is required, and the test stops here otherwise, because the next
        // check reads the first entry.
        ASSERT_EQ(loaded.problems.size(), 1u) << c.line;
        EXPECT_NE(loaded.problems[0].find(std::string("settings.toml: ") + c.named),
                  std::string::npos)
            << loaded.problems[0];
        const ParentSettings& s = loaded.settings;
        // All these defaults are checked for every row, not just the setting named in it, so a bad
        // value that spilled into another setting would show.
        EXPECT_EQ(s.music.value, 100) << c.line;
        EXPECT_EQ(s.effects.value, 100) << c.line;
        EXPECT_FALSE(s.fullscreen.value) << c.line;
        EXPECT_TRUE(s.allowDelete.value) << c.line;
        EXPECT_EQ(s.language.value, "") << c.line;
        EXPECT_FALSE(s.frame.value) << c.line;
        EXPECT_TRUE(s.kiosk.value) << c.line << ": the good line beside it";
    }
}

// A syntax error costs the whole file, unlike a bad value, which costs one setting: music = 40 on
// the first line is well formed, yet music must stay at 100.
TEST(Settings, AFileThatDoesNotParseGivesOneLineWithItsPlaceAndEveryDefault) {
    const LoadedSettings loaded = parse("music = 40\nfullscreen = tru\n");
    EXPECT_FALSE(loaded.fileRead);
    ASSERT_EQ(loaded.problems.size(), 1u);
    EXPECT_NE(loaded.problems[0].find("settings.toml: line 2: "), std::string::npos)
        << loaded.problems[0];
    EXPECT_EQ(loaded.problems[0].find('\n'), std::string::npos) << "one line";
    EXPECT_EQ(loaded.settings.music.value, 100);
    EXPECT_EQ(loaded.settings.music.source, SettingSource::Default);
}

// An absent file and an unreadable one both leave the defaults in force, but only the second is
// reported. The empty file at the end is the third case: it counts as read, which sets it apart
// from a missing one.
TEST(Settings, AMissingFileIsNoProblemAndADirectoryIsOne) {
    ScratchDir dir("settings-files");
    const LoadedSettings missing = readSettingsFile(dir / "none.toml");
    EXPECT_FALSE(missing.fileRead);
    EXPECT_TRUE(missing.problems.empty());
    EXPECT_NE(describeSettings(missing).find("(not there: every setting at its default)"),
              std::string::npos);

    // A directory in the file's place fails to read even for root, whereas a file with its
    // permissions removed would not.
    std::filesystem::create_directories(dir / "settings.toml");
    const LoadedSettings directory = readSettingsFile(dir / "settings.toml");
    ASSERT_EQ(directory.problems.size(), 1u);
    EXPECT_NE(directory.problems[0].find("cannot be read"), std::string::npos);

    writeFile(dir / "empty.toml", "");
    const LoadedSettings empty = readSettingsFile(dir / "empty.toml");
    EXPECT_TRUE(empty.fileRead);
    EXPECT_TRUE(empty.problems.empty());
}

TEST(Settings, TheFileLivesInTheConfigDirectory) {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // The value is copied because the pointer from getenv may no longer be valid once setenv
    // changes the variable.
    const std::string savedConfig = config ? config : "";
    setenv("XDG_CONFIG_HOME", "/cfg", 1);
    EXPECT_EQ(settingsFilePath(), "/cfg/dabble/settings.toml");
    // With the variable gone, the path must fall back to .config under the home directory.
    unsetenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    if (home) {
        EXPECT_EQ(settingsFilePath(), std::string(home) + "/.config/dabble/settings.toml");
    }
    // Restores the variable for the tests that run later in this process. If it was not set at the
    // start, the unsetenv above has already put things back.
    if (config) setenv("XDG_CONFIG_HOME", savedConfig.c_str(), 1);
}

TEST(Settings, TheCommandLineRefusesValuesThatDoNotFit) {
    // Only the first list spells out its type: the compiler deduces the element type from it,
    // which it could not do from bare braces alone.
    for (const std::vector<const char*>& args :
         {std::vector<const char*>{"dabble", "--music", "101"},
          {"dabble", "--effects=-3"},
          {"dabble", "--language", "fr"},
          {"dabble", "--narration", "maybe"},
          {"dabble", "--allow-delete=sometimes"},
          {"dabble", "--settings=x"}}) {
        const OptionsResult result = parseOptions(int(args.size()), args.data());
        EXPECT_FALSE(result.ok()) << args[1];
    }
    // The counterpart of the refusals above: no is accepted both after an equals sign and as the
    // next argument, and --settings is accepted once it carries no value.
    const char* argv[] = {"dabble", "--fullscreen=no", "--allow-delete", "no", "--settings"};
    const OptionsResult result = parseOptions(5, argv);
    ASSERT_TRUE(result.ok()) << result.error;
    EXPECT_EQ(result.options.settings.fullscreen, false);
    EXPECT_EQ(result.options.settings.allowDelete, false);
    EXPECT_EQ(result.options.mode, PlayerOptions::Mode::Settings);
}

// `dabble --settings` as a parent runs it: the file of $XDG_CONFIG_HOME, the command line over it,
// and the file's problem on standard error.
TEST(SettingsCommand, PrintsWhatIsInForceAndWhereFrom) {
    ScratchDir dir("settings-command");
    std::filesystem::create_directories(dir / "config/dabble");
    writeFile(dir / "config/dabble/settings.toml", "narration = false\nmusic = 250\n");
    // The child gets its own configuration directory, so the settings of whoever runs the tests
    // cannot change the result.
    const RunResult result =
        runDabble({"--settings", "--effects", "20"}, {"XDG_CONFIG_HOME=" + (dir / "config")});
    // The file holds a value out of range, music = 250, and the command must still succeed: a bad
    // setting is reported, not treated as a failure.
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_NE(result.out.find("Settings file: " + (dir / "config/dabble/settings.toml")),
              std::string::npos)
        << result.out;
    EXPECT_NE(result.out.find("narration    = false                   # settings file"),
              std::string::npos)
        << result.out;
    EXPECT_NE(result.out.find("effects      = 20                      # command line"),
              std::string::npos)
        << result.out;
    // The refused 250 must not appear as the file's value: the line shows 100 and names the
    // default as its source, while narration from the same file still counts.
    EXPECT_NE(result.out.find("music        = 100                     # default"),
              std::string::npos)
        << result.out;
    // The problem goes to standard error with the file's full path, apart from the listing on
    // standard output.
    EXPECT_NE(result.err.find("dabble: settings: " + (dir / "config/dabble/settings.toml") +
                              ": music wants a whole number from 0 to 100; using the default"),
              std::string::npos)
        << result.err;
}

}  // namespace
}  // namespace dabble::player::test
