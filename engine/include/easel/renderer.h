// The renderer interface, and the pixel rules every renderer draws by.
//
// Rendering follows OpenGL ES 2 semantics on premultiplied RGBA8: a quad's vertex colour is
// tint × opacity, premultiplied; a fragment is texel × vertex colour; the blend is
// src·sf + dst·df on all four channels with the GL factors, clamped. Transformed quads sample
// bilinearly with clamp-to-edge at pixel centres. Same inputs, same pixels.
//
// A renderer draws QuadDraws (quad_draw.h) into RenderTargets (render_target.h), which keep
// their rows bottom row first, as GL does. Drawing is immediate: what was drawn into a target can
// be read back as soon as the call returns. The CPU renderer is in software_renderer.h, draw
// lists in draw_list.h.
//
// 8-bit arithmetic uses one rounding rule everywhere: x·y/255 rounded to nearest, computed
// exactly as t = x·y + 128, (t + (t >> 8)) >> 8. A factor of 255 therefore keeps a channel as it
// is and a factor of 0 clears it, so the eraser (ZERO, ONE_MINUS_SRC_ALPHA) under an opaque brush
// texel leaves exactly 0 in all four channels. Bilinear weights have 8 fractional bits; a sample
// that lands on a texel centre returns that texel unchanged.
//
// Coverage follows GL: a pixel is drawn when its centre lies inside the quad, with the quad's
// local rectangle half-open ([0, w) × [0, h)), so quads that share an edge never both draw it.
// In doubles, for the local coordinate k·x + m·y + o of each side pair (limit w or h): with k = 0
// the row's centre y gives it directly; otherwise the pixel's column x is compared with
// s·y + (−o/k) − 0.5 and s·y + (limit − o)/k − 0.5, s = −m/k, where the row's centre line
// crosses the two sides.
//
// Texture coordinates are 16.16 fixed point, rounded to nearest with halves away from zero, and
// walk each row: its first covered pixel at or right of the frame's column 0 takes its centre's
// coordinates, each pixel to the right adds the per-pixel step. A bilinear sample's lower
// neighbour and weight come from the coordinate less half a texel, in 1/256 texel, rounded to
// nearest; it interpolates down the two texel rows first, then across. A quad minified beyond
// 2^24 texels per pixel is not drawn.
#pragma once

#include <cstddef>
#include <optional>
#include <span>

#include "easel/quad_draw.h"
#include "easel/render_target.h"
#include "easel/types.h"

namespace easel {

// What draws quads into targets: the software renderer, a recording of the calls, a GPU backend.
class Renderer {
  public:
    virtual ~Renderer() = default;

    // Makes target the current one until the matching popTarget; nests. viewTransform maps
    // design points to the target's pixels (identity for render textures, the show-all
    // projection for the screen).
    virtual void pushTarget(RenderTarget& target, const Affine& viewTransform) = 0;
    virtual void popTarget() = 0;
    [[nodiscard]] virtual RenderTarget* currentTarget() const = 0;
    [[nodiscard]] virtual Affine viewTransform() const = 0;

    virtual void drawQuad(const QuadDraw& quad) = 0;
    // Draws the quads in order, with the bytes drawing them one by one gives, and returns when
    // all are drawn. A renderer may go through the target band by band, drawing every quad's
    // part in a band before the next, so that the band stays in cache from the first quad to
    // the last: how a frame's draw list is best handed over.
    virtual void drawQuads(std::span<const QuadDraw> quads) {
        for (const QuadDraw& quad : quads) drawQuad(quad);
    }

    // What a renderer keeps between frames to draw them faster (see software_renderer.h):
    // its size in bytes, and a way to drop it (the director does when the frame size changes).
    [[nodiscard]] virtual size_t cachedBytes() const { return 0; }
    virtual void dropCaches() {}

    // Whether setClip limits drawing. A renderer that cannot clip draws every quad whole, and the
    // director then redraws whole frames.
    [[nodiscard]] virtual bool canClip() const { return false; }
    // Limits every draw to a box of target pixels until it is reset with nullopt; each pixel
    // inside gets exactly the bytes an unclipped draw gives it. Ignored where canClip() is false.
    virtual void setClip(std::optional<PixelBox> box) {}

    // True when drawing the quad into the current target now would give every pixel of the box
    // bytes that do not depend on what it held (an opaque layer the renderer keeps, over all of
    // the box): what lies below the quad there need not be drawn. False when it cannot tell.
    [[nodiscard]] virtual bool hidesBelow(const QuadDraw& quad, const PixelBox& box) const {
        return false;
    }
};

}  // namespace easel
