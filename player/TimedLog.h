// The player's log output: every line prefixed with the virtual time in seconds, three decimals
// in brackets ("[2.417] scene: MenuScene"), written to standard output or a file and flushed per
// line so that outside checks can follow it while the app runs.
//
// The time is the session's own: the runner or the window loop sets it before each tick, and
// lines logged from other threads (HTTP workers) read the same value.
#pragma once

#include <atomic>
#include <cstdio>
#include <memory>
#include <string>

#include "easel/log.h"

namespace dabble::player {

class SessionTime {
  public:
    void set(double seconds) { seconds_.store(seconds, std::memory_order_relaxed); }
    [[nodiscard]] double seconds() const { return seconds_.load(std::memory_order_relaxed); }

  private:
    std::atomic<double> seconds_{0};
};

class TimedLogSink final : public easel::LogSink {
  public:
    // Writes to standard output when path is empty.
    TimedLogSink(const SessionTime& time, const std::string& path);
    ~TimedLogSink() override;
    TimedLogSink(const TimedLogSink&) = delete;
    TimedLogSink& operator=(const TimedLogSink&) = delete;

    [[nodiscard]] bool isOpen() const { return out_ != nullptr; }
    void write(const std::string& line) override;

  private:
    const SessionTime& time_;
    std::FILE* out_ = nullptr;
    bool ownsFile_ = false;
};

}  // namespace dabble::player
