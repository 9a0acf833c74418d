// Kept layers (device-resolution layers): for a quad drawn the same way frame after frame (a
// background, the picture's own images, a frame, a button, a canvas shown scaled), the texel
// samples its transform takes at every covered pixel are computed once and kept at the target's
// resolution, in a buffer the size of the quad's box, so later frames copy them as an aligned layer
// instead of resampling. The kept samples give exactly the bytes sampling gives.
//
// A quad is kept from its drawing in the second pass running with the same texture, rectangle,
// flips, size, transform and target size on, so moving layers are never kept; drawings within
// one pass (once per damage box) count as one, and a target drawn into inside another's pass
// shares that pass. A pass takes the samples of one layer, or of more while they come to no more
// than kFillPerPass bytes, so that a new screen's layers are kept over its first few frames. When
// its image changes, the kept samples follow: where the image knows which texels changed (a render
// texture drawn into) only the pixels reading those texels are sampled again; otherwise the samples
// are dropped and the quad starts afresh. A kept layer not drawn into its target since that
// target's previous pass is dropped (and one whose target has not been drawn into for many passes
// into others), and clear() (a new frame size) drops them all.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "easel/quad_draw.h"
#include "easel/ref.h"
#include "easel/render_target.h"
#include "easel/texture.h"
#include "render/raster/quad_raster.h"

namespace easel::raster {

class BandPool;

// The samples kept of a quad: the frame's pixels of box (the quad's bounds in its target), in a
// target of the box's size.
struct KeptSamples {
    PixelBox box;
    RenderTarget pixels;
    // Where the pixels' (0, 0) sits in the frame.
    [[nodiscard]] PixelOrigin origin() const { return {box.x0, box.y0}; }
};

class LayerCache {
  public:
    // Samples are taken with the given kernels (null for the default set).
    explicit LayerCache(const KernelSet* kernels = nullptr) : kernels_(kernels) {}

    // At most this many bytes of samples are kept; beyond it quads are drawn as usual.
    static constexpr size_t kBudget = size_t(64) << 20;
    // At most this many bytes of samples are taken in one pass, unless it is the pass's first
    // layer: the fresh buffers and the sampling of a whole screen's layers would hold one frame.
    static constexpr size_t kFillPerPass = size_t(8) << 20;

    // Call when target becomes the bottom of the renderer's stack (the start of a pass into it).
    void passBegins(const RenderTarget& target);
    // The samples to draw the quad from, or null to draw it as usual. The first time a quad
    // qualifies in two passes running, its samples are computed (on the pool's bands when given).
    const KeptSamples* samplesFor(const QuadDraw& quad, const RenderTarget& target, BandPool* pool);
    // Whether the quad, drawn now into the target, would cover every pixel of the box with an
    // opaque fragment: its kept samples, current for its image, are opaque all over the box and
    // it is drawn over (premultiplied) with an opaque colour.
    [[nodiscard]] bool hidesBelow(const QuadDraw& quad, const RenderTarget& target,
                                  const PixelBox& box) const;
    void clear();
    [[nodiscard]] size_t bytes() const { return bytes_; }
    [[nodiscard]] size_t layers() const { return entries_.size(); }

    // Where and how a quad lands; its image's contents are followed by generation.
    struct Key {
        const Texture* texture;
        float rect[4], size[2], transform[6];
        bool rotated, flipX, flipY;
        int width, height;
        bool operator==(const Key&) const = default;
    };

  private:
    struct KeyHash {
        size_t operator()(const Key& key) const;
    };
    struct Entry {
        // Holds the texture while the entry lives, so that its address cannot come back as
        // another image.
        Ptr<Texture> hold;
        uint64_t generation;  // of the image the samples show
        const RenderTarget* owner;
        uint64_t lastPass, lastAnyPass;
        std::unique_ptr<KeptSamples> samples;  // null while only seen once
    };

    [[nodiscard]] Entry* find(const Key& key);
    [[nodiscard]] const Entry* find(const Key& key) const;
    // Brings the entry to the image's generation: true when its samples (if any) now show it.
    bool follow(Entry& entry, const QuadDraw& quad, const RenderTarget& target);
    void drop(Entry& entry);
    // Samples the quad into the frame's box.
    void fill(Entry& entry, const QuadDraw& quad, const PixelBox& box, BandPool* pool);

    const KernelSet* kernels_;
    std::unordered_map<Key, Entry, KeyHash> entries_;
    std::unordered_map<const RenderTarget*, uint64_t> passes_;
    uint64_t anyPass_ = 0;     // passes into any target: drops layers of targets no longer drawn
    size_t filledInPass_ = 0;  // bytes of samples taken since anyPass_ last grew
    size_t bytes_ = 0;
};

// Whether a quad is worth keeping: textured, resampled (not a unit-scale copy), not the eraser,
// and covering at least a four-thousandth of the target, within it.
[[nodiscard]] bool isLayerWorthKeeping(const QuadDraw& quad, const RenderTarget& target);

}  // namespace easel::raster
