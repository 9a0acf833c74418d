// RenderTarget: a premultiplied RGBA8 buffer with GL's bottom-up row order.
#include <algorithm>
#include <cstring>
#include <utility>

#include "easel/render_target.h"

namespace easel {

// The buffer is sized from the clamped members, not the arguments, so width_ and height_ must stay
// declared before pixels_; a negative size gives an empty buffer.
RenderTarget::RenderTarget(int width, int height)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      pixels_(size_t(width_) * height_ * 4, 0) {}

Color4B RenderTarget::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return {};
    const uint8_t* p = row(y) + size_t(x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

void RenderTarget::markChanged(const PixelBox& box) {
    // Clipped to the target before joining, so a box reaching past the edges cannot widen the
    // record beyond real pixels.
    changed_ = changed_.joined(box.intersected({0, 0, width_, height_}));
}

PixelBox RenderTarget::takeChanged() {
    // Reading resets the record, so a change is handed to one caller only.
    return std::exchange(changed_, PixelBox{});
}

void RenderTarget::clear(Color4B premultiplied) {
    changed_ = {0, 0, width_, height_};
    const uint8_t bytes[4] = {premultiplied.r, premultiplied.g, premultiplied.b, premultiplied.a};
    // Four equal bytes, as in transparent black or opaque white, let one memset fill the buffer.
    if (bytes[0] == bytes[1] && bytes[1] == bytes[2] && bytes[2] == bytes[3]) {
        std::memset(pixels_.data(), bytes[0], pixels_.size());
        return;
    }
    for (size_t i = 0; i < pixels_.size(); i += 4) std::memcpy(&pixels_[i], bytes, 4);
}

// Pixels of the rectangle outside the target read as transparent black.
void RenderTarget::readPixels(int x, int y, int w, int h, uint8_t* out) const {
    if (w <= 0 || h <= 0 || !out) return;
    // With x = -2, w = 5 and a width of 10, x0 = 0 and x1 = 3: three pixels are copied, starting
    // two into each output row.
    const int x0 = std::clamp(x, 0, width_), x1 = std::clamp(x + w, 0, width_);
    const bool inside = x0 == x && x1 == x + w && y >= 0 && y + h <= height_;
    // The copy below skips what lies outside, so those pixels must be zeroed first.
    if (!inside) std::memset(out, 0, size_t(w) * h * 4);
    for (int r = 0; r < h; ++r) {
        const int sy = y + r;
        if (sy < 0 || sy >= height_ || x0 >= x1) continue;
        std::memcpy(out + (size_t(r) * w + (x0 - x)) * 4, row(sy) + size_t(x0) * 4,
                    size_t(x1 - x0) * 4);
    }
}

}  // namespace easel
