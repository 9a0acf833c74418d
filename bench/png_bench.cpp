// Saving a picture: two 720 × 1280 RGB PNGs of a colouring-page-like image, encoded with the
// engine's settings (one file, and both files concurrently as a save does) against libpng with
// its default settings. Each run reports the file size as a counter.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <future>
#include <vector>

#include "easel/context.h"
#include "easel/png.h"
#include "easel/render_texture.h"

namespace {

constexpr int kWidth = 720, kHeight = 1280;

void fillCircle(std::vector<uint8_t>& img, float cx, float cy, float r, const uint8_t rgb[3],
                float ring) {
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const float d = std::hypot(x - cx, y - cy);
            if (d > r) continue;
            uint8_t* p = &img[(size_t(y) * kWidth + x) * 4];
            const bool outline = d > r - ring;
            p[0] = outline ? 20 : rgb[0];
            p[1] = outline ? 20 : rgb[1];
            p[2] = outline ? 20 : rgb[2];
        }
    }
}

// White paper, flat coloured shapes with dark outlines, a crayon stroke with soft edges and a
// sprinkle of glitter: what a child's saved page looks like.
std::vector<uint8_t> colouringPage(int variant) {
    std::vector<uint8_t> img(size_t(kWidth) * kHeight * 4, 255);
    const uint8_t colours[][3] = {{250, 200, 40}, {90, 170, 240}, {240, 90, 120}, {120, 210, 90}};
    for (int i = 0; i < 14; ++i) {
        const float cx = float((i * 151 + variant * 37) % kWidth);
        const float cy = float((i * 263 + 90) % kHeight);
        fillCircle(img, cx, cy, 60.0f + float((i * 41) % 90), colours[i % 4], 4);
    }
    // A soft crayon stroke across the page.
    for (int x = 40; x < kWidth - 40; ++x) {
        const float cy = 640 + 200 * std::sin(x / 90.0f);
        for (int dy = -18; dy <= 18; ++dy) {
            const int y = int(cy) + dy;
            uint8_t* p = &img[(size_t(y) * kWidth + x) * 4];
            const float k = 1 - std::abs(dy) / 18.0f;
            p[0] = uint8_t(p[0] * (1 - k) + 200 * k);
            p[1] = uint8_t(p[1] * (1 - k) + 40 * k);
            p[2] = uint8_t(p[2] * (1 - k) + 220 * k);
        }
    }
    // Glitter: scattered bright dots.
    uint32_t seed = 12345 + uint32_t(variant);
    for (int i = 0; i < 3000; ++i) {
        seed = seed * 1664525 + 1013904223;
        const size_t at = (seed >> 8) % (size_t(kWidth) * kHeight);
        img[at * 4 + 0] = 255;
        img[at * 4 + 1] = uint8_t(200 + (seed & 55));
        img[at * 4 + 2] = 120;
    }
    return img;
}

const std::vector<uint8_t>& page(int variant) {
    static const std::vector<uint8_t> pages[2] = {colouringPage(0), colouringPage(1)};
    return pages[variant];
}

std::vector<uint8_t> encode(int variant, const easel::PngEncodeSettings& settings) {
    return easel::encodePng(page(variant).data(), kWidth, kHeight, easel::PngChannels::Rgb,
                            easel::RowOrder::BottomFirst, settings);
}

easel::PngEncodeSettings libpngDefaults() {
    easel::PngEncodeSettings s;
    s.libraryDefaults = true;
    return s;
}

void BM_OneFile_LibpngDefaults(benchmark::State& state) {
    size_t bytes = 0;
    for (auto _ : state) bytes = encode(0, libpngDefaults()).size();
    state.counters["bytes"] = double(bytes);
}

void BM_OneFile_Engine(benchmark::State& state) {
    size_t bytes = 0;
    for (auto _ : state) bytes = encode(0, {}).size();
    state.counters["bytes"] = double(bytes);
}

// A few neighbours of the chosen settings, to show why they were chosen.
void BM_OneFile_Variant(benchmark::State& state) {
    easel::PngEncodeSettings s;
    s.zlibLevel = int(state.range(0));
    s.zlibStrategy = int(state.range(1));
    s.filters = int(state.range(2));
    size_t bytes = 0;
    for (auto _ : state) bytes = encode(0, s).size();
    state.counters["bytes"] = double(bytes);
}

void BM_SaveTwo_LibpngDefaults(benchmark::State& state) {
    size_t bytes = 0;
    for (auto _ : state)
        bytes = encode(0, libpngDefaults()).size() + encode(1, libpngDefaults()).size();
    state.counters["bytes"] = double(bytes);
}

// The same two files on the same two threads as the engine's save, with libpng's defaults.
void BM_SaveTwo_LibpngDefaultsConcurrent(benchmark::State& state) {
    size_t bytes = 0;
    for (auto _ : state) {
        auto other = std::async(std::launch::async, [] { return encode(1, libpngDefaults()); });
        bytes = encode(0, libpngDefaults()).size();
        bytes += other.get().size();
    }
    state.counters["bytes"] = double(bytes);
}

void BM_SaveTwo_EngineConcurrent(benchmark::State& state) {
    size_t bytes = 0;
    for (auto _ : state) {
        auto other = std::async(std::launch::async, [] { return encode(1, {}); });
        bytes = encode(0, {}).size();
        bytes += other.get().size();
    }
    state.counters["bytes"] = double(bytes);
}

// A context whose writable directory is a fresh temporary one, removed afterwards.
class DiskContext {
  public:
    DiskContext() {
        dir_ = (std::filesystem::temp_directory_path() / "easel-png-bench-XXXXXX").string();
        if (!mkdtemp(dir_.data())) dir_.clear();
        auto log = std::make_shared<easel::Log>();
        easel::ContextParts parts;
        parts.log = log;
        parts.files = std::make_unique<easel::FileSystem>(*log, std::vector<std::string>{}, dir_);
        context_ = std::make_unique<easel::Context>(std::move(parts));
        context_->makeCurrent();
    }
    ~DiskContext() {
        context_.reset();
        std::error_code ignored;
        if (!dir_.empty()) std::filesystem::remove_all(dir_, ignored);
    }
    [[nodiscard]] bool ok() const { return !dir_.empty(); }
    easel::FileSystem& files() { return context_->files(); }

  private:
    std::string dir_;
    std::unique_ptr<easel::Context> context_;
};

// The whole save as the app makes it: two render targets encoded concurrently and written
// atomically (temporary file, fsync, rename, directory fsync) into a writable directory.
void BM_SaveTwo_RenderTexturesToDisk(benchmark::State& state) {
    DiskContext disk;
    if (!disk.ok()) return state.SkipWithError("no temporary directory");
    easel::Ptr<easel::RenderTexture> canvas = easel::RenderTexture::create(kWidth, kHeight);
    easel::Ptr<easel::RenderTexture> screen = easel::RenderTexture::create(kWidth, kHeight);
    std::memcpy(canvas->target().pixels().data(), page(0).data(), page(0).size());
    std::memcpy(screen->target().pixels().data(), page(1).data(), page(1).size());
    for (auto _ : state) {
        if (!easel::RenderTexture::saveToFiles(
                {{canvas.get(), "rtx0.png"}, {screen.get(), "img0.png"}})) {
            return state.SkipWithError("save failed");
        }
    }
}

// Only the storage: two already-encoded files written atomically, one after the other.
void BM_WriteTwoEncodedFilesAtomically(benchmark::State& state) {
    DiskContext disk;
    if (!disk.ok()) return state.SkipWithError("no temporary directory");
    const std::vector<uint8_t> a = encode(0, {}), b = encode(1, {});
    for (auto _ : state) {
        if (!disk.files().writeFileAtomically("rtx0.png", a) ||
            !disk.files().writeFileAtomically("img0.png", b)) {
            return state.SkipWithError("write failed");
        }
    }
}

}  // namespace

BENCHMARK(BM_OneFile_LibpngDefaults)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OneFile_Engine)->Unit(benchmark::kMillisecond)->UseRealTime();
// level, strategy (0 default, 1 filtered, 3 RLE), filters (0x08 none, 0x10 sub, 0x20 up)
BENCHMARK(BM_OneFile_Variant)
    ->Args({1, 0, 0x08})
    ->Args({1, 0, 0x10})
    ->Args({2, 0, 0x08})
    ->Args({3, 0, 0x10})
    ->Args({3, 0, 0x20})
    ->Args({3, 3, 0x08})
    ->Args({4, 0, 0x08})
    ->Args({6, 0, 0x08})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_SaveTwo_LibpngDefaults)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SaveTwo_LibpngDefaultsConcurrent)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SaveTwo_EngineConcurrent)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SaveTwo_RenderTexturesToDisk)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WriteTwoEncodedFilesAtomically)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
    // Draw both pages before timing anything.
    (void)page(0);
    (void)page(1);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
