// Kept layers: samples computed by drawing the quad untinted over transparent black,
// which stores each covered pixel's texel sample unchanged; a clipped drawing into a cleared box
// stores the same samples within it, which is how a changed part is sampled again.
#include "render/raster/layer_cache.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "render/raster/band_pool.h"
#include "render/raster/pixel_math_sse2.h"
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

// The quad as the samples are drawn: untinted, over transparent black, which stores each texel
// sample unchanged (as (ONE, ZERO) would, through the fast over kernel).
QuadDraw plainOf(const QuadDraw& quad) {
    QuadDraw plain = quad;
    plain.color = {255, 255, 255, 255};
    plain.blend = BlendFunc::alphaPremultiplied();
    return plain;
}

// The frame's box as pixels of the kept samples.
PixelBox withinSamples(const KeptSamples& samples, const PixelBox& box) {
    const PixelOrigin at = samples.origin();
    return {box.x0 - at.x, box.y0 - at.y, box.x1 - at.x, box.y1 - at.y};
}

// Whether every sample in the box (of the samples' own pixels) is opaque; sixteen at a time
// where SSE2 has it, eight, then one by one, stopping at the first row that has one that is not.
bool allOpaque(const RenderTarget& samples, const PixelBox& box) {
    constexpr uint64_t kAlphas = 0xFF000000FF000000ull;  // two pixels' alpha bytes
    for (int y = box.y0; y < box.y1; ++y) {
        const uint8_t* p = samples.row(y) + size_t(box.x0) * 4;
        int x = box.x0;
#if EASEL_RASTER_SSE2
        const __m128i alphas = _mm_set1_epi32(int(0xFF000000u));
        const auto load = [](const uint8_t* at) {
            return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        };
        for (; x + 16 <= box.x1; x += 16, p += 64) {
            const __m128i all = _mm_and_si128(_mm_and_si128(load(p), load(p + 16)),
                                              _mm_and_si128(load(p + 32), load(p + 48)));
            if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(all, alphas), alphas)) != 0xFFFF)
                return false;
        }
#endif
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
    // Smaller quads cost little to sample, less than keeping a layer each pass after pass.
    constexpr double kSmallestShare = 1.0 / 4096;
    const double smallest = double(target.width()) * target.height() * kSmallestShare;
    return areaOf(quad) >= smallest &&
           double(pixelBoundsOf(quad, target.width(), target.height()).area()) >= smallest;
}

// Passes into other targets after which the layers of a target no longer drawn into are dropped.
constexpr uint64_t kForgottenAfter = 600;

void LayerCache::passBegins(const RenderTarget& target) {
    const uint64_t pass = ++passes_[&target];
    ++anyPass_;
    filledInPass_ = 0;
    for (auto it = entries_.begin(); it != entries_.end();) {
        Entry& entry = it->second;
        const bool stale = entry.owner == &target && entry.lastPass + 1 < pass;
        if (stale || entry.lastAnyPass + kForgottenAfter < anyPass_) {
            drop(entry);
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
    const auto it = entries_.find(key);
    return it == entries_.end() ? nullptr : &it->second;
}

size_t LayerCache::KeyHash::operator()(const Key& key) const {
    size_t hash = std::hash<const Texture*>{}(key.texture);
    const auto mix = [&hash](uint64_t value) {
        hash = (hash ^ value) * 0x100000001b3ull + (hash >> 29);
    };
    for (float f : key.rect) mix(hashBitsOf(f));
    for (float f : key.size) mix(hashBitsOf(f));
    for (float f : key.transform) mix(hashBitsOf(f));
    mix(uint64_t(key.rotated) | uint64_t(key.flipX) << 1 | uint64_t(key.flipY) << 2);
    mix(uint64_t(uint32_t(key.width)) << 32 | uint32_t(key.height));
    return hash;
}

bool LayerCache::hidesBelow(const QuadDraw& quad, const RenderTarget& target,
                            const PixelBox& box) const {
    if (quad.color.a != 255 || quad.blend != BlendFunc::alphaPremultiplied() || box.isEmpty() ||
        !isLayerWorthKeeping(quad, target))
        return false;
    const Entry* entry = find(keyOf(quad, target));
    if (!entry || !entry->samples || entry->generation != quad.texture->generation()) return false;
    const KeptSamples& samples = *entry->samples;
    return box.intersected(samples.box) == box &&
           allOpaque(samples.pixels, withinSamples(samples, box));
}

const KeptSamples* LayerCache::samplesFor(const QuadDraw& quad, const RenderTarget& target,
                                          BandPool* pool) {
    if (!isLayerWorthKeeping(quad, target)) return nullptr;
    const Key key = keyOf(quad, target);
    const uint64_t pass = passes_[&target];
    Entry* entry = find(key);
    if (!entry) {
        entries_.emplace(key, Entry{Ptr<Texture>(const_cast<Texture*>(quad.texture)),
                                    quad.texture->generation(), &target, pass, anyPass_, nullptr});
        return nullptr;
    }
    // Drawings within one pass (a frame's damage boxes) say nothing about whether it moves; a
    // target drawn into inside another's pass shares that pass.
    const bool seenInEarlierPass = entry->lastAnyPass != anyPass_;
    entry->owner = &target;
    entry->lastPass = pass;
    entry->lastAnyPass = anyPass_;
    if (!follow(*entry, quad, target)) return nullptr;
    if (!entry->samples) {
        if (!seenInEarlierPass) return nullptr;
        const PixelBox box = pixelBoundsOf(quad, target.width(), target.height());
        const size_t size = size_t(box.area()) * 4;
        if (bytes_ + size > kBudget) return nullptr;
        if (filledInPass_ > 0 && filledInPass_ + size > kFillPerPass) return nullptr;
        fill(*entry, quad, box, pool);
        bytes_ += size;
        filledInPass_ += size;
    }
    return entry->samples.get();
}

bool LayerCache::follow(Entry& entry, const QuadDraw& quad, const RenderTarget& target) {
    const uint64_t now = quad.texture->generation();
    if (entry.generation == now) return true;
    const std::optional<PixelBox> changed = quad.texture->changedSince(entry.generation);
    entry.generation = now;
    if (!changed) {  // changed anywhere: seen once again, as the image it is now
        drop(entry);
        return false;
    }
    if (entry.samples) {
        KeptSamples& samples = *entry.samples;
        const PixelBox box =
            pixelsReading(quad, *changed, target.width(), target.height()).intersected(samples.box);
        clearBox(samples.pixels, withinSamples(samples, box));
        drawQuad(samples.pixels, plainOf(quad),
                 {.kernels = kernels_, .clip = box, .origin = samples.origin()});
    }
    return true;
}

void LayerCache::drop(Entry& entry) {
    if (entry.samples) bytes_ -= std::as_const(entry.samples->pixels).pixels().size();
    entry.samples.reset();
}

void LayerCache::fill(Entry& entry, const QuadDraw& quad, const PixelBox& box, BandPool* pool) {
    entry.samples = std::make_unique<KeptSamples>(
        KeptSamples{box, RenderTarget(box.x1 - box.x0, box.y1 - box.y0)});
    RenderTarget& samples = entry.samples->pixels;
    const QuadDraw plain = plainOf(quad);
    const PixelOrigin origin = entry.samples->origin();
    // A star's samples are taken at once, a background's on every thread.
    const int bands = pool ? pool->bandsFor(box) : 1;
    if (bands == 1) return drawQuad(samples, plain, {.kernels = kernels_, .origin = origin});
    pool->runRows(bands, box, [&](const PixelBox& band) {
        drawQuad(samples, plain, {.kernels = kernels_, .clip = band, .origin = origin});
    });
}

void LayerCache::clear() {
    entries_.clear();
    passes_.clear();
    anyPass_ = 0;
    filledInPass_ = 0;
    bytes_ = 0;
}

}  // namespace easel::raster
