/*
 * Supplies what the drawing modules share: a seeded random generator and helpers that wrap a
 * drawing function into a job. Drawing happens when the job runs, and the canvas is then encoded
 * to PNG in memory.
 */
#include "Jobs.h"

#include <easel/png.h>

namespace assetgen {

namespace {

uint64_t fnv1a(const std::string& s) {
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : s) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

}  // namespace

Rng::Rng(const std::string& seed) : state_(fnv1a(seed)) {}

uint64_t Rng::next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// The top 24 bits fit a float exactly, so the largest result is (2^24 − 1) / 2^24, still below 1.
float Rng::uniform() {
    return float(next() >> 40) / float(1ull << 24);
}
float Rng::range(float lo, float hi) {
    return lo + (hi - lo) * uniform();
}
int Rng::below(int n) {
    // For n of zero or less the result is 0 and the state does not advance.
    return n <= 0 ? 0 : int(next() % uint64_t(n));
}

std::vector<uint8_t> pngOf(const Canvas& c, bool opaque) {
    const std::vector<uint8_t> px = c.rgba8();
    return easel::encodePng(px.data(), c.pixelWidth(), c.pixelHeight(),
                            opaque ? easel::PngChannels::Rgb : easel::PngChannels::Rgba);
}

void addPng(JobResult& r, const std::string& name, const Canvas& c, bool opaque) {
    r.files.push_back({name, pngOf(c, opaque)});
}

Job imageJob(const std::string& name, std::function<Canvas()> draw, bool opaque) {
    // Everything is captured by value because the job runs long after this call returns.
    return {name, {name}, [name, draw = std::move(draw), opaque](JobResult& r) {
                addPng(r, name, draw(), opaque);
            }};
}

void localisedImageJobs(std::vector<Job>& jobs, const std::string& base,
                        std::function<Canvas(bool)> draw) {
    jobs.push_back(imageJob(base + ".png", [draw] { return draw(false); }));
    jobs.push_back(imageJob(base + "_en.png", [draw] { return draw(true); }));
}

}  // namespace assetgen
