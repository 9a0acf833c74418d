// Damage tracking: recording the screen's quads, matching them against the last frame's.
#include "render/frame_damage.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "easel/texture.h"
#include "render/raster/quad_raster.h"

namespace easel {

namespace {

// Equal in every field but the texture's generation.
bool sameQuad(const ScreenRecorder::Quad& a, const ScreenRecorder::Quad& b) {
    const QuadDraw &p = a.quad, &q = b.quad;
    return p.texture == q.texture && p.texRect == q.texRect &&
           p.rotatedTexRect == q.rotatedTexRect && p.flipX == q.flipX && p.flipY == q.flipY &&
           p.size == q.size && p.transform == q.transform && p.color == q.color &&
           p.blend == q.blend;
}

// A hash over the fields sameQuad compares, to find candidates quickly.
size_t hashOf(const ScreenRecorder::Quad& a) {
    const QuadDraw& q = a.quad;
    size_t h = std::hash<const void*>()(q.texture);
    const float fields[] = {q.transform.a,      q.transform.b,     q.transform.c, q.transform.d,
                            q.transform.tx,     q.transform.ty,    q.size.width,  q.size.height,
                            q.texRect.origin.x, q.texRect.origin.y};
    for (float f : fields) h = (h ^ raster::hashBitsOf(f)) * 1099511628211ull;
    return h ^ (size_t(q.color.r) << 1) ^ (size_t(q.color.a) << 9);
}

// A quad whose every fragment is zero (texel × a zero colour) under a blend that keeps the
// destination for a zero source: it leaves every pixel as it was (a sprite faded out).
bool changesNothing(const QuadDraw& quad) {
    const Color4B& c = quad.color;
    if (c.r != 0 || c.g != 0 || c.b != 0 || c.a != 0) return false;
    const BlendFactor keep = quad.blend.dst;
    return keep == BlendFactor::ONE || keep == BlendFactor::ONE_MINUS_SRC_ALPHA ||
           keep == BlendFactor::ONE_MINUS_SRC_COLOR;
}

uint64_t generationOf(const QuadDraw& quad) {
    return quad.texture ? quad.texture->generation() : 0;
}

}  // namespace

// --- recording

void ScreenRecorder::pushTarget(RenderTarget& target, const Affine& viewTransform) {
    const bool recorded = stack_.empty() && &target == &screen_;
    stack_.push_back({&target, viewTransform, recorded});
    if (!recorded) real_.pushTarget(target, viewTransform);
}

void ScreenRecorder::popTarget() {
    if (stack_.empty()) return;
    const bool recorded = stack_.back().recorded;
    stack_.pop_back();
    if (!recorded) real_.popTarget();
}

RenderTarget* ScreenRecorder::currentTarget() const {
    return stack_.empty() ? nullptr : stack_.back().target;
}

Affine ScreenRecorder::viewTransform() const {
    return stack_.empty() ? Affine::identity() : stack_.back().view;
}

void ScreenRecorder::drawQuad(const QuadDraw& quad) {
    if (stack_.empty()) return;
    if (!stack_.back().recorded) return real_.drawQuad(quad);
    if (changesNothing(quad)) return;
    quads_.push_back({quad, generationOf(quad),
                      pixelBoundsOf(quad, screen_.width(), screen_.height()),
                      Ptr<Texture>(const_cast<Texture*>(quad.texture))});
}

bool ScreenRecorder::texturesUnchanged() const {
    return std::all_of(quads_.begin(), quads_.end(),
                       [](const Quad& q) { return generationOf(q.quad) == q.generation; });
}

// --- damage

bool sameDrawing(const ScreenRecorder::Quad& a, const ScreenRecorder::Quad& b) {
    return a.generation == b.generation && sameQuad(a, b);
}

std::vector<PixelBox> FrameDamage::compare(const std::vector<ScreenRecorder::Quad>& frame,
                                           PixelBox screen) {
    std::vector<PixelBox> damage;
    unchanged_.assign(frame.size(), false);
    std::vector<size_t> hashes(frame.size());
    for (size_t k = 0; k < frame.size(); ++k) hashes[k] = hashOf(frame[k]);
    if (!known_) {
        damage.push_back(screen);
    } else {
        // Match in order: each quad of this frame takes the first equal quad of the last frame
        // after the previous match. Matches never cross, so an unmatched quad is what changed.
        // The last frame's quads sorted by hash, each hash's in the frame's order.
        std::vector<std::pair<size_t, size_t>> lastByHash(last_.size());
        for (size_t i = 0; i < last_.size(); ++i) lastByHash[i] = {lastHashes_[i], i};
        std::sort(lastByHash.begin(), lastByHash.end());
        std::vector<bool> lastMatched(last_.size(), false);
        size_t next = 0;  // the first quad of the last frame still free to match
        for (size_t k = 0; k < frame.size(); ++k) {
            const ScreenRecorder::Quad& q = frame[k];
            // The first equal quad after the previous match; one whose image changed since
            // matches too when the image knows where it changed, and damages only that place.
            size_t best = last_.size();
            PixelBox changed;
            for (auto it = std::lower_bound(lastByHash.begin(), lastByHash.end(),
                                            std::pair{hashes[k], next});
                 it != lastByHash.end() && it->first == hashes[k]; ++it) {
                const size_t i = it->second;
                if (!sameQuad(last_[i], q)) continue;
                if (last_[i].generation == q.generation) {
                    best = i;
                    break;
                }
                if (auto texels = q.quad.texture->changedSince(last_[i].generation)) {
                    best = i;
                    changed = raster::pixelsReading(q.quad, *texels, screen.x1, screen.y1);
                    break;
                }
            }
            if (best == last_.size()) {
                if (!q.box.isEmpty()) damage.push_back(q.box);
                continue;
            }
            if (!changed.isEmpty()) damage.push_back(changed);
            unchanged_[k] = last_[best].generation == q.generation;
            lastMatched[best] = true;
            next = best + 1;
        }
        for (size_t i = 0; i < last_.size(); ++i)
            if (!lastMatched[i] && !last_[i].box.isEmpty()) damage.push_back(last_[i].box);
    }
    last_ = frame;
    lastHashes_ = std::move(hashes);
    known_ = true;
    return mergeBoxes(std::move(damage), kMaxBoxes);
}

std::vector<PixelBox> mergeBoxes(std::vector<PixelBox> boxes, size_t most) {
    if (boxes.empty()) return boxes;
    // Merging takes time growing with the square of the boxes or faster; a frame where that much
    // changed is one box anyway.
    if (boxes.size() > 8 * most) {
        PixelBox all = boxes.front();
        for (const PixelBox& b : boxes) all = all.joined(b);
        return {all};
    }
    // Two boxes merge when their joint box costs no more than drawing both (a box costs about a
    // thousand pixels more, the setting up of every quad that reaches it); then, while there are
    // too many, the pair that adds the fewest pixels, the first such pair in the boxes' order.
    // Boxes left apart may still overlap: each is redrawn whole, so a pixel redrawn twice gets
    // the same bytes. Each box keeps its cheapest pair with a later box, so that finding the
    // pair to merge looks at one pair per box, and a merge works out again only the rows it
    // touched.
    constexpr int64_t kPixelsPerBox = 1024;
    const size_t n = boxes.size();
    std::vector<int64_t> areas(n);
    for (size_t i = 0; i < n; ++i) areas[i] = boxes[i].area();
    // Pixels merging two boxes adds to them (negative where they overlap).
    const auto added = [&](size_t i, size_t j) {
        return boxes[i].joined(boxes[j]).area() - areas[i] - areas[j];
    };
    std::vector<uint8_t> merged(n, 0);  // into an earlier box
    struct Cheapest {
        int64_t cost = INT64_MAX;
        size_t with = 0;
    };
    std::vector<Cheapest> cheapest(n);  // of each box's pairs with the later boxes not merged
    const auto findCheapest = [&](size_t i) {
        cheapest[i] = {};
        for (size_t j = i + 1; j < n; ++j) {
            if (merged[j]) continue;
            const int64_t cost = added(i, j);
            if (cost < cheapest[i].cost) cheapest[i] = {cost, j};
        }
    };
    for (size_t i = 0; i < n; ++i) findCheapest(i);
    for (size_t left = n;; --left) {
        size_t bestI = 0;
        for (size_t i = 1; i < n; ++i)
            if (!merged[i] && cheapest[i].cost < cheapest[bestI].cost) bestI = i;
        const int64_t best = cheapest[bestI].cost;
        if (best == INT64_MAX || (best > kPixelsPerBox && left <= most)) break;
        const size_t bestJ = cheapest[bestI].with;
        boxes[bestI] = boxes[bestI].joined(boxes[bestJ]);
        areas[bestI] = boxes[bestI].area();
        merged[bestJ] = 1;
        findCheapest(bestI);
        for (size_t k = 0; k < n; ++k) {
            if (merged[k] || k == bestI) continue;
            if (cheapest[k].with == bestJ || (k < bestI && cheapest[k].with == bestI)) {
                findCheapest(k);  // its cheapest pair is gone or dearer
            } else if (k < bestI) {
                // The grown box may now be its cheapest pair; on a tie the earlier box wins.
                const int64_t cost = added(k, bestI);
                if (cost < cheapest[k].cost ||
                    (cost == cheapest[k].cost && bestI < cheapest[k].with))
                    cheapest[k] = {cost, bestI};
            }
        }
    }
    std::vector<PixelBox> kept;
    for (size_t i = 0; i < n; ++i)
        if (!merged[i]) kept.push_back(boxes[i]);
    return kept;
}

}  // namespace easel
