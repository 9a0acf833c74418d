// The tick statistics: nearest-rank median and 99th percentile, the slowest tick and when, and
// the first tick apart.
#include <gtest/gtest.h>

#include <vector>

#include "FrameStats.h"

namespace dabble::player {
namespace {

TEST(FrameStats, SummarisesTheTicksOfARun) {
    FrameStats stats;
    EXPECT_EQ(stats.line(), "frame stats: no ticks");
    // A hundred ticks of 1 … 100 ms: the first one the slowest but one, the others scrambled
    // (37 k mod 99 runs through them all), the slowest of all the ninth at 9 s.
    std::vector<double> later;
    for (int ms = 1; ms <= 100; ++ms)
        if (ms != 99) later.push_back(ms / 1000.0);
    stats.record(0.1, 0.099);
    for (int k = 0; k < 99; ++k) stats.record(1.0 + k, later[size_t(k * 37 % 99)]);
    const FrameStats::Summary s = stats.summary();
    EXPECT_EQ(s.count, 100u);
    EXPECT_DOUBLE_EQ(s.median, 0.050);
    EXPECT_DOUBLE_EQ(s.p99, 0.099);
    EXPECT_DOUBLE_EQ(s.slowest, 0.100);
    EXPECT_DOUBLE_EQ(s.slowestAt, 9);
    EXPECT_DOUBLE_EQ(s.first, 0.099);
    EXPECT_DOUBLE_EQ(s.slowestLater, 0.100);
    EXPECT_EQ(stats.line(),
              "frame stats: 100 ticks, median 50.00 ms, 99th percentile 99.00 ms, slowest 100.00 "
              "ms at 9.000 s; after the first tick (99.00 ms) slowest 100.00 ms at 9.000 s");
}

TEST(FrameStats, OneTickIsItsOwnMedianAndSlowest) {
    FrameStats stats;
    stats.record(0.017, 0.004);
    const FrameStats::Summary s = stats.summary();
    EXPECT_EQ(s.count, 1u);
    EXPECT_DOUBLE_EQ(s.median, 0.004);
    EXPECT_DOUBLE_EQ(s.p99, 0.004);
    EXPECT_DOUBLE_EQ(s.slowestAt, 0.017);
    EXPECT_DOUBLE_EQ(s.slowestLater, 0);
}

TEST(FrameStats, ListsTheTicksOverAFrameSlowestFirst) {
    FrameStats stats;
    stats.record(1, 0.010);
    EXPECT_EQ(stats.slowTicks(), "") << "none over 16.7 ms";
    stats.record(2, 0.0175);
    stats.record(3, 0.030);
    stats.record(4, 0.020);
    EXPECT_EQ(stats.slowTicks(),
              "frame stats: 3 ticks over 16.7 ms: 30.00 ms at 3.000 s, 20.00 ms at 4.000 s, 17.50 "
              "ms at 2.000 s");
    EXPECT_EQ(stats.slowTicks(1.0 / 60, 1),
              "frame stats: 3 ticks over 16.7 ms: 30.00 ms at 3.000 s, …");
}

// The headless runner's waits for work off the main thread are reported apart and in no tick.
TEST(FrameStats, CountsWaitsBetweenTicksApartFromTheTicks) {
    FrameStats stats;
    EXPECT_EQ(stats.waits(), "") << "no wait, no line";
    for (const double at : {1.0, 2.0}) {
        stats.recordWait(at, at == 1 ? 0.020 : 0.0305);
        stats.record(at + 0.1, 0.002);
    }
    EXPECT_EQ(stats.summary().count, 2u);
    EXPECT_DOUBLE_EQ(stats.summary().slowest, 0.002);
    EXPECT_EQ(stats.slowTicks(), "") << "no tick over a frame";
    EXPECT_EQ(stats.waits(),
              "frame stats: 2 waits between ticks for work off the main thread, 50.50 ms in all, "
              "the longest 30.50 ms at 2.000 s");
}

}  // namespace
}  // namespace dabble::player
