// Rendering benchmarks, each with its peers in the same run:
//   Frame:    a 720 × 1280 reference frame — an opaque background, three full-screen layers, four
//             full-screen layers scaled by 0.667 (bilinear), 100 turned 40 × 40 sprites;
//   Stamps:   200 stamps of a soft 20 × 20 brush, each turned 77° more than the last, with the
//             eraser blend, into a 720 × 1280 render texture (the tracing scene's touch move);
//   ReadBack: reading back a 720 × 1280 render texture and counting alpha-0 pixels, against a
//             plain copy of the same bytes.
// Peers: the software renderer, pixman executing the same draw list, and Mesa's llvmpipe through
// the GLES executor, once on one thread and once at its default thread count.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "easel/draw_list.h"
#include "easel/pixel_count.h"
#include "easel/software_renderer.h"
#include "easel/texture.h"
#include "pixman_executor.h"
#if EASEL_BENCH_GLES
#include "render/gles/gles_executor.h"
#endif

namespace {

using namespace easel;

constexpr int kWidth = 720, kHeight = 1280;

Ptr<Texture> makeImage(int w, int h, auto texel) {
    std::vector<uint8_t> pixels(size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Color4B c = texel(x, y);
            uint8_t* p = &pixels[(size_t(y) * w + x) * 4];
            p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
        }
    return Texture::create(w, h, std::move(pixels));
}

Color4B premultiplied(uint8_t r, uint8_t g, uint8_t b, double alpha) {
    const double a = std::clamp(alpha, 0.0, 1.0);
    return {uint8_t(r * a + 0.5), uint8_t(g * a + 0.5), uint8_t(b * a + 0.5),
            uint8_t(255 * a + 0.5)};
}

// A picture-like layer: soft-edged discs on a transparent ground, a little over half covered.
Ptr<Texture> makeLayer(uint32_t seed) {
    std::mt19937 random(seed);
    struct Disc {
        double x, y, r;
        uint8_t red, green, blue;
    };
    std::vector<Disc> discs;
    for (int i = 0; i < 40; ++i)
        discs.push_back({double(random() % kWidth), double(random() % kHeight),
                         40.0 + random() % 80, uint8_t(random()), uint8_t(random()),
                         uint8_t(random())});
    return makeImage(kWidth, kHeight, [&](int x, int y) {
        for (const Disc& d : discs) {
            const double dist = std::hypot(x - d.x, y - d.y);
            if (dist < d.r) return premultiplied(d.red, d.green, d.blue, (d.r - dist) / 6);
        }
        return Color4B{};
    });
}

Ptr<Texture> makeSoftDisc(int size, uint8_t r, uint8_t g, uint8_t b) {
    const double c = size / 2.0;
    return makeImage(size, size, [&](int x, int y) {
        const double dist = std::hypot(x + 0.5 - c, y + 0.5 - c);
        return premultiplied(r, g, b, (c - dist) / (c * 0.5));
    });
}

QuadDraw quadOf(const Texture& texture, const Affine& transform, BlendFunc blend) {
    QuadDraw q;
    q.texture = &texture;
    q.texRect = Rect(0, 0, float(texture.width()), float(texture.height()));
    q.size = texture.size();
    q.transform = transform;
    q.color = {255, 255, 255, 255};
    q.blend = blend;
    return q;
}

Affine turnedAbout(float x, float y, float degrees, float halfSize) {
    const float r = degreesToRadians(degrees), c = std::cos(r), s = std::sin(r);
    return Affine::translation({x, y}) * Affine{c, -s, s, c, 0, 0} *
           Affine::translation({-halfSize, -halfSize});
}

struct Scenes {
    Ptr<Texture> background = makeImage(kWidth, kHeight, [](int x, int y) {
        return Color4B{uint8_t(x * 255 / kWidth), uint8_t(y * 255 / kHeight), 160, 255};
    });
    Ptr<Texture> layers[4] = {makeLayer(1), makeLayer(2), makeLayer(3), makeLayer(4)};
    Ptr<Texture> sprite = makeSoftDisc(40, 255, 200, 40);
    Ptr<Texture> brush = makeSoftDisc(20, 255, 255, 255);
    RenderTarget screen{kWidth, kHeight}, canvas{kWidth, kHeight};
    DrawList frame, stamps;

    Scenes() {
        canvas.clear({255, 255, 255, 255});
        RecordingRenderer f;
        f.pushTarget(screen, {});
        const BlendFunc over = BlendFunc::alphaPremultiplied();
        f.drawQuad(quadOf(*background, {}, over));
        for (int i = 0; i < 3; ++i) f.drawQuad(quadOf(*layers[i], {}, over));
        for (int i = 0; i < 4; ++i)
            f.drawQuad(quadOf(*layers[i],
                              Affine{0.667f, 0, 0, 0.667f, 240.0f * (i % 2), 427.0f * (i / 2)},
                              over));
        for (int i = 0; i < 100; ++i)
            f.drawQuad(quadOf(
                *sprite, turnedAbout(40.0f + 70 * (i % 10), 60.0f + 120 * (i / 10), 37.0f * i, 20),
                over));
        f.popTarget();
        frame = f.commands();

        RecordingRenderer s;
        s.pushTarget(canvas, {});
        for (int i = 0; i < 200; ++i)
            s.drawQuad(quadOf(*brush, turnedAbout(200 + 1.5f * i, 400 + 2.5f * i, 77.0f * i, 10),
                              BlendFunc::eraser()));
        s.popTarget();
        stamps = s.commands();
    }
};

Scenes& scenes() {
    static Scenes s;
    return s;
}

#if EASEL_BENCH_GLES
// llvmpipe reads LP_NUM_THREADS when its screen is made, so each thread setting gets a context of
// its own; one is open at a time. 0 threads: llvmpipe's default (one per CPU it may run on).
gles::GlesExecutor* gl(int threads = 1) {
    static std::unique_ptr<gles::GlesExecutor> executor;
    static int openWith = -1;
    if (openWith != threads) {
        executor.reset();
        if (threads > 0)
            setenv("LP_NUM_THREADS", std::to_string(threads).c_str(), 1);
        else
            unsetenv("LP_NUM_THREADS");
        std::string whyNot;
        executor = gles::GlesExecutor::create(whyNot);
        if (!executor) std::fprintf(stderr, "GLES executor unavailable: %s\n", whyNot.c_str());
        openWith = threads;
    }
    return executor.get();
}
#endif

// --- peers

// One thread unless asked; the layers of a list replayed again and again are kept at the
// target's resolution unless keepLayers is off.
void runSoftware(benchmark::State& state, const DrawList& list,
                 SoftwareRendererOptions options = {.threads = 1}) {
    auto renderer = makeSoftwareRenderer(options);
    for (auto _ : state) {
        replay(list, *renderer);
        benchmark::ClobberMemory();
    }
}

void runPixman(benchmark::State& state, const DrawList& list) {
    int skipped = 0;
    for (auto _ : state) {
        skipped = bench::executeWithPixman(list);
        benchmark::ClobberMemory();
    }
    if (skipped) state.SkipWithError("pixman cannot execute every quad of the list");
}

void runGles(benchmark::State& state, const DrawList& list, int threads) {
#if EASEL_BENCH_GLES
    gles::GlesExecutor* executor = gl(threads);
    if (!executor) return state.SkipWithError("no GLES context");
    executor->execute(list);  // uploads textures and targets once
    executor->finish();
    for (auto _ : state) {
        executor->execute(list);
        executor->finish();
    }
#else
    state.SkipWithError("built without EGL/GLES");
#endif
}

void Frame_Software(benchmark::State& s) {
    runSoftware(s, scenes().frame);
}
void Frame_SoftwareAllCores(benchmark::State& s) {
    runSoftware(s, scenes().frame, {.threads = 0});
}
// Every layer resampled every frame, as the peers do.
void Frame_SoftwareSamplingEveryFrame(benchmark::State& s) {
    runSoftware(s, scenes().frame, {.threads = 1, .keepLayers = false});
}
void Frame_SoftwareAllCoresSamplingEveryFrame(benchmark::State& s) {
    runSoftware(s, scenes().frame, {.threads = 0, .keepLayers = false});
}
// The reference rasteriser (pixel by pixel, slow by design): what the fast paths gain.
void Frame_SoftwareReferenceKernels(benchmark::State& s) {
    runSoftware(s, scenes().frame, {.threads = 1, .keepLayers = false, .kernels = "reference"});
}
void Stamps_SoftwareReferenceKernels(benchmark::State& s) {
    runSoftware(s, scenes().stamps, {.threads = 1, .kernels = "reference"});
}
void Frame_Pixman(benchmark::State& s) {
    runPixman(s, scenes().frame);
}
void Frame_LlvmpipeOneThread(benchmark::State& s) {
    runGles(s, scenes().frame, 1);
}
void Frame_LlvmpipeDefaultThreads(benchmark::State& s) {
    runGles(s, scenes().frame, 0);
}
void Stamps_Software(benchmark::State& s) {
    runSoftware(s, scenes().stamps);
}
void Stamps_Pixman(benchmark::State& s) {
    runPixman(s, scenes().stamps);
}
void Stamps_LlvmpipeOneThread(benchmark::State& s) {
    runGles(s, scenes().stamps, 1);
}
void Stamps_LlvmpipeDefaultThreads(benchmark::State& s) {
    runGles(s, scenes().stamps, 0);
}

// The tracing scene's measure: read the canvas back in GL row order into a fresh buffer, count
// the pixels whose alpha is 0. The floor copies the same bytes into a fresh buffer.
void ReadBack_CountTransparent(benchmark::State& state) {
    const RenderTarget& canvas = scenes().canvas;
    const size_t pixels = size_t(kWidth) * kHeight;
    for (auto _ : state) {
        auto buffer = std::make_unique_for_overwrite<uint8_t[]>(pixels * 4);
        canvas.readPixels(0, 0, kWidth, kHeight, buffer.get());
        benchmark::DoNotOptimize(countTransparentPixels(buffer.get(), pixels));
    }
}

void ReadBack_MemcpyFloor(benchmark::State& state) {
    const RenderTarget& canvas = scenes().canvas;
    const size_t bytes = size_t(kWidth) * kHeight * 4;
    for (auto _ : state) {
        auto buffer = std::make_unique_for_overwrite<uint8_t[]>(bytes);
        std::memcpy(buffer.get(), canvas.pixels().data(), bytes);
        benchmark::DoNotOptimize(buffer.get());
        benchmark::ClobberMemory();
    }
}

// The measure as the tracing scene takes it now: counted on the canvas's own pixels, no copy;
// beside a copy of the same bytes into a buffer allocated once.
void Canvas_CountInPlace(benchmark::State& state) {
    const RenderTarget& canvas = scenes().canvas;
    for (auto _ : state) benchmark::DoNotOptimize(countTransparentPixels(canvas));
}

void Canvas_Memcpy(benchmark::State& state) {
    const RenderTarget& canvas = scenes().canvas;
    std::vector<uint8_t> buffer(canvas.pixels().size());
    for (auto _ : state) {
        std::memcpy(buffer.data(), canvas.pixels().data(), buffer.size());
        benchmark::DoNotOptimize(buffer.data());
        benchmark::ClobberMemory();
    }
}

// How far a peer's frame is from the software renderer's: the mean and largest channel
// difference, so that a fast peer is known to draw the same picture.
std::string compareWithSoftware(const DrawList& list, RenderTarget& target, auto runPeer) {
    target.clear({255, 255, 255, 255});
    auto renderer = makeSoftwareRenderer();
    replay(list, *renderer);
    const std::vector<uint8_t> mine = target.pixels();
    target.clear({255, 255, 255, 255});
    std::vector<uint8_t> theirs;
    if (!runPeer(theirs)) return "unavailable";
    double sum = 0;
    int worst = 0;
    for (size_t i = 0; i < mine.size(); ++i) {
        const int d = std::abs(int(mine[i]) - int(theirs[i]));
        sum += d, worst = std::max(worst, d);
    }
    target.clear({255, 255, 255, 255});
    char text[96];
    std::snprintf(text, sizeof text, "mean %.3f, largest %d", sum / mine.size(), worst);
    return text;
}

void describePeers() {
    Scenes& s = scenes();
    struct Case {
        const char* name;
        const DrawList& list;
        RenderTarget& target;
    };
    for (const Case& c : {Case{"frame", s.frame, s.screen}, Case{"stamps", s.stamps, s.canvas}}) {
        benchmark::AddCustomContext(
            std::string("pixman vs software, ") + c.name,
            compareWithSoftware(c.list, c.target, [&](std::vector<uint8_t>& out) {
                if (bench::executeWithPixman(c.list) != 0) return false;
                out = c.target.pixels();
                return true;
            }));
#if EASEL_BENCH_GLES
        benchmark::AddCustomContext(
            std::string("llvmpipe vs software, ") + c.name,
            compareWithSoftware(c.list, c.target, [&](std::vector<uint8_t>& out) {
                if (!gl()) return false;
                gl()->forget();
                gl()->execute(c.list);
                return gl()->readBack(c.target, out);
            }));
#endif
    }
#if EASEL_BENCH_GLES
    if (gl()) {
        gl()->forget();
        benchmark::AddCustomContext("GL renderer", gl()->rendererName());
    }
#endif
}

}  // namespace

BENCHMARK(Frame_Software)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Frame_SoftwareAllCores)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Frame_SoftwareSamplingEveryFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Frame_SoftwareAllCoresSamplingEveryFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Frame_SoftwareReferenceKernels)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Frame_Pixman)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Frame_LlvmpipeOneThread)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Frame_LlvmpipeDefaultThreads)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Stamps_Software)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(Stamps_SoftwareReferenceKernels)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(Stamps_Pixman)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(Stamps_LlvmpipeOneThread)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(Stamps_LlvmpipeDefaultThreads)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(ReadBack_CountTransparent)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(Canvas_CountInPlace)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(Canvas_Memcpy)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(ReadBack_MemcpyFloor)->Unit(benchmark::kMicrosecond)->UseRealTime();

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    describePeers();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
