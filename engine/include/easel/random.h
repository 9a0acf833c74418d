// A uniform unsigned 32-bit random source. Tests seed it or script the exact values it yields.
#pragma once

#include <cstdint>
#include <deque>

namespace easel {

class Random {
  public:
    explicit Random(uint64_t seed = 0x5DEECE66DULL) { reseed(seed); }

    void seed(uint64_t s) {
        reseed(s);
        scripted_.clear();
    }
    // The next draws return these values, in order, before the generator resumes.
    void script(std::initializer_list<uint32_t> values) {
        scripted_.insert(scripted_.end(), values);
    }
    void scriptValue(uint32_t v) { scripted_.push_back(v); }

    uint32_t next() {
        if (!scripted_.empty()) {
            const uint32_t v = scripted_.front();
            scripted_.pop_front();
            return v;
        }
        // xoshiro128** — small, fast and uniform over all 32-bit values.
        const uint32_t result = rotl(s_[1] * 5, 7) * 9;
        const uint32_t t = s_[1] << 9;
        s_[2] ^= s_[0];
        s_[3] ^= s_[1];
        s_[1] ^= s_[2];
        s_[0] ^= s_[3];
        s_[2] ^= t;
        s_[3] = rotl(s_[3], 11);
        return result;
    }

  private:
    static uint32_t rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }
    void reseed(uint64_t s) {
        // splitmix64 spreads any seed, 0 included, over the whole state.
        for (uint32_t& word : s_) {
            s += 0x9E3779B97F4A7C15ULL;
            uint64_t z = s;
            z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
            z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
            word = static_cast<uint32_t>(z ^ (z >> 31));
        }
    }

    uint32_t s_[4]{};
    std::deque<uint32_t> scripted_;
};

}  // namespace easel
