// Tick times and their summary.
#include "FrameStats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace dabble::player {

namespace {

// The smallest value with at least `fraction` of the sorted values at or below it.
double nearestRank(const std::vector<double>& sorted, double fraction) {
    const size_t rank = size_t(std::ceil(fraction * double(sorted.size())));
    return sorted[std::clamp<size_t>(rank, 1, sorted.size()) - 1];
}

// Orders ticks or waits by their wall time.
constexpr auto shorter = [](const auto& a, const auto& b) { return a.seconds < b.seconds; };

}  // namespace

void FrameStats::record(double virtualTime, double seconds) {
    ticks_.push_back({virtualTime, seconds});
}

void FrameStats::recordWait(double virtualTime, double seconds) {
    waits_.push_back({virtualTime, seconds});
}

FrameStats::Summary FrameStats::summary() const {
    Summary s;
    s.count = ticks_.size();
    if (ticks_.empty()) return s;
    std::vector<double> sorted;
    sorted.reserve(ticks_.size());
    for (const Tick& t : ticks_) sorted.push_back(t.seconds);
    std::sort(sorted.begin(), sorted.end());
    s.median = nearestRank(sorted, 0.5);
    s.p99 = nearestRank(sorted, 0.99);
    const auto slowest = std::max_element(ticks_.begin(), ticks_.end(), shorter);
    s.slowest = slowest->seconds;
    s.slowestAt = slowest->virtualTime;
    s.first = ticks_.front().seconds;
    if (ticks_.size() > 1) {
        const auto later = std::max_element(ticks_.begin() + 1, ticks_.end(), shorter);
        s.slowestLater = later->seconds;
        s.slowestLaterAt = later->virtualTime;
    }
    return s;
}

std::string FrameStats::line() const {
    const Summary s = summary();
    if (s.count == 0) return "frame stats: no ticks";
    char text[256];
    std::snprintf(
        text, sizeof text,
        "frame stats: %zu ticks, median %.2f ms, 99th percentile %.2f ms, slowest %.2f ms "
        "at %.3f s; after the first tick (%.2f ms) slowest %.2f ms at %.3f s",
        s.count, s.median * 1e3, s.p99 * 1e3, s.slowest * 1e3, s.slowestAt, s.first * 1e3,
        s.slowestLater * 1e3, s.slowestLaterAt);
    return text;
}

std::string FrameStats::slowTicks(double over, size_t most) const {
    std::vector<Tick> slow;
    for (const Tick& t : ticks_)
        if (t.seconds > over) slow.push_back(t);
    if (slow.empty()) return "";
    std::sort(slow.begin(), slow.end(),
              [](const Tick& a, const Tick& b) { return a.seconds > b.seconds; });
    char text[64];
    std::snprintf(text, sizeof text, "frame stats: %zu tick%s over %.1f ms:", slow.size(),
                  slow.size() == 1 ? "" : "s", over * 1e3);
    std::string line = text;
    for (size_t i = 0; i < slow.size() && i < most; ++i) {
        std::snprintf(text, sizeof text, "%s %.2f ms at %.3f s", i ? "," : "",
                      slow[i].seconds * 1e3, slow[i].virtualTime);
        line += text;
    }
    if (slow.size() > most) line += ", …";
    return line;
}

std::string FrameStats::waits() const {
    if (waits_.empty()) return "";
    double total = 0;
    for (const Tick& w : waits_) total += w.seconds;
    const Tick& longest = *std::max_element(waits_.begin(), waits_.end(), shorter);
    char text[160];
    std::snprintf(text, sizeof text,
                  "frame stats: %zu wait%s between ticks for work off the main thread, %.2f ms in "
                  "all, the longest %.2f ms at %.3f s",
                  waits_.size(), waits_.size() == 1 ? "" : "s", total * 1e3, longest.seconds * 1e3,
                  longest.virtualTime);
    return text;
}

}  // namespace dabble::player
