// Waiting on a condition that another thread or process makes true, with a bound: a test that
// waits never hangs, it fails with its own message once the time is up.
#pragma once

#include <chrono>
#include <thread>

namespace dabble::test {

// Checks the condition until it holds (true) or the limit has passed (false), pausing `poll`
// between checks.
template <class Condition>
bool waitFor(Condition&& done, std::chrono::milliseconds limit,
             std::chrono::milliseconds poll = std::chrono::milliseconds(1)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(poll);
    }
    return true;
}

}  // namespace dabble::test
