// The renderer interface and its pixel targets.
//
// Rendering follows OpenGL ES 2 semantics on premultiplied RGBA8: a quad's vertex colour is
// tint × opacity, premultiplied; a fragment is texel × vertex colour; the blend is
// src·sf + dst·df on all four channels with the GL factors, clamped. Transformed quads sample
// bilinearly with clamp-to-edge at pixel centres. Same inputs, same pixels.
//
// Targets keep their rows bottom row first, as GL does. Drawing is immediate: what was drawn
// into a target can be read back as soon as the call returns.
#pragma once

#include <cstdint>
#include <memory>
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
    [[nodiscard]] const uint8_t* row(int y) const { return pixels_.data() + size_t(y) * width_ * 4; }
    [[nodiscard]] std::vector<uint8_t>& pixels() { return pixels_; }
    [[nodiscard]] const std::vector<uint8_t>& pixels() const { return pixels_; }
    [[nodiscard]] Color4B pixel(int x, int y) const;  // y counted from the bottom
    void clear(Color4B premultiplied);
    // Copies a rectangle out in GL row order (bottom row first), 4 bytes a pixel.
    void readPixels(int x, int y, int w, int h, uint8_t* out) const;

private:
    int width_, height_;
    std::vector<uint8_t> pixels_;
};

// One textured (or solid, when texture is null) quad of the draw list.
struct QuadDraw {
    const Texture* texture = nullptr;
    Rect texRect;        // texture pixels, origin at the image's top-left
    bool rotatedTexRect = false;  // the rectangle is stored turned 90° clockwise in the texture
    bool flipX = false, flipY = false;
    Size size;           // the quad covers (0, 0) … (size.width, size.height) in local units
    Affine transform;    // local units → target pixels (y up)
    Color4B color;       // premultiplied vertex colour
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
};

// The CPU implementation.
std::unique_ptr<Renderer> makeSoftwareRenderer();

}  // namespace easel
