// RenderTarget: a premultiplied RGBA8 buffer with GL's bottom-up row order.
#include <algorithm>
#include <cstring>
#include <utility>

#include "easel/renderer.h"
#include "render/raster/pixel_math_sse2.h"

namespace easel {

// Holds the pixels others draw into and remembers which part of them changed. Drawing code reports
// its boxes through markChanged, clear reports the whole area, and takeChanged hands over the
// accumulated box and starts a new one. Negative sizes become zero, and the buffer starts as
// transparent black.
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
    // Clipped to the target first, so a box taken later can index rows and columns directly.
    changed_ = changed_.joined(box.intersected({0, 0, width_, height_}));
}

PixelBox RenderTarget::takeChanged() {
    return std::exchange(changed_, PixelBox{});
}

void RenderTarget::clear(Color4B premultiplied) {
    changed_ = {0, 0, width_, height_};
    const uint8_t bytes[4] = {premultiplied.r, premultiplied.g, premultiplied.b, premultiplied.a};
    // Four equal bytes, such as 0,0,0,0 or 255,255,255,255, allow one fill of the whole buffer;
    // other colours are copied pixel by pixel.
    if (bytes[0] == bytes[1] && bytes[1] == bytes[2] && bytes[2] == bytes[3]) {
        std::memset(pixels_.data(), bytes[0], pixels_.size());
        return;
    }
    for (size_t i = 0; i < pixels_.size(); i += 4) std::memcpy(&pixels_[i], bytes, 4);
}

// Pixels of the rectangle outside the target read as transparent black.
void RenderTarget::readPixels(int x, int y, int w, int h, uint8_t* out) const {
    if (w <= 0 || h <= 0 || !out) return;
    // For x = -2 and w = 5 on a target 10 wide, x0 is 0 and x1 is 3, so three pixels land at
    // column 2 of each output row.
    const int x0 = std::clamp(x, 0, width_), x1 = std::clamp(x + w, 0, width_);
    const bool inside = x0 == x && x1 == x + w && y >= 0 && y + h <= height_;
    // Needed only when the rectangle overhangs the target; otherwise the copies below overwrite
    // every byte.
    if (!inside) std::memset(out, 0, size_t(w) * h * 4);
    for (int r = 0; r < h; ++r) {
        const int sy = y + r;
        if (sy < 0 || sy >= height_ || x0 >= x1) continue;
        std::memcpy(out + (size_t(r) * w + (x0 - x)) * 4, row(sy) + size_t(x0) * 4,
                    size_t(x1 - x0) * 4);
    }
}

size_t countTransparentPixels(const uint8_t* rgba, size_t pixelCount) {
    size_t count = 0, i = 0;
#if EASEL_RASTER_SSE2
    // Each 32-bit lane counts its matches; four accumulators keep the loads independent.
    const __m128i zero = _mm_setzero_si128();
    __m128i lanes[4] = {zero, zero, zero, zero};
    for (; i + 16 <= pixelCount; i += 16) {
        for (int k = 0; k < 4; ++k) {
            const __m128i p =
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(rgba + (i + 4 * k) * 4));
            // Shifting by 24 leaves the alpha byte. A match sets the lane to all ones, which is
            // -1, so subtracting it adds one to the count.
            lanes[k] = _mm_sub_epi32(lanes[k], _mm_cmpeq_epi32(_mm_srli_epi32(p, 24), zero));
        }
    }
    alignas(16) uint32_t sums[4];
    _mm_store_si128(
        reinterpret_cast<__m128i*>(sums),
        _mm_add_epi32(_mm_add_epi32(lanes[0], lanes[1]), _mm_add_epi32(lanes[2], lanes[3])));
    count = size_t(sums[0]) + sums[1] + sums[2] + sums[3];
#endif
    // Takes what is left over from blocks of 16: of 37 pixels, the last 5. Without SSE2 it counts
    // them all.
    for (; i < pixelCount; ++i) count += rgba[i * 4 + 3] == 0;
    return count;
}

size_t countTransparentPixels(const RenderTarget& target) {
    return countTransparentPixels(target, target.width(), target.height());
}

size_t countTransparentPixels(const RenderTarget& target, int w, int h) {
    w = std::clamp(w, 0, target.width());
    h = std::clamp(h, 0, target.height());
    // Full-width rows are contiguous, so one call can run across row ends; a narrower region has
    // to skip the rest of each row.
    if (w == target.width()) return countTransparentPixels(target.row(0), size_t(w) * size_t(h));
    size_t count = 0;
    for (int y = 0; y < h; ++y) count += countTransparentPixels(target.row(y), size_t(w));
    return count;
}

}  // namespace easel
