// Damage tracking for the director's screen: which pixels a frame must redraw, found by comparing
// the quads it draws with the last frame's.
//
// A frame is recorded first (its quads into the screen; drawing into other targets, such as a
// transition's pages, goes to the renderer at once). The recorded quads are matched in order
// against the last frame's: a quad equal in every field, with its texture unchanged since, keeps
// its pixels. Whatever did not match — a node moved, faded, retextured, added or removed, an
// image or render texture drawn into — damages the pixels it covers, in the last frame and in
// this one. Every pixel outside the damage is covered by the same quads in the same order as in
// the last frame, so it already holds its bytes; the damage is cleared and drawn again, clipped,
// from all of the frame's quads.
#pragma once

#include <cstdint>
#include <vector>

#include "easel/ref.h"
#include "easel/renderer.h"
#include "easel/texture.h"

namespace easel {

class Node;

// A renderer that records what is drawn into one target (the screen) and hands everything
// drawn into other targets to the real renderer at once. A quad that cannot change a pixel (a
// zero colour under a blend that keeps the destination for a zero source) is not recorded.
// It lives for the recording of one frame and passes on only targets and quads: it cannot clip
// (the recorded quads are drawn, clipped, afterwards), tells nothing hides (the real renderer's
// target stack does not hold the screen while it records) and keeps no caches of its own.
class ScreenRecorder final : public Renderer {
  public:
    struct Quad {
        QuadDraw quad;
        uint64_t generation;  // of its texture when drawn
        PixelBox box;         // the target pixels it may touch
        // Keeps the texture alive while the frame is replayed and remembered: nodes may draw
        // images made for one frame (a transition's pages), and a freed texture's address could
        // come back as another image.
        Ptr<Texture> hold;
    };

    ScreenRecorder(Renderer& real, RenderTarget& screen) : real_(real), screen_(screen) {}

    void pushTarget(RenderTarget& target, const Affine& viewTransform) override;
    void popTarget() override;
    [[nodiscard]] RenderTarget* currentTarget() const override;
    [[nodiscard]] Affine viewTransform() const override;
    void drawQuad(const QuadDraw& quad) override;

    [[nodiscard]] std::vector<Quad>& quads() { return quads_; }
    // False when a texture the frame drew changed later in the same frame: replaying the frame
    // would show the later image where drawing at once showed the earlier one.
    [[nodiscard]] bool texturesUnchanged() const;

  private:
    struct Level {
        RenderTarget* target;
        Affine view;
        bool recorded;
    };
    Renderer& real_;
    RenderTarget& screen_;
    std::vector<Level> stack_;
    std::vector<Quad> quads_;
};

// The damage of a frame against the last one, as a few boxes of screen pixels.
class FrameDamage {
  public:
    // More boxes than this are merged into their bounding box.
    static constexpr size_t kMaxBoxes = 8;

    // Compares with the frame last remembered and remembers this one; with no frame remembered
    // the whole screen is damaged.
    std::vector<PixelBox> compare(const std::vector<ScreenRecorder::Quad>& frame, PixelBox screen);
    // Forgets the last frame: the next compare damages everything.
    void forget() { known_ = false; }
    // For each quad of the frame last compared, whether it is drawn as the last frame drew it,
    // from the same image: its pixels are those of the last frame.
    [[nodiscard]] const std::vector<bool>& unchanged() const { return unchanged_; }

  private:
    std::vector<ScreenRecorder::Quad> last_;
    std::vector<bool> unchanged_;
    std::vector<size_t> lastHashes_;  // hashOf of each quad of last_, so each quad hashes once
    bool known_ = false;
};

// Equal in every field and drawn from the same generation of the same texture.
[[nodiscard]] bool sameDrawing(const ScreenRecorder::Quad& a, const ScreenRecorder::Quad& b);

// The boxes merged where their joint box costs no more than drawing them apart (a box's own cost
// counted as about a thousand pixels), then pair by pair, cheapest first, down to the most
// allowed; the boxes left may overlap.
std::vector<PixelBox> mergeBoxes(std::vector<PixelBox> boxes, size_t most);

}  // namespace easel
