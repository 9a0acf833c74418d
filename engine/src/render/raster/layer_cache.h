// Device-resolution layers: for a large quad drawn the same way frame after frame (a background,
// the picture's own images, a frame), the texel samples its transform takes at every covered
// pixel are computed once and kept at the target's resolution, so later frames copy them as an
// aligned layer instead of resampling. The kept samples give exactly the bytes sampling gives.
//
// A quad is kept from its second identical drawing on (same texture and image generation, same
// rectangle, flips, size, transform and target size), so moving layers are never kept; a kept
// layer not drawn into its target since that target's previous pass is dropped (and one whose
// target has not been drawn into for many passes into others), and clear()
// (a new frame size) drops them all.
#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <unordered_map>

#include "easel/renderer.h"

namespace easel::raster {

class BandPool;

class LayerCache {
  public:
    // At most this many bytes of samples are kept; beyond it quads are drawn as usual.
    static constexpr size_t kBudget = size_t(64) << 20;

    // Call when target becomes the bottom of the renderer's stack (the start of a pass into it).
    void passBegins(const RenderTarget& target);
    // The samples to draw the quad from, or null to draw it as usual. The first time a quad
    // qualifies twice running, its samples are computed (on the pool's bands when given).
    const RenderTarget* samplesFor(const QuadDraw& quad, const RenderTarget& target,
                                   BandPool* pool);
    void clear();
    [[nodiscard]] size_t bytes() const { return bytes_; }
    [[nodiscard]] size_t layers() const { return entries_.size(); }

    struct Key {
        const Texture* texture;
        uint64_t generation;
        float rect[4], size[2], transform[6];
        bool rotated, flipX, flipY;
        int width, height;
        bool operator==(const Key&) const = default;
    };

  private:
    struct Entry {
        Key key;
        const RenderTarget* owner;
        uint64_t lastPass, lastAnyPass;
        std::unique_ptr<RenderTarget> samples;  // null while only seen once
    };

    [[nodiscard]] Entry* find(const Key& key);
    void fill(Entry& entry, const QuadDraw& quad, BandPool* pool);

    std::list<Entry> entries_;
    std::unordered_map<const RenderTarget*, uint64_t> passes_;
    uint64_t anyPass_ = 0;  // passes into any target: drops layers of targets no longer drawn
    size_t bytes_ = 0;
};

// Whether a quad is worth keeping: textured with an image that does not come from a render
// target, resampled (not a unit-scale copy), not the eraser, and covering at least a sixteenth of
// the target.
[[nodiscard]] bool isLayerWorthKeeping(const QuadDraw& quad, const RenderTarget& target);

}  // namespace easel::raster
