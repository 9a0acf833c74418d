// Decorators that give the player's log one line per outside effect of the app, in forms that
// scripts and tests read back:
//   audio: effect inKey.mp3 id=3      audio: stop 3          audio: stop all
//   audio: music scene_bgm1.mp3 loop  audio: music stop      audio: music pause
//   audio: music resume               audio: music volume 0.2
//   http: POST https://host/event/event.php?app=ruvi
//   message box: "JNI Test" "Call me From Java"
//   missing asset: NAME               (a sound the asset directory does not have)
// Each wraps the real service and passes every call on unchanged.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>

#include "easel/audio.h"
#include "easel/http.h"
#include "easel/message_box.h"

namespace easel {
class FileSystem;
class Log;
}  // namespace easel

namespace dabble::player {

// Answers whether an asset exists, logging "missing asset: NAME" the first time one does not.
class AssetProbe {
  public:
    AssetProbe(easel::Log& log, const easel::FileSystem& files) : log_(log), files_(files) {}
    bool exists(const std::string& name);

  private:
    easel::Log& log_;
    const easel::FileSystem& files_;
    std::mutex mutex_;
    std::set<std::string> reported_;
};

class LoggingAudio final : public easel::AudioEngine {
  public:
    LoggingAudio(easel::Log& log, AssetProbe& assets, std::unique_ptr<easel::AudioEngine> inner)
        : log_(log), assets_(assets), inner_(std::move(inner)) {}

    easel::SoundId playEffect(const std::string& file) override;
    void stopEffect(easel::SoundId id) override;
    void stopAllEffects() override;
    void playMusic(const std::string& file, bool loop) override;
    void stopMusic() override;
    void pauseMusic() override;
    void resumeMusic() override;
    void setMusicVolume(float volume) override;
    [[nodiscard]] float musicVolume() const override { return inner_->musicVolume(); }
    [[nodiscard]] bool isMusicPlaying() const override { return inner_->isMusicPlaying(); }

  private:
    easel::Log& log_;
    AssetProbe& assets_;
    std::unique_ptr<easel::AudioEngine> inner_;
};

// Also logs each answer ("http: answer 200, 1 bytes") and counts the requests whose answer has
// not been delivered yet, so that the headless runner can wait for them.
class LoggingHttpClient final : public easel::HttpClient {
  public:
    LoggingHttpClient(easel::Log& log, std::unique_ptr<easel::HttpClient> inner)
        : log_(log), inner_(std::move(inner)) {}
    void send(easel::Ptr<easel::HttpRequest> request) override;
    void shutdown() override { inner_->shutdown(); }
    [[nodiscard]] int inFlight() const { return inFlight_.load(); }

  private:
    easel::Log& log_;
    std::unique_ptr<easel::HttpClient> inner_;
    std::atomic<int> inFlight_{0};
};

// Logs every message box, then shows it through `show` when one is given (the window's dialog).
// `show` answers "" when the dialog appeared, otherwise why not and how the text was shown
// instead; that answer is logged too, so a box that cannot appear is never lost silently.
class LoggingMessageBox final : public easel::MessageBox {
  public:
    using Show = std::function<std::string(const std::string& title, const std::string& text)>;
    LoggingMessageBox(easel::Log& log, Show show = {}) : log_(log), show_(std::move(show)) {}
    void show(const std::string& title, const std::string& text) override;

  private:
    easel::Log& log_;
    Show show_;
};

// An address ("scheme://user:password@host/…") without its user name and password, which never
// belong in a log; text that is not such an address comes back unchanged.
std::string withoutCredentials(const std::string& url);

// A log-safe copy of outside text: control characters become '?', so one call stays one line.
std::string printable(const std::string& text);

}  // namespace dabble::player
