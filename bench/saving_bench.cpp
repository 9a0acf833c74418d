// The camera button's whole save at 720 × 1280 (both captures, both encodes side by side, the
// atomic writes and the one store commit), the draw of a frame after many saves, and reopening
// a saved picture with 30 decorations (the canvas image decoded and drawn, the decorations
// rebuilt). All on the launched app with the generated asset pack and the SQLite store. Beside
// them, the store's own part of a save and the start's recovery, in a gallery of a thousand.
#include <benchmark/benchmark.h>

#include "AppHarness.h"
#include "SolidPng.h"
#include "TempDirectory.h"
#include "bench_context.h"
#include "colouring/DrawingScene.h"
#include "easel/director.h"
#include "easel/files.h"
#include "easel/log.h"
#include "easel/store.h"
#include "shell/Globals.h"
#include "store/ArtworkStore.h"

namespace {

using dabble::test::AppHarness;

std::unique_ptr<AppHarness> launchedApp(easel::Size frame = {720, 1280},
                                        bool savesInBackground = false) {
    dabble::test::HarnessOptions options;
    options.frame = frame;
    options.assetDirs = {DABBLE_ASSET_DIR};
    if (savesInBackground) options.hostSettings.emplace("savesInBackground", "1");
    auto app = std::make_unique<AppHarness>(options);
    app->launch();
    return app;
}

DrawingScene* openColouring(AppHarness& app, bool reopened) {
    g_selectedThemeNum = 0;
    g_selectedPicNum = 3;
    g_isFromGallery = reopened;
    g_selectedGalleryPicNum = 0;
    app.engine().runScene(DrawingScene::scene());
    app.advance(1.5);
    return app.engine().findNode<DrawingScene>();
}

void placeDecorations(DrawingScene& scene, int count) {
    for (int j = 0; j < count; ++j) {
        const bool bubble = j % 3 == 2;
        const char* name = bubble ? "bubble1.png" : "acc4_1.png";
        auto sprite = easel::Sprite::create(name);
        sprite->setPosition(100.0f + 17 * j, 300.0f + 23 * j);
        (bubble ? scene.bubbleDecorations() : scene.accDecorations()).place(sprite, name);
    }
}

void BM_TakeScreenShot(benchmark::State& state) {
    auto app = launchedApp();
    DrawingScene* scene = openColouring(*app, false);
    placeDecorations(*scene, 6);
    // No flash: with time standing still they would pile up in every capture.
    for (auto _ : state) scene->takeScreenShot(DrawingScene::Flash::No);
    state.SetLabel("whole save, 720 x 1280");
}
BENCHMARK(BM_TakeScreenShot)->Unit(benchmark::kMillisecond)->UseRealTime();

// The save with N accessories placed, as the window makes it: what holds the main thread (the
// two captures and handing the rest to a worker), and the whole save, worker included. No flash:
// time stands still here, so flashes would pile up on the screen and into every capture.
void BM_SaveOnTheMainThread(benchmark::State& state) {
    auto app = launchedApp({720, 1280}, true);
    DrawingScene* scene = openColouring(*app, false);
    placeDecorations(*scene, int(state.range(0)));
    for (auto _ : state) {
        scene->takeScreenShot(DrawingScene::Flash::No);
        state.PauseTiming();
        scene->finishSave();
        state.ResumeTiming();
    }
    state.SetLabel("captures and hand-over, 720 x 1280");
}
BENCHMARK(BM_SaveOnTheMainThread)
    ->Arg(0)
    ->Arg(100)
    ->Arg(500)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The main thread's part, step by step: the screen capture (the whole scene with N accessories)
// and the canvas capture (white sheet, colour layer and paint).
void BM_CaptureScreen(benchmark::State& state) {
    auto app = launchedApp();
    DrawingScene* scene = openColouring(*app, false);
    placeDecorations(*scene, int(state.range(0)));
    for (auto _ : state) scene->captureScreen();
}
BENCHMARK(BM_CaptureScreen)->Arg(0)->Arg(500)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CaptureCanvas(benchmark::State& state) {
    auto app = launchedApp();
    DrawingScene* scene = openColouring(*app, false);
    for (auto _ : state) scene->takeScreenShot1();
}
BENCHMARK(BM_CaptureCanvas)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SaveWhole(benchmark::State& state) {
    auto app = launchedApp({720, 1280}, true);
    DrawingScene* scene = openColouring(*app, false);
    placeDecorations(*scene, int(state.range(0)));
    for (auto _ : state) {
        scene->takeScreenShot(DrawingScene::Flash::No);
        scene->finishSave();
    }
    state.SetLabel("captures, encoding, writing and the commit, 720 x 1280");
}
BENCHMARK(BM_SaveWhole)->Arg(0)->Arg(100)->Arg(500)->Unit(benchmark::kMillisecond)->UseRealTime();

// A full frame at 1080 x 1920 drawn while the worker encodes, writes and commits a save with 500
// accessories: the tick the child sees while waiting for the flash.
void BM_FrameDuringSave(benchmark::State& state) {
    auto app = launchedApp({1080, 1920}, true);
    DrawingScene* scene = openColouring(*app, false);
    placeDecorations(*scene, 500);
    easel::Director& director = app->engine().director();
    director.setDamageTracking(false);
    for (auto _ : state) {
        state.PauseTiming();
        scene->takeScreenShot(DrawingScene::Flash::No);
        state.ResumeTiming();
        director.drawScene();
        state.PauseTiming();
        scene->finishSave();
        state.ResumeTiming();
    }
    state.SetLabel("full frame with a save on the worker, 1080 x 1920");
}
BENCHMARK(BM_FrameDuringSave)->Unit(benchmark::kMillisecond)->UseRealTime();

// A full frame of the colouring scene after one save and after 100: the saves leave nothing
// behind that is drawn.
void BM_FrameAfterSaves(benchmark::State& state) {
    auto app = launchedApp();
    DrawingScene* scene = openColouring(*app, false);
    for (int i = 0; i < state.range(0); ++i) {
        scene->takeScreenShot();
        app->advance(0.6);
    }
    easel::Director& director = app->engine().director();
    // The whole frame, as the first frame after a scene change draws it: an unchanged frame
    // with damage tracking would redraw nothing.
    director.setDamageTracking(false);
    for (auto _ : state) director.drawScene();
    state.counters["children"] = double(scene->children().size());
    state.counters["rss_MB"] = double(dabble::bench::residentKilobytes()) / 1024.0;
}
BENCHMARK(BM_FrameAfterSaves)->Arg(1)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime();

// Decoding and drawing the saved canvas image and rebuilding 30 decorations.
void BM_Reopen(benchmark::State& state) {
    auto app = launchedApp();
    DrawingScene* fresh = openColouring(*app, false);
    placeDecorations(*fresh, 30);
    fresh->takeScreenShot();
    app->advance(0.6);
    DrawingScene* scene = openColouring(*app, true);
    for (auto _ : state) {
        state.PauseTiming();
        scene->accDecorations().clear();
        scene->bubbleDecorations().clear();
        state.ResumeTiming();
        scene->readReopenedEntry();
        scene->restoreCanvas();
        scene->loadAccBubble();
    }
    state.counters["decorations"] =
        double(scene->accDecorations().count() + scene->bubbleDecorations().count());
}
BENCHMARK(BM_Reopen)->Unit(benchmark::kMillisecond)->UseRealTime();

// --- the store's own part

// A SQLite store and a writable directory holding a gallery of `pictures` saved pictures of the
// dancing theme, saved through the store. Their images are a few hundred bytes each, so that the
// figures show the store's own work: choosing the number, writing the group, staging, committing.
class StoreGallery {
  public:
    explicit StoreGallery(int pictures)
        : dir_("dabble-store-bench"),
          files_(log_, {}, dir_.path()),
          kv_(easel::openSqliteStore(dir_.path() + "/store.sqlite", log_)),
          artwork_(*kv_, files_, log_) {
        for (int i = 0; i < pictures; ++i)
            if (!artwork_.save(request())) std::abort();
    }

    [[nodiscard]] dabble::ArtworkStore& artwork() { return artwork_; }
    [[nodiscard]] dabble::SaveRequest request() const {
        dabble::SaveRequest r;
        r.pictureNumber = 3;
        r.accessories = {{"acc4_1.png", {120, 340}}};
        r.canvasPng = png_;
        r.screenPng = png_;
        return r;
    }

  private:
    dabble::test::TempDir dir_;
    easel::Log log_;
    easel::FileSystem files_;
    std::unique_ptr<easel::KeyValueStore> kv_;
    dabble::ArtworkStore artwork_;
    std::vector<uint8_t> png_ = dabble::test::solidPng(36, 64, {200, 120, 40, 255});
};

// ArtworkStore::save alone, in a gallery of N pictures (it grows by one a save).
void BM_StoreSave(benchmark::State& state) {
    StoreGallery gallery(int(state.range(0)));
    for (auto _ : state)
        if (!gallery.artwork().save(gallery.request())) state.SkipWithError("save failed");
    state.SetLabel("the store's part, small images");
}
BENCHMARK(BM_StoreSave)->Arg(0)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The start's recovery over a gallery of N pictures whose pairs are all listed: nothing comes
// back, so the figure is what every start pays to find that out.
void BM_RecoverAtStart(benchmark::State& state) {
    StoreGallery gallery(int(state.range(0)));
    for (auto _ : state)
        if (gallery.artwork().recoverAtStart() != 0) state.SkipWithError("recovered a picture");
}
BENCHMARK(BM_RecoverAtStart)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
