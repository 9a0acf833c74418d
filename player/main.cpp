// dabble: the desktop player, the headless runner and the asset check, chosen by the command line.
//
// Built twice: as `dabble`, without SDL, and as `dabble-window` (DABBLE_WINDOW_PLAYER), the same
// program with the SDL window player. `dabble` hands the window mode to `dabble-window` by exec,
// so the headless modes never load SDL and the sixty libraries it brings, which cost a headless
// run a good part of its start-up.
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>

#include "AppSession.h"
#include "DemoGallery.h"
#include "DemoScript.h"
#include "HeadlessRunner.h"
#include "PictureExport.h"
#include "PlayerOptions.h"
#include "Printing.h"
#include "Script.h"
#include "Settings.h"
#include "easel/files.h"
#include "easel/log.h"
#include "shell/HostSettings.h"

#ifdef DABBLE_WINDOW_PLAYER
#include "sdl/WindowPlayer.h"
#endif

#ifdef DABBLE_HAS_ASSETCHECK
#include "AssetCheck.h"
#endif

namespace {

using dabble::player::PlayerOptions;

constexpr int kExitFailure = 1;  // something the run needed is missing or could not be written
constexpr int kExitUsage = 2;    // the command line or the script is malformed

constexpr const char* kDefaultOutDir = "dabble-demo";
// The folder of the person's data under the platform's data directory.
constexpr const char* kDataFolder = "dabble";

int fail(int status, const std::string& message) {
    std::fprintf(stderr, "dabble: %s\n", message.c_str());
    return status;
}

// Creates a directory the run writes into; "" on success.
std::string ensureDirectory(const std::string& dir, const char* what) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec || !std::filesystem::is_directory(dir))
        return std::string("cannot create the ") + what + " " + dir + ": " + ec.message();
    return "";
}

// This executable's path, or empty when the system does not say.
std::filesystem::path ownPath() {
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : exe;
}

// The install prefix of an installed executable: its directory, less the directory it is
// installed in below the prefix (DABBLE_INSTALLED_EXE_DIR, "bin" or "libexec/dabble").
std::filesystem::path installPrefix(const std::filesystem::path& exe) {
    std::filesystem::path prefix = exe.parent_path();
    for (const auto& part : std::filesystem::path(DABBLE_INSTALLED_EXE_DIR)) {
        (void)part;
        prefix = prefix.parent_path();
    }
    return prefix;
}

// An installed dabble (PREFIX/bin/dabble) finds its pack in PREFIX/share/dabble/assets; one run
// from its build tree uses the pack that build generated.
std::string defaultAssetDir() {
    std::error_code ec;
    const std::filesystem::path exe = ownPath();
    if (!exe.empty()) {
        const std::filesystem::path installed = installPrefix(exe) / DABBLE_INSTALLED_ASSET_DIR;
        if (std::filesystem::is_directory(installed, ec)) return installed.string();
    }
    return DABBLE_DEFAULT_ASSET_DIR;
}

#ifndef DABBLE_WINDOW_PLAYER
// dabble-window beside this dabble (a build tree), else where the install puts it; "" if neither.
std::string windowPlayerPath() {
    const std::filesystem::path exe = ownPath();
    if (exe.empty()) return "";
    for (const std::filesystem::path& candidate :
         {exe.parent_path() / "dabble-window",
          installPrefix(exe) / DABBLE_INSTALLED_WINDOW_PLAYER}) {
        if (access(candidate.c_str(), X_OK) == 0) return candidate.string();
    }
    return "";
}

// Replaces this process by the window player with the same command line; returns only on failure.
int startWindowPlayer(char** argv) {
    const std::string player = windowPlayerPath();
    if (player.empty())
        return fail(kExitFailure, "the window player (dabble-window) is not installed");
    execv(player.c_str(), argv);
    return fail(kExitFailure,
                "cannot start the window player " + player + ": " + std::strerror(errno));
}
#endif

// The whole of a regular file, or why it cannot be had: a directory or a device is no script,
// and a read that fails half-way must not pass for a short script.
std::optional<std::string> readText(const std::string& path, std::string& why) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        why = std::filesystem::exists(path, ec) ? "not a regular file" : "no such file";
        return std::nullopt;
    }
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        why = std::strerror(errno);
        return std::nullopt;
    }
    std::string text;
    char chunk[4096];
    for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, file)) > 0;) text.append(chunk, n);
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) {
        why = "read error";
        return std::nullopt;
    }
    return text;
}

// The built-in demo saves and deletes pictures like a child would, so without --data-dir it
// plays in a fresh directory of its own, never in the person's real data.
bool playsBuiltInDemo(const PlayerOptions& o) {
    return o.mode == PlayerOptions::Mode::Headless && o.scriptPath.empty();
}

// A new, empty directory under the system's temporary directory; "" when none could be made.
std::string makeFreshDataDir() {
    std::error_code ec;
    std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    if (ec) base = "/tmp";
    std::string pattern = (base / "dabble-demo-data-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return "";
    return pattern;
}

// Resolves the defaults shared by both modes and checks the directories; "" when all is well.
std::string prepareSession(const PlayerOptions& o, dabble::player::SessionConfig& config) {
    config.dataDir = o.dataDir;
    if (config.dataDir.empty() && playsBuiltInDemo(o)) {
        config.dataDir = makeFreshDataDir();
        if (config.dataDir.empty())
            return "cannot create a fresh data directory for the demo (pass --data-dir DIR)";
    }
    if (config.dataDir.empty()) config.dataDir = easel::FileSystem::defaultWritableDir(kDataFolder);
    config.assetDir = o.assetDir.empty() ? defaultAssetDir() : o.assetDir;
    config.logPath = o.logPath;
    config.eventServer = o.eventServer;
    config.seed = o.seed;
    if (!std::filesystem::is_directory(config.assetDir))
        return "no asset directory at " + config.assetDir +
               " (build the asset pack first, or pass --assets DIR)";
    return ensureDirectory(config.dataDir, "data directory");
}

// Removes a directory and all it holds when the scope ends, after everything declared later in
// it (the session that has the directory open) is gone.
class RemovedAtScopeEnd {
  public:
    explicit RemovedAtScopeEnd(std::string dir) : dir_(std::move(dir)) {}
    ~RemovedAtScopeEnd() {
        std::error_code ec;
        if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
    }
    RemovedAtScopeEnd(const RemovedAtScopeEnd&) = delete;
    RemovedAtScopeEnd& operator=(const RemovedAtScopeEnd&) = delete;

  private:
    std::string dir_;
};

int runHeadless(const PlayerOptions& o, dabble::player::SessionConfig config) {
    const easel::Size frame = o.frame.value_or(easel::Size(720, 1280));
    const bool builtIn = playsBuiltInDemo(o);
    const std::string scriptName = builtIn ? "built-in demo" : o.scriptPath;
    std::string scriptText;
    if (builtIn) {
        scriptText = dabble::player::demoScript(frame);
    } else {
        std::string why;
        const auto text = readText(o.scriptPath, why);
        if (!text) return fail(kExitFailure, "cannot read the script " + o.scriptPath + ": " + why);
        scriptText = *text;
    }
    const auto script = dabble::player::parseScript(scriptText);
    if (!script.ok()) return fail(kExitUsage, scriptName + ": " + script.error);
    config.frame = frame;

    const std::string outDir = o.outDir.empty() ? kDefaultOutDir : o.outDir;
    if (std::string problem = ensureDirectory(outDir, "screenshot directory"); !problem.empty())
        return fail(kExitFailure, problem);

    auto clock = std::make_unique<easel::ManualClock>();
    easel::ManualClock& clockRef = *clock;
    dabble::player::SessionServices services;
    services.clock = std::move(clock);
    std::string error;
    config.owner = "dabble --headless";
    config.savesInBackground = true;  // as in the window; the runner waits for it between ticks
    // The demo's own fresh directory goes when the run ends, unless asked to stay.
    const bool freshDataDir = builtIn && o.dataDir.empty();
    const RemovedAtScopeEnd removal(freshDataDir && !o.keepData ? config.dataDir : "");
    auto session = dabble::player::AppSession::open(config, std::move(services), &error);
    if (!session) return fail(kExitFailure, error);
    if (builtIn)
        session->log().print("runner: built-in demo, data directory %s%s",
                             std::filesystem::absolute(config.dataDir).lexically_normal().c_str(),
                             !freshDataDir ? ""
                             : o.keepData  ? " (kept)"
                                           : " (removed at the end; --keep-data keeps it)");
    if (!session->launch()) return fail(kExitFailure, "the app did not finish launching");
    if (builtIn) dabble::player::seedDemoGallery(dabble::player::kDemoGalleryPictures);
    dabble::player::HeadlessRunner runner(*session, clockRef, outDir);
    runner.setFrameStats(o.frameStats);
    if (std::string problem = runner.run(script.commands); !problem.empty())
        return fail(kExitFailure, problem);
    if (o.frameStats) {
        session->log().print("%s", runner.frameStats().line().c_str());
        if (const std::string slow = runner.frameStats().slowTicks(); !slow.empty())
            session->log().print("%s", slow.c_str());
        if (const std::string waits = runner.frameStats().waits(); !waits.empty())
            session->log().print("%s", waits.c_str());
    }
    session->log().print("runner: %s done, %d screenshots in %s", scriptName.c_str(),
                         runner.screenshotCount(),
                         std::filesystem::absolute(outDir).lexically_normal().c_str());
    return 0;
}

// Reads the data directory and changes nothing in it: it is not even created when missing.
// A PDF written: says where, then prints it when asked.
int reportPdf(const PlayerOptions& o, const dabble::player::PrintResult& result, const char* what) {
    if (!result.ok()) return fail(kExitFailure, result.error);
    const std::string where = std::filesystem::absolute(result.path).lexically_normal().string();
    std::printf("dabble: wrote %s of %d page%s to %s (%s)\n", what, result.pages,
                result.pages == 1 ? "" : "s", where.c_str(), dabble::player::paperName(o.paper));
    if (result.skipped > 0)
        std::printf("dabble: %d picture%s could not be drawn (see above)\n", result.skipped,
                    result.skipped == 1 ? "" : "s");
    if (o.print) {
        if (std::string problem = dabble::player::sendToPrinter(where); !problem.empty())
            return fail(kExitFailure, problem);
        std::printf("dabble: sent %s to the default printer\n", where.c_str());
    }
    return result.skipped > 0 ? kExitFailure : 0;
}

std::unique_ptr<easel::Log> stderrLog() {
    auto log = std::make_unique<easel::Log>();
    log->addSink(std::make_shared<easel::StderrLogSink>());
    return log;
}

int runPrintSheets(const PlayerOptions& o) {
    const auto log = stderrLog();
    const std::string assets = o.assetDir.empty() ? defaultAssetDir() : o.assetDir;
    if (!std::filesystem::is_directory(assets))
        return fail(kExitFailure, "no asset directory at " + assets + " (pass --assets DIR)");
    return reportPdf(o, dabble::player::writeColouringBook(assets, o.sheetsPath, o.paper, *log),
                     "a colouring book");
}

int runExport(const PlayerOptions& o) {
    const std::string dataDir =
        o.dataDir.empty() ? easel::FileSystem::defaultWritableDir(kDataFolder) : o.dataDir;
    const auto logged = stderrLog();
    easel::Log& log = *logged;
    dabble::player::ExportRequest request;
    request.dataDir = dataDir;
    request.assetDir = o.assetDir.empty() ? defaultAssetDir() : o.assetDir;
    request.style =
        o.exportAsShown ? dabble::player::ExportStyle::AsShown : dabble::player::ExportStyle::Clean;
    if (o.exportPdf || o.print)
        return reportPdf(o, dabble::player::writeAlbum(request, o.exportDir, o.paper, log),
                         "an album");
    const auto result = dabble::player::exportPictures(request, o.exportDir, log);
    if (!result.ok()) return fail(kExitFailure, result.error);
    const std::string where = std::filesystem::absolute(o.exportDir).lexically_normal().string();
    std::printf("dabble: wrote %d picture%s to %s", result.written, result.written == 1 ? "" : "s",
                where.c_str());
    if (result.kept > 0) std::printf(" (%d already there, kept)", result.kept);
    std::printf("\n");
    if (result.skipped > 0)
        std::printf("dabble: %d picture%s could not be exported (see above)\n", result.skipped,
                    result.skipped == 1 ? "" : "s");
    return result.skipped > 0 ? kExitFailure : 0;
}

// The parents' settings of this run: the window reads the settings file, a headless run only the
// command line, so that a script plays the same on every machine.
dabble::player::LoadedSettings parentSettings(const PlayerOptions& o, bool readFile) {
    dabble::player::LoadedSettings loaded;
    if (readFile) loaded = dabble::player::readSettingsFile(dabble::player::settingsFilePath());
    dabble::player::SettingOverrides overrides = o.settings;
    overrides.frame = o.frame;
    dabble::player::applyOverrides(loaded.settings, overrides);
    return loaded;
}

void applyParentSettings(const dabble::player::LoadedSettings& loaded,
                         dabble::player::SessionConfig& config) {
    const dabble::player::ParentSettings& s = loaded.settings;
    config.narration = s.narration.value;
    if (!s.allowDelete.value) config.hostSettings[dabble::kAllowDeleteSetting] = "false";
    if (!s.language.value.empty())
        config.hostSettings[dabble::kStartLanguageSetting] = s.language.value;
    config.settingsProblems = loaded.problems;
}

int printSettings(const PlayerOptions& o) {
    const auto loaded = parentSettings(o, true);
    std::fputs(dabble::player::describeSettings(loaded).c_str(), stdout);
    for (const std::string& problem : loaded.problems)
        std::fprintf(stderr, "dabble: settings: %s\n", problem.c_str());
    return 0;
}

int checkAssets(const std::string& dir) {
#ifdef DABBLE_HAS_ASSETCHECK
    return assetcheck::checkAssets(dir, std::cout);
#else
    return fail(kExitFailure, "this build has no asset checker (" + dir + " not checked)");
#endif
}

}  // namespace

int main(int argc, char** argv) {
    const auto parsed = dabble::player::parseOptions(argc, argv);
    if (!parsed.ok()) return fail(kExitUsage, parsed.error);
    const PlayerOptions& o = parsed.options;
    if (o.mode == PlayerOptions::Mode::Help) {
        std::fputs(dabble::player::usageText().c_str(), stdout);
        return 0;
    }
    if (o.mode == PlayerOptions::Mode::Version) {
        std::fputs(dabble::player::versionText().c_str(), stdout);
        return 0;
    }
    if (o.mode == PlayerOptions::Mode::CheckAssets) return checkAssets(o.checkDir);

    if (o.mode == PlayerOptions::Mode::Export) return runExport(o);
    if (o.mode == PlayerOptions::Mode::PrintSheets) return runPrintSheets(o);
    if (o.mode == PlayerOptions::Mode::Settings) return printSettings(o);

    dabble::player::SessionConfig config;
    if (std::string problem = prepareSession(o, config); !problem.empty())
        return fail(kExitFailure, problem);
    const bool headless = o.mode == PlayerOptions::Mode::Headless;
    const auto settings = parentSettings(o, !headless);
    applyParentSettings(settings, config);
    if (headless) return runHeadless(o, config);
#ifdef DABBLE_WINDOW_PLAYER
    const dabble::player::ParentSettings& s = settings.settings;
    dabble::player::WindowOptions window;
    window.frame = s.frame.value;
    window.fullscreen = s.fullscreen.value;
    window.kiosk = s.kiosk.value;
    window.musicLevel = float(s.music.value) / 100;
    window.effectsLevel = float(s.effects.value) / 100;
    window.frameStats = o.frameStats;
    return dabble::player::runWindowPlayer(config, window);
#else
    return startWindowPlayer(argv);
#endif
}
