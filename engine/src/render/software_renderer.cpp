// The software renderer: a stack of targets, each quad rasterised into the top one; large quads
// and lists of quads in horizontal bands on a small pool of threads.
#include <algorithm>
#include <cassert>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "easel/software_renderer.h"
#include "render/raster/band_pool.h"
#include "render/raster/kernel_sets.h"
#include "render/raster/layer_cache.h"
#include "render/raster/quad_raster.h"

namespace easel {

namespace {

// A band pays for waking a thread when it holds at least this many pixels of the quad.
constexpr double kPixelsPerBand = 16384;
constexpr int kRowsPerBand = 16;
// A list is drawn in strips of about this many bytes of target rows, which stay in the core's
// cache while every quad of the list draws its part of them.
constexpr size_t kStripBytes = size_t(96) << 10;

// How many target pixels a quad covers, at most the box it may touch.
double coveredPixels(const QuadDraw& quad, const PixelBox& area) {
    return std::min(areaOf(quad), double(area.area()));
}

class SoftwareRenderer final : public Renderer {
  public:
    SoftwareRenderer(int threads, bool keepLayers, const raster::KernelSet& kernels)
        : kernels_(kernels),
          pool_(threads > 1 ? std::make_unique<raster::BandPool>(threads) : nullptr),
          layers_(keepLayers ? std::make_unique<raster::LayerCache>(&kernels) : nullptr) {}

    void pushTarget(RenderTarget& target, const Affine& viewTransform) override {
        if (stack_.empty() && layers_) layers_->passBegins(target);
        stack_.emplace_back(&target, viewTransform);
    }
    void popTarget() override {
        assert(!stack_.empty() && "popTarget without a matching pushTarget");
        if (!stack_.empty()) stack_.pop_back();
    }
    [[nodiscard]] RenderTarget* currentTarget() const override {
        return stack_.empty() ? nullptr : stack_.back().first;
    }
    [[nodiscard]] Affine viewTransform() const override {
        return stack_.empty() ? Affine::identity() : stack_.back().second;
    }
    // Without a target there is nowhere to draw; the quad is dropped.
    void drawQuad(const QuadDraw& quad) override { drawQuads({&quad, 1}); }

    // Each pixel still meets the quads in their order, so strips give the bytes of drawing the
    // quads one by one, and rows are drawn independently of each other, so bands give the bytes
    // of one pass; only what is in cache differs.
    void drawQuads(std::span<const QuadDraw> quads) override {
        if (stack_.empty()) return;
        RenderTarget& target = *stack_.back().first;
        list_.clear();
        PixelBox rows;
        double covered = 0;
        for (const QuadDraw& quad : quads) {
            const Planned planned = plan(quad, target);
            if (planned.area.isEmpty()) continue;
            list_.push_back(planned);
            rows = rows.joined(planned.area);
            covered += coveredPixels(quad, planned.area);
        }
        if (list_.empty()) return;
        // A lone quad has nothing to share the cache with: it is drawn in one piece per band.
        // A strip is as wide as the pixels the list touches (a damage box may be narrow).
        const int stripRows =
            list_.size() == 1
                ? rows.y1 - rows.y0
                : std::max(kRowsPerBand, int(kStripBytes / (size_t(rows.x1 - rows.x0) * 4 + 1)));
        const auto drawStrips = [&](const PixelBox& band) {
            for (int y = band.y0; y < band.y1; y += stripRows) {
                const PixelBox strip{band.x0, y, band.x1, std::min(y + stripRows, band.y1)};
                for (const Planned& p : list_) {
                    const PixelBox part = p.area.intersected(strip);
                    if (!part.isEmpty()) draw(target, p, part);
                }
            }
        };
        const int bands = bandsFor(covered, rows);
        if (bands <= 1) return drawStrips(rows);
        pool_->runRows(bands, rows, drawStrips);
    }

    [[nodiscard]] bool canClip() const override { return true; }
    void setClip(std::optional<PixelBox> box) override { clip_ = box; }

    [[nodiscard]] bool hidesBelow(const QuadDraw& quad, const PixelBox& box) const override {
        return layers_ && !stack_.empty() && layers_->hidesBelow(quad, *stack_.back().first, box);
    }

    [[nodiscard]] size_t cachedBytes() const override { return layers_ ? layers_->bytes() : 0; }
    void dropCaches() override {
        if (layers_) layers_->clear();
    }

  private:
    // A quad to draw into the current target: the samples it is drawn from, if its layer is
    // kept, and the pixels it may touch inside the clip, marked as changed.
    struct Planned {
        const QuadDraw* quad;
        const raster::KeptSamples* samples;
        PixelBox area;
    };

    void draw(RenderTarget& target, const Planned& planned, const PixelBox& part) const {
        raster::RasterOptions options{.kernels = &kernels_, .clip = part};
        if (const raster::KeptSamples* samples = planned.samples) {
            options.samples = &samples->pixels;
            options.samplesOrigin = samples->origin();
        }
        raster::drawQuad(target, *planned.quad, options);
    }

    Planned plan(const QuadDraw& quad, RenderTarget& target) {
        const PixelBox changes = raster::pixelsChangedBy(quad, target.width(), target.height());
        if (changes.isEmpty()) return {&quad, nullptr, {}};
        // Every quad that shows reaches the layer cache, clipped out or not, so that the layers
        // it keeps stay in use.
        const raster::KeptSamples* samples =
            layers_ ? layers_->samplesFor(quad, target, pool_.get()) : nullptr;
        const PixelBox area = clip_ ? changes.intersected(*clip_) : changes;
        if (!area.isEmpty()) target.markChanged(area);
        return {&quad, samples, area};
    }

    // How many threads' bands the rows of covered pixels are worth.
    int bandsFor(double covered, const PixelBox& rows) const {
        if (!pool_ || rows.isEmpty()) return 1;
        const int worth = std::min({int(covered / kPixelsPerBand),
                                    (rows.y1 - rows.y0) / kRowsPerBand, pool_->bandsFor(rows)});
        return std::clamp(worth, 1, pool_->threads());
    }

    const raster::KernelSet& kernels_;
    std::unique_ptr<raster::BandPool> pool_;
    std::unique_ptr<raster::LayerCache> layers_;
    std::optional<PixelBox> clip_;
    std::vector<std::pair<RenderTarget*, Affine>> stack_;
    std::vector<Planned> list_;  // the quads of drawQuads, kept for its storage
};

}  // namespace

std::unique_ptr<Renderer> makeSoftwareRenderer(const SoftwareRendererOptions& options) {
    return std::make_unique<SoftwareRenderer>(
        options.threads > 0 ? options.threads : raster::BandPool::defaultThreads(),
        options.keepLayers, raster::kernelSetFor(options.kernels));
}

std::vector<std::string> kernelSetNames() {
    std::vector<std::string> names;
    for (const raster::KernelSet& set : raster::kernelSets())
        if (set.runsHere()) names.emplace_back(set.name);
    return names;
}

}  // namespace easel
