// The two costs of the line tracing scene: one touch move that stamps the brush 200 times into the
// 720 × 1280 cover, and one cleared-area measure at a touch end. Each sits beside a peer that
// shows what part of the cost is the engine's floor.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "bench_context.h"
#include "easel/context.h"
#include "easel/png.h"
#include "easel/renderer.h"
#include "shell/DeviceProfile.h"
#include "shell/Globals.h"
#include "tracing/DrawingLineScene.h"

namespace {

constexpr int kStrokeLength = 200;
constexpr float kStrokeY = 640;
constexpr float kStrokeLeft = 260;

// A white 32-pixel brush: opaque core of radius 10, soft rim out to 16.
std::vector<uint8_t> softDiscPng() {
    constexpr int kSize = 32;
    constexpr float kRadius = 16, kCore = 10;
    std::vector<uint8_t> rgba(kSize * kSize * 4);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const float d = std::hypot(x + 0.5f - kRadius, y + 0.5f - kRadius);
            const float a = d >= kRadius ? 0 : d <= kCore ? 1 : (kRadius - d) / (kRadius - kCore);
            uint8_t* p = &rgba[(y * kSize + x) * 4];
            p[0] = p[1] = p[2] = 255;
            p[3] = uint8_t(std::lround(a * 255));
        }
    }
    return easel::encodePng(rgba.data(), kSize, kSize, easel::PngChannels::Rgba);
}

// An engine with the large profile, a temporary asset directory holding the brush, and a
// tracing scene whose touches the benchmarks call directly.
class TracingBench {
  public:
    TracingBench() {
        dir_ = std::filesystem::temp_directory_path() / "dabble-tracing-bench";
        std::filesystem::create_directories(dir_ / "data");
        const std::vector<uint8_t> brush = softDiscPng();
        std::ofstream(dir_ / "circle32.png", std::ios::binary)
            .write(reinterpret_cast<const char*>(brush.data()), std::streamsize(brush.size()));

        context_ = dabble::bench::makeLargeProfileContext(dir_.string(), (dir_ / "data").string());

        scene_ = DrawingLineScene::create();
        scene_->touchesBegan({touchAt({kStrokeLeft, kStrokeY})});
    }
    ~TracingBench() {
        scene_.reset();
        context_.reset();
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }

    DrawingLineScene& scene() { return *scene_; }

    // Scene point to a touch; the frame is the design size, so only y flips.
    static easel::Touch touchAt(easel::Vec2 p) {
        const easel::Vec2 view{p.x, 1280 - p.y};
        return easel::Touch(0, view, view, view);
    }

  private:
    std::filesystem::path dir_;
    std::unique_ptr<easel::Context> context_;
    easel::Ptr<DrawingLineScene> scene_;
};

// One touch move of 200 points, as the scene handles it: 200 turned stamps in one begin/end.
void BM_TouchMove200Points(benchmark::State& state) {
    TracingBench bench;
    bool right = true;
    for (auto _ : state) {
        const float x = right ? kStrokeLeft + kStrokeLength : kStrokeLeft;
        bench.scene().touchesMoved({TracingBench::touchAt({x, kStrokeY})});
        right = !right;
    }
    state.SetItemsProcessed(state.iterations() * kStrokeLength);
}
BENCHMARK(BM_TouchMove200Points)->Unit(benchmark::kMicrosecond);

// Peer: the same 200 stamps without the turn, so every stamp is a pixel-aligned copy.
void BM_Stamp200Unturned(benchmark::State& state) {
    TracingBench bench;
    easel::RenderTexture& canvas = *bench.scene().canvas();
    easel::Sprite& brush = *bench.scene().brush();
    easel::Renderer& renderer = easel::ctx().director().renderer();
    brush.setRotation(0);
    for (auto _ : state) {
        auto scope = canvas.draw();
        for (int i = 0; i < kStrokeLength; ++i) {
            brush.setPosition(kStrokeLeft + float(i), kStrokeY);
            brush.visit(renderer);
        }
    }
    state.SetItemsProcessed(state.iterations() * kStrokeLength);
}
BENCHMARK(BM_Stamp200Unturned)->Unit(benchmark::kMicrosecond);

// One cleared-area measure over the whole 720 × 1280 canvas.
void BM_MeasureClearedArea(benchmark::State& state) {
    TracingBench bench;
    easel::RenderTexture& canvas = *bench.scene().canvas();
    for (auto _ : state) {
        benchmark::DoNotOptimize(DrawingLineScene::getPercentageTransparent(canvas));
    }
    state.SetItemsProcessed(state.iterations() * 720 * 1280);
}
BENCHMARK(BM_MeasureClearedArea)->Unit(benchmark::kMicrosecond);

// Peer: only the allocation and the read-back the measure starts with.
void BM_ReadBackOnly(benchmark::State& state) {
    TracingBench bench;
    easel::RenderTexture& canvas = *bench.scene().canvas();
    for (auto _ : state) {
        auto buffer = std::make_unique_for_overwrite<uint8_t[]>(size_t(720) * 1280 * 4);
        canvas.readPixels(0, 0, 720, 1280, buffer.get());
        benchmark::DoNotOptimize(buffer.get());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 720 * 1280);
}
BENCHMARK(BM_ReadBackOnly)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
