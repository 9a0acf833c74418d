// Parses the headless runner's touch script.
#include "Script.h"

#include <charconv>
#include <cmath>
#include <sstream>

#include "easel/files.h"
#include "easel/log.h"

namespace dabble::player {

namespace {

// A wait of an hour is already far beyond any demo; longer values are typing mistakes that would
// otherwise keep the runner busy for days.
constexpr double kMaxSeconds = 3600;
// Finger numbers a script may use: as many as a phone tracks at once.
constexpr int kMaxFinger = 9;
// A thousand times the largest frame: a point beyond is a typing mistake, and would stop being a
// finite float in the engine.
constexpr double kMaxCoordinate = 1'000'000;

using Kind = ScriptCommand::Kind;

struct CommandShape {
    const char* name;
    Kind kind;
    int numbers;  // how many numeric arguments follow the name
    const char* usage;
    bool fingered = false;  // a finger number may follow the numbers
};

constexpr CommandShape kShapes[] = {
    {"wait", Kind::Wait, 1, "wait SECONDS"},
    {"tap", Kind::Tap, 2, "tap X Y"},
    {"down", Kind::Down, 2, "down X Y [FINGER]", true},
    {"move", Kind::Move, 2, "move X Y [FINGER]", true},
    {"up", Kind::Up, 2, "up X Y [FINGER]", true},
    {"drag", Kind::Drag, 5, "drag X1 Y1 X2 Y2 SECONDS"},
    {"shot", Kind::Shot, 0, "shot NAME.png"},
    {"background", Kind::Background, 1, "background SECONDS"},
    {"quit", Kind::Quit, 0, "quit"},
    {"close", Kind::Close, 0, "close"},
};

std::vector<std::string> splitWords(const std::string& line) {
    std::vector<std::string> words;
    std::istringstream in(line.substr(0, line.find('#')));
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

std::optional<double> parseNumber(const std::string& word) {
    double value = 0;
    const char* end = word.data() + word.size();
    const auto [ptr, ec] = std::from_chars(word.data(), end, value);
    if (ec != std::errc() || ptr != end || !std::isfinite(value)) return std::nullopt;
    return value;
}

bool isPngName(const std::string& name) {
    constexpr std::string_view kExt = ".png";
    return easel::FileSystem::isBareName(name) && name.size() > kExt.size() &&
           name.compare(name.size() - kExt.size(), kExt.size(), kExt) == 0;
}

// Fills the command from its words; returns what is wrong, or "" when the line is good.
std::string readCommand(const CommandShape& shape, const std::vector<std::string>& words,
                        ScriptCommand& command) {
    const size_t expected = 1 + (shape.kind == Kind::Shot ? 1 : shape.numbers);
    const bool withFinger = shape.fingered && words.size() == expected + 1;
    if (words.size() != expected && !withFinger)
        return std::string("expected \"") + shape.usage + "\"";
    if (shape.kind == Kind::Shot) {
        if (!isPngName(words[1]))
            return "shot needs a plain file name ending in .png, got \"" + words[1] + "\"";
        command.shotName = words[1];
        return "";
    }
    if (withFinger) {
        const auto finger = parseNumber(words.back());
        if (!finger || *finger < 0 || *finger > kMaxFinger || *finger != std::floor(*finger))
            return easel::format("the finger is a whole number from 0 to %d, got \"%s\"",
                                 kMaxFinger, words.back().c_str());
        command.finger = int(*finger);
    }
    std::vector<double> numbers;
    for (size_t i = 1; i < expected; ++i) {
        const auto number = parseNumber(words[i]);
        if (!number) return "\"" + words[i] + "\" is not a number (" + shape.usage + ")";
        numbers.push_back(*number);
    }
    const bool hasSeconds =
        shape.kind == Kind::Wait || shape.kind == Kind::Drag || shape.kind == Kind::Background;
    if (hasSeconds) {
        command.seconds = numbers.back();
        if (command.seconds < 0 || command.seconds > kMaxSeconds)
            return "seconds must lie between 0 and 3600";
    }
    const size_t coordinates = hasSeconds ? numbers.size() - 1 : numbers.size();
    for (size_t i = 0; i < coordinates; ++i)
        if (std::fabs(numbers[i]) > kMaxCoordinate)
            return "coordinate " + words[i + 1] + " lies beyond ±1000000 pixels";
    if (numbers.size() >= 2) command.from = {float(numbers[0]), float(numbers[1])};
    if (numbers.size() >= 4) command.to = {float(numbers[2]), float(numbers[3])};
    return "";
}

}  // namespace

ScriptParseResult parseScript(const std::string& text) {
    ScriptParseResult result;
    std::istringstream in(text);
    int lineNumber = 0;
    for (std::string line; std::getline(in, line);) {
        ++lineNumber;
        const auto words = splitWords(line);
        if (words.empty()) continue;
        const CommandShape* shape = nullptr;
        for (const auto& candidate : kShapes)
            if (words[0] == candidate.name) shape = &candidate;
        if (!shape) {
            result.error =
                easel::format("line %d: unknown command \"%s\"", lineNumber, words[0].c_str());
            return result;
        }
        ScriptCommand command;
        command.kind = shape->kind;
        command.line = lineNumber;
        if (const std::string problem = readCommand(*shape, words, command); !problem.empty()) {
            result.error = easel::format("line %d: %s", lineNumber, problem.c_str());
            return result;
        }
        result.commands.push_back(command);
    }
    return result;
}

}  // namespace dabble::player
