// The command line of `dabble`: the window player by default, `--headless` for the scripted
// runner, `--check-assets DIR` for the asset checker, `--export DIR` for the saved pictures,
// `--settings` for the parents' settings in force.
// Parsing never exits or prints; it returns the options or a message that says what is wrong, and
// main decides.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "PdfBook.h"
#include "Settings.h"
#include "easel/types.h"

namespace dabble::player {

struct PlayerOptions {
    enum class Mode { Window, Headless, CheckAssets, Export, PrintSheets, Help, Version, Settings };
    Mode mode = Mode::Window;
    std::optional<easel::Size> frame;  // unset: 720 × 1280 headless, fitted to the screen windowed
    std::string dataDir;               // unset: the platform's writable directory
    std::string assetDir;              // unset: the build's generated pack
    std::string scriptPath;            // unset: the built-in demo (headless only)
    std::string outDir;                // unset: ./dabble-demo (headless only)
    uint64_t seed = 1;
    std::string logPath;         // unset: standard output
    std::string eventServer;     // unset: no event question is sent
    std::string checkDir;        // --check-assets DIR
    std::string exportDir;       // --export DIR: where the saved pictures go
    bool exportAsShown = false;  // --as-shown: the saved screen images, not the drawn pictures
    bool exportPdf = false;      // --pdf: the saved pictures as one PDF album
    std::string sheetsPath;      // --print-sheets FILE.pdf: the colouring book
    Paper paper = Paper::A4;     // --paper a4|letter
    bool print = false;          // --print: the PDF to the default printer too
    bool keepData = false;       // --keep-data: the demo's fresh data directory stays afterwards
    SettingOverrides settings;   // the parents' settings given on the command line
    bool frameStats = false;     // --frame-stats: report the tick times at the end of the run
};

struct OptionsResult {
    PlayerOptions options;
    std::string error;  // empty when the command line is good
    [[nodiscard]] bool ok() const { return error.empty(); }
};

OptionsResult parseOptions(int argc, const char* const* argv);

// "WxH" with both sides whole numbers from 1 to 16384.
std::optional<easel::Size> parseFrameSize(const std::string& text);

// The text `dabble --help` prints.
std::string usageText();
// The line `dabble --version` prints.
std::string versionText();

}  // namespace dabble::player
