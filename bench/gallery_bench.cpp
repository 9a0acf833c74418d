// What a gallery page change costs on the main thread: building the next GalleryListScene, which
// reads one page of the artwork store and decodes the page's four 720 × 1280 screen images
// together. Beside it: the same four images decoded one after another, the decoding alone, and the
// store's page read beside a read of the whole list, each for a gallery of 4 saved pictures and of
// 1,000.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "easel/context.h"
#include "easel/files.h"
#include "easel/png.h"
#include "easel/software_renderer.h"
#include "easel/store.h"
#include "easel/texture_batch.h"
#include "gallery/GalleryListScene.h"
#include "shell/DeviceProfile.h"
#include "shell/Globals.h"
#include "store/ArtworkStore.h"

namespace {

constexpr int kW = 720, kH = 1280;

std::vector<uint8_t> readAll(const easel::FileSystem& files, const std::string& name) {
    return files.readAsset(name).value_or(std::vector<uint8_t>{});
}

// A screen image as a save writes it: a picture's colour layer over its backdrop, flattened to
// RGB, so that the file compresses like a real one.
std::vector<uint8_t> screenImage(const easel::FileSystem& files, int picture) {
    const auto bg = easel::decodePng(readAll(files, easel::format("0_%d_bg.png", picture)));
    const auto fg = easel::decodePng(readAll(files, easel::format("0_%d_color.png", picture)));
    std::vector<uint8_t> rgba(size_t(kW) * kH * 4, 255);
    for (size_t i = 0; bg && fg && i < rgba.size() && i < bg->rgba.size(); i += 4) {
        const int a = fg->rgba[i + 3];
        for (int c = 0; c < 3; ++c)
            rgba[i + c] = uint8_t((fg->rgba[i + c] * a + bg->rgba[i + c] * (255 - a)) / 255);
    }
    return easel::encodePng(rgba.data(), kW, kH, easel::PngChannels::Rgb);
}

// An engine with the large profile, the generated asset pack and a SQLite store holding a gallery
// of `pictures` saved pictures of the dancing theme, opened on its last full page. Only that
// page's four pictures have real screen images: the others, never read, are one pixel each.
class GalleryBench {
  public:
    explicit GalleryBench(int pictures) {
        dir_ = std::filesystem::temp_directory_path() /
               ("dabble-gallery-bench-" + std::to_string(pictures));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);

        easel::ContextParts parts;
        parts.log = std::make_shared<easel::Log>();
        parts.files = std::make_unique<easel::FileSystem>(
            *parts.log, std::vector<std::string>{DABBLE_BENCH_ASSETS}, dir_.string());
        parts.store = easel::openSqliteStore((dir_ / "store.sqlite").string(), *parts.log);
        parts.renderer = easel::makeSoftwareRenderer();
        context_ = std::make_unique<easel::Context>(std::move(parts));
        context_->makeCurrent();
        context_->director().setFrameSize({kW, kH});
        context_->director().setDesignResolution(dabble::kLargeDesignSize);
        dabble::applyProfileRule();
        g_selectedThemeNum = 0;

        page_ = pictures / GalleryListScene::kThumbsPerPage - 1;
        fill(pictures);
    }
    ~GalleryBench() {
        context_.reset();
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }

    [[nodiscard]] easel::Context& context() { return *context_; }
    [[nodiscard]] const std::vector<std::string>& pagePaths() const { return pagePaths_; }

  private:
    void fill(int pictures) {
        easel::FileSystem& files = context_->files();
        dabble::ArtworkStore artwork = dabble::ArtworkStore::ofContext();
        const uint8_t white[4] = {255, 255, 255, 255};
        const std::vector<uint8_t> placeholder =
            easel::encodePng(white, 1, 1, easel::PngChannels::Rgb);
        for (int i = 0; i < pictures; ++i) {
            const bool shown = i / GalleryListScene::kThumbsPerPage == page_;
            dabble::SaveRequest request;
            request.pictureNumber = i % 10;
            request.canvasPng = shown ? screenImage(files, i % 10) : placeholder;
            request.screenPng = request.canvasPng;
            if (!artwork.save(request)) std::abort();
        }
        if (!artwork.setGalleryPage(0, page_)) std::abort();
        pagePaths_ = artwork.page(0, page_).screenImagePaths;
    }

    std::filesystem::path dir_;
    std::unique_ptr<easel::Context> context_;
    int page_ = 0;
    std::vector<std::string> pagePaths_;
};

GalleryBench& benchFor(int pictures) {
    static std::unique_ptr<GalleryBench> bench;
    static int made = -1;
    if (made != pictures) {
        bench.reset();
        bench = std::make_unique<GalleryBench>(pictures);
        made = pictures;
    }
    return *bench;
}

// The page change as the arrow makes it: a new scene with the page's thumbnails.
void BM_PageChange(benchmark::State& state) {
    benchFor(int(state.range(0)));
    for (auto _ : state) {
        easel::Ptr<GalleryListScene> page = GalleryListScene::create();
        benchmark::DoNotOptimize(page.get());
    }
}
BENCHMARK(BM_PageChange)->Arg(4)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();

// Peer: the page's four images read and decoded one after another on this thread, as loading
// them through the texture cache would.
void BM_DecodeOneAfterAnother(benchmark::State& state) {
    GalleryBench& bench = benchFor(4);
    const easel::FileSystem& files = bench.context().files();
    for (auto _ : state) {
        for (const std::string& path : bench.pagePaths()) {
            auto image = easel::decodePngPremultiplied(readAll(files, path));
            benchmark::DoNotOptimize(image->rgba.data());
        }
    }
}
BENCHMARK(BM_DecodeOneAfterAnother)->Unit(benchmark::kMillisecond)->UseRealTime();

// The batch load alone: the first one or all four of the page's images on worker threads.
void BM_DecodeTogether(benchmark::State& state) {
    GalleryBench& bench = benchFor(4);
    const std::vector<std::string> paths(bench.pagePaths().begin(),
                                         bench.pagePaths().begin() + state.range(0));
    for (auto _ : state) {
        auto textures = easel::loadTextures(bench.context().files(), bench.context().log(), paths);
        benchmark::DoNotOptimize(textures.data());
    }
}
BENCHMARK(BM_DecodeTogether)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();

// The store's part: one page read, beside a read of the whole list.
void BM_StorePage(benchmark::State& state) {
    benchFor(int(state.range(0)));
    dabble::ArtworkStore artwork = dabble::ArtworkStore::ofContext();
    const int page = artwork.galleryPage(0);
    for (auto _ : state) benchmark::DoNotOptimize(artwork.page(0, page).names.data());
}
BENCHMARK(BM_StorePage)->Arg(4)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_StoreWholeList(benchmark::State& state) {
    benchFor(int(state.range(0)));
    dabble::ArtworkStore artwork = dabble::ArtworkStore::ofContext();
    for (auto _ : state) benchmark::DoNotOptimize(artwork.list(0).names.data());
}
BENCHMARK(BM_StoreWholeList)->Arg(4)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
