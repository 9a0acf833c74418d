// Audio engines that play nothing: the silent one for headless runs and the recording one for
// tests. Both hand out ids and track the music state as a real engine would.
#include "easel/audio.h"

namespace easel {

// --- SilentAudio

SoundId SilentAudio::playEffect(const std::string&) {
    // Tested before each id is handed out, so a counter that has come round to 0 moves on to 1.
    if (nextId_ == 0) nextId_ = 1;  // 0 means "no sound" to callers
    return nextId_++;
}

void SilentAudio::playMusic(const std::string& file, bool) {
    music_ = file;
    playing_ = true;
    paused_ = false;
}

void SilentAudio::stopMusic() {
    music_.clear();
    playing_ = false;
    paused_ = false;
}

void SilentAudio::pauseMusic() {
    // Pausing counts only while music plays; otherwise paused_ stays as it was, and a later resume
    // cannot start music that was never playing.
    if (playing_) {
        playing_ = false;
        paused_ = true;
    }
}

void SilentAudio::resumeMusic() {
    // Stopping clears paused_, so a resume after a stop does nothing.
    if (paused_) {
        playing_ = true;
        paused_ = false;
    }
}

void SilentAudio::setMusicVolume(float volume) {
    volume_ = volume < 0.0f ? 0.0f : volume > 1.0f ? 1.0f : volume;
}

// --- RecordingAudio

SoundId RecordingAudio::playEffect(const std::string& file) {
    // The base class picks the id, so the recorded call carries the same one the caller receives.
    const SoundId id = SilentAudio::playEffect(file);
    calls_.push_back({AudioCall::Kind::PlayEffect, file, id});
    return id;
}

void RecordingAudio::stopEffect(SoundId id) {
    calls_.push_back({AudioCall::Kind::StopEffect, {}, id});
}

void RecordingAudio::stopAllEffects() {
    calls_.push_back({AudioCall::Kind::StopAllEffects});
}

void RecordingAudio::playMusic(const std::string& file, bool loop) {
    SilentAudio::playMusic(file, loop);
    AudioCall call{AudioCall::Kind::PlayMusic, file};
    // The loop flag is kept only in the record, as SilentAudio ignores it.
    call.loop = loop;
    calls_.push_back(call);
}

void RecordingAudio::stopMusic() {
    SilentAudio::stopMusic();
    calls_.push_back({AudioCall::Kind::StopMusic});
}

void RecordingAudio::pauseMusic() {
    // The call is recorded even when it changes no state, for example a pause with nothing
    // playing.
    SilentAudio::pauseMusic();
    calls_.push_back({AudioCall::Kind::PauseMusic});
}

void RecordingAudio::resumeMusic() {
    SilentAudio::resumeMusic();
    calls_.push_back({AudioCall::Kind::ResumeMusic});
}

void RecordingAudio::setMusicVolume(float volume) {
    SilentAudio::setMusicVolume(volume);
    AudioCall call{AudioCall::Kind::SetVolume};
    // Records the volume as requested: 1.5 is logged as 1.5 while volume_ holds the clamped 1.
    call.volume = volume;
    calls_.push_back(call);
}

std::vector<std::string> RecordingAudio::effects() const {
    std::vector<std::string> names;
    // Names come out in call order, with repeats kept.
    for (const AudioCall& c : calls_)
        if (c.kind == AudioCall::Kind::PlayEffect) names.push_back(c.file);
    return names;
}

}  // namespace easel
