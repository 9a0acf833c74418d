// The wall clock in seconds and microseconds, as gettimeofday gives it. Tests set it; the headless
// runner advances it with virtual time so that touch timings are reproducible.
#pragma once

#include <cstdint>

namespace easel {

struct WallTime {
    int64_t seconds = 0;
    int64_t microseconds = 0;  // 0 … 999999
};

class Clock {
  public:
    virtual ~Clock() = default;
    virtual WallTime now() const = 0;
};

// Reads the system clock.
class SystemClock final : public Clock {
  public:
    WallTime now() const override;
};

// A clock that stands still until told to move.
class ManualClock final : public Clock {
  public:
    explicit ManualClock(WallTime start = {1'700'000'000, 0}) : now_(start) {}
    WallTime now() const override { return now_; }
    void set(WallTime t) {
        now_ = t;
        fraction_ = 0;
    }
    void advance(double seconds);

  private:
    WallTime now_;
    double fraction_ = 0;  // microseconds not yet shown
};

}  // namespace easel
