// The renderer interface and its pixel targets.
//
// Rendering follows OpenGL ES 2 semantics on premultiplied RGBA8: a quad's vertex colour is
// tint × opacity, premultiplied; a fragment is texel × vertex colour; the blend is
// src·sf + dst·df on all four channels with the GL factors, clamped. Transformed quads sample
// bilinearly with clamp-to-edge at pixel centres. Same inputs, same pixels.
//
// Targets keep their rows bottom row first, as GL does. Drawing is immediate: what was drawn
// into a target can be read back as soon as the call returns.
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
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "easel/ref.h"
#include "easel/types.h"

namespace easel {

class Texture;

// A width × height premultiplied RGBA8 pixel buffer, row 0 at the bottom.
class RenderTarget {
  public:
    RenderTarget(int width, int height);
    [[nodiscard]] int width() const { return width_; }
    [[nodiscard]] int height() const { return height_; }
    [[nodiscard]] uint8_t* row(int y) { return pixels_.data() + size_t(y) * width_ * 4; }
    [[nodiscard]] const uint8_t* row(int y) const {
        return pixels_.data() + size_t(y) * width_ * 4;
    }
    // Mutable access counts as a change of every pixel (see takeChanged).
    [[nodiscard]] std::vector<uint8_t>& pixels() {
        changed_ = {0, 0, width_, height_};
        return pixels_;
    }
    [[nodiscard]] const std::vector<uint8_t>& pixels() const { return pixels_; }
    [[nodiscard]] Color4B pixel(int x, int y) const;  // y counted from the bottom
    void clear(Color4B premultiplied);
    // Copies a rectangle out in GL row order (bottom row first), 4 bytes a pixel.
    void readPixels(int x, int y, int w, int h, uint8_t* out) const;

    // What changed since the last takeChanged(): clear() and mutable pixels() count as every
    // pixel, the software renderer marks what each quad may cover. Code writing through row()
    // marks what it wrote.
    void markChanged(const PixelBox& box);
    [[nodiscard]] PixelBox takeChanged();

  private:
    int width_, height_;
    std::vector<uint8_t> pixels_;
    PixelBox changed_;
};

// One textured (or solid, when texture is null) quad of the draw list.
struct QuadDraw {
    const Texture* texture = nullptr;
    Rect texRect;                 // texture pixels, origin at the image's top-left
    bool rotatedTexRect = false;  // the rectangle is stored turned 90° clockwise in the texture
    bool flipX = false, flipY = false;
    Size size;         // the quad covers (0, 0) … (size.width, size.height) in local units
    Affine transform;  // local units → target pixels (y up)
    Color4B color;     // premultiplied vertex colour
    BlendFunc blend;
};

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

    // What a renderer keeps between frames to draw them faster (see SoftwareRendererOptions):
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

struct SoftwareRendererOptions {
    // Threads that draw a large quad, or a list of quads, in horizontal bands, the caller's
    // included: 0 for one per core (at most 8), 1 for the caller alone. Every count gives the
    // same bytes, and a call still returns only when its quads are drawn. A small quad (a brush
    // stamp) drawn alone is always drawn on the caller's thread.
    int threads = 0;
    // Keeps device-resolution layers: a large, resampled quad drawn the same way pass after pass
    // into a target is sampled once at the target's resolution and copied from then on, with
    // the same bytes. Counted in cachedBytes().
    bool keepLayers = true;
    // The kernel set that rasterises, one of kernelSetNames(): "reference" (every pixel on its
    // own, straight from the rules above; slow, the one the others are tested against), "sse2",
    // "avx2". Empty: the one $EASEL_KERNELS names, or else the fastest. A name this machine does
    // not run is reported on stderr and the default is used. Every set gives the same bytes.
    std::string kernels = {};
};

// The kernel sets this machine runs, slowest first.
[[nodiscard]] std::vector<std::string> kernelSetNames();

// The target pixels whose centres a quad may cover, one pixel wider all round for rounding,
// within a width × height target; the whole target when its corners are not finite.
[[nodiscard]] PixelBox pixelBoundsOf(const QuadDraw& quad, int width, int height);
// The area of target pixels the quad's transform gives its size, clipped or not.
[[nodiscard]] double areaOf(const QuadDraw& quad);

// The CPU implementation.
std::unique_ptr<Renderer> makeSoftwareRenderer(const SoftwareRendererOptions& options = {});

// How many of pixelCount RGBA8 pixels have an alpha byte of exactly 0: the cleared-area measure
// over a read-back buffer, at memory speed.
[[nodiscard]] size_t countTransparentPixels(const uint8_t* rgba, size_t pixelCount);
// The same count over a target's own pixels, in place: the whole target, or its lower-left
// w × h pixels (clipped to the target).
[[nodiscard]] size_t countTransparentPixels(const RenderTarget& target);
[[nodiscard]] size_t countTransparentPixels(const RenderTarget& target, int w, int h);

// --- Draw lists: the renderer calls of a frame, recorded so that another executor (the GLES
// cross-check, benchmark peers) can replay exactly the same quads.

struct DrawCommand {
    enum class Kind : uint8_t { PushTarget, PopTarget, Quad };
    Kind kind = Kind::Quad;
    RenderTarget* target = nullptr;  // PushTarget
    Affine view;                     // PushTarget
    QuadDraw quad;                   // Quad
};

using DrawList = std::vector<DrawCommand>;

// Records every call. With a renderer to forward to, it also draws, so a recorded frame still
// produces its pixels. Textures and targets are held by plain pointer: keep them alive while
// the list is replayed.
class RecordingRenderer final : public Renderer {
  public:
    explicit RecordingRenderer(Renderer* forwardTo = nullptr) : forward_(forwardTo) {}

    void pushTarget(RenderTarget& target, const Affine& viewTransform) override;
    void popTarget() override;
    [[nodiscard]] RenderTarget* currentTarget() const override;
    [[nodiscard]] Affine viewTransform() const override;
    void drawQuad(const QuadDraw& quad) override;
    void drawQuads(std::span<const QuadDraw> quads) override;
    [[nodiscard]] size_t cachedBytes() const override;
    void dropCaches() override;

    [[nodiscard]] const DrawList& commands() const { return commands_; }
    void clearCommands() { commands_.clear(); }

  private:
    void record(const QuadDraw& quad);

    Renderer* forward_;
    DrawList commands_;
    std::vector<std::pair<RenderTarget*, Affine>> stack_;
};

// Replays a recorded list on any renderer, the quads drawn into one target between two target
// changes handed over together (drawQuads).
void replay(const DrawList& list, Renderer& renderer);

}  // namespace easel
