// SDL_mixer audio: effects, music and narrations.
#include "MixerAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "easel/files.h"
#include "easel/log.h"

namespace dabble::player {

namespace {

constexpr int kNarrationChannel = 0;  // reserved: effects never land on it
constexpr int kFirstChannels = 16;
// Growth doubles the pool from 16 through 32, 64 and 128 to this bound.
constexpr int kMostChannels = 256;

// Standard error sent to /dev/null for the guard's lifetime. The sound libraries SDL tries while
// it opens a device (ALSA above all) print lines of their own when there is none; the player
// says it once in its log instead.
class QuietStandardError {
  public:
    QuietStandardError() {
        // Text buffered before the switch must go to the real standard error, not to /dev/null.
        std::fflush(stderr);
        saved_ = dup(STDERR_FILENO);
        const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (saved_ < 0 || null < 0 || dup2(null, STDERR_FILENO) < 0) restore();
        if (null >= 0) close(null);
    }
    ~QuietStandardError() { restore(); }
    QuietStandardError(const QuietStandardError&) = delete;
    QuietStandardError& operator=(const QuietStandardError&) = delete;

  private:
    // Runs from the destructor and from a failed constructor; resetting saved_ to -1 makes a
    // second call do nothing. The flush comes before dup2 so that text buffered while quiet still
    // ends in /dev/null.
    void restore() {
        if (saved_ < 0) return;
        std::fflush(stderr);
        dup2(saved_, STDERR_FILENO);
        close(saved_);
        saved_ = -1;
    }
    int saved_ = -1;
};

}  // namespace

// --- MixerDevice

std::unique_ptr<MixerDevice> MixerDevice::open(std::string* error) {
    // Declared first so that it covers every return below, with standard error back in place once
    // open() has ended.
    const QuietStandardError quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        if (error) *error = SDL_GetError();
        return nullptr;
    }
    Mix_Init(MIX_INIT_MP3);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        if (error) *error = Mix_GetError();
        // The error text is copied before the teardown, which undoes the steps above in reverse
        // order.
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    Mix_AllocateChannels(kFirstChannels);
    // Reserved channels are passed over when Mix_PlayChannel is asked for any free one (-1), which
    // keeps effects off channel 0.
    Mix_ReserveChannels(kNarrationChannel + 1);
    return std::make_unique<MixerDevice>(Passkey{});
}

MixerDevice::~MixerDevice() {
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// --- SoundBank

SoundBank::~SoundBank() {
    // No channel may still be playing a chunk when it is freed; -1 halts them all, narration
    // included.
    Mix_HaltChannel(-1);
    for (auto& [name, chunk] : chunks_)
        if (chunk) Mix_FreeChunk(chunk);
}

Mix_Chunk* SoundBank::chunk(const std::string& name) {
    if (const auto it = chunks_.find(name); it != chunks_.end()) return it->second;
    Mix_Chunk* chunk = nullptr;
    if (const auto path = files_.fullPathForAsset(name)) {
        chunk = Mix_LoadWAV(path->c_str());
        if (!chunk) log_.print("audio: cannot decode %s: %s", name.c_str(), Mix_GetError());
    }
    chunks_[name] = chunk;  // a failure is remembered too, so it is reported once
    return chunk;
}

// --- MixerAudio

MixerAudio::~MixerAudio() {
    releaseMusic();
}

// The id is used up and returned even when nothing plays, so callers can hand it to stopEffect
// regardless. The counter skips 0 when it wraps, since 0 marks an empty slot in channelIds_.
easel::SoundId MixerAudio::playEffect(const std::string& file) {
    const easel::SoundId id = nextId_++;
    if (nextId_ == 0) nextId_ = 1;
    Mix_Chunk* chunk = bank_->chunk(file);
    if (!chunk) return id;
    // The volume belongs to the cached chunk, not to the channel: a level of 0.6 gives 0.6 * 128 =
    // 76.8, set as 77.
    Mix_VolumeChunk(chunk, int(std::lround(levels_.effects * MIX_MAX_VOLUME)));
    const int channel = startOnFreeChannel(chunk);
    if (channel < 0) {
        bank_->log().print("audio: no free channel for %s", file.c_str());
        return id;
    }
    // Indexed by channel number and grown on demand: a first effect on channel 1 makes two slots,
    // and slot 0 stays 0.
    if (size_t(channel) >= channelIds_.size()) channelIds_.resize(channel + 1, 0);
    channelIds_[channel] = id;
    return id;
}

// Effects overlap freely: when every channel is busy the mixer gets more, up to a bound.
int MixerAudio::startOnFreeChannel(Mix_Chunk* chunk) {
    int channel = Mix_PlayChannel(-1, chunk, 0);
    // An argument of -1 only asks for the current count and changes nothing.
    const int channels = Mix_AllocateChannels(-1);
    if (channel < 0 && channels < kMostChannels) {
        Mix_AllocateChannels(std::min(channels * 2, kMostChannels));
        channel = Mix_PlayChannel(-1, chunk, 0);
    }
    return channel;
}

// A finished effect keeps its slot until the channel is given away, and the new id then overwrites
// it, so a stale id cannot cut a later sound.
void MixerAudio::stopEffect(easel::SoundId id) {
    if (id == 0) return;
    for (size_t channel = 0; channel < channelIds_.size(); ++channel) {
        if (channelIds_[channel] != id) continue;
        if (Mix_Playing(int(channel))) Mix_HaltChannel(int(channel));
        channelIds_[channel] = 0;
    }
}

void MixerAudio::stopAllEffects() {
    // Starts above the narration channel; halting -1 would silence the story too.
    for (int channel = kNarrationChannel + 1; channel < Mix_AllocateChannels(-1); ++channel)
        Mix_HaltChannel(channel);
    std::fill(channelIds_.begin(), channelIds_.end(), 0);
}

void MixerAudio::playMusic(const std::string& file, bool loop) {
    // The old track goes first, so a missing or undecodable file leaves silence rather than the
    // previous music.
    releaseMusic();
    const auto path = bank_->files().fullPathForAsset(file);
    if (!path) return;
    music_ = Mix_LoadMUS(path->c_str());
    if (!music_) {
        bank_->log().print("audio: cannot decode %s: %s", file.c_str(), Mix_GetError());
        return;
    }
    // Needed even if setMusicVolume was never called: the parent's level reaches the mixer only
    // through here.
    applyMusicVolume();
    if (Mix_PlayMusic(music_, loop ? -1 : 1) != 0)
        bank_->log().print("audio: cannot play %s: %s", file.c_str(), Mix_GetError());
}

void MixerAudio::stopMusic() {
    releaseMusic();
}

// paused_ is set only when music was really playing, so resumeMusic has no effect without a
// matching pause.
void MixerAudio::pauseMusic() {
    if (!isMusicPlaying()) return;
    Mix_PauseMusic();
    paused_ = true;
}

void MixerAudio::resumeMusic() {
    if (!paused_) return;
    Mix_ResumeMusic();
    paused_ = false;
}

void MixerAudio::setMusicVolume(float volume) {
    volume_ = std::clamp(volume, 0.0f, 1.0f);
    applyMusicVolume();
}

void MixerAudio::applyMusicVolume() {
    // With the app at 0.5 and the parent's share at 0.6, 0.3 * 128 = 38.4 is set as 38.
    Mix_VolumeMusic(int(std::lround(volume_ * levels_.music * MIX_MAX_VOLUME)));
}

bool MixerAudio::isMusicPlaying() const {
    // Mix_PlayingMusic stays true while music is paused, hence the separate check.
    return music_ && Mix_PlayingMusic() && !Mix_PausedMusic();
}

void MixerAudio::releaseMusic() {
    if (!music_) return;
    Mix_HaltMusic();
    Mix_FreeMusic(music_);
    music_ = nullptr;
    // Otherwise a pause of the old track would carry over to the next one.
    paused_ = false;
}

// --- MixerNarrator

void MixerNarrator::play(const std::string& file) {
    // A new narration replaces the one running, which stops even when the new file yields no
    // chunk.
    Mix_HaltChannel(kNarrationChannel);
    if (Mix_Chunk* chunk = bank_->chunk(file)) Mix_PlayChannel(kNarrationChannel, chunk, 0);
}

void MixerNarrator::stop() {
    Mix_HaltChannel(kNarrationChannel);
}

}  // namespace dabble::player
