// A backdrop for damage tracking: the pixels of a run of quads that stay the same frame after
// frame, drawn over the box of the first of them, which hides everything below it there. A
// damaged box inside that box whose first shown quad begins the run copies the backdrop's pixels
// and draws only what comes after the run: a menu bar and its highlight under a trail of moving
// stars are drawn once, not in every frame.
//
// The run is the first quad and the quads after it that reach its box, up to the first of those
// that changed since the last frame. A run is drawn into the backdrop the second frame running
// it is offered, so a run that changes every frame is never drawn for nothing. The backdrop holds
// the two runs last used, each in a buffer of the screen's size (a screen with a menu bar over a
// painted picture damages under both).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "render/frame_damage.h"

namespace easel {

class Backdrop {
  public:
    using Quads = std::vector<ScreenRecorder::Quad>;

    // Before a frame's boxes are drawn: given the quad each box starts from (none when no quad
    // hides what is below it there) and the quads that did not change since the last frame,
    // draws the run that most of the boxes' pixels not copied yet would copy, if the last frame
    // offered the same run. The renderer is drawing into the screen; its clip is left unset.
    void prepare(Renderer& renderer, const Quads& quads, const std::vector<bool>& unchanged,
                 const std::vector<PixelBox>& boxes,
                 const std::vector<std::optional<size_t>>& firsts, const RenderTarget& screen);
    // When the box lies inside a held run's box and the frame's quads from first on begin with
    // that run: copies the run's pixels of the box into the screen and returns the first quad
    // after the run. Otherwise returns first and copies nothing.
    size_t copy(RenderTarget& screen, const Quads& quads, size_t first, const PixelBox& box);
    // Drops what it holds: the frame size changed, or the last frame tells nothing.
    void forget();
    [[nodiscard]] size_t bytes() const;

  private:
    static constexpr size_t kRunsHeld = 2;
    struct Run {
        PixelBox box;  // of its first quad
        Quads quads;   // the first, then those after it that reach the box
    };
    struct Held {
        Run run;
        std::unique_ptr<RenderTarget> pixels;  // the screen's size; the run within its box
        uint64_t lastUsed = 0;
    };
    static Run runAt(const Quads& quads, const std::vector<bool>& unchanged, size_t first);
    // The index after the run's last quad in the frame, when the frame's quads from first on
    // begin with it (quads that do not reach the run's box passed over).
    static std::optional<size_t> matchAt(const Run& run, const Quads& quads, size_t first);
    static bool sameRun(const Run& a, const Run& b);
    struct Found {
        Held* held;
        size_t after;  // the frame's first quad after the run
    };
    // The held run the frame's quads begin with at first, when one lies around the box.
    [[nodiscard]] std::optional<Found> heldAt(const Quads& quads, size_t first,
                                              const PixelBox& box);
    void draw(Renderer& renderer, Run run, const RenderTarget& screen);

    std::vector<Held> held_;
    Run offered_;
    uint64_t frames_ = 0;
};

}  // namespace easel
