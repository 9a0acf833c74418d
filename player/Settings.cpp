// Reads the parents' settings file with toml++ and lays the command line over it.
#include "Settings.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "PlayerOptions.h"

// toml++ compiled into this file alone, reporting parse errors as values: no exceptions, and no
// shared library to carry.
#define TOML_HEADER_ONLY 1
// Has to stand before the include. It makes toml::parse return a result that may hold an error,
// which parseSettings tests with `!parsed`; with exceptions on, parse would return a plain table
// and throw instead.
#define TOML_EXCEPTIONS 0
#include <toml++/toml.h>

namespace dabble::player {

namespace {

constexpr const char* kSettingsFolder = "dabble";
constexpr const char* kSettingsFile = "settings.toml";

// The switch has no default label, so a compiler can warn when a new source is added without a
// name; Default leaves through the break to the final return.
std::string sourceName(SettingSource source) {
    switch (source) {
        case SettingSource::File:
            return "settings file";
        case SettingSource::CommandLine:
            return "command line";
        case SettingSource::Default:
            break;
    }
    return "default";
}

std::string quoted(const std::string& text) {
    return "\"" + text + "\"";
}

// An unset frame is shown in brackets without quotes, so it can't be mistaken for a size. The
// buffer holds even two ints of 11 characters with the quotes, the x and the terminator, 26 bytes
// in all.
std::string frameText(const std::optional<easel::Size>& frame) {
    if (!frame) return "(fitted to the screen)";
    char text[32];
    std::snprintf(text, sizeof text, "\"%dx%d\"", int(frame->width), int(frame->height));
    return text;
}

// Reads one key of the file into the settings; a problem line when its value does not fit.
class FileReader {
  public:
    // Keeps references only, `where` included, so all three arguments must outlive the reader; a
    // temporary string for `where` would dangle.
    FileReader(ParentSettings& settings, std::vector<std::string>& problems,
               const std::string& where)
        : settings_(settings), problems_(problems), where_(where) {}

    // Each matching branch returns, so the last line is reached only by a key that matches none.
    // Such a key is reported and reading goes on with the next. The spellings here must agree with
    // the rows of describeSettings.
    void read(const std::string& key, const toml::node& node) {
        if (key == "fullscreen") return readSwitch(key, node, settings_.fullscreen);
        if (key == "kiosk") return readSwitch(key, node, settings_.kiosk);
        if (key == "narration") return readSwitch(key, node, settings_.narration);
        if (key == "allow_delete") return readSwitch(key, node, settings_.allowDelete);
        if (key == "music") return readPercent(key, node, settings_.music);
        if (key == "effects") return readPercent(key, node, settings_.effects);
        if (key == "language") return readLanguage(key, node);
        if (key == "frame") return readFrame(key, node);
        problem(key, "is not a setting; ignored");
    }

  private:
    void problem(const std::string& key, const std::string& what) {
        problems_.push_back(where_ + ": " + key + " " + what);
    }

    // value_exact accepts only a TOML boolean: `kiosk = 1` or `kiosk = "true"` is reported, not
    // converted. The setting then keeps both its value and its source.
    void readSwitch(const std::string& key, const toml::node& node, Setting<bool>& setting) {
        if (const auto value = node.value_exact<bool>()) return setting.set(*value, kFrom);
        problem(key, "wants true or false; using the default");
    }

    void readPercent(const std::string& key, const toml::node& node, Setting<int>& setting) {
        const auto value = node.value_exact<int64_t>();
        // The range is tested on the 64-bit value before it is narrowed: 4294967346 would turn
        // into 50 as a 32-bit int and pass. A float such as 80.0 is turned down by value_exact.
        if (value && isPercent(*value)) return setting.set(int(*value), kFrom);
        problem(key, "wants a whole number from 0 to 100; using the default");
    }

    void readLanguage(const std::string& key, const toml::node& node) {
        const auto value = node.value_exact<std::string>();
        if (value && isLanguageName(*value)) return settings_.language.set(*value, kFrom);
        problem(key, "wants \"ko\" or \"en\"; using the default");
    }

    void readFrame(const std::string& key, const toml::node& node) {
        const auto value = node.value_exact<std::string>();
        // A value that isn't a string and a string that parseFrameSize rejects both fall through
        // to the same problem line; "720x1280" is stored, "720" is reported.
        if (value)
            if (const auto frame = parseFrameSize(*value)) return settings_.frame.set(frame, kFrom);
        problem(key, "wants \"WxH\" in pixels, for example \"720x1280\"; using the default");
    }

    static constexpr SettingSource kFrom = SettingSource::File;
    ParentSettings& settings_;
    std::vector<std::string>& problems_;
    const std::string& where_;
};

// An option that was not given leaves the value and its recorded source alone, so describeSettings
// can still name the file or the default.
template <class T>
void override(Setting<T>& setting, const std::optional<T>& value) {
    if (value) setting.set(*value, SettingSource::CommandLine);
}

}  // namespace

// Matches exact lower-case words only. Anything else, such as "Yes", "1" or an empty text, gives
// nullopt, which a caller must tell apart from an optional holding false.
std::optional<bool> parseSwitch(const std::string& text) {
    if (text == "yes" || text == "on" || text == "true") return true;
    if (text == "no" || text == "off" || text == "false") return false;
    return std::nullopt;
}

// An empty text is no language name, so a file can't use `language = ""` to ask for the last
// chosen one; leaving the key out does that.
bool isLanguageName(const std::string& text) {
    return text == "ko" || text == "en";
}

// Both ends count. The wide parameter lets a caller test a number before narrowing it to int.
bool isPercent(long long value) {
    return value >= 0 && value <= 100;
}

// A variable that is set but empty counts as unset. With HOME=/home/ann alone the result is
// /home/ann/.config/dabble/settings.toml; with neither variable it is "", which readSettingsFile
// treats as no file.
std::string settingsFilePath() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    std::filesystem::path base;
    if (config && *config) {
        base = config;
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        base = std::filesystem::path(home) / ".config";
    } else {
        return "";
    }
    return (base / kSettingsFolder / kSettingsFile).string();
}

// A syntax error discards the whole file, with one problem line and fileRead left false. A value
// that doesn't fit costs only its own setting, and the others are still taken.
LoadedSettings parseSettings(const std::string& text, const std::string& where) {
    LoadedSettings loaded;
    loaded.path = where;
    toml::parse_result parsed = toml::parse(text, where);
    if (!parsed) {
        const toml::parse_error& error = parsed.error();
        std::ostringstream line;
        std::string description(error.description());
        // Line breaks and tabs in the parser's text become spaces, so that a problem stays on one
        // line.
        for (char& c : description)
            if (c == '\n' || c == '\r' || c == '\t') c = ' ';
        line << where << ": line " << error.source().begin.line << ": " << description
             << "; every setting takes its default";
        loaded.problems.push_back(line.str());
        return loaded;
    }
    // Set before the keys are read: a file that parses counts as read even if each of its values
    // is refused.
    loaded.fileRead = true;
    FileReader reader(loaded.settings, loaded.problems, where);
    // Only top-level keys are visited. A section such as [sound] arrives as one node under the key
    // "sound" and is reported as not a setting.
    for (const auto& [key, node] : parsed.table()) reader.read(std::string(key.str()), node);
    return loaded;
}

// A file that isn't there is normal and gives plain defaults without a problem line; one that
// exists but can't be read gets a problem line. An empty file is valid TOML and counts as read.
LoadedSettings readSettingsFile(const std::string& path) {
    LoadedSettings none;
    none.path = path;
    std::error_code ec;
    if (path.empty() || !std::filesystem::exists(path, ec)) return none;
    std::ifstream in(path, std::ios::binary);
    std::string text;
    // The type is checked because opening a directory as a stream can succeed on some platforms.
    if (std::filesystem::is_regular_file(path, ec) && in)
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (!std::filesystem::is_regular_file(path, ec) || !in.is_open() || in.bad()) {
        none.problems.push_back(path + ": cannot be read; every setting takes its default");
        return none;
    }
    return parseSettings(text, path);
}

// Call it after the file has been read, so that the command line wins: music at 40 in the file and
// 70 in the overrides ends as 70, marked as coming from the command line.
void applyOverrides(ParentSettings& settings, const SettingOverrides& overrides) {
    override(settings.fullscreen, overrides.fullscreen);
    override(settings.kiosk, overrides.kiosk);
    override(settings.narration, overrides.narration);
    override(settings.allowDelete, overrides.allowDelete);
    override(settings.language, overrides.language);
    override(settings.music, overrides.music);
    override(settings.effects, overrides.effects);
    // The frame setting stores an optional itself, since unset is one of its values, so the
    // optional is handed over whole instead of going through the template.
    if (overrides.frame) settings.frame.set(overrides.frame, SettingSource::CommandLine);
}

std::string describeSettings(const LoadedSettings& loaded) {
    const ParentSettings& s = loaded.settings;
    std::ostringstream out;
    // The problem list tells the two failures apart: not read and no problems means there was no
    // file, not read with problems means it could not be used.
    out << "Settings file: " << (loaded.path.empty() ? "(no HOME or XDG_CONFIG_HOME)" : loaded.path)
        << (loaded.fileRead           ? ""
            : loaded.problems.empty() ? " (not there: every setting at its default)"
                                      : " (not usable: every setting at its default)")
        << "\n";
    // Keys are padded to 13 characters, one more than the longest, allow_delete, and values to 24,
    // so the signs line up. The source follows a #, which is also TOML's comment sign.
    const auto row = [&out](const char* key, const std::string& value, SettingSource source) {
        char line[160];
        std::snprintf(line, sizeof line, "%-13s= %-24s# %s\n", key, value.c_str(),
                      sourceName(source).c_str());
        out << line;
    };
    const auto yesNo = [](bool on) { return std::string(on ? "true" : "false"); };
    row("fullscreen", yesNo(s.fullscreen.value), s.fullscreen.source);
    row("kiosk", yesNo(s.kiosk.value), s.kiosk.source);
    // An empty language means that none was set, so the language last chosen applies; it is shown
    // in brackets, not as a quoted empty string.
    row("language", s.language.value.empty() ? "(last chosen)" : quoted(s.language.value),
        s.language.source);
    row("music", std::to_string(s.music.value), s.music.source);
    row("effects", std::to_string(s.effects.value), s.effects.source);
    row("narration", yesNo(s.narration.value), s.narration.source);
    row("allow_delete", yesNo(s.allowDelete.value), s.allowDelete.source);
    row("frame", frameText(s.frame.value), s.frame.source);
    return out.str();
}

}  // namespace dabble::player
