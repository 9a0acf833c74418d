// Jobs for every sound: short effects and looping music synthesised here, narrations spoken by
// espeak-ng in Korean or English (a gentle chime stands in when espeak-ng is not installed),
// all encoded to MP3 with libmp3lame. No tag is written, so the bytes depend only on the
// samples.
#include <lame/lame.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>

#include "Jobs.h"
#include "Manifest.h"
#include "Texts.h"

// POSIX leaves declaring environ to the program. speak passes it on so that espeak-ng runs with
// this process's environment.
extern char** environ;

namespace assetgen {

namespace {

// Samples per second for everything synthesised here. Narrations keep the rate found in the WAV
// header instead, which is why encodeMp3 takes the rate as a parameter.
constexpr int kRate = 44100;
constexpr float kTwoPi = 6.2831853f;

using Samples = std::vector<float>;

// --- encoding

std::vector<uint8_t> encodeMp3(const Samples& in, int rate, int kbps) {
    // Input and output rates are set alike so that LAME does not resample. All settings must be
    // made before lame_init_params, which checks them and fixes the encoder's state.
    lame_t gf = lame_init();
    lame_set_num_channels(gf, 1);
    lame_set_in_samplerate(gf, rate);
    lame_set_out_samplerate(gf, rate);
    lame_set_mode(gf, MONO);
    lame_set_brate(gf, kbps);
    lame_set_quality(gf, 5);
    lame_set_bWriteVbrTag(gf, 0);
    lame_set_write_id3tag_automatic(gf, 0);
    std::vector<uint8_t> out;
    // Settings that LAME refuses, such as a rate MP3 does not support, end in an empty vector.
    if (lame_init_params(gf) < 0) {
        lame_close(gf);
        return out;
    }
    std::vector<short> pcm(in.size());
    // Clamping comes first because a value beyond 16 bits would not survive the cast to short.
    // Full scale is 32000, a little under the limit of 32767, so a peak of 0.85 becomes 27200.
    for (size_t i = 0; i < in.size(); ++i)
        pcm[i] = short(std::lround(std::clamp(in[i], -1.0f, 1.0f) * 32000.0f));
    // LAME's stated worst case is 1.25 bytes per sample plus 7200. The same buffer then serves the
    // flush, which needs up to 7200 bytes, so even an empty input leaves enough room.
    std::vector<unsigned char> buf(pcm.size() * 5 / 4 + 7200);
    // The encoder is mono, so the one buffer is passed for both channels. The result is a byte
    // count, with zero when LAME is still holding the samples and a negative number on error.
    const int n = lame_encode_buffer(gf, pcm.data(), pcm.data(), int(pcm.size()), buf.data(),
                                     int(buf.size()));
    if (n > 0) out.insert(out.end(), buf.begin(), buf.begin() + n);
    // LAME keeps back samples until a frame is full. The flush pads and emits the last ones and
    // has to come before lame_close, or the end of the sound would be lost.
    const int m = lame_encode_flush(gf, buf.data(), int(buf.size()));
    if (m > 0) out.insert(out.end(), buf.begin(), buf.begin() + m);
    lame_close(gf);
    return out;
}

// --- synthesis helpers

float envelope(float t, float attack, float decay) {
    // Rises in a straight line to 1 over attack seconds, then decays exponentially, falling to
    // about 0.37 once another decay seconds have passed. With attack 0.005 and decay 0.25 that
    // point is t = 0.255.
    if (t < 0) return 0;
    if (t < attack) return t / attack;
    return std::exp(-(t - attack) / decay);
}

// A bell-like tone: a sine with two soft overtones.
void tone(Samples& s, float start, float len, float freq, float amp, float decay = 0.25f,
          float attack = 0.005f) {
    // Times are in seconds. The note is added to what the buffer already holds, and the buffer
    // grows only when the note runs past its end, so notes may overlap and come in any order. A
    // start of 0.07 and a length of 0.25 give a = 3087 and n = 11025, so at least 14112 samples.
    const size_t a = size_t(start * kRate), n = size_t(len * kRate);
    if (s.size() < a + n) s.resize(a + n, 0.0f);
    for (size_t i = 0; i < n; ++i) {
        const float t = float(i) / kRate;
        // The exponential decay never quite reaches zero, so the last 20 ms are also faded in a
        // straight line. Without this a note with a long decay would stop with a click.
        const float tail = std::min(1.0f, (len - t) / 0.02f);
        const float v = std::sin(kTwoPi * freq * t) + 0.3f * std::sin(kTwoPi * 2 * freq * t) +
                        0.1f * std::sin(kTwoPi * 3 * freq * t);
        // The partials can add up to nearly 1.4 times amp, and overlapping notes add further, so
        // the sum may pass 1 here. The callers normalise once everything is mixed.
        s[a + i] += amp * v * envelope(t, attack, decay) * tail;
    }
}

// A sweep from f0 to f1 (exponential), for blips, pops and slides.
void sweep(Samples& s, float start, float len, float f0, float f1, float amp) {
    const size_t a = size_t(start * kRate), n = size_t(len * kRate);
    if (s.size() < a + n) s.resize(a + n, 0.0f);
    // The phase is summed sample by sample because the frequency keeps changing. Computing sin(2
    // pi f t) from the current f would bend the pitch away from the intended curve.
    float phase = 0;
    for (size_t i = 0; i < n; ++i) {
        const float u = float(i) / float(n);
        // Equal steps of u multiply the frequency by equal ratios: from 300 to 900 Hz, the
        // midpoint is about 520 Hz, not 600. Both ends must therefore be above zero.
        const float f = f0 * std::pow(f1 / f0, u);
        phase += kTwoPi * f / kRate;
        // The half sine is completed at u = 5/6 and min holds it there, so roughly the last sixth
        // of the sweep is all but silent. The second factor tilts the loudness towards the start.
        const float env = std::sin(3.14159f * std::min(1.0f, u * 1.2f)) * (1 - u * 0.3f);
        s[a + i] += amp * std::sin(phase) * std::max(env, 0.0f);
    }
}

// Filtered noise with a smooth envelope: brush swishes, erasers, whooshes.
void noise(Samples& s, float start, float len, float amp, float brightness, uint64_t seed,
           float wobble = 0) {
    const size_t a = size_t(start * kRate), n = size_t(len * kRate);
    if (s.size() < a + n) s.resize(a + n, 0.0f);
    // A fixed seed makes the noise the same on every run, which keeps the encoded bytes
    // repeatable.
    Rng rng(seed);
    float low = 0, band = 0;
    for (size_t i = 0; i < n; ++i) {
        const float u = float(i) / float(n);
        const float white = rng.uniform() * 2 - 1;
        // The filter coefficient swings through six cycles over the whole burst, whatever its
        // length. Brightness 0.35 with wobble 0.8 moves it between 0.07 and 0.63; larger values
        // let higher frequencies through.
        const float f = brightness * (1 + wobble * std::sin(kTwoPi * 6 * u));
        // One step of a state-variable filter. low and band carry over from sample to sample, so
        // the order of these updates matters, and the 0.5 damps the resonance. The band output is
        // the one that is heard.
        low += f * band;
        const float high = white - low - 0.5f * band;
        band += f * high;
        const float env = std::sin(3.14159f * u);
        s[a + i] += amp * band * env;
    }
}

// Scales the whole buffer so that its loudest sample, of either sign, lands on peak. A silent or
// empty buffer is left alone, which avoids dividing by zero.
void normalise(Samples& s, float peak = 0.85f) {
    float m = 0;
    for (float v : s) m = std::max(m, std::abs(v));
    if (m > 0)
        for (float& v : s) v *= peak / m;
}

// Builds one effect by mixing tones, sweeps and noise into a single buffer. As normalise runs
// last, the amplitudes in each branch set only the balance between its layers, not the final
// loudness. A name that matches no branch yields an empty buffer.
Samples effect(const std::string& name) {
    Samples s;
    // The seed comes from the file name, so a sound's noise does not depend on which other sounds
    // are made or in what order. Branches with several bursts add to it so that the bursts differ.
    const uint64_t seed = Rng(name).next();
    if (name == "inKey.mp3") {
        tone(s, 0, 0.18f, 1046.5f, 0.5f, 0.08f);
        tone(s, 0.07f, 0.25f, 1568.0f, 0.5f, 0.1f);
    } else if (name == "outKey.mp3") {
        // The same two notes as inKey.mp3 in reverse order, so that one rises and the other falls.
        tone(s, 0, 0.18f, 1568.0f, 0.5f, 0.08f);
        tone(s, 0.07f, 0.25f, 1046.5f, 0.5f, 0.1f);
    } else if (name == "btn_camera.mp3") {
        noise(s, 0, 0.05f, 1.0f, 0.6f, seed);
        noise(s, 0.09f, 0.08f, 0.8f, 0.4f, seed + 1);
        tone(s, 0.12f, 0.4f, 2093, 0.2f, 0.15f);
    } else if (name == "btn_create_acc.mp3") {
        sweep(s, 0, 0.16f, 300, 900, 0.7f);
        tone(s, 0.1f, 0.3f, 1318.5f, 0.3f, 0.1f);
    } else if (name == "btn_depth1.mp3") {
        tone(s, 0, 0.12f, 1318.5f, 0.5f, 0.04f);
    } else if (name == "btn_light_on_off.mp3") {
        noise(s, 0, 0.02f, 1.0f, 0.8f, seed);
        tone(s, 0.02f, 0.35f, 880, 0.35f, 0.12f);
    } else if (name == "btn_pouder.mp3") {
        noise(s, 0, 0.5f, 0.6f, 0.25f, seed, 0.5f);
        // The factor 1.1225 is a whole tone, so the five notes climb from 1760 Hz to about 2794
        // Hz.
        for (int k = 0; k < 5; ++k)
            tone(s, 0.1f + k * 0.06f, 0.3f, 1760.0f * std::pow(1.1225f, float(k)), 0.2f, 0.1f);
    } else if (name == "btn_pouder_active.mp3") {
        // A major chord spread over two octaves. Notes start 80 ms apart but last half a second,
        // so they pile up into a chord; the last one ends at 0.9 s.
        const std::array<float, 6> notes = {523.3f, 659.3f, 784.0f, 1046.5f, 1318.5f, 1568.0f};
        for (size_t k = 0; k < notes.size(); ++k) tone(s, k * 0.08f, 0.5f, notes[k], 0.35f, 0.2f);
    } else if (name == "btn_remove_acc.mp3") {
        noise(s, 0, 0.3f, 0.9f, 0.15f, seed);
        sweep(s, 0, 0.25f, 700, 200, 0.4f);
    } else if (name == "btn_remove_bubble.mp3") {
        sweep(s, 0, 0.08f, 1200, 300, 0.8f);
        noise(s, 0, 0.04f, 0.5f, 0.7f, seed);
    } else if (name == "btn_scroll.mp3") {
        // Four ticks of 20 ms, one every 50 ms, leaving 30 ms of silence between them.
        for (int k = 0; k < 4; ++k) noise(s, k * 0.05f, 0.02f, 0.8f, 0.7f, seed + k);
    } else if (name == "btn_select_pic.mp3") {
        for (float f : {523.3f, 659.3f, 784.0f}) tone(s, 0, 0.6f, f, 0.3f, 0.25f);
        tone(s, 0.12f, 0.6f, 1046.5f, 0.3f, 0.25f);
    } else if (name == "motion_color_show.mp3") {
        // Raising a semitone to the power k * 2 gives whole-tone steps, from 880 Hz up to about
        // 3.1 kHz at k = 11.
        for (int k = 0; k < 12; ++k)
            tone(s, k * 0.05f, 0.4f, 880.0f * std::pow(1.0595f, float(k * 2)), 0.18f, 0.12f);
    } else if (name == "motion_draw_color.mp3") {
        noise(s, 0, 0.8f, 0.7f, 0.12f, seed, 0.6f);
    } else if (name == "motion_draw_line.mp3") {
        noise(s, 0, 0.8f, 0.7f, 0.35f, seed, 0.8f);
    } else if (name == "motion_eraser.mp3") {
        noise(s, 0, 0.6f, 0.7f, 0.08f, seed, 1.0f);
    } else if (name == "motion_move_page.mp3") {
        noise(s, 0, 0.35f, 0.8f, 0.2f, seed, 0.3f);
        sweep(s, 0.05f, 0.2f, 400, 800, 0.2f);
    } else if (name == "motion_navi.mp3") {
        sweep(s, 0, 0.14f, 500, 1000, 0.6f);
    } else if (name == "motion_pouder_color.mp3") {
        noise(s, 0, 0.6f, 0.6f, 0.3f, seed, 0.4f);
        // These notes fall by equal steps in hertz, not by equal musical intervals, from 1975.5 to
        // 1375.5 Hz.
        for (int k = 0; k < 6; ++k)
            tone(s, 0.05f + k * 0.07f, 0.3f, 1975.5f - k * 120.0f, 0.15f, 0.08f);
    } else if (name == "motion_thumbnail.mp3") {
        noise(s, 0, 0.3f, 0.7f, 0.1f, seed);
        tone(s, 0.2f, 0.2f, 660, 0.2f, 0.06f);
    }
    normalise(s);
    return s;
}

// A looping piece: a melody over a bass and chords, a whole number of bars long.
Samples music(int piece) {
    struct Style {
        float bpm;
        float root;                 // Hz of the tonic
        // Degrees count from zero, so 0 is the tonic and 4 the fifth. The progression {0, 4, 5, 3}
        // is I, V, vi, IV; it is played twice over the eight bars.
        std::array<int, 4> chords;  // scale degrees of the progression
        float brightness;
    };
    static const std::array<Style, 4> styles = {{{112, 261.6f, {0, 4, 5, 3}, 1.0f},
                                                 {96, 293.7f, {0, 3, 4, 0}, 0.8f},
                                                 {124, 329.6f, {0, 5, 3, 4}, 1.0f},
                                                 {88, 349.2f, {0, 5, 1, 4}, 0.7f}}};
    // piece indexes the table directly and must be 0 to 3, the range addSoundJobs loops over.
    const Style st = styles[size_t(piece)];
    // Semitones above the tonic for each of the seven degrees of the major scale.
    const std::array<int, 7> major = {0, 2, 4, 5, 7, 9, 11};
    auto freq = [&](int degree, int octave) {
        // Degrees of 7 and more wrap into higher octaves. Degree 9 in octave 0 becomes d = 2, o =
        // 1, which is 4 semitones plus an octave above the root.
        const int d = ((degree % 7) + 7) % 7, o = octave + (degree < 0 ? -1 : degree / 7);
        return st.root * std::pow(2.0f, float(major[size_t(d)]) / 12.0f + float(o));
    };
    const float beat = 60.0f / st.bpm;
    const int bars = 8;
    // Eight bars of four beats: at 112 beats a minute this is 32 * 60 / 112, about 17.1 seconds.
    const float length = bars * 4 * beat;
    Samples s(size_t(length * kRate) + 1, 0.0f);
    Rng rng("music " + std::to_string(piece));
    for (int bar = 0; bar < bars; ++bar) {
        const int chord = st.chords[size_t(bar % 4)];
        const float t0 = bar * 4 * beat;
        // The bass plays the chord's root on every beat, two octaves below the melody's base
        // octave.
        for (int b = 0; b < 4; ++b) tone(s, t0 + b * beat, beat, freq(chord, -2), 0.22f, 0.3f);
        // Every second scale degree from the chord's root makes a triad. It is held for the whole
        // bar, with a slower attack so that it sits behind the melody.
        for (int k : {0, 2, 4}) tone(s, t0, 4 * beat, freq(chord + k, -1), 0.08f, 1.2f, 0.05f);
        // Each bar restarts the melody an octave above its chord's root, so it follows the harmony
        // however far it wandered in the bar before.
        int degree = chord + 7;
        for (int n = 0; n < 8; ++n) {
            // About 15 in 100 eighth notes become rests. A rest skips the step as well, so the
            // melody goes on from the degree it last played.
            if (rng.uniform() < 0.15f) continue;
            degree += std::array<int, 5>{-2, -1, 1, 2, 0}[size_t(rng.below(5))];
            // Keeps the random walk within four or so steps of its starting point. For chord 4 the
            // range is 8 to 15, around a start at 11.
            degree = std::clamp(degree, chord + 4, chord + 11);
            tone(s, t0 + n * beat / 2, beat * 0.9f, freq(degree, 0), 0.16f * st.brightness, 0.18f);
        }
    }
    // The last eighth note may start at beat 3.5 and lasts 0.9 beats, so it can run 0.4 beats past
    // the final bar and make tone grow the buffer. Cutting back to whole bars keeps the loop in
    // time.
    s.resize(size_t(length * kRate));
    normalise(s, 0.8f);
    return s;
}

// --- narrations

struct Wav {
    // Stays 0 until a "fmt " chunk is read, which speak treats as no speech.
    int rate = 0;
    Samples samples;
};

// Runs espeak-ng with an argument vector (no shell) and reads the WAV it writes to stdout.
std::optional<Wav> speak(const std::string& text, bool english, std::string& why) {
    int pipeFd[2];
    if (pipe(pipeFd) != 0) {
        why = "pipe failed";
        return std::nullopt;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFd[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFd[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", 0x1 /* O_WRONLY */, 0);
    // The text is one argument of its own, so spaces and quotes in it reach espeak-ng unchanged.
    // -s sets the speed in words a minute and -p the pitch.
    std::vector<std::string> args = {
        "espeak-ng", "-v", english ? "en-us" : "ko", "-s", english ? "150" : "140", "-p", "62",
        "--stdout",  text};
    // These pointers lead into the strings of args, so args must stay alive and unchanged until
    // the spawn. The list has to end with a null pointer.
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, "espeak-ng", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must drop its own write end before reading. While any write end is open, read
    // never reports the end of the data and the loop below would hang.
    close(pipeFd[1]);
    std::vector<uint8_t> bytes;
    if (rc == 0) {
        uint8_t buf[65536];
        // The pipe is drained before waitpid. In the other order, espeak-ng could block on a full
        // pipe while this process waited for it to exit.
        for (ssize_t n; (n = read(pipeFd[0], buf, sizeof buf)) > 0;)
            bytes.insert(bytes.end(), buf, buf + n);
    }
    close(pipeFd[0]);
    if (rc != 0) {
        why = "espeak-ng not found";
        return std::nullopt;
    }
    int status = 0;
    // Reached only after a successful spawn, so pid is valid. It also collects the ended child,
    // which would otherwise remain as a zombie.
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        // 127 is the child's own exit when it could not exec, where the C library cannot report
        // that from posix_spawnp itself (under an emulator that forks for vfork, say).
        const bool notFound = WIFEXITED(status) && WEXITSTATUS(status) == 127;
        why = notFound ? "espeak-ng not found" : "espeak-ng failed";
        return std::nullopt;
    }
    // RIFF header: find "fmt " and "data"; the streamed data size may be a placeholder.
    Wav w;
    // Skips "RIFF", the overall size and "WAVE", four bytes each, to reach the first chunk.
    size_t pos = 12;
    int bits = 0;
    while (pos + 8 <= bytes.size()) {
        const std::string id(reinterpret_cast<const char*>(&bytes[pos]), 4);
        uint32_t len;
        std::memcpy(&len, &bytes[pos + 4], 4);
        // Counted from the chunk's start, the sample rate lies at byte 12 and the bits per sample
        // at byte 22, hence the 24 bytes needed. memcpy is used because pos need not be aligned.
        if (id == "fmt " && pos + 24 <= bytes.size()) {
            std::memcpy(&w.rate, &bytes[pos + 12], 4);
            uint16_t b;
            std::memcpy(&b, &bytes[pos + 22], 2);
            bits = b;
        }
        if (id == "data") {
            // The end is limited to the bytes that arrived, so a declared size that is too large
            // does no harm. The loop condition drops an odd last byte.
            const size_t start = pos + 8, end = std::min(bytes.size(), start + size_t(len));
            for (size_t i = start; i + 1 < end; i += 2) {
                int16_t v;
                std::memcpy(&v, &bytes[i], 2);
                w.samples.push_back(v / 32768.0f);
            }
            break;
        }
        pos += 8 + len;
    }
    if (bits != 16 || w.rate <= 0 || w.samples.empty()) {
        why = "espeak-ng gave no speech";
        return std::nullopt;
    }
    return w;
}

// Stands in for speech: a short rising and falling chime, one note per word.
Samples chime(const std::string& text) {
    Samples s;
    int words = 1;
    // Counting spaces works on UTF-8 too, since bytes of multi-byte characters are all above 0x7F.
    // The clamp then gives a one-word text three notes and a long one at most twelve.
    for (char c : text) words += c == ' ';
    words = std::clamp(words, 3, 12);
    const std::array<float, 5> notes = {523.3f, 587.3f, 659.3f, 784.0f, 880.0f};
    // Steps of three through five notes visit indexes 0, 3, 1, 4, 2 before repeating, so the tune
    // rises and falls. Twelve notes last 11 * 0.22 + 0.4, or 2.82 seconds.
    for (int k = 0; k < words; ++k)
        tone(s, k * 0.22f, 0.4f, notes[size_t((k * 3) % 5)], 0.3f, 0.15f);
    normalise(s);
    return s;
}

// Adds two jobs, Korean under the plain name and English with "_en". Each lambda holds its own
// copies of name and text because it runs after this function has returned.
void narrationJob(std::vector<Job>& jobs, const std::string& base, Words words) {
    for (bool en : {false, true}) {
        const std::string name = base + (en ? "_en.mp3" : ".mp3");
        const std::string text = words.in(en);
        jobs.push_back({name, {name}, [name, text, en](JobResult& r) {
                            std::string why;
                            const std::optional<Wav> w = speak(text, en, why);
                            if (w) {
                                Samples s = w->samples;
                                // Puts a twentieth of a second of silence before the speech: 1102
                                // samples at 22050 Hz.
                                s.insert(s.begin(), size_t(w->rate / 20), 0.0f);
                                normalise(s, 0.9f);
                                r.files.push_back({name, encodeMp3(s, w->rate, 48)});
                            } else {
                                // Missing speech does not fail the job: the note records the
                                // reason and the file is still produced under the same name.
                                r.notes.push_back(name + ": " + why +
                                                  ", a chime stands in for the speech");
                                r.files.push_back({name, encodeMp3(chime(text), kRate, 64)});
                            }
                        }});
    }
}

// make is called inside the job, so building the job list does no synthesis.
Job soundJob(const std::string& name, std::function<Samples()> make, int kbps) {
    return {name, {name}, [name, make = std::move(make), kbps](JobResult& r) {
                r.files.push_back({name, encodeMp3(make(), kRate, kbps)});
            }};
}

}  // namespace

// Each effect name must match a branch in effect letter for letter, as the name both picks the
// sound and becomes the output file.
void addSoundJobs(std::vector<Job>& jobs) {
    for (const char* n : {"inKey.mp3",
                          "outKey.mp3",
                          "btn_camera.mp3",
                          "btn_create_acc.mp3",
                          "btn_depth1.mp3",
                          "btn_light_on_off.mp3",
                          "btn_pouder.mp3",
                          "btn_pouder_active.mp3",
                          "btn_remove_acc.mp3",
                          "btn_remove_bubble.mp3",
                          "btn_scroll.mp3",
                          "btn_select_pic.mp3",
                          "motion_color_show.mp3",
                          "motion_draw_color.mp3",
                          "motion_draw_line.mp3",
                          "motion_eraser.mp3",
                          "motion_move_page.mp3",
                          "motion_navi.mp3",
                          "motion_pouder_color.mp3",
                          "motion_thumbnail.mp3"}) {
        const std::string name = n;
        jobs.push_back(soundJob(
            name, [name] { return effect(name); }, 96));
    }
    for (int k = 0; k < 4; ++k)
        jobs.push_back(soundJob(
            "scene_bgm" + std::to_string(k + 1) + ".mp3", [k] { return music(k); }, 96));
    narrationJob(jobs, "read_ruvis_ball", themeName(0));
    narrationJob(jobs, "read_rirodire", themeName(1));
    narrationJob(jobs, "read_gallery", galleryWord());
    for (int i = 0; i < 3; ++i)
        narrationJob(jobs, "read_sketch_howto" + std::to_string(i), sketchHowTo(i));
    for (int i = 0; i < 10; ++i)
        narrationJob(jobs, "read_color_howto" + std::to_string(i), colourHowTo(i));
    narrationJob(jobs, "host_info", infoNarration());
    for (int t = 0; t < kThemes; ++t)
        for (int p = 0; p < kPicturesPerTheme; ++p) {
            // The reference is needed only during this pass, as joining the lines makes new
            // strings. The space between them keeps two words apart in speech and in chime's word
            // count.
            const Story& s = story(t, p);
            narrationJob(jobs, "host_story_" + std::to_string(t) + "_" + std::to_string(p),
                         {s.line0.ko + " " + s.line1.ko, s.line0.en + " " + s.line1.en});
        }
}

}  // namespace assetgen
