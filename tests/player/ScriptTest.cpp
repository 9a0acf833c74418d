// The headless runner's script: every command read with its values and line number, and
// malformed lines refused with the line they stand on.
#include <gtest/gtest.h>

#include <set>

#include "DemoScript.h"
#include "Script.h"

namespace dabble::player {
namespace {

using Kind = ScriptCommand::Kind;

TEST(Script, ReadsEveryCommandWithItsValuesAndLine) {
    const auto result = parseScript(
        "# a comment line\n"
        "wait 0.5\n"
        "\n"
        "tap 10 20   # trailing comment\n"
        "down 1.5 2\n"
        "move 3 4\n"
        "up 5 6\n"
        "drag 0 100 720 100 0.25\n"
        "shot menu.png\n"
        "background 2\n"
        "quit\n"
        "close\n");
    ASSERT_TRUE(result.ok()) << result.error;
    const auto& c = result.commands;
    // An assertion, not an expectation: with fewer commands the indexes below would read past the
    // end of the vector.
    ASSERT_EQ(c.size(), 10u);
    EXPECT_EQ(c[0].kind, Kind::Wait);
    EXPECT_DOUBLE_EQ(c[0].seconds, 0.5);
    EXPECT_EQ(c[0].line, 2);
    EXPECT_EQ(c[1].kind, Kind::Tap);
    EXPECT_EQ(c[1].from, easel::Vec2(10, 20));
    EXPECT_EQ(c[1].line, 4);
    EXPECT_EQ(c[2].kind, Kind::Down);
    EXPECT_EQ(c[2].from, easel::Vec2(1.5f, 2));
    EXPECT_EQ(c[3].kind, Kind::Move);
    EXPECT_EQ(c[4].kind, Kind::Up);
    EXPECT_EQ(c[4].from, easel::Vec2(5, 6));
    EXPECT_EQ(c[5].kind, Kind::Drag);
    EXPECT_EQ(c[5].from, easel::Vec2(0, 100));
    EXPECT_EQ(c[5].to, easel::Vec2(720, 100));
    EXPECT_DOUBLE_EQ(c[5].seconds, 0.25);
    EXPECT_EQ(c[6].kind, Kind::Shot);
    EXPECT_EQ(c[6].shotName, "menu.png");
    EXPECT_EQ(c[7].kind, Kind::Background);
    // The number after background arrives in the same field as the length of a wait or a drag.
    EXPECT_DOUBLE_EQ(c[7].seconds, 2);
    EXPECT_EQ(c[8].kind, Kind::Quit);
    EXPECT_EQ(c[8].line, 11);
    EXPECT_EQ(c[9].kind, Kind::Close);
}

// The four lines cover a finger left out, one in the middle, and both ends of the range, 9 and 0.
// A line without a number must read the same as one with an explicit 0.
TEST(Script, DownMoveAndUpTakeAnOptionalFingerNumber) {
    const auto result = parseScript("down 1 2\nmove 3 4 1\nup 5 6 9\ndown 7 8 0\n");
    ASSERT_TRUE(result.ok()) << result.error;
    const auto& c = result.commands;
    ASSERT_EQ(c.size(), 4u);
    EXPECT_EQ(c[0].finger, 0);
    EXPECT_EQ(c[1].finger, 1);
    EXPECT_EQ(c[1].from, easel::Vec2(3, 4));
    EXPECT_EQ(c[2].finger, 9);
    EXPECT_EQ(c[2].kind, Kind::Up);
    EXPECT_EQ(c[3].finger, 0);
}

// The rows for large numbers mark two different limits. 1e39 is too large for a float but fits a
// double, and is refused as a position out of range; 1e400 does not even fit a double, and is
// refused as no number at all.
TEST(Script, RefusesAMalformedLineNamingItsNumber) {
    const struct {
        const char* line;
        const char* complaint;
    } cases[] = {
        {"tapp 1 2", "unknown command"},
        {"tap 1", "tap X Y"},
        {"tap 1 2 3", "tap X Y"},
        {"tap one 2", "not a number"},
        {"wait", "wait SECONDS"},
        {"wait -1", "between 0 and 3600"},
        {"wait 5000", "between 0 and 3600"},
        {"wait nan", "not a number"},
        {"wait 1s", "not a number"},
        {"drag 1 2 3 4", "drag X1 Y1 X2 Y2 SECONDS"},
        {"shot", "shot NAME.png"},
        {"shot picture.jpg", "ending in .png"},
        {"shot ../outside.png", "plain file name"},
        {"shot sub/dir.png", "plain file name"},
        {"quit now", "quit"},
        {"close the window", "close"},
        {"down 1 2 3 4", "down X Y [FINGER]"},
        {"move 1 2 1.5", "whole number from 0 to 9"},
        {"up 1 2 -1", "whole number from 0 to 9"},
        {"down 1 2 10", "whole number from 0 to 9"},
        {"down 1 2 one", "whole number from 0 to 9"},
        {"tap 1 2 1", "tap X Y"},
        {"tap 100 1e39", "beyond"},
        {"move -1000001 600", "beyond"},
        {"drag 0 0 1e30 0 1", "beyond"},
        {"tap inf 2", "not a number"},
        {"wait 1e400", "not a number"},
    };
    for (const auto& c : cases) {
        const auto result = parseScript(std::string("wait 1\n# fine so far\n") + c.line + "\n");
        EXPECT_FALSE(result.ok()) << c.line;
        // Searching backwards from position 0 can only match at the very start, so this checks
        // that the message begins with the line number.
        EXPECT_EQ(result.error.rfind("line 3: ", 0), 0u) << c.line << " gave: " << result.error;
        EXPECT_NE(result.error.find(c.complaint), std::string::npos)
            << c.line << " gave: " << result.error;
    }
}

// The sizes include a landscape one, 800 x 480, where positions laid out for a tall frame would
// easily fall outside.
TEST(Script, BuiltInDemoParsesForEveryFrameAndStaysInside) {
    for (const easel::Size frame : {easel::Size(720, 1280), easel::Size(480, 800),
                                    easel::Size(1080, 1920), easel::Size(800, 480)}) {
        const auto result = parseScript(demoScript(frame));
        ASSERT_TRUE(result.ok()) << result.error;
        std::set<std::string> shots;
        for (const auto& command : result.commands) {
            if (command.kind == Kind::Shot) {
                // The insertion reports false for a name already in the set, so two shots under
                // one name fail here.
                EXPECT_TRUE(shots.insert(command.shotName).second);
            }
            // Both points are checked whatever the command's kind, so the unused points of a wait
            // or a shot must lie within the frame too. The edges themselves count as inside.
            for (const easel::Vec2 p : {command.from, command.to}) {
                EXPECT_TRUE(p.x >= 0 && p.x <= frame.width && p.y >= 0 && p.y <= frame.height)
                    << "line " << command.line << " leaves the " << frame.width << "x"
                    << frame.height << " frame";
            }
        }
        EXPECT_GE(shots.size(), 20u) << "every step of the demo writes a screenshot";
    }
}

TEST(Script, BuiltInDemoTapsTheLanguageButtonWhereEachProfilePutsIt) {
    // (602, 120)·s in design points: s = 1 at 720 x 1280, 0.667 at 480 x 800.
    EXPECT_NE(demoScript({720, 1280}).find("\ntap 602 1160\n"), std::string::npos);
    // The script counts y from the top and the design from the bottom: 800 - 80 = 720, and 602 x
    // 0.667 = 401.5 rounds to 402. At 1080 x 1920 s is 1.5, giving 903 and 1920 - 180 = 1740. The
    // line breaks around the text make it match a whole line only.
    EXPECT_NE(demoScript({480, 800}).find("\ntap 402 720\n"), std::string::npos);
    EXPECT_NE(demoScript({1080, 1920}).find("\ntap 903 1740\n"), std::string::npos);
}

}  // namespace
}  // namespace dabble::player
