// Device-resolution layers: samples computed by drawing the quad white over transparent black,
// which stores each covered pixel's texel sample unchanged; a clipped drawing into a cleared box
// stores the same samples within it, which is how a changed part is sampled again.
#include "render/raster/layer_cache.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "render/raster/band_pool.h"
#include "render/raster/quad_raster.h"

namespace easel::raster {

namespace {

LayerCache::Key keyOf(const QuadDraw& quad, const RenderTarget& target) {
    const Rect& r = quad.texRect;
    const Affine& m = quad.transform;
    return {quad.texture,
            {r.origin.x, r.origin.y, r.size.width, r.size.height},
            {quad.size.width, quad.size.height},
            {m.a, m.b, m.c, m.d, m.tx, m.ty},
            quad.rotatedTexRect,
            quad.flipX,
            quad.flipY,
            target.width(),
            target.height()};
}

// The quad as the samples are drawn: white, over transparent black, which stores each texel
// sample unchanged (as (ONE, ZERO) would, through the fast over kernel).
QuadDraw plainOf(const QuadDraw& quad) {
    QuadDraw plain = quad;
    plain.color = {255, 255, 255, 255};
    plain.blend = BlendFunc::alphaPremultiplied();
    return plain;
}

// Whether every sample in the box is opaque; eight at a time, then one by one, stopping at the
// first row that has one that is not.
bool allOpaque(const RenderTarget& samples, const PixelBox& box) {
    constexpr uint64_t kAlphas = 0xFF000000FF000000ull;  // two pixels' alpha bytes
    for (int y = box.y0; y < box.y1; ++y) {
        const uint8_t* p = samples.row(y) + size_t(box.x0) * 4;
        int x = box.x0;
        for (; x + 8 <= box.x1; x += 8, p += 32) {
            uint64_t eight[4];
            std::memcpy(eight, p, 32);
            if ((eight[0] & eight[1] & eight[2] & eight[3] & kAlphas) != kAlphas) return false;
        }
        for (; x < box.x1; ++x, p += 4)
            if (p[3] != 255) return false;
    }
    return true;
}

void clearBox(RenderTarget& target, const PixelBox& box) {
    for (int y = box.y0; y < box.y1; ++y)
        std::memset(target.row(y) + size_t(box.x0) * 4, 0, size_t(box.x1 - box.x0) * 4);
}

}  // namespace

bool isLayerWorthKeeping(const QuadDraw& quad, const RenderTarget& target) {
    const Texture* texture = quad.texture;
    if (!texture || texture->isPlaceholder()) return false;
    if (quad.blend == BlendFunc::eraser()) return false;
    const Affine& m = quad.transform;
    const bool unitCopy = std::abs(m.a) == 1 && m.b == 0 && m.c == 0 && std::abs(m.d) == 1 &&
                          quad.size.width == quad.texRect.size.width &&
                          quad.size.height == quad.texRect.size.height && !quad.rotatedTexRect;
    if (unitCopy) return false;
    const double targetArea = double(target.width()) * target.height();
    return areaOf(quad) * 16 >= targetArea &&
           pixelBoundsOf(quad, target.width(), target.height()).area() * 16 >= targetArea;
}

PixelBox pixelsReading(const QuadDraw& quad, const PixelBox& texels, int width, int height) {
    if (texels.isEmpty()) return {};
    const PixelBox bounds = pixelBoundsOf(quad, width, height);
    const std::optional<DAffine> toLocal = localToTexels(quad).inverted();
    if (!toLocal) return bounds;
    const DAffine toTarget = DAffine::from(quad.transform) * *toLocal;
    const double xs[2] = {texels.x0 - 1.0, texels.x1 + 1.0},
                 ys[2] = {texels.y0 - 1.0, texels.y1 + 1.0};
    double minX = 1e30, maxX = -1e30, minY = 1e30, maxY = -1e30;
    for (double x : xs)
        for (double y : ys) {
            const double px = toTarget.x(x, y), py = toTarget.y(x, y);
            minX = std::min(minX, px), maxX = std::max(maxX, px);
            minY = std::min(minY, py), maxY = std::max(maxY, py);
        }
    const auto clampTo = [](double v, int limit) { return int(std::clamp(v, 0.0, double(limit))); };
    const PixelBox box{clampTo(std::floor(minX) - 1, width), clampTo(std::floor(minY) - 1, height),
                       clampTo(std::ceil(maxX) + 1, width), clampTo(std::ceil(maxY) + 1, height)};
    return box.intersected(bounds);
}

// Passes into other targets after which the layers of a target no longer drawn into are dropped.
constexpr uint64_t kForgottenAfter = 600;

void LayerCache::passBegins(const RenderTarget& target) {
    const uint64_t pass = ++passes_[&target];
    ++anyPass_;
    for (auto it = entries_.begin(); it != entries_.end();) {
        const bool stale = it->owner == &target && it->lastPass + 1 < pass;
        if (stale || it->lastAnyPass + kForgottenAfter < anyPass_) {
            drop(*it);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

LayerCache::Entry* LayerCache::find(const Key& key) {
    return const_cast<Entry*>(std::as_const(*this).find(key));
}

const LayerCache::Entry* LayerCache::find(const Key& key) const {
    for (const Entry& e : entries_)
        if (e.key == key) return &e;
    return nullptr;
}

bool LayerCache::hidesBelow(const QuadDraw& quad, const RenderTarget& target,
                            const PixelBox& box) const {
    if (quad.color.a != 255 || quad.blend != BlendFunc::alphaPremultiplied() || box.isEmpty() ||
        !isLayerWorthKeeping(quad, target))
        return false;
    const Entry* entry = find(keyOf(quad, target));
    if (!entry || !entry->samples || entry->generation != quad.texture->generation()) return false;
    const RenderTarget& samples = *entry->samples;
    return box.intersected({0, 0, samples.width(), samples.height()}) == box &&
           allOpaque(samples, box);
}

const RenderTarget* LayerCache::samplesFor(const QuadDraw& quad, const RenderTarget& target,
                                           BandPool* pool) {
    if (!isLayerWorthKeeping(quad, target)) return nullptr;
    const Key key = keyOf(quad, target);
    const uint64_t pass = passes_[&target];
    Entry* entry = find(key);
    if (!entry) {
        entries_.push_back({key, Ptr<Texture>(const_cast<Texture*>(quad.texture)),
                            quad.texture->generation(), &target, pass, anyPass_, nullptr});
        return nullptr;
    }
    // Drawings within one pass (a frame's damage boxes) say nothing about whether it moves; a
    // target drawn into inside another's pass shares that pass.
    const bool seenInEarlierPass = entry->lastAnyPass != anyPass_;
    entry->owner = &target;
    entry->lastPass = pass;
    entry->lastAnyPass = anyPass_;
    if (!follow(*entry, quad)) return nullptr;
    if (!entry->samples) {
        if (!seenInEarlierPass) return nullptr;
        const size_t size = size_t(target.width()) * target.height() * 4;
        if (bytes_ + size > kBudget) return nullptr;
        fill(*entry, quad, pool);
        bytes_ += size;
    }
    return entry->samples.get();
}

bool LayerCache::follow(Entry& entry, const QuadDraw& quad) {
    const uint64_t now = quad.texture->generation();
    if (entry.generation == now) return true;
    const std::optional<PixelBox> changed = quad.texture->changedSince(entry.generation);
    entry.generation = now;
    if (!changed) {  // changed anywhere: seen once again, as the image it is now
        drop(entry);
        return false;
    }
    if (entry.samples) {
        RenderTarget& samples = *entry.samples;
        const PixelBox box = pixelsReading(quad, *changed, samples.width(), samples.height());
        clearBox(samples, box);
        drawQuad(samples, plainOf(quad), {.clip = box});
    }
    return true;
}

void LayerCache::drop(Entry& entry) {
    if (entry.samples) bytes_ -= std::as_const(*entry.samples).pixels().size();
    entry.samples.reset();
}

void LayerCache::fill(Entry& entry, const QuadDraw& quad, BandPool* pool) {
    entry.samples = std::make_unique<RenderTarget>(entry.key.width, entry.key.height);
    RenderTarget& samples = *entry.samples;
    const QuadDraw plain = plainOf(quad);
    if (!pool) return drawQuad(samples, plain);
    pool->runRows(pool->threads(), {0, 0, samples.width(), samples.height()},
                  [&](const PixelBox& band) { drawQuad(samples, plain, {.clip = band}); });
}

void LayerCache::clear() {
    entries_.clear();
    passes_.clear();
    anyPass_ = 0;
    bytes_ = 0;
}

}  // namespace easel::raster
