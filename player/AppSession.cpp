// Builds the engine context around the player's services and runs the app's life cycle.
#include "AppSession.h"

#include "easel/scene.h"
#include "easel/software_renderer.h"
#include "shell/AppDelegate.h"
#include "shell/PendingWork.h"
#include "shell/ScreenRequests.h"
#include "store/ArtworkStore.h"

namespace dabble::player {

namespace {

// Plays nothing; the log line of the host call is all a headless run keeps of a narration.
class SilentNarrator final : public Narrator {
  public:
    void play(const std::string&) override {}
    void stop() override {}
};

}  // namespace

// The steps run in a fixed order: lock, log, then the engine. An early return destroys the
// half-built session, which gives up a lock already taken, and the destructor copes with a session
// that has no context yet.
std::unique_ptr<AppSession> AppSession::open(const SessionConfig& config, SessionServices services,
                                             std::string* error) {
    auto session = std::make_unique<AppSession>(Passkey{});
    std::string holder, problem;
    // Taken before the log file is opened, so a second run is turned away without touching the log
    // the first may be writing.
    session->dataLock_ = easel::DirectoryLock::acquire(config.dataDir + "/" + kDataLockFile,
                                                       config.owner, holder, problem);
    // Only a named holder refuses the run. When locking fails for another reason, the text lands
    // in problem and the run goes on without the lock; the line about it waits until there is a
    // log to print to.
    if (!holder.empty()) {
        if (error)
            *error = "another Dabble is using the data directory " + config.dataDir + ": " +
                     holder + ". Close it first, or give this one another --data-dir.";
        return nullptr;
    }
    auto sink = std::make_shared<TimedLogSink>(session->time_, config.logPath);
    if (!sink->isOpen()) {
        if (error) *error = "cannot write the log file " + config.logPath;
        return nullptr;
    }
    session->log_ = std::make_shared<easel::Log>();
    session->log_->addSink(std::move(sink));
    if (!problem.empty())
        session->log_->print("player: the data directory cannot be locked (%s)", problem.c_str());
    session->build(config, std::move(services));
    return session;
}

void AppSession::build(const SessionConfig& config, SessionServices services) {
    easel::Log& log = *log_;
    // Made first and handed to the context last. The probe and the factories below are given a
    // reference to the object, and moving the unique_ptr into parts leaves that object at the same
    // address.
    auto files = std::make_unique<easel::FileSystem>(log, std::vector<std::string>{config.assetDir},
                                                     config.dataDir);
    assets_ = std::make_unique<AssetProbe>(log, *files);
    log.print("player: assets from %s", config.assetDir.c_str());
    for (const std::string& problem : config.settingsProblems)
        log.print("settings: %s", problem.c_str());

    easel::ContextParts parts;
    parts.log = log_;
    parts.clock =
        services.clock ? std::move(services.clock) : std::make_unique<easel::SystemClock>();
    parts.store = easel::openSqliteStore(config.dataDir + "/store.sqlite", log);
    auto audio = services.makeAudio ? services.makeAudio(log, *files)
                                    : std::make_unique<easel::SilentAudio>();
    parts.audio = std::make_unique<LoggingAudio>(log, *assets_, std::move(audio));
    // Needs both a factory and narration switched on. Otherwise the silent narrator stands in, so
    // PlayerHost has a narrator in either case.
    auto narrator = services.makeNarrator && config.narration ? services.makeNarrator(log, *files)
                                                              : std::make_unique<SilentNarrator>();
    if (!config.narration) log.line("player: narration off: the stories are not read aloud");
    parts.host = std::make_unique<PlayerHost>(log, *assets_, std::move(narrator),
                                              std::move(services.openPage));
    parts.messageBox = std::make_unique<LoggingMessageBox>(log, std::move(services.showMessage));
    parts.renderer = easel::makeSoftwareRenderer();
    // http_ is a borrowed pointer that stays null until the context calls this factory, and
    // httpInFlight() answers 0 until then. The lambda captures this, so the session must outlive
    // the context.
    parts.makeHttp = [this](easel::MainThreadQueue& queue, easel::Log& httpLog) {
        auto http =
            std::make_unique<LoggingHttpClient>(httpLog, easel::makeCurlHttpClient(queue, httpLog));
        http_ = http.get();
        return http;
    };
    parts.randomSeed = config.seed;
    parts.settings = config.hostSettings;
    // Assignment replaces an eventServer entry in hostSettings, even with an empty string, while
    // emplace below keeps an existing entry: with savesInBackground already "0" there, the app
    // still gets "0" although the config flag is true.
    parts.settings["eventServer"] = config.eventServer;
    if (config.savesInBackground) parts.settings.emplace("savesInBackground", "1");
    parts.files = std::move(files);

    context_ = std::make_unique<easel::Context>(std::move(parts));
    // ArtworkStore::ofContext() below is passed no context, so this one has to be current first.
    context_->makeCurrent();
    director().onSceneStarted = [this](easel::Scene& scene) { logSceneStart(scene); };
    frame_ = config.frame;
    if (!context_->store().isPersistent())
        log_->line("player: the store is kept in memory; nothing will be saved this run");
    if (const auto why = ArtworkStore::ofContext().whyPicturesCannotBeKept()) {
        storageProblem_ = *why;
        log_->print("player: pictures cannot be saved this run: %s", why->c_str());
    }
}

AppSession::~AppSession() {
    // Null when open() gave up before build(): nothing to flush or log.
    if (!context_) return;
    if (context_->store().isPersistent()) {
        log_->line(context_->store().flush()
                       ? "player: store flushed, exiting"
                       : "player: the last writes could not be committed (logged above), exiting");
    } else {
        log_->line("player: nothing could be saved (the store was kept in memory), exiting");
    }
    // The app goes before the context it runs on. The members follow in reverse order of
    // declaration, so the log outlives both and the data lock is released last.
    app_.reset();
    context_.reset();
}

bool AppSession::launch() {
    // The frame is set before the app exists, so its launch code already finds the right size.
    director().setFrameSize(frame_);
    app_ = std::make_unique<AppDelegate>();
    return app_->applicationDidFinishLaunching();
}

void AppSession::close() {
    // Before launch() there is no app and so no work to keep.
    if (app_) dabble::keepWorkOnClose(director().runningScene());
}

void AppSession::enterBackground() {
    // The flag pairs the two calls: a second background call, or a foreground call with no
    // background before it, does nothing.
    if (inBackground_ || !app_) return;
    inBackground_ = true;
    log_->line("player: entered background");
    app_->applicationDidEnterBackground();
}

void AppSession::enterForeground() {
    if (!inBackground_ || !app_) return;
    inBackground_ = false;
    log_->line("player: will enter foreground");
    app_->applicationWillEnterForeground();
}

bool AppSession::awaitWorkUnderWay() {
    return app_ && dabble::awaitWorkUnderWay(director().runningScene());
}

void AppSession::logSceneStart(easel::Scene& scene) {
    log_->print("scene: %s", screenName(scene).c_str());
}

std::string screenName(easel::Scene& scene) {
    // Children of other kinds are passed over and the first layer in child order wins: with a
    // sprite, then two layers, the first of the two gives the name.
    for (const auto& child : scene.children())
        if (const auto* layer = dynamic_cast<const easel::Layer*>(child.get()))
            return layer->describe();
    return scene.describe();
}

}  // namespace dabble::player
