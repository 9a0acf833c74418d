// The frame painter: draws the director's frames into the screen. With damage tracking it
// records a frame's quads into the screen (frame_damage.h), matches them against the last
// frame's, and redraws only the damage boxes, clipped, each from the last quad that hides what
// lies below it there or from a backdrop's copy (backdrop.h): the bytes of a full redraw at a
// fraction of its cost. It falls back to a full redraw where it cannot do that: the renderer
// cannot clip, or an image changed after the frame drew it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "easel/renderer.h"
#include "easel/types.h"
#include "render/backdrop.h"
#include "render/clip_scope.h"
#include "render/frame_damage.h"

namespace easel {

class Node;

class FramePainter {
  public:
    // What a frame shows: a scene (none: black), projected into the target, and the design area
    // outside which every pixel is black (none: the whole target shows the scene).
    struct Frame {
        Node* scene = nullptr;
        Affine projection;
        std::optional<Rect> designArea;
    };

    explicit FramePainter(Renderer& renderer) : renderer_(renderer) {}

    // Draws the frame into the screen with the painter's renderer and returns how many pixels it
    // cleared and drew again: all of them for a full redraw, none when nothing changed.
    int64_t paint(RenderTarget& screen, const Frame& frame);
    // The boxes the last paint() cleared and drew again, not overlapping: the whole screen for a
    // full redraw, none when nothing changed.
    [[nodiscard]] const std::vector<PixelBox>& lastBoxes() const { return boxes_; }
    // A full redraw of the frame into any target with any renderer, remembering nothing.
    static void paintWhole(RenderTarget& target, const Frame& frame, Renderer& renderer);

    // Off: every frame is a full redraw.
    void setDamageTracking(bool on);
    [[nodiscard]] bool isDamageTracking() const { return tracking_; }
    // The last frame tells nothing (a new frame size or projection): the next one is redrawn
    // whole.
    void forget();
    // Bytes kept of past frames besides the renderer's layers: the backdrops.
    [[nodiscard]] size_t backdropBytes() const { return backdrop_.bytes(); }

  private:
    // The damage redrawn, or nullopt when the frame must be drawn whole.
    std::optional<int64_t> paintDamage(RenderTarget& screen, const Frame& frame);

    Renderer& renderer_;
    bool tracking_ = true;
    FrameDamage damage_;
    Backdrop backdrop_;
    std::vector<PixelBox> boxes_;
};

}  // namespace easel
