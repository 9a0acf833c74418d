// The engine context: builds the director and caches from the parts the host hands in and fills
// every part left unset with a harmless default.
#include "easel/context.h"

#include <cstdio>
#include <cstdlib>

namespace easel {

namespace {

Context* currentContext = nullptr;

class LoggingMessageBox final : public MessageBox {
  public:
    explicit LoggingMessageBox(Log& log) : log_(log) {}
    void show(const std::string& title, const std::string& text) override {
        log_.print("message box: %s: %s", title.c_str(), text.c_str());
    }

  private:
    Log& log_;
};

// Stands in where the host gives no network: every request fails, answered on the main thread
// like a real one.
class OfflineHttpClient final : public HttpClient {
  public:
    explicit OfflineHttpClient(MainThreadQueue& queue) : queue_(queue) {}
    void send(Ptr<HttpRequest> request) override {
        if (!request || shutDown_) return;
        queue_.post([request] {
            HttpResponse response;
            response.error = "no network in this build";
            if (request->callback) request->callback(*request, response);
        });
    }
    void shutdown() override { shutDown_ = true; }

  private:
    MainThreadQueue& queue_;
    bool shutDown_ = false;
};

// A log handed in keeps the sinks its owner chose; a log of our own writes to stderr.
std::shared_ptr<Log> logOrStderr(std::shared_ptr<Log> given) {
    if (given) return given;
    auto log = std::make_shared<Log>();
    log->addSink(std::make_shared<StderrLogSink>());
    return log;
}

template <class T, class Make>
std::unique_ptr<T> orDefault(std::unique_ptr<T> given, Make make) {
    return given ? std::move(given) : make();
}

}  // namespace

Context::Context(ContextParts parts)
    : log_(logOrStderr(std::move(parts.log))),
      random_(parts.randomSeed),
      settings_(std::move(parts.settings)) {
    clock_ = orDefault(std::move(parts.clock), [] { return std::make_unique<SystemClock>(); });
    files_ = orDefault(std::move(parts.files), [&] {
        return std::make_unique<FileSystem>(*log_, std::vector<std::string>{}, std::string());
    });
    store_ = orDefault(std::move(parts.store), [] { return makeMemoryStore(); });
    audio_ = orDefault(std::move(parts.audio), [] { return std::make_unique<SilentAudio>(); });
    host_ =
        orDefault(std::move(parts.host), [&] { return std::make_unique<NativeHostBridge>(*log_); });
    messageBox_ = orDefault(std::move(parts.messageBox),
                            [&] { return std::make_unique<LoggingMessageBox>(*log_); });
    textures_ = std::make_unique<TextureCache>(*files_, *log_);
    spriteFrames_ = std::make_unique<SpriteFrameCache>(*textures_, *log_);
    director_ = std::make_unique<Director>(*log_, *textures_, std::move(parts.renderer));
    if (parts.makeHttp) http_ = parts.makeHttp(director_->mainThreadQueue(), *log_);
    if (!http_) http_ = std::make_unique<OfflineHttpClient>(director_->mainThreadQueue());
}

Context::~Context() {
    // No answer may arrive once the scenes are gone; then the scenes leave while every service
    // they may call on their way out still exists.
    http_->shutdown();
    http_.reset();
    director_.reset();
    if (currentContext == this) currentContext = nullptr;
}

Context& Context::current() {
    // Reaching for the services without a context is a fault of the caller's set-up; in every
    // build it stops here with its reason rather than answering with made-up values.
    if (!currentContext) {
        std::fputs("easel: no context installed: build one and call makeCurrent()\n", stderr);
        std::abort();
    }
    return *currentContext;
}

bool Context::hasCurrent() {
    return currentContext != nullptr;
}

void Context::makeCurrent() {
    currentContext = this;
}

std::string Context::setting(const std::string& key) const {
    const auto it = settings_.find(key);
    return it == settings_.end() ? std::string() : it->second;
}

}  // namespace easel
