// Whole app frames on the real asset pack, at the large profile's two frame sizes: the full
// redraw of a steady screen (per pixel, to compare 720 × 1280 with 1080 × 1920), and one tick
// of a child rubbing the tracing cover or painting in the colouring scene, drawn with damage
// tracking beside the same tick drawn as a full redraw.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "AppSession.h"
#include "DemoScript.h"
#include "HeadlessRunner.h"
#include "Script.h"
#include "easel/clock.h"

namespace {

using dabble::player::ScriptCommand;

// A session played along the built-in demo up to (and with) one of its screenshots.
class DemoAt {
  public:
    DemoAt(easel::Size frame, const std::string& shot) : frame_(frame) {
        dir_ = std::filesystem::temp_directory_path() /
               ("dabble-frame-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
        dabble::player::SessionConfig config;
        config.frame = frame;
        config.dataDir = dir_.string();
        config.assetDir = DABBLE_BENCH_ASSETS;
        config.logPath = (dir_ / "log.txt").string();
        auto clock = std::make_unique<easel::ManualClock>();
        easel::ManualClock& clockRef = *clock;
        dabble::player::SessionServices services;
        services.clock = std::move(clock);
        std::string error;
        session_ = dabble::player::AppSession::open(config, std::move(services), &error);
        if (!session_ || !session_->launch()) return;
        auto script = dabble::player::parseScript(dabble::player::demoScript(frame));
        std::vector<ScriptCommand> prefix;
        for (const ScriptCommand& c : script.commands) {
            prefix.push_back(c);
            if (c.kind == ScriptCommand::Kind::Shot && c.shotName == shot) break;
        }
        runner_ =
            std::make_unique<dabble::player::HeadlessRunner>(*session_, clockRef, dir_.string());
        ready_ = runner_->run(prefix).empty();
        session_->director().setDrawingEnabled(true);
    }
    ~DemoAt() {
        runner_.reset();
        session_.reset();
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }

    [[nodiscard]] bool ready() const { return ready_; }
    easel::Director& director() { return session_->director(); }
    [[nodiscard]] easel::Size frame() const { return frame_; }

    void play(ScriptCommand::Kind kind, easel::Vec2 at, double seconds = 0) {
        ScriptCommand c;
        c.kind = kind;
        c.from = at;
        c.seconds = seconds;
        (void)runner_->run({c});
    }

  private:
    easel::Size frame_;
    std::filesystem::path dir_;
    std::unique_ptr<dabble::player::AppSession> session_;
    std::unique_ptr<dabble::player::HeadlessRunner> runner_;
    bool ready_ = false;
};

easel::Size frameOf(const benchmark::State& state) {
    return state.range(0) == 1080 ? easel::Size(1080, 1920) : easel::Size(720, 1280);
}

// The screen as the demo left it at a shot, drawn whole again and again: as a full redraw
// (Director::drawWholeFrame, each quad drawn at once), or, listed, as damage tracking draws a
// screen's first frame (its quads recorded, then drawn as one list from the last opaque kept
// layer up).
void fullFrame(benchmark::State& state, const std::string& shot, bool listed) {
    DemoAt demo(frameOf(state), shot);
    if (!demo.ready()) return state.SkipWithError("the demo did not reach the screen");
    easel::RenderTarget target(int(demo.frame().width), int(demo.frame().height));
    for (auto _ : state) {
        if (!listed) {
            demo.director().drawWholeFrame(target);
            continue;
        }
        demo.director().setDamageTracking(true);  // forgets the last frame: all is damaged
        demo.director().drawScene();
    }
    state.SetItemsProcessed(state.iterations() * int64_t(demo.frame().width * demo.frame().height));
}

void BM_FullFrame_Tracing(benchmark::State& state) {
    fullFrame(state, "12-tracing-guide.png", false);
}
void BM_FullFrameListed_Tracing(benchmark::State& state) {
    fullFrame(state, "12-tracing-guide.png", true);
}
void BM_FullFrame_Colouring(benchmark::State& state) {
    fullFrame(state, "16-revealed.png", false);
}
void BM_FullFrameListed_Colouring(benchmark::State& state) {
    fullFrame(state, "16-revealed.png", true);
}

// One tick of a finger moving back and forth along a row: a move, then the tick that handles it
// and draws the frame, with damage tracking (range 1 = 1) or as a full redraw.
void rubbing(benchmark::State& state, const std::string& shot, float rowAt, float from, float to) {
    DemoAt demo(frameOf(state), shot);
    if (!demo.ready()) return state.SkipWithError("the demo did not reach the screen");
    demo.director().setDamageTracking(state.range(1) == 1);
    const float s = demo.frame().width / 720, y = demo.frame().height * rowAt;
    float x = from * s, step = 9 * s;
    demo.play(ScriptCommand::Kind::Down, {x, y});
    int64_t redrawn = 0;
    for (auto _ : state) {
        x += step;
        if (x > to * s || x < from * s) step = -step;
        demo.play(ScriptCommand::Kind::Move, {x, y});
        demo.play(ScriptCommand::Kind::Wait, {}, 1.0 / 60);
        redrawn += demo.director().lastRedrawnPixels();
    }
    demo.play(ScriptCommand::Kind::Up, {x, y});
    state.counters["redrawn"] = double(redrawn) / double(state.iterations()) /
                                double(demo.frame().width * demo.frame().height);
}

void BM_TracingTick(benchmark::State& state) {
    rubbing(state, "12-tracing-guide.png", 0.8125f, 60, 660);
}

void BM_ColouringTick(benchmark::State& state) {
    rubbing(state, "16-revealed.png", 0.45f, 200, 520);
}

}  // namespace

BENCHMARK(BM_FullFrame_Tracing)->Arg(720)->Arg(1080)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FullFrameListed_Tracing)
    ->Arg(720)
    ->Arg(1080)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_FullFrame_Colouring)
    ->Arg(720)
    ->Arg(1080)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_FullFrameListed_Colouring)
    ->Arg(720)
    ->Arg(1080)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
// Frame width, then damage tracking on (1) or a full redraw (0).
BENCHMARK(BM_TracingTick)
    ->ArgsProduct({{720, 1080}, {1, 0}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_ColouringTick)
    ->ArgsProduct({{720, 1080}, {1, 0}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK_MAIN();
