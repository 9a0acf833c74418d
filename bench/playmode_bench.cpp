// What one frame of play mode costs at 720 × 1280: the colouring scene with the picture's own
// accessory placed ten times, play mode started and run for six seconds so that every particle
// effect emits at its full rate and both captions are at rest. A frame is one director tick of
// 1/60 s: the actions, the particle updates and the drawing of the whole screen.
//
// Beside it, the same frame in parts: the drawing alone, the drawing without the particle
// effects, without the accessory animations, without the backdrop and its glow, and the
// colouring scene's own frame under play
// mode (no show at all), which tell what dominates.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench_context.h"
#include "colouring/DrawingScene.h"
#include "easel/context.h"
#include "easel/log.h"
#include "easel/particles.h"
#include "easel/render_target.h"
#include "shell/Globals.h"
#include "shell/Sprites.h"

namespace {

constexpr double kFrame = 1.0 / 60;
constexpr double kWarmUp = 6.0;
constexpr int kCopies = 10;

// Ten places on the picture, spread so that the copies do not sit on one another.
constexpr easel::Vec2 kCopyPlaces[kCopies] = {
    {140, 420}, {300, 380}, {460, 430}, {600, 400}, {200, 650},
    {380, 620}, {560, 680}, {160, 900}, {360, 960}, {560, 900},
};

enum class Show { Playing, NotStarted };

// An engine with the large profile and the generated asset pack, running the colouring scene of
// one picture, its own accessory placed ten times, play mode started (or not) and warmed up.
class PlayModeBench {
  public:
    PlayModeBench(int theme, int picture, Show show) {
        dir_ = std::filesystem::temp_directory_path() / "dabble-playmode-bench";
        std::filesystem::create_directories(dir_);
        context_ = dabble::bench::makeLargeProfileContext(DABBLE_BENCH_ASSETS, dir_.string());
        easel::Director& director = context_->director();
        g_selectedThemeNum = theme;
        g_selectedPicNum = picture;

        director.setDrawingEnabled(false);  // the warm-up needs no pictures
        director.runWithScene(DrawingScene::scene());
        run(1.5);
        scene_ = dynamic_cast<DrawingScene*>(director.runningScene()->children().at(0).get());
        const std::string own = easel::format("accSS%d_%d.png", theme, picture);
        for (easel::Vec2 at : kCopyPlaces)
            scene_->accDecorations().place(dabble::makeSprite(own, at, g_phoneScale), own);
        if (show == Show::Playing) scene_->playMode();
        run(kWarmUp);
        director.setDrawingEnabled(true);
    }
    ~PlayModeBench() {
        context_.reset();
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }

    easel::Director& director() { return context_->director(); }
    DrawingScene& scene() { return *scene_; }

    // Hides (or shows again) the play layer's children of one kind.
    void setParticlesVisible(bool on) {
        for (const easel::Ptr<easel::Node>& child : scene_->playLayer()->children())
            if (dynamic_cast<easel::ParticleSystem*>(child.get())) child->setVisible(on);
    }
    void setAccessoriesVisible(bool on) {
        for (const easel::Ptr<easel::Node>& child : scene_->playLayer()->children())
            if (child->zOrder() > 1) child->setVisible(on);
    }
    // The backdrop and its glow: the play layer's first two children.
    void setBackdropVisible(bool on) {
        for (size_t i = 0; i < 2; ++i) scene_->playLayer()->children().at(i)->setVisible(on);
    }
    int particlesAlive() const {
        int alive = 0;
        for (const easel::Ptr<easel::Node>& child : scene_->playLayer()->children())
            if (auto* effect = dynamic_cast<easel::ParticleSystem*>(child.get()))
                alive += effect->particleCount();
        return alive;
    }

  private:
    void run(double seconds) {
        for (double t = 0; t < seconds; t += kFrame) director().tick(kFrame);
    }

    std::filesystem::path dir_;
    std::unique_ptr<easel::Context> context_;
    DrawingScene* scene_ = nullptr;
};

void pictureLabel(benchmark::State& state, PlayModeBench& bench) {
    state.SetLabel(std::string(state.range(0) == 0 ? "dancing " : "fairy ") +
                   std::to_string(state.range(1)) + ", " + std::to_string(bench.particlesAlive()) +
                   " particles");
}

// The whole frame: actions, particles and drawing.
void BM_PlayModeFrame(benchmark::State& state) {
    PlayModeBench bench(int(state.range(0)), int(state.range(1)), Show::Playing);
    for (auto _ : state) bench.director().tick(kFrame);
    pictureLabel(state, bench);
}

// Drawing only, with parts of the show hidden.
// Whole frames of the show as it stands, as frame_bench draws them: damage tracking would redraw
// nothing of a frame in which nothing moved.
void drawWholeFrames(benchmark::State& state, PlayModeBench& bench) {
    const easel::Size frame = bench.director().frameSize();
    easel::RenderTarget target(int(frame.width), int(frame.height));
    for (auto _ : state) bench.director().drawWholeFrame(target);
}

void drawFrames(benchmark::State& state, PlayModeBench& bench) {
    drawWholeFrames(state, bench);
    pictureLabel(state, bench);
}

void BM_PlayModeDrawOnly(benchmark::State& state) {
    PlayModeBench bench(int(state.range(0)), int(state.range(1)), Show::Playing);
    drawFrames(state, bench);
}

void BM_PlayModeDrawWithoutParticles(benchmark::State& state) {
    PlayModeBench bench(int(state.range(0)), int(state.range(1)), Show::Playing);
    bench.setParticlesVisible(false);
    drawFrames(state, bench);
}

void BM_PlayModeDrawWithoutAccessoryAnimations(benchmark::State& state) {
    PlayModeBench bench(int(state.range(0)), int(state.range(1)), Show::Playing);
    bench.setAccessoriesVisible(false);
    drawFrames(state, bench);
}

void BM_PlayModeDrawWithoutBackdrop(benchmark::State& state) {
    PlayModeBench bench(int(state.range(0)), int(state.range(1)), Show::Playing);
    bench.setBackdropVisible(false);
    drawFrames(state, bench);
}

// The colouring scene under the show, with the ten accessories, as it draws before play mode.
void BM_ColouringFrameWithoutShow(benchmark::State& state) {
    PlayModeBench bench(int(state.range(0)), int(state.range(1)), Show::NotStarted);
    drawWholeFrames(state, bench);
}

void everyPicture(benchmark::internal::Benchmark* b) {
    for (int theme = 0; theme < 2; ++theme)
        for (int picture = 0; picture < 10; ++picture) b->Args({theme, picture});
}

// The pictures with three flower effects and the busiest accessories.
void heavyPictures(benchmark::internal::Benchmark* b) {
    for (auto [theme, picture] : {std::pair{1, 8}, {0, 6}, {0, 0}, {0, 7}})
        b->Args({theme, picture});
}

BENCHMARK(BM_PlayModeFrame)->Apply(everyPicture)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlayModeDrawOnly)->Apply(heavyPictures)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlayModeDrawWithoutParticles)->Apply(heavyPictures)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlayModeDrawWithoutAccessoryAnimations)
    ->Apply(heavyPictures)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlayModeDrawWithoutBackdrop)->Apply(heavyPictures)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ColouringFrameWithoutShow)->Args({0, 7})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
