// The costs of the colouring scene on the large profile with the generated asset pack: opening it
// (the touch on the tracing scene's reward box to the first frame), one crayon move of 200 units,
// baking 200 glitter sparkles into the canvas, one side eraser band, and the process's memory
// over thirty visits. Peers beside them show what part of a cost is the engine's floor.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench_context.h"
#include "colouring/DrawingScene.h"
#include "easel/context.h"
#include "easel/png.h"
#include "easel/transition.h"
#include "shell/DeviceProfile.h"
#include "shell/Globals.h"

namespace {

constexpr int kStrokeLength = 200;
constexpr float kStrokeY = 640;
constexpr float kStrokeLeft = 260;
constexpr int kSparkles = 200;
constexpr double kTick = 1.0 / 60;

// An engine on the large profile reading the generated pack, with a throw-away writable directory.
class ColouringBench {
  public:
    ColouringBench() {
        dir_ = std::filesystem::temp_directory_path() /
               ("dabble-colouring-bench-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir_);
        context_ = dabble::bench::makeLargeProfileContext(DABBLE_BENCH_ASSETS, dir_.string());
        g_selectedThemeNum = 0;
        g_selectedPicNum = 1;
    }
    ~ColouringBench() {
        context_.reset();
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }

    static easel::Director& director() { return easel::ctx().director(); }

    // A running colouring scene past its opening move, in the given step with the panel down.
    DrawingScene& openInStep(DrawingScene::Step step) {
        scene_ = dabble::bench::runColouringScene(director());
        scene_->switchStep(step);
        for (int i = 0; i < 30; ++i) director().tick(kTick);
        scene_->depth2Panel()->setPosition(360, -30);
        return *scene_;
    }

    // Scene point to a touch; the frame is the design size, so only y flips.
    static easel::Touch touchAt(easel::Vec2 p) {
        const easel::Vec2 view{p.x, 1280 - p.y};
        return easel::Touch(0, view, view, view);
    }

  private:
    std::filesystem::path dir_;
    std::unique_ptr<easel::Context> context_;
    DrawingScene* scene_ = nullptr;
};

// --- opening the scene

// From the touch on the open reward box to the first frame: the scene is made (its images
// decoded, the picture's own ones not yet cached), the fade starts and one frame is drawn. The
// shared controls stay cached from the visit before, as they do after the tracing scene.
void BM_OpenScene(benchmark::State& state) {
    ColouringBench bench;
    easel::Director& director = ColouringBench::director();
    director.runWithScene(DrawingScene::scene());
    director.tick(kTick);
    for (auto _ : state) {
        state.PauseTiming();
        director.runWithScene(easel::Scene::create());
        director.tick(kTick);
        for (const char* image : {"0_1_color.png", "0_1_white_bg.png", "0_1_outline.png"})
            easel::ctx().textures().remove(image);
        state.ResumeTiming();
        director.replaceScene(easel::TransitionFade::create(0.5, DrawingScene::scene()));
        director.tick(kTick);
    }
}
BENCHMARK(BM_OpenScene)->Unit(benchmark::kMillisecond)->UseRealTime();

// Peer: only decoding the picture's three 720 × 1280 images, one after another.
void BM_DecodePictureImages(benchmark::State& state) {
    ColouringBench bench;
    std::vector<std::vector<uint8_t>> files;
    for (const char* image : {"0_1_color.png", "0_1_white_bg.png", "0_1_outline.png"})
        files.push_back(*easel::ctx().files().readAsset(image));
    for (auto _ : state)
        for (const auto& file : files)
            benchmark::DoNotOptimize(easel::decodePngPremultiplied(file));
}
BENCHMARK(BM_DecodePictureImages)->Unit(benchmark::kMillisecond);

// --- painting

// Touch moves of 200 units back and forth in a step, through touchesMoved.
void strokeMoves(benchmark::State& state, DrawingScene::Step step) {
    ColouringBench bench;
    DrawingScene& scene = bench.openInStep(step);
    scene.touchesBegan({ColouringBench::touchAt({kStrokeLeft, kStrokeY})});
    bool right = true;
    for (auto _ : state) {
        const float x = right ? kStrokeLeft + kStrokeLength : kStrokeLeft;
        scene.touchesMoved({ColouringBench::touchAt({x, kStrokeY})});
        right = !right;
    }
    state.SetItemsProcessed(state.iterations() * kStrokeLength);
}

// One crayon move of 200 units: 200 stamps of the 20-pixel brush, each turned 77° further,
// tinted at opacity 30, inside one draw scope.
void BM_CrayonMove200(benchmark::State& state) {
    strokeMoves(state, DrawingScene::Step::Crayon);
}
BENCHMARK(BM_CrayonMove200)->Unit(benchmark::kMicrosecond);

// Peer: the same move with reveal brush 0, the eraser blend the tracing scene stamps with.
void BM_RevealMove200(benchmark::State& state) {
    strokeMoves(state, DrawingScene::Step::Reveal);
}
BENCHMARK(BM_RevealMove200)->Unit(benchmark::kMicrosecond);

// Baking 200 live glitter sparkles into the canvas and clearing them away.
void BM_BakeSparkles200(benchmark::State& state) {
    ColouringBench bench;
    DrawingScene& scene = bench.openInStep(DrawingScene::Step::Twinkle);
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < kSparkles; ++i) {
            scene.brush()->setPosition(100 + float(i % 50) * 10, 300 + float(i / 50) * 150);
            scene.throwTwinkleSparkle();
        }
        state.ResumeTiming();
        scene.removeTwinkleSp();
    }
    state.SetItemsProcessed(state.iterations() * kSparkles);
}
BENCHMARK(BM_BakeSparkles200)->Unit(benchmark::kMicrosecond);

// One move of the side eraser within its track: the sweep, now and then the dust, one band.
void BM_SideEraserBand(benchmark::State& state) {
    ColouringBench bench;
    DrawingScene& scene = bench.openInStep(DrawingScene::Step::Reveal);
    float y = 400;
    for (auto _ : state) {
        scene.dragSideEraser({31, y});
        y = y < 1000 ? y + 7 : 400;
    }
}
BENCHMARK(BM_SideEraserBand)->Unit(benchmark::kMicrosecond);

// --- memory

// Thirty visits of the scene, each left for an empty scene and followed by a purge of the cache:
// the resident size after the first visit and after the thirtieth.
void BM_ThirtyVisitsResidentMemory(benchmark::State& state) {
    ColouringBench bench;
    easel::Director& director = ColouringBench::director();
    long first = 0, last = 0;
    for (auto _ : state) {
        for (int visit = 1; visit <= 30; ++visit) {
            director.runWithScene(DrawingScene::scene());
            for (int i = 0; i < 60; ++i) director.tick(kTick);
            director.runWithScene(easel::Scene::create());
            director.tick(kTick);
            director.purgeCachedData();
            if (visit == 1) first = dabble::bench::residentKilobytes();
            last = dabble::bench::residentKilobytes();
        }
    }
    state.counters["rss_after_1_kB"] = double(first);
    state.counters["rss_after_30_kB"] = double(last);
    state.counters["cached_textures"] = double(easel::ctx().textures().size());
}
BENCHMARK(BM_ThirtyVisitsResidentMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
