// Plays a touch script with virtual time.
#include "HeadlessRunner.h"

#include <chrono>
#include <cmath>
#include <thread>

#include "AppSession.h"
#include "Screenshot.h"
#include "easel/scene.h"

namespace dabble::player {

namespace {

// Longer than the HTTP client's own total time-out, so its failure answer still arrives.
constexpr auto kHttpPatience = std::chrono::seconds(40);

long ticksFor(double seconds) {
    return long(std::ceil(seconds / HeadlessRunner::kTick - 1e-9));
}

easel::Vec2 lerp(easel::Vec2 a, easel::Vec2 b, float t) {
    return a + (b - a) * t;
}

}  // namespace

HeadlessRunner::HeadlessRunner(AppSession& session, easel::ManualClock& clock, std::string outDir)
    : session_(session), clock_(clock), outDir_(std::move(outDir)) {
    // Nobody looks at frames between screenshots; drawing them all would only cost time.
    session_.director().setDrawingEnabled(false);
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
                if (fingerDown_) touch(Phase::Cancelled, last_);
                session_.enterBackground();
                advance(command.seconds);
                session_.enterForeground();
                break;
            case Kind::Quit:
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
    awaitHttpAnswers();
    ++ticks_;
    session_.setTime(double(ticks_) * kTick);
    clock_.advance(kTick);
    session_.director().tick(kTick);
}

void HeadlessRunner::awaitHttpAnswers() {
    const easel::MainThreadQueue& queue = session_.director().mainThreadQueue();
    if (session_.httpInFlight() == 0) waitsForHttp_ = true;
    const auto deadline = std::chrono::steady_clock::now() + kHttpPatience;
    while (waitsForHttp_ && session_.httpInFlight() > 0 && queue.pending() == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            session_.log().line("runner: no HTTP answer after 40 s of real time, going on");
            waitsForHttp_ = false;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// --- touches

void HeadlessRunner::touch(Phase phase, easel::Vec2 view) {
    if (phase == Phase::Began) start_ = last_ = view;
    const easel::TouchSet touches{easel::Touch(0, view, last_, start_)};
    last_ = view;
    easel::Director& director = session_.director();
    switch (phase) {
        case Phase::Began:
            director.handleTouchesBegan(touches);
            break;
        case Phase::Moved:
            director.handleTouchesMoved(touches);
            break;
        case Phase::Ended:
            director.handleTouchesEnded(touches);
            break;
        case Phase::Cancelled:
            director.handleTouchesCancelled(touches);
            break;
    }
    fingerDown_ = phase == Phase::Began || phase == Phase::Moved;
}

void HeadlessRunner::press(const ScriptCommand& command) {
    using Kind = ScriptCommand::Kind;
    const bool needsFinger = command.kind == Kind::Move || command.kind == Kind::Up;
    if (needsFinger && !fingerDown_) {
        session_.log().print("runner: line %d: no finger is down, skipped", command.line);
        return;
    }
    if (!needsFinger) liftStrayFinger(command.line);
    switch (command.kind) {
        case Kind::Tap:
            touch(Phase::Began, command.from);
            touch(Phase::Ended, command.from);
            break;
        case Kind::Down:
            touch(Phase::Began, command.from);
            break;
        case Kind::Move:
            touch(Phase::Moved, command.from);
            break;
        default:
            touch(Phase::Ended, command.from);
            break;
    }
}

// A new touch while the last one is still down ends that one where it stands.
void HeadlessRunner::liftStrayFinger(int line) {
    if (!fingerDown_) return;
    session_.log().print("runner: line %d: the finger was still down, lifted it first", line);
    touch(Phase::Ended, last_);
}

void HeadlessRunner::drag(const ScriptCommand& command) {
    liftStrayFinger(command.line);
    const long steps = std::max(1L, ticksFor(command.seconds));
    touch(Phase::Began, command.from);
    for (long i = 1; i <= steps; ++i) {
        touch(Phase::Moved, lerp(command.from, command.to, float(i) / float(steps)));
        tick();
    }
    touch(Phase::Ended, command.to);
}

// --- screenshots

std::string HeadlessRunner::shot(const std::string& name) {
    easel::Director& director = session_.director();
    director.drawScene();
    const std::string path = outDir_ + "/" + name;
    if (std::string problem = shots_.start(director.screen(), path); !problem.empty())
        return problem;
    ++shotCount_;
    session_.log().print("shot: %s", path.c_str());
    return "";
}

}  // namespace dabble::player
