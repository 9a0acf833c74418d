// The touch script of the headless runner: one command a line, parsed before anything runs.
//
// Lines: `wait SECONDS`, `tap X Y`, `down X Y [FINGER]`, `move X Y [FINGER]`, `up X Y [FINGER]`,
// `drag X1 Y1 X2 Y2 SECONDS`, `shot NAME.png`, `background SECONDS`, `quit`, and `close`, which
// ends the run as closing the window does (the running screen keeps the child's work first).
// Coordinates are view pixels with the origin at the top left; FINGER (0 … 9, default 0) says which
// finger, so several can be down at once; tap and drag use finger 0. `#` starts a comment; blank
// lines are skipped. A malformed line fails the whole script with a message that names its line
// number, so nothing half-runs.
#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "easel/types.h"

namespace dabble::player {

struct ScriptCommand {
    enum class Kind { Wait, Tap, Down, Move, Up, Drag, Shot, Background, Quit, Close };
    Kind kind = Kind::Wait;
    int line = 0;          // 1-based line number in the script, for messages
    easel::Vec2 from, to;  // tap/down/move/up use `from`; drag goes from `from` to `to`
    int finger = 0;        // down/move/up: which finger (tap and drag: always 0)
    double seconds = 0;    // wait, drag, background
    std::string shotName;  // shot: a bare file name ending in ".png"
};

struct ScriptParseResult {
    std::vector<ScriptCommand> commands;
    std::string error;  // empty when the script parsed; otherwise "line N: what is wrong"
    [[nodiscard]] bool ok() const { return error.empty(); }
};

ScriptParseResult parseScript(const std::string& text);

}  // namespace dabble::player
