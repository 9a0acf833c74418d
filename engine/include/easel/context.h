// The engine context: the one place the app reaches the director, the caches and the platform
// services. The host (desktop player, headless runner, test harness) builds it with the service
// implementations it wants and installs it as the current context for the main thread.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "easel/audio.h"
#include "easel/clock.h"
#include "easel/director.h"
#include "easel/files.h"
#include "easel/host.h"
#include "easel/http.h"
#include "easel/log.h"
#include "easel/message_box.h"
#include "easel/random.h"
#include "easel/sprite_frame.h"
#include "easel/store.h"
#include "easel/texture.h"

namespace easel {

// Everything a context is made of. Unset services get harmless defaults: a memory store, silent
// audio, an HTTP client that answers every request with a failure, a host without methods, a
// message box that logs.
struct ContextParts {
    std::shared_ptr<Log> log;
    std::unique_ptr<Clock> clock;
    std::unique_ptr<FileSystem> files;
    std::unique_ptr<KeyValueStore> store;
    std::unique_ptr<AudioEngine> audio;
    std::unique_ptr<HostBridge> host;
    std::unique_ptr<MessageBox> messageBox;
    std::unique_ptr<Renderer> renderer;
    // Made once the director (and its main-thread queue) exists.
    std::function<std::unique_ptr<HttpClient>(MainThreadQueue&, Log&)> makeHttp;
    uint64_t randomSeed = 1;
    // Settings the host hands the app, by name (a server address, a switch).
    std::map<std::string, std::string> settings;
};

class Context {
  public:
    explicit Context(ContextParts parts);
    ~Context();  // shuts the HTTP client down before anything else goes
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    // The installed context. Without one the process stops with its reason, in every build.
    static Context& current();
    static bool hasCurrent();
    void makeCurrent();

    [[nodiscard]] Log& log() { return *log_; }
    [[nodiscard]] Random& random() { return random_; }
    [[nodiscard]] Clock& clock() { return *clock_; }
    [[nodiscard]] FileSystem& files() { return *files_; }
    [[nodiscard]] KeyValueStore& store() { return *store_; }
    [[nodiscard]] AudioEngine& audio() { return *audio_; }
    [[nodiscard]] HttpClient& http() { return *http_; }
    [[nodiscard]] HostBridge& host() { return *host_; }
    [[nodiscard]] MessageBox& messageBox() { return *messageBox_; }
    [[nodiscard]] TextureCache& textures() { return *textures_; }
    [[nodiscard]] SpriteFrameCache& spriteFrames() { return *spriteFrames_; }
    [[nodiscard]] Director& director() { return *director_; }
    // A host setting, or "" when the host gave none.
    [[nodiscard]] std::string setting(const std::string& key) const;

  private:
    std::shared_ptr<Log> log_;
    Random random_;
    std::unique_ptr<Clock> clock_;
    std::unique_ptr<FileSystem> files_;
    std::unique_ptr<KeyValueStore> store_;
    std::unique_ptr<AudioEngine> audio_;
    std::unique_ptr<HostBridge> host_;
    std::unique_ptr<MessageBox> messageBox_;
    std::unique_ptr<TextureCache> textures_;
    std::unique_ptr<SpriteFrameCache> spriteFrames_;
    std::unique_ptr<Director> director_;
    std::unique_ptr<HttpClient> http_;
    std::map<std::string, std::string> settings_;
};

// Shorthand for Context::current().
inline Context& ctx() {
    return Context::current();
}

}  // namespace easel
