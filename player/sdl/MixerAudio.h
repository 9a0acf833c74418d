// Audio through SDL_mixer for the window player: sound effects and music decoded from MP3, many
// effects at once on their own channels, and the host's narrations on a channel of their own so
// that stopping a narration never cuts an effect and the reverse.
//
// MixerDevice opens the sound device and must outlive every engine made from it. Effect ids are
// never 0; stopping an id that finished or never played does nothing.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "../PlayerHost.h"
#include "easel/audio.h"

struct Mix_Chunk;
struct _Mix_Music;

namespace easel {
class FileSystem;
class Log;
}  // namespace easel

namespace dabble::player {

class MixerDevice {
  public:
    // Null with *error set when there is no usable sound device.
    static std::unique_ptr<MixerDevice> open(std::string* error);
    ~MixerDevice();
    MixerDevice(const MixerDevice&) = delete;
    MixerDevice& operator=(const MixerDevice&) = delete;

  private:
    // Only open() can name it, so only open() makes devices.
    struct Passkey {
        explicit Passkey() = default;
    };

  public:
    explicit MixerDevice(Passkey) {}
};

// Decoded sounds by asset name, loaded on first use and kept until the bank goes.
class SoundBank {
  public:
    SoundBank(easel::Log& log, const easel::FileSystem& files) : log_(log), files_(files) {}
    ~SoundBank();
    SoundBank(const SoundBank&) = delete;
    SoundBank& operator=(const SoundBank&) = delete;

    // Null when the file is missing or cannot be decoded (a missing file is the caller's to log).
    Mix_Chunk* chunk(const std::string& name);
    [[nodiscard]] easel::Log& log() { return log_; }
    [[nodiscard]] const easel::FileSystem& files() const { return files_; }

  private:
    easel::Log& log_;
    const easel::FileSystem& files_;
    std::map<std::string, Mix_Chunk*> chunks_;
};

// A parent's share of the volumes the app sets, 0 … 1 each.
struct AudioLevels {
    float music = 1.0f;
    float effects = 1.0f;
};

class MixerAudio final : public easel::AudioEngine {
  public:
    explicit MixerAudio(std::shared_ptr<SoundBank> bank, AudioLevels levels = {})
        : bank_(std::move(bank)), levels_(levels) {}
    ~MixerAudio() override;

    easel::SoundId playEffect(const std::string& file) override;
    void stopEffect(easel::SoundId id) override;
    void stopAllEffects() override;
    void playMusic(const std::string& file, bool loop) override;
    void stopMusic() override;
    void pauseMusic() override;
    void resumeMusic() override;
    void setMusicVolume(float volume) override;
    [[nodiscard]] float musicVolume() const override { return volume_; }
    [[nodiscard]] bool isMusicPlaying() const override;

  private:
    int startOnFreeChannel(Mix_Chunk* chunk);
    void releaseMusic();
    void applyMusicVolume();

    std::shared_ptr<SoundBank> bank_;
    easel::SoundId nextId_ = 1;
    std::vector<easel::SoundId> channelIds_;  // the effect each channel was last given
    _Mix_Music* music_ = nullptr;
    bool paused_ = false;
    float volume_ = 1.0f;  // as the app set it
    AudioLevels levels_;
};

// Plays the host's narrations on the reserved channel.
class MixerNarrator final : public Narrator {
  public:
    explicit MixerNarrator(std::shared_ptr<SoundBank> bank) : bank_(std::move(bank)) {}
    void play(const std::string& file) override;
    void stop() override;

  private:
    std::shared_ptr<SoundBank> bank_;
};

}  // namespace dabble::player
