// PictureHistory: the undo and redo of the colouring screen.
//
// A step is what one touch changed: a box of the paint canvas and, when they changed, the placed
// decorations. Of the canvas a step keeps only its changed box, as the XOR of the pixels before
// and after, losslessly compressed; applied once it undoes the step, applied again it redoes it.
// A copy of the canvas as it stood after the newest recorded or applied step (the shadow) is what
// finds that box. Of the decorations a step keeps the lists as they stood before and after, as
// names, places and scales: a decoration that was removed is released, and made again on undo.
//
// Memory stays bounded: when the shadow and the steps together pass kMemoryBudget bytes, or more
// than kMaxSteps steps are kept, the oldest steps go, and with them the undo that reached them.
// Nothing here is saved; the history lasts one visit of the screen. Main thread only; a large
// step is compressed on a worker thread of its own, from its own copy of the bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <future>
#include <optional>
#include <string>
#include <vector>

#include "easel/render_target.h"
#include "easel/types.h"

namespace dabble {

// A placed decoration as a step remembers it: enough to make it again as it stood.
struct KeptDecoration {
    std::string name;  // its placed image
    easel::Vec2 position;
    easel::Vec2 restScale;  // the scale it stands at once its animations are over (x, y)

    // Two states are the same when the same images stand at the same places.
    bool operator==(const KeptDecoration& other) const {
        return name == other.name && position == other.position;
    }
};

struct DecorationSnapshot {
    std::vector<KeptDecoration> accessories, bubbles;  // element j: the decoration with tag j
    bool operator==(const DecorationSnapshot&) const = default;
};

class PictureHistory {
  public:
    // The most the shadow and the steps hold together. Twenty steps that each repaint the whole
    // canvas of the largest frame fit in it, as painted pixels compress; noise would not.
    static constexpr size_t kMemoryBudget = size_t(40) << 20;
    static constexpr int kMaxSteps = 100;

    // The canvas's version where its owner has one (RenderTexture::version()), which moves
    // whenever the pixels may have changed: a record or fold given the version the history last
    // saw knows the canvas is as it left it and does not compare its pixels again. A touch that
    // only picks up a decoration then costs no pass over the whole canvas.
    using CanvasVersion = std::optional<uint64_t>;

    // Starts a visit: the canvas and the decorations as they are now are what undo goes back to
    // at most. Drops every step of an earlier start.
    void start(const easel::RenderTarget& canvas, DecorationSnapshot decorations,
               CanvasVersion canvasVersion = std::nullopt);
    [[nodiscard]] bool isStarted() const { return width_ > 0; }

    // Records what changed since the newest step as a new step, dropping the steps that were
    // undone; false (and no step) when nothing changed.
    bool record(const easel::RenderTarget& canvas, DecorationSnapshot decorations,
                CanvasVersion canvasVersion = std::nullopt);
    // Canvas changes that finish the newest step (its sparkles baked a moment after the stroke)
    // join that step when nothing was undone since; otherwise they are recorded as a step.
    bool fold(const easel::RenderTarget& canvas, DecorationSnapshot decorations,
              CanvasVersion canvasVersion = std::nullopt);
    // Puts the canvas back as it stood after the newest step: what a touch did that is not to be
    // kept. The decorations to show are decorations().
    void revert(easel::RenderTarget& canvas);

    // Undoes the newest applied step, or redoes the oldest undone one, in the canvas; false when
    // there is none. The decorations to show afterwards are decorations().
    bool undo(easel::RenderTarget& canvas);
    bool redo(easel::RenderTarget& canvas);

    // The decorations as they stand after the newest applied step.
    [[nodiscard]] const DecorationSnapshot& decorations() const { return decorations_; }
    [[nodiscard]] int undoableSteps() const { return int(applied_); }
    [[nodiscard]] int redoableSteps() const { return int(steps_.size() - applied_); }
    // Bytes held: the shadow of the canvas and every step.
    [[nodiscard]] size_t memoryBytes() const;
    // Waits for the steps still being compressed on workers (their raw bytes count until then).
    void finishPacking();
    // Says which state the picture is in: it changes with every step recorded, folded, undone or
    // redone, and comes back to an earlier value only when undo or redo goes back to that state.
    [[nodiscard]] uint64_t version() const;

  private:
    struct Step {
        uint64_t id = 0;  // the version the picture has after the step
        easel::PixelBox box;
        std::vector<uint8_t> delta;  // before XOR after over the box, rows bottom first
        bool isCompressed = false;   // delta is a PNG of the XOR rather than its raw bytes
        std::shared_future<std::vector<uint8_t>> packing;  // the PNG being made on a worker
        bool changesDecorations = false;
        DecorationSnapshot before, after;
        [[nodiscard]] size_t bytes() const;
    };

    // Boxes larger than this are compressed on a worker thread.
    static constexpr size_t kPackOnWorkerBytes = size_t(256) << 10;
    static void pack(Step& step, std::vector<uint8_t> raw);
    static void keepSmaller(Step& step, std::vector<uint8_t> raw, std::vector<uint8_t> packed);
    // Takes the PNGs the workers have made (all of them, waiting, when asked to).
    void adoptPacked(bool wait);
    static std::optional<std::vector<uint8_t>> unpack(const Step& step);
    // The box in which the canvas differs from the shadow, empty without a look at the pixels
    // when the version is the one the shadow matches. Every caller then brings the shadow up to
    // the canvas over that box, so from here on the shadow counts as matching this version.
    [[nodiscard]] easel::PixelBox changedBoxSinceShadow(const easel::RenderTarget& canvas,
                                                        CanvasVersion canvasVersion);
    [[nodiscard]] Step makeStep(const easel::RenderTarget& canvas, const easel::PixelBox& box);
    bool applyDelta(const Step& step, easel::RenderTarget& canvas);
    void push(Step step);
    void dropOldestWhileOverBudget();

    int width_ = 0, height_ = 0;
    std::vector<uint8_t> shadow_;  // the canvas after the newest applied step, rows bottom first
    CanvasVersion shadowVersion_;  // the canvas's version the shadow is known to match
    DecorationSnapshot decorations_;
    std::deque<Step> steps_;  // oldest first; the first applied_ of them are applied
    size_t applied_ = 0;
    uint64_t startId_ = 0;  // the version before the oldest kept step
    uint64_t nextId_ = 1;
};

}  // namespace dabble
