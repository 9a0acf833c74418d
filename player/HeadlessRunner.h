// The headless runner: plays a touch script against a launched session with no window. Time
// advances in fixed 1/60 s ticks as fast as the machine allows; the wall clock follows virtual
// time, so the same script and seed give the same run. An HTTP request holds the next tick until
// its answer is there (up to 6 s of real time, just past the event question's own time-out), so
// an answer lands on the same tick however fast the machine. A save runs on a worker as in the
// window; after each input event and before each tick the runner waits for such work to be done, so
// that its outcome is delivered on the next tick. Frames are drawn only when a screenshot asks for
// one, and encoded on worker threads while the script goes on.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "FrameStats.h"
#include "Screenshot.h"
#include "Script.h"
#include "easel/clock.h"
#include "easel/touch_router.h"
#include "easel/types.h"

namespace dabble::player {

class AppSession;

class HeadlessRunner {
  public:
    static constexpr double kTick = 1.0 / 60;

    HeadlessRunner(AppSession& session, easel::ManualClock& clock, std::string outDir);

    // Runs the commands to the end or to `quit`, then waits for the screenshots still being
    // written. Returns "" on success, else why the run stopped (a screenshot that could not be
    // written).
    std::string run(const std::vector<ScriptCommand>& script);
    [[nodiscard]] int screenshotCount() const { return shotCount_; }
    // Called after every tick (checks that look at each frame).
    void setAfterTick(std::function<void()> afterTick) { afterTick_ = std::move(afterTick); }
    // On: every tick draws, and its wall time with the input before it is recorded in
    // frameStats(), the waits for work off the main thread apart; the frames look as they do in
    // the window.
    void setFrameStats(bool on);
    [[nodiscard]] const FrameStats& frameStats() const { return stats_; }

  private:
    std::string play(const std::vector<ScriptCommand>& script);
    void advance(double seconds);
    void tick();
    void awaitWorkUnderWay();
    void awaitHttpAnswers();
    // One input event, timed with the next tick, then the wait for work it started.
    void handleInput(const std::function<void()>& handle);
    void press(const ScriptCommand& command);
    void drag(const ScriptCommand& command);
    void liftStrayFinger(int finger, int line);
    std::string shot(const std::string& name);

    AppSession& session_;
    easel::ManualClock& clock_;
    std::string outDir_;
    long ticks_ = 0;
    ScreenshotWriter shots_;  // encodes on workers while the script goes on
    int shotCount_ = 0;
    std::function<void()> afterTick_;
    bool waitsForHttp_ = true;  // false after giving up on an answer, until none is pending
    bool timesTicks_ = false;
    double inputSeconds_ = 0;  // wall time spent on input since the last tick
    FrameStats stats_;
    easel::TouchRouter touches_;
};

}  // namespace dabble::player
