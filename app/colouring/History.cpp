/*
 * Turns changes of the canvas into steps that can be applied in either direction. record and fold
 * compare the canvas with shadow_, store the difference, and only then bring the shadow level;
 * undo and redo XOR one step into canvas and shadow alike, so the two move together. applied_
 * divides steps_ into applied and undone steps, and a new step cuts off the undone ones. start has
 * to come first: until then record, fold and revert return without doing anything. PNGs made on
 * workers enter a step only through adoptPacked, on the thread that calls it.
 */
#include "colouring/History.h"

#include <chrono>
#include <cstring>
#include <future>
#include <optional>
#include <span>
#include <system_error>
#include <thread>
#include <utility>

#include "easel/context.h"
#include "easel/log.h"
#include "easel/png.h"

namespace dabble {

namespace {

using easel::PixelBox;
using easel::RenderTarget;

constexpr size_t kBytesPerPixel = 4;

// What the kept decorations of a state cost.
size_t snapshotBytes(const DecorationSnapshot& snapshot) {
    size_t bytes = 0;
    for (const auto* list : {&snapshot.accessories, &snapshot.bubbles})
        for (const KeptDecoration& kept : *list)
            bytes += sizeof(KeptDecoration) + kept.name.capacity();
    return bytes;
}

const uint8_t* shadowRow(const std::vector<uint8_t>& shadow, int width, int y) {
    return shadow.data() + size_t(y) * size_t(width) * kBytesPerPixel;
}

// The first and one past the last pixel where two rows differ; an empty range when they do not.
std::pair<int, int> differingSpan(const uint8_t* a, const uint8_t* b, int width) {
    // Besides being the quick way out for an untouched row, this guarantees that some pixel
    // differs; without that the two loops below would run past the ends of the row.
    if (std::memcmp(a, b, size_t(width) * kBytesPerPixel) == 0) return {0, 0};
    auto same = [&](int x) {
        return std::memcmp(a + size_t(x) * kBytesPerPixel, b + size_t(x) * kBytesPerPixel,
                           kBytesPerPixel) == 0;
    };
    // With width 5 and pixels 1 and 3 differing, first stops at 1 and last at 4, giving {1, 4}.
    // Pixel 2 lies inside the span although it is unchanged.
    int first = 0, last = width;
    while (same(first)) ++first;
    while (same(last - 1)) --last;
    return {first, last};
}

// The smallest box holding every pixel where the canvas and the shadow differ.
PixelBox changedBox(const RenderTarget& canvas, const std::vector<uint8_t>& shadow) {
    // Starts inside out, so the first differing row sets all four sides. On a 4 × 3 canvas where
    // only pixel 2 of row 1 differs, {4, 3, 0, 0} becomes {2, 1, 3, 2}. If no row differs the box
    // stays inside out, and the return replaces it with a plain empty one.
    PixelBox box{canvas.width(), canvas.height(), 0, 0};
    for (int y = 0; y < canvas.height(); ++y) {
        const auto [first, last] =
            differingSpan(canvas.row(y), shadowRow(shadow, canvas.width(), y), canvas.width());
        if (first >= last) continue;
        box = box.joined({first, y, last, y + 1});
    }
    return box.isEmpty() ? PixelBox{} : box;
}

// before XOR after over the box, rows bottom first; the shadow holds "before".
std::vector<uint8_t> xorOver(const PixelBox& box, const RenderTarget& canvas,
                             const std::vector<uint8_t>& shadow) {
    const size_t rowBytes = size_t(box.x1 - box.x0) * kBytesPerPixel;
    std::vector<uint8_t> delta(rowBytes * size_t(box.y1 - box.y0));
    uint8_t* out = delta.data();
    for (int y = box.y0; y < box.y1; ++y, out += rowBytes) {
        const uint8_t* now = canvas.row(y) + size_t(box.x0) * kBytesPerPixel;
        const uint8_t* then =
            shadowRow(shadow, canvas.width(), y) + size_t(box.x0) * kBytesPerPixel;
        for (size_t i = 0; i < rowBytes; ++i) out[i] = uint8_t(now[i] ^ then[i]);
    }
    return delta;
}

// The XOR of a box as a PNG: pixels a step left alone are zero, so it is small.
std::vector<uint8_t> encodePng(const std::vector<uint8_t>& raw, int w, int h) {
    return easel::encodePng(raw.data(), w, h, easel::PngChannels::Rgba, easel::RowOrder::TopFirst);
}

// Copies the box of the canvas into the shadow.
void copyIntoShadow(const PixelBox& box, const RenderTarget& canvas, std::vector<uint8_t>& shadow) {
    const size_t offset = size_t(box.x0) * kBytesPerPixel;
    const size_t rowBytes = size_t(box.x1 - box.x0) * kBytesPerPixel;
    for (int y = box.y0; y < box.y1; ++y)
        std::memcpy(shadow.data() + size_t(y) * size_t(canvas.width()) * kBytesPerPixel + offset,
                    canvas.row(y) + offset, rowBytes);
}

}  // namespace

// --- a step

size_t PictureHistory::Step::bytes() const {
    // Counts capacity rather than size, which is why the places that store a delta call
    // shrink_to_fit: spare room would use up the budget.
    return sizeof(Step) + delta.capacity() + snapshotBytes(before) + snapshotBytes(after);
}

// Needs step.box set already, as the PNG's width and height come from it. raw must hold exactly
// that box, 4 bytes a pixel.
void PictureHistory::pack(Step& step, std::vector<uint8_t> raw) {
    const int w = step.box.x1 - step.box.x0, h = step.box.y1 - step.box.y0;
    step.isCompressed = false;
    // A folded step may still be waiting for the PNG of its old box. Letting go of that future
    // keeps adoptPacked from putting the old bytes into the new box.
    step.packing = {};
    // A 256 × 256 box is 262144 bytes, exactly the limit, and is still compressed here; one more
    // column sends it to a worker.
    if (raw.size() > kPackOnWorkerBytes) {
        // A large box would hold the main thread for several frames: it is compressed on a
        // worker, and until then the step keeps (and undo uses) the raw XOR.
        std::promise<std::vector<uint8_t>> packed;
        std::shared_future<std::vector<uint8_t>> result = packed.get_future().share();
        try {
            // The worker owns its promise and its copy of the bytes and touches neither the step
            // nor the history, so the step may be dropped while it runs. Letting go of a future
            // that came from a promise does not wait, as one from std::async would.
            std::thread([packed = std::move(packed), copy = raw, w, h]() mutable {
                packed.set_value(encodePng(copy, w, h));
            }).detach();
            step.packing = std::move(result);
        } catch (const std::system_error&) {
            // No thread to be had: compressed here instead.
        }
    }
    // packing is valid only if the thread really started. In that case packed stays empty, and
    // keepSmaller takes that as the sign to store the raw bytes.
    std::vector<uint8_t> packed =
        step.packing.valid() ? std::vector<uint8_t>{} : encodePng(raw, w, h);
    keepSmaller(step, std::move(raw), std::move(packed));
}

void PictureHistory::keepSmaller(Step& step, std::vector<uint8_t> raw,
                                 std::vector<uint8_t> packed) {
    step.isCompressed = !packed.empty() && packed.size() < raw.size();
    step.delta = step.isCompressed ? std::move(packed) : std::move(raw);
    step.delta.shrink_to_fit();
}

void PictureHistory::adoptPacked(bool wait) {
    for (Step& step : steps_) {
        if (!step.packing.valid()) continue;
        // A wait of zero seconds only asks whether the PNG is there, so a call without wait never
        // blocks on a worker.
        if (!wait && step.packing.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
            continue;
        std::vector<uint8_t> packed = step.packing.get();
        step.packing = {};
        // delta still holds the raw XOR and isCompressed is still false, so passing over a PNG
        // that is empty or no smaller leaves a usable step.
        if (packed.empty() || packed.size() >= step.delta.size()) continue;
        step.delta = std::move(packed);
        step.delta.shrink_to_fit();
        step.isCompressed = true;
    }
}

void PictureHistory::finishPacking() {
    adoptPacked(true);
}

// Gives back the raw XOR of the step's box as a copy. A step still being packed counts as
// uncompressed, so it can be read without waiting for its worker. A PNG that fails to decode or
// has another size than the box yields nullopt, as applying it would read past its end or shift
// its rows.
std::optional<std::vector<uint8_t>> PictureHistory::unpack(const Step& step) {
    if (!step.isCompressed) return step.delta;
    std::string error;
    std::optional<easel::Image> image = easel::decodePng(step.delta, &error);
    if (image && image->width == step.box.x1 - step.box.x0 &&
        image->height == step.box.y1 - step.box.y0)
        return std::move(image->rgba);
    easel::ctx().log().line("undo: a step of the picture could not be read back (" + error +
                            "); the history starts again from here");
    return std::nullopt;
}

PictureHistory::Step PictureHistory::makeStep(const RenderTarget& canvas, const PixelBox& box) {
    Step step;
    step.id = nextId_++;
    step.box = box;
    if (!box.isEmpty()) pack(step, xorOver(box, canvas, shadow_));
    return step;
}

// The same call serves undo and redo, since XOR is its own inverse. It flips whatever the canvas
// holds, so the canvas must equal the shadow over the box beforehand. Unpacking comes before the
// first write, so on false both are untouched.
bool PictureHistory::applyDelta(const Step& step, RenderTarget& canvas) {
    if (step.box.isEmpty()) return true;
    const std::optional<std::vector<uint8_t>> unpacked = unpack(step);
    if (!unpacked) return false;
    const uint8_t* delta = unpacked->data();
    const size_t offset = size_t(step.box.x0) * kBytesPerPixel;
    const size_t rowBytes = size_t(step.box.x1 - step.box.x0) * kBytesPerPixel;
    for (int y = step.box.y0; y < step.box.y1; ++y, delta += rowBytes) {
        uint8_t* pixels = canvas.row(y) + offset;
        uint8_t* shadow = shadow_.data() + size_t(y) * size_t(width_) * kBytesPerPixel + offset;
        for (size_t i = 0; i < rowBytes; ++i) {
            pixels[i] ^= delta[i];
            shadow[i] ^= delta[i];
        }
    }
    canvas.markChanged(step.box);
    return true;
}

// --- starting and recording

PixelBox PictureHistory::changedBoxSinceShadow(const RenderTarget& canvas,
                                               CanvasVersion canvasVersion) {
    // Without a version the pixels are compared every time; two missing versions do not count as a
    // match.
    const bool unchanged = canvasVersion && canvasVersion == shadowVersion_;
    shadowVersion_ = canvasVersion;
    return unchanged ? PixelBox{} : changedBox(canvas, shadow_);
}

void PictureHistory::start(const RenderTarget& canvas, DecorationSnapshot decorations,
                           CanvasVersion canvasVersion) {
    width_ = canvas.width();
    height_ = canvas.height();
    shadow_ = canvas.pixels();
    shadowVersion_ = canvasVersion;
    decorations_ = std::move(decorations);
    steps_.clear();
    applied_ = 0;
    // A fresh id, so the state after a restart is never mistaken for one from before it.
    startId_ = nextId_++;
}

bool PictureHistory::record(const RenderTarget& canvas, DecorationSnapshot decorations,
                            CanvasVersion canvasVersion) {
    if (!isStarted()) return false;
    adoptPacked(false);
    const PixelBox box = changedBoxSinceShadow(canvas, canvasVersion);
    // The comparison looks at names and positions only; a different restScale alone makes no step.
    const bool decorationsChanged = decorations != decorations_;
    if (box.isEmpty() && !decorationsChanged) return false;
    // Must run before copyIntoShadow: the XOR needs the shadow as it was before the touch.
    Step step = makeStep(canvas, box);
    if (decorationsChanged) {
        step.changesDecorations = true;
        step.before = std::move(decorations_);
        step.after = decorations;
        decorations_ = std::move(decorations);
    }
    copyIntoShadow(box, canvas, shadow_);
    push(std::move(step));
    return true;
}

bool PictureHistory::fold(const RenderTarget& canvas, DecorationSnapshot decorations,
                          CanvasVersion canvasVersion) {
    if (!isStarted()) return false;
    // Folding needs a newest step with nothing undone after it and unchanged decorations, because
    // only the canvas part of a step is rewritten below. In other cases record makes a step of its
    // own and drops the undone ones.
    if (applied_ == 0 || applied_ != steps_.size() || decorations != decorations_)
        return record(canvas, std::move(decorations), canvasVersion);
    const PixelBox added = changedBoxSinceShadow(canvas, canvasVersion);
    if (added.isEmpty()) return false;
    Step& newest = steps_.back();
    const std::optional<std::vector<uint8_t>> old = unpack(newest);
    // Without the old XOR the state before the step cannot be worked out, so the history restarts
    // from the canvas as it is now.
    if (!old) {
        start(canvas, std::move(decorations), canvasVersion);
        return false;
    }
    // The state before the newest step is the shadow with the step's XOR over its box; the new
    // XOR reaches from there to the canvas now, over both boxes.
    const PixelBox joined = newest.box.joined(added);
    // For a byte that was 10 before the step, 12 after it and is 9 now, this gives 12 ^ 9 = 5. The
    // loop below XORs in the old delta, 10 ^ 12 = 6, leaving 3, which is 10 ^ 9: the way from
    // before the step straight to now.
    std::vector<uint8_t> raw = xorOver(joined, canvas, shadow_);
    const size_t oldRowBytes = size_t(newest.box.x1 - newest.box.x0) * kBytesPerPixel;
    const size_t rowBytes = size_t(joined.x1 - joined.x0) * kBytesPerPixel;
    const size_t offset = size_t(newest.box.x0 - joined.x0) * kBytesPerPixel;
    for (int y = newest.box.y0; y < newest.box.y1; ++y) {
        uint8_t* out = raw.data() + size_t(y - joined.y0) * rowBytes + offset;
        const uint8_t* in = old->data() + size_t(y - newest.box.y0) * oldRowBytes;
        for (size_t i = 0; i < oldRowBytes; ++i) out[i] ^= in[i];
    }
    // The state after this step has changed, so it gets a new id; version() would otherwise report
    // the earlier picture.
    newest.id = nextId_++;
    newest.box = joined;
    pack(newest, std::move(raw));
    // Outside added the shadow already equals the canvas, so the smaller box is enough.
    copyIntoShadow(added, canvas, shadow_);
    dropOldestWhileOverBudget();
    return true;
}

// Leaves steps_, applied_ and decorations_ alone, so undone steps can still be redone afterwards.
void PictureHistory::revert(RenderTarget& canvas) {
    if (!isStarted()) return;
    shadowVersion_.reset();  // the canvas is written here, under a version nobody told us
    const PixelBox box = changedBox(canvas, shadow_);
    if (box.isEmpty()) return;
    const size_t offset = size_t(box.x0) * kBytesPerPixel;
    const size_t rowBytes = size_t(box.x1 - box.x0) * kBytesPerPixel;
    for (int y = box.y0; y < box.y1; ++y)
        std::memcpy(canvas.row(y) + offset, shadowRow(shadow_, width_, y) + offset, rowBytes);
    canvas.markChanged(box);
}

void PictureHistory::push(Step step) {
    steps_.erase(steps_.begin() + std::ptrdiff_t(applied_), steps_.end());
    steps_.push_back(std::move(step));
    applied_ = steps_.size();
    dropOldestWhileOverBudget();
}

void PictureHistory::dropOldestWhileOverBudget() {
    // Steps still compressing count at their raw size; they are waited for before any step goes
    // for want of room.
    if (memoryBytes() > kMemoryBudget) adoptPacked(true);
    // The newest step stays even when it alone is over the budget. Both callers arrive with every
    // step applied, so applied_ can go down with each one dropped.
    while (steps_.size() > 1 &&
           (steps_.size() > size_t(kMaxSteps) || memoryBytes() > kMemoryBudget)) {
        // The state after the dropped step becomes the oldest one reachable. With startId_ 1 and
        // ids 2, 3 and 4, dropping the first makes startId_ 2, so undoing the rest still reports
        // the id that state had.
        startId_ = steps_.front().id;
        steps_.pop_front();
        --applied_;
    }
}

// --- undo and redo

bool PictureHistory::undo(RenderTarget& canvas) {
    if (applied_ == 0) return false;
    shadowVersion_.reset();
    adoptPacked(false);
    // With five steps and applied_ at 3, undo takes index 2 and redo index 3.
    const Step& step = steps_[applied_ - 1];
    if (!applyDelta(step, canvas)) {
        // start clears steps_, which leaves the step reference dangling, so nothing may read it
        // after this.
        start(canvas, decorations_);
        return false;
    }
    if (step.changesDecorations) decorations_ = step.before;
    --applied_;
    return true;
}

bool PictureHistory::redo(RenderTarget& canvas) {
    if (applied_ == steps_.size()) return false;
    shadowVersion_.reset();
    adoptPacked(false);
    const Step& step = steps_[applied_];
    if (!applyDelta(step, canvas)) {
        start(canvas, decorations_);
        return false;
    }
    if (step.changesDecorations) decorations_ = step.after;
    ++applied_;
    return true;
}

// --- reading

size_t PictureHistory::memoryBytes() const {
    size_t bytes = shadow_.capacity() + snapshotBytes(decorations_);
    for (const Step& step : steps_) bytes += step.bytes();
    return bytes;
}

uint64_t PictureHistory::version() const {
    return applied_ == 0 ? startId_ : steps_[applied_ - 1].id;
}

}  // namespace dabble
