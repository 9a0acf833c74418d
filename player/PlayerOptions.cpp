// Parses the command line of `dabble`.
#include "PlayerOptions.h"

#include <charconv>
#include <map>

namespace dabble::player {

namespace {

// Turns the command line into PlayerOptions, or into a message about the first problem found.
// parseOptions splits each argument into name and value, deals with the switches itself and passes
// the rest to applyValue, which tries the parents' settings, then the options with their own
// format, then the plain strings. Inside these helpers an empty string means success. Whether the
// options fit the chosen mode is checked after the loop, so their order does not matter for that.
// The name lists in takesValue and isSettingName have to keep step with what applyValue accepts.
constexpr int kMaxFrameSide = 16384;

// The whole text has to be one number that fits Int. "12px" stops at the p and is refused, as are
// "", " 12", "+12" and values out of range. A minus sign is accepted for signed types only, so
// callers with an int check the range themselves.
template <class Int>
std::optional<Int> parseWhole(std::string_view text) {
    Int value{};
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

// The options that take a value, and where the value goes.
std::string* valueSlot(PlayerOptions& o, const std::string& name) {
    // The pointers lead into `o`, so they are good only as long as it lives. The table is built
    // anew on each call for that reason.
    const std::map<std::string, std::string*> slots = {
        {"--data-dir", &o.dataDir},
        {"--assets", &o.assetDir},
        {"--script", &o.scriptPath},
        {"--out", &o.outDir},
        {"--log", &o.logPath},
        {"--event-server", &o.eventServer},
        {"--check-assets", &o.checkDir},
        {"--export", &o.exportDir},
        {"--print-sheets", &o.sheetsPath},
    };
    const auto it = slots.find(name);
    return it == slots.end() ? nullptr : it->second;
}

// The parents' settings that take a value; "" when the value fits, else what is wrong.
std::optional<std::string> applySetting(SettingOverrides& s, const std::string& name,
                                        const std::string& value) {
    // There are three outcomes: nullopt when the name is no setting at all, "" when the value was
    // stored, and a message when it was refused. applyValue relies on the first to go on looking.
    if (name == "--language") {
        if (!isLanguageName(value)) return "--language wants ko or en, got \"" + value + "\"";
        s.language = value;
        return "";
    }
    if (name == "--music" || name == "--effects") {
        const auto level = parseWhole<int>(value);
        // parseWhole lets -5 and 250 through, so the range is tested here. Nothing is stored
        // unless both tests pass.
        if (!level || !isPercent(*level))
            return name + " wants a whole number from 0 to 100, got \"" + value + "\"";
        (name == "--music" ? s.music : s.effects) = *level;
        return "";
    }
    // The slots are optionals, so a switch that was never given stays apart from one set to no.
    std::optional<bool>* slot = name == "--narration"      ? &s.narration
                                : name == "--allow-delete" ? &s.allowDelete
                                : name == "--fullscreen"   ? &s.fullscreen
                                : name == "--kiosk"        ? &s.kiosk
                                                           : nullptr;
    if (!slot) return std::nullopt;
    *slot = parseSwitch(value);
    // A value parseSwitch cannot read leaves the slot empty, and that is what is tested here.
    return slot->has_value() ? "" : name + " wants yes or no, got \"" + value + "\"";
}

// A name handled by applySetting but absent from this list would never reach it: takesValue would
// say no and parseOptions would call the option unknown.
bool isSettingName(const std::string& name) {
    for (const char* setting : {"--language", "--music", "--effects", "--narration",
                                "--allow-delete", "--fullscreen", "--kiosk"})
        if (name == setting) return true;
    return false;
}

// Switches that may stand alone, meaning yes.
bool isBareSwitch(const std::string& name) {
    // Given bare, these do not take the next argument: in "--kiosk off" the switch means yes and
    // "off" is then refused as an unknown option. A no has to be written "--kiosk=no".
    return name == "--fullscreen" || name == "--kiosk";
}

std::string applyValue(PlayerOptions& o, const std::string& name, const std::string& value) {
    // Any result but nullopt ends the search, the empty string of a stored setting included.
    if (auto problem = applySetting(o.settings, name, value)) return *problem;
    if (name == "--frame") {
        o.frame = parseFrameSize(value);
        return o.frame ? ""
                       : "--frame wants WxH in pixels, for example 720x1280, got \"" + value + "\"";
    }
    if (name == "--paper") {
        const auto paper = parsePaper(value);
        if (!paper) return "--paper wants a4 or letter, got \"" + value + "\"";
        o.paper = *paper;
        return "";
    }
    if (name == "--seed") {
        // Read as unsigned 64-bit, so "-1" is refused and the largest seed is
        // 18446744073709551615.
        const auto seed = parseWhole<uint64_t>(value);
        if (!seed) return "--seed wants a whole number, got \"" + value + "\"";
        o.seed = *seed;
        return "";
    }
    std::string* slot = valueSlot(o, name);
    if (!slot) return "unknown option " + name + " (see dabble --help)";
    // "--out=" gets this far with an empty value. It can't be stored, because an empty string in
    // these fields stands for an option not given, as in checkModeFit.
    if (value.empty()) return name + " needs a value";
    *slot = value;
    // These three options choose the mode as well as storing a path. When several are given, the
    // last one decides the mode.
    if (name == "--check-assets") o.mode = PlayerOptions::Mode::CheckAssets;
    if (name == "--export") o.mode = PlayerOptions::Mode::Export;
    if (name == "--print-sheets") o.mode = PlayerOptions::Mode::PrintSheets;
    return "";
}

// Asks only whether the name is known to take a value. The scratch options are there to search
// valueSlot's table; its pointer is compared with null and never followed.
bool takesValue(const std::string& name) {
    PlayerOptions scratch;
    return name == "--frame" || name == "--seed" || name == "--paper" || isSettingName(name) ||
           valueSlot(scratch, name) != nullptr;
}

// Options that only mean something to the headless runner.
std::string checkModeFit(const PlayerOptions& o) {
    // Headless accepts all three options below, so just the other modes are tested. An option
    // counts as given when its string is not empty or its flag is set.
    if (o.mode == PlayerOptions::Mode::Headless) return "";
    if (!o.scriptPath.empty()) return "--script needs --headless";
    if (!o.outDir.empty()) return "--out needs --headless";
    if (o.keepData) return "--keep-data needs --headless";
    return "";
}

// The switches of exporting and printing.
bool* exportFlag(PlayerOptions& o, const std::string& name) {
    // Returns the flag to set inside `o`, or null for any other name, which lets parseOptions
    // treat these switches alike and refuse a value for each.
    if (name == "--as-shown") return &o.exportAsShown;
    if (name == "--pdf") return &o.exportPdf;
    if (name == "--print") return &o.print;
    if (name == "--keep-data") return &o.keepData;
    return nullptr;
}

std::string checkExportFit(const PlayerOptions& o) {
    const bool exporting = o.mode == PlayerOptions::Mode::Export;
    // Run on the finished options, so "--pdf --export DIR" is as good as "--export DIR --pdf".
    if (!exporting && o.exportAsShown) return "--as-shown needs --export";
    if (!exporting && o.exportPdf) return "--pdf needs --export";
    if (!exporting && o.mode != PlayerOptions::Mode::PrintSheets && o.print)
        return "--print needs --print-sheets FILE.pdf or --export DIR --pdf";
    return "";
}

}  // namespace

std::optional<easel::Size> parseFrameSize(const std::string& text) {
    // Splits at the first lower-case x: "720x1280" gives "720" and "1280". In "720x1280x2" the
    // second part is "1280x2", which parseWhole refuses, and "x1280" fails on its empty first
    // part.
    const size_t x = text.find('x');
    if (x == std::string::npos) return std::nullopt;
    const auto w = parseWhole<int>(std::string_view(text).substr(0, x));
    const auto h = parseWhole<int>(std::string_view(text).substr(x + 1));
    // Each side may be 1 to 16384. Whole numbers in this range convert to float exactly.
    if (!w || !h || *w < 1 || *h < 1 || *w > kMaxFrameSide || *h > kMaxFrameSide)
        return std::nullopt;
    return easel::Size(float(*w), float(*h));
}

OptionsResult parseOptions(int argc, const char* const* argv) {
    OptionsResult result;
    // A reference into the result, so whatever is stored through `o` is returned without further
    // copying.
    PlayerOptions& o = result.options;
    // The result returned on a problem still holds the options read up to then, so a caller has to
    // look at the error before using them.
    const auto fail = [&result](std::string message) {
        result.error = std::move(message);
        return result;
    };
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        std::string value;
        bool hasValue = false;
        // Only the first = separates, so "--log=a=b.txt" names the file "a=b.txt". hasValue tells
        // "--out=" from "--out": the first has an empty value, while the second takes the next
        // argument.
        if (const size_t eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
            hasValue = true;
        }
        const bool isFlag = arg == "--headless" || arg == "--help" || arg == "--version" ||
                            arg == "--settings" || arg == "--frame-stats";
        if (isFlag && hasValue) return fail(arg + " takes no value");
        // Help and version return at once. Later arguments are not read and the mode checks are
        // skipped, so "--script FILE --help" shows the help without complaint.
        if (arg == "--help" || arg == "-h") {
            o.mode = PlayerOptions::Mode::Help;
            return result;
        }
        if (arg == "--version") {
            o.mode = PlayerOptions::Mode::Version;
            return result;
        }
        if (bool* flag = exportFlag(o, arg)) {
            if (hasValue) return fail(arg + " takes no value");
            *flag = true;
            continue;
        }
        if (arg == "--settings") {
            o.mode = PlayerOptions::Mode::Settings;
            continue;
        }
        // Has to come before the general case below, where takesValue is true for these names and
        // the next argument would be taken as the value. With =VALUE they do go that way.
        if (isBareSwitch(arg) && !hasValue) {
            if (std::string problem = applyValue(o, arg, "yes"); !problem.empty())
                return fail(std::move(problem));
            continue;
        }
        if (arg == "--headless") {
            // Replaces only the window mode. With --export or --settings the other mode wins in
            // either order: given first, it is kept here; given later, it overwrites Headless.
            if (o.mode == PlayerOptions::Mode::Window) o.mode = PlayerOptions::Mode::Headless;
            continue;
        }
        if (arg == "--frame-stats") {
            o.frameStats = true;
            continue;
        }
        // Tested before a value is fetched, so a mistyped last option is reported as unknown and
        // not as lacking a value. Stray words without dashes end here too.
        if (!takesValue(arg)) return fail("unknown option " + arg + " (see dabble --help)");
        if (!hasValue) {
            if (i + 1 >= argc) return fail(arg + " needs a value");
            // The next argument is taken whatever it looks like. That lets "--music -5" reach the
            // range check and get its message.
            value = argv[++i];
        }
        if (std::string problem = applyValue(o, arg, value); !problem.empty())
            return fail(std::move(problem));
    }
    // The first message wins: checkExportFit is asked only when checkModeFit found nothing.
    result.error = checkModeFit(o);
    if (result.error.empty()) result.error = checkExportFit(o);
    return result;
}

std::string versionText() {
    // Begins with a std::string because + cannot join two plain literals.
    return std::string("dabble ") + DABBLE_VERSION + "\n";
}

// A raw literal, so its line breaks and indents are printed just as they stand, and a closing
// parenthesis followed by a double quote would end it early. The options, defaults and ranges are
// written out by hand here, so a change to the parsing above needs the same change in this text.
std::string usageText() {
    return R"(Usage: dabble [options]
  or:  dabble --headless [options]
  or:  dabble --export DIR [--as-shown] [--pdf [--print] [--paper a4|letter]]
  or:  dabble --print-sheets FILE.pdf [--print] [--paper a4|letter]
  or:  dabble --check-assets DIR
  or:  dabble --settings [options]
  or:  dabble --version
Plays Dabble, drawing and colouring for young children, in a window, or headless from a script.

Modes:
  --headless           run without a window, driven by a script (--script) or the built-in demo
  --export DIR         write every saved picture into DIR as a PNG file (dancing-0003.png,
                       fairy-0012.png; never overwrites), drawn as the child coloured it,
                       without the buttons
  --as-shown           (with --export) the screen images as they were saved instead
  --pdf                (with --export) one PDF album instead, DIR/dabble-pictures.pdf
  --print-sheets FILE.pdf  write a colouring book: the 20 pictures' outlines, one a page
  --paper a4|letter    the PDFs' paper (default a4)
  --print              also send the PDF to the default printer (CUPS's lp)
  --check-assets DIR   list what an asset directory lacks
  --settings           print the parents' settings in force and where each comes from
  --version            print the version

Options:
  --frame WxH          frame size in pixels (480x800 small profile, 720x1280, 1080x1920);
                       headless default 720x1280, windowed default fits the screen
  --data-dir DIR       writable directory: the store (store.sqlite) and the saved pictures
                       (the built-in demo: a fresh temporary directory, removed at the end,
                       unless given)
  --assets DIR         asset directory (default: the installed pack, else this build's pack)
  --seed N             seed of the random source (default 1)
  --log FILE           write the log there instead of standard output
  --event-server URL   ask this server about events (default: no question is sent)
  --frame-stats        at the end, log the tick times: count, median, 99th percentile and
                       the slowest tick with its virtual time (each tick's time includes the
                       input it handled and its drawing; headless runs then draw every tick).
                       In the window, F10 logs them at any time
Headless only:
  --script FILE        the touch script (default: the built-in demo)
  --out DIR            where `shot` writes screenshots (default ./dabble-demo)
  --keep-data          keep the built-in demo's fresh data directory (removed at the end)

Parents' settings (the window reads them from $XDG_CONFIG_HOME/dabble/settings.toml,
~/.config/dabble/settings.toml when unset; these options override the file):
  --fullscreen[=no]    start in full screen; F11 switches full screen on and off
  --kiosk[=no]         full screen for good: closing the window and Alt+F4 are ignored,
                       F11 too; a parent quits with Ctrl+Alt+Q
  --language ko|en     the language at start (default: the one last chosen)
  --music N            music volume, 0 to 100 percent (default 100)
  --effects N          sound effect volume, 0 to 100 percent (default 100)
  --narration on|off   the read-aloud stories (default on)
  --allow-delete yes|no  no: the gallery shows no delete button (default yes)
In the file: fullscreen, kiosk, narration, allow_delete = true | false; language = "ko" | "en";
music, effects = 0 to 100; frame = "WxH".

Keys in the window: F11 full screen on and off, Ctrl+Alt+Q quit; on the colouring screen
Ctrl+Z undo, Ctrl+Shift+Z or Ctrl+Y redo. Closing saves a changed picture to the gallery.

Script lines (view pixels, origin top left; # starts a comment):
  wait SECONDS | tap X Y | down X Y [FINGER] | move X Y [FINGER] | up X Y [FINGER]
  drag X1 Y1 X2 Y2 SECONDS | shot NAME.png | background SECONDS | quit | close
  FINGER 0 to 9 (default 0) lets several fingers be down at once; tap and drag use finger 0.
)";
}

}  // namespace dabble::player
