// The backdrop: a run of unchanging quads drawn once over its first quad's box, copied box by box.
#include "render/backdrop.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "render/clip_scope.h"

namespace easel {

namespace {

bool reaches(const ScreenRecorder::Quad& quad, const PixelBox& box) {
    return !quad.box.intersected(box).isEmpty();
}

}  // namespace

// Gathers the quads whose pixels may be kept from one frame to the next, starting at first. A
// changed first quad gives an empty run, which prepare drops because it holds fewer than two
// quads.
Backdrop::Run Backdrop::runAt(const Quads& quads, const std::vector<bool>& unchanged,
                              size_t first) {
    if (!unchanged[first]) return {};
    Run run{quads[first].box, {quads[first]}};
    for (size_t k = first + 1; k < quads.size(); ++k) {
        // A quad that misses the box cannot alter the kept pixels, so it is passed over even when
        // it changed. A changed quad that does reach the box ends the run, since later quads would
        // be drawn over it.
        if (!reaches(quads[k], run.box)) continue;
        if (!unchanged[k]) break;
        run.quads.push_back(quads[k]);
    }
    return run;
}

// Walks the frame and the run side by side. With A at index 5, a quad outside the box at 6 and B
// at 7, the run {A, B} matches from 5 and gives 8. The quad at first is compared outright, never
// passed over.
std::optional<size_t> Backdrop::matchAt(const Run& run, const Quads& quads, size_t first) {
    size_t k = first;
    for (const ScreenRecorder::Quad& q : run.quads) {
        while (k < quads.size() && k > first && !reaches(quads[k], run.box)) ++k;
        if (k == quads.size() || !sameDrawing(quads[k], q)) return std::nullopt;
        ++k;
    }
    return k;
}

bool Backdrop::sameRun(const Run& a, const Run& b) {
    return a.box == b.box && a.quads.size() == b.quads.size() &&
           std::equal(a.quads.begin(), a.quads.end(), b.quads.begin(), sameDrawing);
}

std::optional<Backdrop::Found> Backdrop::heldAt(const Quads& quads, size_t first,
                                                const PixelBox& box) {
    for (Held& h : held_) {
        // True only when the whole box lies inside the run's box. Quads that matchAt passes over
        // miss the run's box, so they miss this box as well and can be left out of it.
        if (box.intersected(h.run.box) != box) continue;
        if (const std::optional<size_t> after = matchAt(h.run, quads, first))
            return Found{&h, *after};
    }
    return std::nullopt;
}

void Backdrop::prepare(Renderer& renderer, const Quads& quads, const std::vector<bool>& unchanged,
                       const std::vector<PixelBox>& boxes,
                       const std::vector<std::optional<size_t>>& firsts,
                       const RenderTarget& screen) {
    ++frames_;
    // Held buffers all share one size, so looking at the front one is enough. copy uses the same
    // coordinates in buffer and screen, which needs equal sizes.
    if (!held_.empty() && (held_.front().pixels->width() != screen.width() ||
                           held_.front().pixels->height() != screen.height()))
        forget();
    // The first quad most of the boxes' pixels that no held run serves start from.
    std::map<size_t, int64_t> pixelsFrom;
    for (size_t i = 0; i < boxes.size(); ++i)
        if (firsts[i] && !heldAt(quads, *firsts[i], boxes[i]))
            pixelsFrom[*firsts[i]] += boxes[i].area();
    if (pixelsFrom.empty()) return;
    // Boxes of 300 and 500 pixels starting from quad 2 outweigh one of 600 starting from quad 4.
    // On a tie the lower index wins, as the map is in index order.
    const size_t first =
        std::max_element(pixelsFrom.begin(), pixelsFrom.end(), [](const auto& a, const auto& b) {
            return a.second < b.second;
        })->first;
    Run run = runAt(quads, unchanged, first);
    // A run of one quad copies as much as drawing that quad would.
    if (run.quads.size() < 2) return;
    if (!sameRun(run, offered_)) {
        offered_ = std::move(run);
        return;
    }
    offered_ = {};
    draw(renderer, std::move(run), screen);
}

// Into a new buffer, or the one of the run used longest ago.
void Backdrop::draw(Renderer& renderer, Run run, const RenderTarget& screen) {
    // A new entry has lastUsed 0 while frames_ is at least 1 here, so the search below picks it
    // over the entries in use.
    if (held_.size() < kRunsHeld)
        held_.push_back({{}, std::make_unique<RenderTarget>(screen.width(), screen.height()), 0});
    Held& into = *std::min_element(held_.begin(), held_.end(), [](const Held& a, const Held& b) {
        return a.lastUsed < b.lastUsed;
    });
    into.run = std::move(run);
    into.lastUsed = frames_;
    std::vector<QuadDraw> list;
    for (const ScreenRecorder::Quad& q : into.run.quads) list.push_back(q.quad);
    // The view transform in force is passed on so that the quads land on the same pixels as on the
    // screen.
    renderer.pushTarget(*into.pixels, renderer.viewTransform());
    {
        // The inner braces lift the clip before popTarget, while the buffer is still the target.
        ClipScope clip(renderer, into.run.box);
        renderer.drawQuads(list);
    }
    renderer.popTarget();
}

size_t Backdrop::copy(RenderTarget& screen, const Quads& quads, size_t first, const PixelBox& box) {
    const std::optional<Found> found = heldAt(quads, first, box);
    if (!found) return first;
    found->held->lastUsed = frames_;
    const RenderTarget& pixels = *found->held->pixels;
    // Four bytes a pixel, with x1 and y1 exclusive: a box from x 10 to 30 copies 80 bytes a row,
    // starting at byte 40.
    const size_t bytes = size_t(box.x1 - box.x0) * 4;
    for (int y = box.y0; y < box.y1; ++y)
        std::memcpy(screen.row(y) + size_t(box.x0) * 4, pixels.row(y) + size_t(box.x0) * 4, bytes);
    return found->after;
}

void Backdrop::forget() {
    held_.clear();
    // The pending offer goes too, so a run has to be offered again before it is drawn.
    offered_ = {};
}

size_t Backdrop::bytes() const {
    size_t total = 0;
    for (const Held& h : held_) total += std::as_const(*h.pixels).pixels().size();
    return total;
}

}  // namespace easel
