// The audio engines that play nothing: ids, the music state and the recorded order of calls.
#include <gtest/gtest.h>

#include <set>

#include "easel/audio.h"

namespace easel {
namespace {

using Kind = AudioCall::Kind;

TEST(SilentAudio, HandsOutDistinctNonZeroIdsAndTracksTheMusic) {
    SilentAudio audio;
    // A set drops duplicates, so 100 entries after 100 calls prove that no id was handed out
    // twice.
    std::set<SoundId> ids;
    for (int i = 0; i < 100; ++i) ids.insert(audio.playEffect("inKey.mp3"));
    EXPECT_EQ(ids.size(), 100u);
    EXPECT_EQ(ids.count(0), 0u);
    audio.stopEffect(12345);  // never handed out: harmless
    audio.stopEffect(*ids.begin());
    // The same id is stopped twice on purpose: a sound that has already been stopped must be
    // accepted quietly.
    audio.stopEffect(*ids.begin());

    EXPECT_FALSE(audio.isMusicPlaying());
    audio.pauseMusic();
    audio.resumeMusic();  // nothing was paused: stays silent
    EXPECT_FALSE(audio.isMusicPlaying());
    audio.playMusic("bgm1.mp3", true);
    audio.pauseMusic();
    EXPECT_FALSE(audio.isMusicPlaying());
    // Pausing keeps the name of the music, while stopping, further down, clears it; that is what
    // separates the two silent states.
    EXPECT_EQ(audio.currentMusic(), "bgm1.mp3");
    audio.resumeMusic();
    EXPECT_TRUE(audio.isMusicPlaying());
    audio.stopMusic();
    audio.resumeMusic();  // a stopped music does not come back
    EXPECT_FALSE(audio.isMusicPlaying());
    EXPECT_EQ(audio.currentMusic(), "");
}

TEST(SilentAudio, MusicVolumeStaysWithinZeroAndOne) {
    SilentAudio audio;
    EXPECT_EQ(audio.musicVolume(), 1.0f);
    // Each pair is the volume asked for and the one kept: 0.2 passes unchanged, -1 is raised to 0
    // and 3 is lowered to 1. Exact comparison works because no arithmetic touches the value.
    for (const auto& [asked, kept] : {std::pair{0.2f, 0.2f}, {-1.0f, 0.0f}, {3.0f, 1.0f}}) {
        audio.setMusicVolume(asked);
        EXPECT_EQ(audio.musicVolume(), kept) << asked;
    }
}

TEST(RecordingAudio, KeepsEveryCallInOrderWithNamesIdsAndVolumes) {
    RecordingAudio audio;
    const SoundId first = audio.playEffect("inKey.mp3");
    const SoundId second = audio.playEffect("outKey.mp3");
    audio.stopEffect(first);
    // An id that was never handed out is still recorded, as the log keeps what was asked and not
    // what had an effect.
    audio.stopEffect(999);
    audio.playMusic("bgm1.mp3", true);
    audio.setMusicVolume(0.2f);
    audio.pauseMusic();
    audio.resumeMusic();
    audio.stopAllEffects();
    audio.stopMusic();

    EXPECT_NE(first, second);
    const auto& calls = audio.calls();
    // Must stop the test on a mismatch: the loop below runs to calls.size() and would read past
    // the ten expected kinds if there were more calls.
    ASSERT_EQ(calls.size(), 10u);
    const Kind kinds[] = {Kind::PlayEffect, Kind::PlayEffect,  Kind::StopEffect,
                          Kind::StopEffect, Kind::PlayMusic,   Kind::SetVolume,
                          Kind::PauseMusic, Kind::ResumeMusic, Kind::StopAllEffects,
                          Kind::StopMusic};
    for (size_t i = 0; i < calls.size(); ++i) EXPECT_EQ(calls[i].kind, kinds[i]) << i;
    EXPECT_EQ(calls[0].file, "inKey.mp3");
    EXPECT_EQ(calls[0].id, first);
    EXPECT_EQ(calls[1].id, second);
    EXPECT_EQ(calls[2].id, first);
    EXPECT_EQ(calls[3].id, 999u);
    EXPECT_EQ(calls[4].file, "bgm1.mp3");
    EXPECT_TRUE(calls[4].loop);
    EXPECT_EQ(calls[5].volume, 0.2f);
    // Only the files of effects are listed, in playing order; bgm1.mp3 went through playMusic and
    // is absent.
    EXPECT_EQ(audio.effects(), (std::vector<std::string>{"inKey.mp3", "outKey.mp3"}));
    EXPECT_FALSE(audio.isMusicPlaying());

    audio.clear();
    EXPECT_TRUE(audio.calls().empty());
    EXPECT_NE(audio.playEffect("inKey.mp3"), second);  // ids are not reused after a clear
}

}  // namespace
}  // namespace easel
