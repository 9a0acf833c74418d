// Tick times of a run, for anyone to see a stall: each tick's wall time, including the input it
// handled and its drawing, kept with the virtual time at which it ended. The summary gives the
// count, the median, the 99th percentile and the slowest tick with its time.
#pragma once

#include <string>
#include <vector>

namespace dabble::player {

class FrameStats {
  public:
    // One tick that took `seconds` of wall time and ended at `virtualTime`.
    void record(double virtualTime, double seconds);
    // A wait between ticks for work off the main thread (the headless runner's), at virtual time
    // `virtualTime`: counted apart, in no tick.
    void recordWait(double virtualTime, double seconds);

    struct Summary {
        size_t count = 0;
        double median = 0, p99 = 0, slowest = 0;  // seconds; nearest-rank percentiles
        double slowestAt = 0;                     // virtual seconds
        // The first tick builds the first screen; the slowest of the others, and when.
        double first = 0, slowestLater = 0, slowestLaterAt = 0;
    };
    [[nodiscard]] Summary summary() const;
    // "frame stats: 1234 ticks, median 1.20 ms, 99th percentile 4.10 ms, slowest 40.10 ms at
    // 0.017 s; after the first tick (40.10 ms) slowest 15.52 ms at 12.350 s"; "frame stats: no
    // ticks" before the first.
    [[nodiscard]] std::string line() const;
    // "frame stats: 2 ticks over 16.7 ms: 18.52 ms at 12.350 s, 17.01 ms at 40.017 s", the
    // slowest first and at most `most` of them; "" when none is over.
    [[nodiscard]] std::string slowTicks(double over = 1.0 / 60, size_t most = 12) const;
    // "frame stats: 1 wait between ticks for work off the main thread, 24.10 ms in all, the
    // longest 24.10 ms at 57.650 s"; "" when there was none.
    [[nodiscard]] std::string waits() const;

  private:
    struct Tick {
        double virtualTime, seconds;
    };
    std::vector<Tick> ticks_;
    std::vector<Tick> waits_;
};

}  // namespace dabble::player
