// Plays a touch script with virtual time.
#include "HeadlessRunner.h"

#include <chrono>
#include <cmath>
#include <optional>
#include <thread>

#include "AppSession.h"
#include "Screenshot.h"
#include "menu/EventServer.h"

namespace dabble::player {

namespace {

// A little longer than the event question's own total time-out, so its failure answer still
// arrives, and no longer: a silent server costs a menu visit this much real time at most.
constexpr auto kHttpPatience =
    std::chrono::milliseconds(dabble::kEventQuestionTimeouts.totalMs) + std::chrono::seconds(1);

long ticksFor(double seconds) {
    return long(std::ceil(seconds / HeadlessRunner::kTick - 1e-9));
}

easel::Vec2 lerp(easel::Vec2 a, easel::Vec2 b, float t) {
    return a + (b - a) * t;
}

using WallClock = std::chrono::steady_clock;

double secondsSince(WallClock::time_point start) {
    return std::chrono::duration<double>(WallClock::now() - start).count();
}

// Adds the wall time of its scope to a total.
class ScopeTimer {
  public:
    explicit ScopeTimer(double& total) : total_(total) {}
    ~ScopeTimer() { total_ += secondsSince(start_); }
    ScopeTimer(const ScopeTimer&) = delete;
    ScopeTimer& operator=(const ScopeTimer&) = delete;

  private:
    double& total_;
    WallClock::time_point start_ = WallClock::now();
};

}  // namespace

HeadlessRunner::HeadlessRunner(AppSession& session, easel::ManualClock& clock, std::string outDir)
    : session_(session), clock_(clock), outDir_(std::move(outDir)), touches_(session.director()) {
    // Nobody looks at frames between screenshots; drawing them all would only cost time.
    session_.director().setDrawingEnabled(false);
}

void HeadlessRunner::setFrameStats(bool on) {
    timesTicks_ = on;
    session_.director().setDrawingEnabled(on);
}

std::string HeadlessRunner::run(const std::vector<ScriptCommand>& script) {
    std::string problem = play(script);
    // Every screenshot is on disk before the run reports its end.
    std::string unwritten = shots_.finish();
    return problem.empty() ? unwritten : problem;
}

std::string HeadlessRunner::play(const std::vector<ScriptCommand>& script) {
    using Kind = ScriptCommand::Kind;
    for (const ScriptCommand& command : script) {
        switch (command.kind) {
            case Kind::Wait:
                advance(command.seconds);
                break;
            case Kind::Tap:
            case Kind::Down:
            case Kind::Move:
            case Kind::Up:
                press(command);
                break;
            case Kind::Drag:
                drag(command);
                break;
            case Kind::Shot:
                if (std::string problem = shot(command.shotName); !problem.empty()) return problem;
                break;
            case Kind::Background:
                touches_.cancelAll();
                session_.enterBackground();
                advance(command.seconds);
                session_.enterForeground();
                break;
            case Kind::Quit:
                return "";
            case Kind::Close:
                session_.close();
                return "";
        }
    }
    return "";
}

// --- time

void HeadlessRunner::advance(double seconds) {
    for (long i = ticksFor(seconds); i > 0; --i) tick();
}

void HeadlessRunner::tick() {
    awaitWorkUnderWay();
    awaitHttpAnswers();
    ++ticks_;
    const auto start = WallClock::now();
    session_.setTime(double(ticks_) * kTick);
    clock_.advance(kTick);
    session_.director().tick(kTick);
    if (timesTicks_) {
        stats_.record(session_.director().time(), secondsSince(start) + inputSeconds_);
        inputSeconds_ = 0;
    }
    if (afterTick_) afterTick_();
}

// In the window the display's frame interval passes between ticks; here the runner waits the
// same way for work the app started off the main thread, so that its outcome is delivered on the
// next tick in every run, and nothing else logs while that work does. The wait is counted apart
// from the ticks.
void HeadlessRunner::awaitWorkUnderWay() {
    const auto start = WallClock::now();
    if (session_.awaitWorkUnderWay() && timesTicks_)
        stats_.recordWait(session_.time(), secondsSince(start));
}

void HeadlessRunner::awaitHttpAnswers() {
    const easel::MainThreadQueue& queue = session_.director().mainThreadQueue();
    if (session_.httpInFlight() == 0) waitsForHttp_ = true;
    const auto deadline = std::chrono::steady_clock::now() + kHttpPatience;
    while (waitsForHttp_ && session_.httpInFlight() > 0 && queue.pending() == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            session_.log().print(
                "runner: no HTTP answer after %lld s of real time, going on",
                (long long)std::chrono::duration_cast<std::chrono::seconds>(kHttpPatience).count());
            waitsForHttp_ = false;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// --- touches

void HeadlessRunner::handleInput(const std::function<void()>& handle) {
    {
        const ScopeTimer timer(inputSeconds_);
        handle();
    }
    awaitWorkUnderWay();
}

void HeadlessRunner::press(const ScriptCommand& command) {
    using Kind = ScriptCommand::Kind;
    const int finger = command.finger;
    const easel::Vec2 at = command.from;
    const bool needsFinger = command.kind == Kind::Move || command.kind == Kind::Up;
    if (needsFinger && !touches_.isDown(finger)) {
        session_.log().print("runner: line %d: finger %d is not down, skipped", command.line,
                             finger);
        return;
    }
    if (!needsFinger) liftStrayFinger(finger, command.line);
    switch (command.kind) {
        case Kind::Tap:
            handleInput([&] { touches_.down(finger, at); });
            handleInput([&] { touches_.up(finger, at); });
            break;
        case Kind::Down:
            handleInput([&] { touches_.down(finger, at); });
            break;
        case Kind::Move:
            handleInput([&] { touches_.move(finger, at); });
            break;
        default:
            handleInput([&] { touches_.up(finger, at); });
            break;
    }
}

// A finger that goes down again while still down ends its last touch where it stands.
void HeadlessRunner::liftStrayFinger(int finger, int line) {
    const std::optional<easel::Vec2> last = touches_.lastLocation(finger);
    if (!last) return;
    session_.log().print("runner: line %d: finger %d was still down, lifted it first", line,
                         finger);
    handleInput([&] { touches_.up(finger, *last); });
}

void HeadlessRunner::drag(const ScriptCommand& command) {
    const int finger = command.finger;
    const long steps = std::max(1L, ticksFor(command.seconds));
    liftStrayFinger(finger, command.line);
    handleInput([&] { touches_.down(finger, command.from); });
    for (long i = 1; i <= steps; ++i) {
        const easel::Vec2 at = lerp(command.from, command.to, float(i) / float(steps));
        handleInput([&] { touches_.move(finger, at); });
        tick();
    }
    handleInput([&] { touches_.up(finger, command.to); });
}

// --- screenshots

std::string HeadlessRunner::shot(const std::string& name) {
    easel::Director& director = session_.director();
    // Nothing else draws into the screen (drawing is off between shots), so the shots before
    // are done with it once they have their copies.
    shots_.releaseFrames();
    director.drawScene();
    const std::string path = outDir_ + "/" + name;
    if (std::string problem = shots_.start(director.screen(), path); !problem.empty())
        return problem;
    ++shotCount_;
    session_.log().print("shot: %s", path.c_str());
    return "";
}

}  // namespace dabble::player
