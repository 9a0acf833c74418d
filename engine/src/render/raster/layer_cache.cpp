// Device-resolution layers: samples computed by drawing the quad white with (ONE, ZERO), which
// stores each covered pixel's texel sample unchanged.
#include "render/raster/layer_cache.h"

#include <cmath>

#include "easel/texture.h"
#include "render/raster/band_pool.h"
#include "render/raster/quad_raster.h"

namespace easel::raster {

namespace {

LayerCache::Key keyOf(const QuadDraw& quad, const RenderTarget& target) {
    const Rect& r = quad.texRect;
    const Affine& m = quad.transform;
    return {quad.texture,
            quad.texture->generation(),
            {r.origin.x, r.origin.y, r.size.width, r.size.height},
            {quad.size.width, quad.size.height},
            {m.a, m.b, m.c, m.d, m.tx, m.ty},
            quad.rotatedTexRect,
            quad.flipX,
            quad.flipY,
            target.width(),
            target.height()};
}

}  // namespace

bool isLayerWorthKeeping(const QuadDraw& quad, const RenderTarget& target) {
    const Texture* texture = quad.texture;
    if (!texture || texture->isPlaceholder() || texture->isFlippedVertically()) return false;
    if (quad.blend == BlendFunc::eraser()) return false;
    const Affine& m = quad.transform;
    const bool unitCopy = std::abs(m.a) == 1 && m.b == 0 && m.c == 0 && std::abs(m.d) == 1 &&
                          quad.size.width == quad.texRect.size.width &&
                          quad.size.height == quad.texRect.size.height && !quad.rotatedTexRect;
    if (unitCopy) return false;
    const double area = std::abs(double(m.a) * m.d - double(m.b) * m.c) * double(quad.size.width) *
                        quad.size.height;
    return area * 16 >= double(target.width()) * target.height();
}

// Passes into other targets after which the layers of a target no longer drawn into are dropped.
constexpr uint64_t kForgottenAfter = 600;

void LayerCache::passBegins(const RenderTarget& target) {
    const uint64_t pass = ++passes_[&target];
    ++anyPass_;
    for (auto it = entries_.begin(); it != entries_.end();) {
        const bool stale = it->owner == &target && it->lastPass + 1 < pass;
        if (stale || it->lastAnyPass + kForgottenAfter < anyPass_) {
            if (it->samples) bytes_ -= it->samples->pixels().size();
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

LayerCache::Entry* LayerCache::find(const Key& key) {
    for (Entry& e : entries_)
        if (e.key == key) return &e;
    return nullptr;
}

const RenderTarget* LayerCache::samplesFor(const QuadDraw& quad, const RenderTarget& target,
                                           BandPool* pool) {
    if (!isLayerWorthKeeping(quad, target)) return nullptr;
    const Key key = keyOf(quad, target);
    const uint64_t pass = passes_[&target];
    Entry* entry = find(key);
    if (!entry) {
        entries_.push_back({key, &target, pass, anyPass_, nullptr});
        return nullptr;
    }
    entry->owner = &target;
    entry->lastPass = pass;
    entry->lastAnyPass = anyPass_;
    if (!entry->samples) {
        const size_t size = size_t(target.width()) * target.height() * 4;
        if (bytes_ + size > kBudget) return nullptr;
        fill(*entry, quad, pool);
        bytes_ += size;
    }
    return entry->samples.get();
}

void LayerCache::fill(Entry& entry, const QuadDraw& quad, BandPool* pool) {
    entry.samples = std::make_unique<RenderTarget>(entry.key.width, entry.key.height);
    RenderTarget& samples = *entry.samples;
    QuadDraw plain = quad;
    plain.color = {255, 255, 255, 255};
    plain.blend = {BlendFactor::ONE, BlendFactor::ZERO};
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
