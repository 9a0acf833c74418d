// The colouring scene's undo history on the large profile, with the generated asset pack: what a
// touch's end costs when its step is recorded (finding the changed box against the shadow, the
// XOR and its compression), and what an undo and a redo cost, for an ordinary crayon stroke and
// for a stroke that repaints the whole canvas. A full-screen step is compressed on a worker: the
// main thread pays for the box, the XOR and a copy. Peer: the naive step, a plain copy of the
// whole canvas.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "bench_context.h"
#include "colouring/DrawingScene.h"
#include "colouring/History.h"
#include "easel/context.h"
#include "shell/Globals.h"

namespace {

using easel::Vec2;

// A colouring scene of picture 0 of theme 0 in the crayon step with its menu lowered.
class HistoryBench {
  public:
    HistoryBench() {
        context_ = dabble::bench::makeLargeProfileContext(DABBLE_BENCH_ASSETS, "/tmp");
        easel::Director& director = context_->director();
        g_selectedThemeNum = 0;
        g_selectedPicNum = 0;
        scene_ = dabble::bench::runColouringScene(director);
        scene_->changeStep2(DrawingScene::Step::Eraser);  // lowers the panel
        scene_->switchStep(DrawingScene::Step::Crayon);
        for (int i = 0; i < 30; ++i) director.tick(1.0 / 60);
        // Choosing the crayon step raised its menu again; painting needs it down.
        scene_->hideStep2(DrawingScene::Step::Crayon);
        for (int i = 0; i < 30; ++i) director.tick(1.0 / 60);
    }
    ~HistoryBench() { context_.reset(); }

    easel::RenderTarget& canvas() { return scene_->canvas()->target(); }
    void paint(const std::vector<Vec2>& path) {
        scene_->startStroke(path.front());
        for (const Vec2 p : path) scene_->strokeTo(p);
    }
    // A zigzag over every band of the canvas, edge to edge.
    void repaintEverything(int colour) {
        scene_->pickPaintColor(colour);
        std::vector<Vec2> path{{-20, 1270}};
        for (float y = 1270; y > 0; y -= 16)
            for (const Vec2 p :
                 {Vec2{740, y}, Vec2{740, y - 8}, Vec2{-20, y - 8}, Vec2{-20, y - 16}})
                path.push_back(p);
        paint(path);
    }
    void ordinaryStroke() { paint({{100, 700}, {300, 720}, {500, 760}}); }

  private:
    std::unique_ptr<easel::Context> context_;
    DrawingScene* scene_ = nullptr;
};

dabble::DecorationSnapshot noDecorations() {
    return {};
}

// Records the step a stroke made; between rounds the step is undone and its stroke painted again
// from the history's redo, so every round records the same change.
template <void (*Paint)(HistoryBench&)>
void recordStep(benchmark::State& state) {
    HistoryBench bench;
    dabble::PictureHistory history;
    history.start(std::as_const(bench.canvas()), noDecorations());
    Paint(bench);
    for (auto _ : state) {
        benchmark::DoNotOptimize(history.record(std::as_const(bench.canvas()), noDecorations()));
        state.PauseTiming();
        history.undo(bench.canvas());
        // Painted again by hand: a redo would leave the shadow at the state after the step.
        history.redo(bench.canvas());
        history.undo(bench.canvas());
        Paint(bench);
        state.ResumeTiming();
    }
    history.finishPacking();
    state.counters["step bytes"] = double(history.memoryBytes() - size_t(720 * 1280 * 4));
}

template <void (*Paint)(HistoryBench&)>
void undoAndRedo(benchmark::State& state) {
    HistoryBench bench;
    dabble::PictureHistory history;
    history.start(std::as_const(bench.canvas()), noDecorations());
    Paint(bench);
    history.record(std::as_const(bench.canvas()), noDecorations());
    for (auto _ : state) {
        history.undo(bench.canvas());
        history.redo(bench.canvas());
    }
}

// The naive step: the box of the canvas copied as it stands, uncompressed.
template <void (*Paint)(HistoryBench&)>
void copyBox(benchmark::State& state) {
    HistoryBench bench;
    Paint(bench);
    const easel::RenderTarget& canvas = std::as_const(bench.canvas());
    std::vector<uint8_t> copy(canvas.pixels().size());
    for (auto _ : state) {
        std::memcpy(copy.data(), canvas.pixels().data(), copy.size());
        benchmark::DoNotOptimize(copy.data());
    }
}

void stroke(HistoryBench& b) {
    b.ordinaryStroke();
}
void everything(HistoryBench& b) {
    static int colour = 0;
    b.repaintEverything(colour++ % 30);
}

void BM_RecordOrdinaryStroke(benchmark::State& s) {
    recordStep<stroke>(s);
}
void BM_RecordFullScreenStep(benchmark::State& s) {
    recordStep<everything>(s);
}
void BM_UndoRedoOrdinaryStroke(benchmark::State& s) {
    undoAndRedo<stroke>(s);
}
void BM_UndoRedoFullScreenStep(benchmark::State& s) {
    undoAndRedo<everything>(s);
}
void BM_CopyWholeCanvas(benchmark::State& s) {
    copyBox<everything>(s);
}

BENCHMARK(BM_RecordOrdinaryStroke)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecordFullScreenStep)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UndoRedoOrdinaryStroke)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UndoRedoFullScreenStep)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyWholeCanvas)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
