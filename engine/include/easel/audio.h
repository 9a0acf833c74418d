// Audio: fire-and-forget sound effects by file name and one looping background music.
//
// play() returns a non-zero id; stopping an id that finished or never existed is harmless.
// Implementations: SDL_mixer in the player, RecordingAudio for tests, SilentAudio for headless.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace easel {

using SoundId = unsigned int;

class AudioEngine {
  public:
    virtual ~AudioEngine() = default;

    virtual SoundId playEffect(const std::string& file) = 0;
    virtual void stopEffect(SoundId id) = 0;
    virtual void stopAllEffects() = 0;

    virtual void playMusic(const std::string& file, bool loop = true) = 0;
    virtual void stopMusic() = 0;
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;
    virtual void setMusicVolume(float volume) = 0;  // 0 … 1
    [[nodiscard]] virtual float musicVolume() const = 0;
    [[nodiscard]] virtual bool isMusicPlaying() const = 0;
};

// Hands out ids (never 0, also after wrapping) and tracks the music state, plays nothing.
// The volume is clamped to 0 … 1.
class SilentAudio : public AudioEngine {
  public:
    SoundId playEffect(const std::string& file) override;
    void stopEffect(SoundId) override {}
    void stopAllEffects() override {}
    void playMusic(const std::string& file, bool loop) override;
    void stopMusic() override;
    void pauseMusic() override;
    void resumeMusic() override;
    void setMusicVolume(float volume) override;
    [[nodiscard]] float musicVolume() const override { return volume_; }
    [[nodiscard]] bool isMusicPlaying() const override { return playing_; }
    // The music last started, playing or paused; empty once stopped.
    [[nodiscard]] const std::string& currentMusic() const { return music_; }

  protected:
    SoundId nextId_ = 1;
    std::string music_;
    bool playing_ = false;
    bool paused_ = false;
    float volume_ = 1.0f;
};

// Keeps the ordered list of calls for tests.
struct AudioCall {
    enum class Kind {
        PlayEffect,
        StopEffect,
        StopAllEffects,
        PlayMusic,
        StopMusic,
        PauseMusic,
        ResumeMusic,
        SetVolume
    };
    Kind kind;
    std::string file = {};  // PlayEffect, PlayMusic
    SoundId id = 0;         // PlayEffect (the id handed out), StopEffect
    float volume = 0;       // SetVolume: the volume asked for, before clamping
    bool loop = false;      // PlayMusic
};

class RecordingAudio final : public SilentAudio {
  public:
    SoundId playEffect(const std::string& file) override;
    void stopEffect(SoundId id) override;
    void stopAllEffects() override;
    void playMusic(const std::string& file, bool loop) override;
    void stopMusic() override;
    void pauseMusic() override;
    void resumeMusic() override;
    void setMusicVolume(float volume) override;

    [[nodiscard]] const std::vector<AudioCall>& calls() const { return calls_; }
    // File names of the effects played, in order.
    [[nodiscard]] std::vector<std::string> effects() const;
    void clear() { calls_.clear(); }

  private:
    std::vector<AudioCall> calls_;
};

}  // namespace easel
