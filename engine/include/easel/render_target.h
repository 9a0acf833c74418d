// RenderTarget: the pixels every drawing lands in, the screen's and each render texture's.
//
// A target is a premultiplied RGBA8 buffer that keeps its rows bottom row first, as GL does.
// Drawing into it is immediate: what was drawn can be read back as soon as the call returns.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "easel/types.h"

namespace easel {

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

}  // namespace easel
