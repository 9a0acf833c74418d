// The parents' settings: a TOML file a parent writes, $XDG_CONFIG_HOME/dabble/settings.toml
// (~/.config/dabble/settings.toml when that is unset), with the command line over it.
//
//     fullscreen = true         # start in full screen (F11 still toggles)
//     kiosk = false             # full screen; the window's close and Alt+F4 are ignored
//     language = "en"           # "ko" or "en" at start; unset: the one last chosen
//     music = 60                # 0 … 100, a share of every music volume the app sets
//     effects = 100             # 0 … 100, the same for sound effects
//     narration = false         # the read-aloud stories
//     allow_delete = false      # false: the gallery shows no delete button
//     frame = "480x800"         # the window's frame size in pixels; unset: fitted to the screen
//
// Reading never stops Dabble: a file that does not parse, a value of the wrong kind or outside
// its range and an unknown key are each named in one problem line, and the default is used.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "easel/types.h"

namespace dabble::player {

enum class SettingSource { Default, File, CommandLine };

// A value and where it came from.
template <class T>
struct Setting {
    T value{};
    SettingSource source = SettingSource::Default;
    void set(T newValue, SettingSource from) {
        value = std::move(newValue);
        source = from;
    }
};

struct ParentSettings {
    Setting<bool> fullscreen{false};
    Setting<bool> kiosk{false};
    Setting<std::string> language;  // "ko", "en", or "" for the language last chosen
    Setting<int> music{100};        // percent
    Setting<int> effects{100};      // percent
    Setting<bool> narration{true};
    Setting<bool> allowDelete{true};
    Setting<std::optional<easel::Size>> frame;  // unset: fitted to the screen

    [[nodiscard]] bool startsFullscreen() const { return fullscreen.value || kiosk.value; }
};

// What the command line says about the settings; unset members leave the file's value.
struct SettingOverrides {
    std::optional<bool> fullscreen, kiosk, narration, allowDelete;
    std::optional<std::string> language;
    std::optional<int> music, effects;
    std::optional<easel::Size> frame;
};

struct LoadedSettings {
    ParentSettings settings;
    std::string path;                   // the file looked at
    bool fileRead = false;              // it existed and parsed
    std::vector<std::string> problems;  // one line each, without a prefix
};

// $XDG_CONFIG_HOME/dabble/settings.toml, else $HOME/.config/dabble/settings.toml; "" when neither
// variable is set.
std::string settingsFilePath();

// The file's settings over the defaults; a missing file is no problem.
LoadedSettings readSettingsFile(const std::string& path);
// Same, from TOML text (`where` names it in problem lines).
LoadedSettings parseSettings(const std::string& text, const std::string& where);

void applyOverrides(ParentSettings& settings, const SettingOverrides& overrides);

// "yes"/"no", "on"/"off", "true"/"false".
std::optional<bool> parseSwitch(const std::string& text);
// "ko" or "en".
[[nodiscard]] bool isLanguageName(const std::string& text);
[[nodiscard]] bool isPercent(long long value);

// What `dabble --settings` prints: the file, then each setting, its value and where it came from.
std::string describeSettings(const LoadedSettings& loaded);

}  // namespace dabble::player
