// One run of the Dabble app inside the player: the engine context built from the player's
// services, the application object, the log with its virtual time, and the life cycle.
//
// The window player and the headless runner differ only in the services they hand in (real or
// silent audio, narrations, browser, dialogs, clock) and in how they drive time and touches.
// Every service is wrapped so that the log shows each sound, host call, HTTP request, message box,
// missing asset and screen that starts running (see LoggingServices.h, PlayerHost.h).
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "LoggingServices.h"
#include "PlayerHost.h"
#include "TimedLog.h"
#include "easel/application.h"
#include "easel/context.h"
#include "easel/directory_lock.h"

namespace dabble::player {

struct SessionConfig {
    easel::Size frame{720, 1280};
    std::string dataDir;  // the writable directory; store.sqlite lives there
    std::string assetDir;
    std::string logPath;      // empty: standard output
    std::string eventServer;  // empty: the app asks no event question
    uint64_t seed = 1;
    std::string owner = "dabble";  // who holds the data directory, as a second run is told
    bool narration = true;         // false: the host's narrations are logged, never played
    // Handed to the app as host settings (see app/shell/HostSettings.h).
    std::map<std::string, std::string> hostSettings;
    std::vector<std::string> settingsProblems;  // logged once the log is open
    // Encode, write and commit a save on a worker (the window, the headless runner, which waits
    // for it between ticks); otherwise a save runs at once, inside the touch.
    bool savesInBackground = false;
};

// The lock file in the data directory: one running Dabble owns the directory.
inline constexpr const char* kDataLockFile = "dabble.lock";

struct SessionServices {
    // Unset factories give silent audio and a narrator that plays nothing.
    std::function<std::unique_ptr<easel::AudioEngine>(easel::Log&, const easel::FileSystem&)>
        makeAudio;
    std::function<std::unique_ptr<Narrator>(easel::Log&, const easel::FileSystem&)> makeNarrator;
    PageOpener openPage;                  // unset: pages are only logged
    LoggingMessageBox::Show showMessage;  // unset: message boxes are only logged
    std::unique_ptr<easel::Clock> clock;  // unset: the system clock
};

class AppSession {
  public:
    // Builds the context and makes it current; null with *error set when the log file cannot be
    // opened or another Dabble owns the data directory (the error names it). The directory is
    // owned from here until the session is destroyed.
    static std::unique_ptr<AppSession> open(const SessionConfig& config, SessionServices services,
                                            std::string* error);
    // Flushes the store, then tears the app and the engine down.
    ~AppSession();
    AppSession(const AppSession&) = delete;
    AppSession& operator=(const AppSession&) = delete;

    // Sets the frame and runs applicationDidFinishLaunching().
    bool launch();
    // The app is being closed (its window, SIGTERM, the desktop session ending): the running
    // screen keeps the child's work first. Then the session may be destroyed.
    void close();
    void enterBackground();  // once per stay in the background
    void enterForeground();
    // Waits until the app's work running off the main thread (a save) is done, leaving its
    // outcome for the next tick; false, at once, when there was nothing to wait for.
    bool awaitWorkUnderWay();
    [[nodiscard]] bool isInBackground() const { return inBackground_; }

    // The virtual time that prefixes log lines; the driver sets it before each tick.
    void setTime(double seconds) { time_.set(seconds); }
    [[nodiscard]] double time() const { return time_.seconds(); }

    [[nodiscard]] easel::Context& context() { return *context_; }
    [[nodiscard]] easel::Director& director() { return context_->director(); }
    [[nodiscard]] easel::Log& log() { return *log_; }
    // Why pictures cannot be saved this run (the store or the directory refuses writes), or "".
    [[nodiscard]] const std::string& storageProblem() const { return storageProblem_; }
    // HTTP requests sent whose answer has not been delivered yet.
    [[nodiscard]] int httpInFlight() const { return http_ ? http_->inFlight() : 0; }

  private:
    // Only open() can name it, so only open() makes sessions.
    struct Passkey {
        explicit Passkey() = default;
    };

  public:
    explicit AppSession(Passkey) {}

  private:
    void build(const SessionConfig& config, SessionServices services);
    void logSceneStart(easel::Scene& scene);

    std::optional<easel::DirectoryLock> dataLock_;  // first in, last out: outlives the store
    SessionTime time_;
    std::shared_ptr<easel::Log> log_;
    std::unique_ptr<AssetProbe> assets_;
    easel::Size frame_;
    std::unique_ptr<easel::Context> context_;
    std::unique_ptr<easel::Application> app_;
    LoggingHttpClient* http_ = nullptr;  // owned by the context
    bool inBackground_ = false;
    std::string storageProblem_;
};

// The first layer of a scene names the screen ("MenuScene"); a scene without one names itself.
std::string screenName(easel::Scene& scene);

}  // namespace dabble::player
