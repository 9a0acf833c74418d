// The colouring scene with 500 placed accessories, from the generated asset pack: the touch that
// picks an accessory up (the hit test over every placed one), one move of a dragged accessory,
// and one whole frame. Peers: the pick-up done as a tag lookup per accessory on the layer alone,
// and the frame of the same scene without decorations.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench_context.h"
#include "colouring/DrawingScene.h"
#include "easel/context.h"
#include "easel/render_target.h"
#include "shell/Globals.h"

namespace {

constexpr int kAccessories = 500;
constexpr int kColumns = 25;

// A colouring scene of picture 0 of theme 0 on the large profile, past its opening move, in the
// accessory step with the menu lowered, holding `count` accessories on a 25-column grid.
class DecorationBench {
  public:
    explicit DecorationBench(int count) {
        context_ = dabble::bench::makeLargeProfileContext(DABBLE_BENCH_ASSETS, "/tmp");
        easel::Director& director = context_->director();
        g_selectedThemeNum = 0;
        g_selectedPicNum = 0;
        scene_ = dabble::bench::runColouringScene(director);
        tap({424, 60});  // the accessory step
        tap({10, 700});  // above the panel, outside the area: lowers the menu, places nothing
        for (int i = 0; i < 30; ++i) director.tick(1.0 / 60);
        for (int k = 0; k < count; ++k) {
            scene_->chooseAcc(k % 30);
            scene_->placeAcc(gridPoint(k));
        }
        for (int i = 0; i < 30; ++i) director.tick(1.0 / 60);  // the fade-ins end
    }
    ~DecorationBench() { context_.reset(); }

    DrawingScene& scene() { return *scene_; }

    static easel::Vec2 gridPoint(int k) {
        return {60 + 24.0f * float(k % kColumns), 300 + 40.0f * float(k / kColumns)};
    }
    static easel::Touch touchAt(easel::Vec2 p) {
        const easel::Vec2 view{p.x, 1280 - p.y};
        return easel::Touch(0, view, view, view);
    }
    void tap(easel::Vec2 p) {
        scene_->touchesBegan({touchAt(p)});
        scene_->touchesEnded({touchAt(p)});
    }

  private:
    std::unique_ptr<easel::Context> context_;
    DrawingScene* scene_ = nullptr;
};

// A touch that begins on the accessory placed last and ends again: the hit test runs through
// every placed accessory before it finds that one (the grid's neighbours overlap it, and the
// lowest tag under the finger wins, so the point is the far corner of the last one).
void BM_PickUp500(benchmark::State& state) {
    DecorationBench bench(kAccessories);
    const easel::Sprite& last = *bench.scene().accDecorations().at(kAccessories - 1);
    const easel::Vec2 corner = last.position() + easel::Vec2{last.contentSize().width / 2 - 1,
                                                             last.contentSize().height / 2 - 1};
    bench.scene().touchesBegan({DecorationBench::touchAt(corner)});
    if (bench.scene().draggedAcc() != kAccessories - 1)
        state.SkipWithError("the touch did not pick up the last accessory");
    bench.scene().touchesEnded({DecorationBench::touchAt(corner)});
    for (auto _ : state) {
        bench.scene().touchesBegan({DecorationBench::touchAt(corner)});
        benchmark::DoNotOptimize(bench.scene().draggedAcc());
        bench.scene().touchesEnded({DecorationBench::touchAt(corner)});
    }
}
BENCHMARK(BM_PickUp500)->Unit(benchmark::kMicrosecond);

// Peer: the same search as a tag lookup on the layer for each tag in turn, what the hit test
// would cost without the list's index by tag.
void BM_PickUpByTagLookup500(benchmark::State& state) {
    DecorationBench bench(kAccessories);
    DrawingScene& scene = bench.scene();
    const easel::Sprite& last = *scene.accDecorations().at(kAccessories - 1);
    const easel::Vec2 corner = last.position() + easel::Vec2{last.contentSize().width / 2 - 1,
                                                             last.contentSize().height / 2 - 1};
    for (auto _ : state) {
        int found = -1;
        for (int tag = 0; tag < kAccessories && found < 0; ++tag) {
            if (scene.isTouchInside6(scene.accLayer()->childByTag(tag), corner)) found = tag;
        }
        benchmark::DoNotOptimize(found);
        if (found != kAccessories - 1) state.SkipWithError("the lookup found another accessory");
    }
}
BENCHMARK(BM_PickUpByTagLookup500)->Unit(benchmark::kMicrosecond);

// One move of a dragged accessory among 500, back and forth inside the area.
void BM_DragMove500(benchmark::State& state) {
    DecorationBench bench(kAccessories);
    const easel::Vec2 from = DecorationBench::gridPoint(kAccessories / 2);
    bench.scene().touchesBegan({DecorationBench::touchAt(from)});
    if (bench.scene().draggedAcc() == DrawingScene::kNoDraggedAcc)
        state.SkipWithError("no accessory under the finger");
    bool right = true;
    for (auto _ : state) {
        bench.scene().touchesMoved(
            {DecorationBench::touchAt(from + easel::Vec2{right ? 5.f : 0.f, 0})});
        right = !right;
    }
    if (bench.scene().accDecorations().count() != kAccessories)
        state.SkipWithError("the drag removed an accessory");
}
BENCHMARK(BM_DragMove500)->Unit(benchmark::kMicrosecond);

// One frame of the whole scene with 500 accessories, and the same scene without them.
void BM_Frame(benchmark::State& state) {
    DecorationBench bench(int(state.range(0)));
    if (bench.scene().accLayer()->childCount() != size_t(state.range(0)))
        state.SkipWithError("the layer does not hold the accessories");
    // Drawn whole every time, as a screen's first frame is: damage tracking would redraw nothing
    // of a frame in which nothing moved.
    easel::Director& director = easel::ctx().director();
    const easel::Size frame = director.frameSize();
    easel::RenderTarget target(int(frame.width), int(frame.height));
    for (auto _ : state) director.drawWholeFrame(target);
}
BENCHMARK(BM_Frame)->Arg(0)->Arg(kAccessories)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
