// The wall clocks: the system's, and the manual one tests and the headless runner move.
#include <sys/time.h>

#include <cmath>

#include "easel/clock.h"

namespace easel {

WallTime SystemClock::now() const {
    timeval tv{};
    gettimeofday(&tv, nullptr);
    return {int64_t(tv.tv_sec), int64_t(tv.tv_usec)};
}

void ManualClock::advance(double seconds) {
    if (!(seconds > 0)) return;
    // Whole microseconds move the clock; the fraction is kept so that many small steps
    // (1/60 s) add up without drift.
    fraction_ += seconds * 1e6;
    const double whole = std::floor(fraction_);
    fraction_ -= whole;
    int64_t micros = now_.microseconds + int64_t(whole);
    now_.seconds += micros / 1'000'000;
    now_.microseconds = micros % 1'000'000;
}

}  // namespace easel
