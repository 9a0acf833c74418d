// The reference rasteriser: every pixel of a quad on its own, straight from the pixel rules of
// easel/renderer.h, with no SIMD, no fast path and no shortcut. It is the kernel set "reference"
// and what every fast path, band split, kept layer and damaged frame is tested against. Slow by
// design: its speed is no goal, its plainness is.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>

#include "easel/texture.h"
#include "render/raster/pixel_math.h"
#include "render/raster/quad_raster.h"

namespace easel::raster::reference {

namespace {

using Channels = std::array<uint32_t, 4>;  // r, g, b, a, each 0 … 255

// x·y/255 rounded to nearest: t = x·y + 128, (t + (t >> 8)) >> 8.
uint32_t times(uint32_t x, uint32_t y) {
    const uint32_t t = x * y + 128;
    return (t + (t >> 8)) >> 8;
}

// p + (q − p)·f/256, rounded to nearest, channel by channel.
Channels lerp(const Channels& p, const Channels& q, uint32_t f) {
    Channels out{};
    for (int ch = 0; ch < 4; ++ch) out[ch] = (p[ch] * (256 - f) + q[ch] * f + 128) >> 8;
    return out;
}

Channels channelsAt(const uint8_t* p) {
    return {p[0], p[1], p[2], p[3]};
}

// --- coverage: the pixel's centre against where the row's centre line crosses the quad's sides

// One pair of opposite sides: the local coordinate k·x + m·y + o must lie in [0, limit).
struct Sides {
    double k, m, o, limit;

    [[nodiscard]] bool admit(int x, double cy) const {
        if (k == 0) {
            const double value = m * cy + o;
            return value >= 0 && value < limit;
        }
        // Where the line y = cy reaches the local coordinates 0 and limit, as x.
        const double slope = -m / k;
        const double zeroAt = slope * cy + -o / k, limitAt = slope * cy + (limit - o) / k;
        if (k > 0) return x >= zeroAt - 0.5 && x < limitAt - 0.5;
        return x > limitAt - 0.5 && x <= zeroAt - 0.5;
    }
};

// --- sampling

// A 16.16 texel coordinate's lower neighbour and the upper one's weight in 1/256.
struct Neighbour {
    int64_t index;
    uint32_t weight;
};

Neighbour neighbourOf(int64_t coordinate) {
    const int64_t in256ths = (coordinate - 32768 + 128) >> 8;
    return {in256ths >> 8, uint32_t(in256ths & 255)};
}

// Nearest 16.16 value, halves away from zero.
int64_t toFixed(double texels) {
    const double v = texels * 65536;
    return int64_t(v >= 0 ? v + 0.5 : v - 0.5);
}

// GL_LINEAR with clamp-to-edge, down the two texel rows first, then across.
Channels sample(const Texture& texture, int64_t u, int64_t v) {
    const Neighbour nu = neighbourOf(u), nv = neighbourOf(v);
    const int w = texture.width(), h = texture.height();
    const auto texel = [&](int64_t x, int64_t y) {
        const int64_t cx = std::clamp<int64_t>(x, 0, w - 1), cy = std::clamp<int64_t>(y, 0, h - 1);
        return channelsAt(texture.pixels().data() + (size_t(cy) * w + size_t(cx)) * 4);
    };
    const Channels left = lerp(texel(nu.index, nv.index), texel(nu.index, nv.index + 1), nv.weight);
    const Channels right =
        lerp(texel(nu.index + 1, nv.index), texel(nu.index + 1, nv.index + 1), nv.weight);
    return lerp(left, right, nu.weight);
}

// --- blending: src·sf + dst·df, clamped

void blend(uint8_t* pixel, const Channels& source, BlendFunc func) {
    const uint8_t s[4] = {uint8_t(source[0]), uint8_t(source[1]), uint8_t(source[2]),
                          uint8_t(source[3])};
    const uint8_t d[4] = {pixel[0], pixel[1], pixel[2], pixel[3]};
    for (int ch = 0; ch < 4; ++ch) {
        const uint32_t v = times(s[ch], factorValue(func.src, ch, s, d)) +
                           times(d[ch], factorValue(func.dst, ch, s, d));
        pixel[ch] = uint8_t(std::min<uint32_t>(v, 255));
    }
}

bool drawable(const QuadDraw& quad) {
    if (quad.size.isEmpty() || !isFinite(quad.transform)) return false;
    const Texture* t = quad.texture;
    return !t ||
           (!t->isPlaceholder() && t->pixels().size() >= size_t(t->width()) * t->height() * 4);
}

}  // namespace

void drawQuadIn(RenderTarget& target, const QuadDraw& quad, const RasterOptions& options,
                const PixelBox& clip) {
    if (!drawable(quad)) return;
    const std::optional<DAffine> toLocal = DAffine::from(quad.transform).inverted();
    if (!toLocal) return;
    const double w = quad.size.width, h = quad.size.height;
    const Sides across{toLocal->a, toLocal->c, toLocal->tx, w};
    const Sides up{toLocal->b, toLocal->d, toLocal->ty, h};
    const auto covered = [&](int x, double cy) { return across.admit(x, cy) && up.admit(x, cy); };

    const DAffine toTexels = quad.texture ? localToTexels(quad) * *toLocal : DAffine{};
    if (quad.texture && !fitsFixedPoint(toTexels)) return;
    const int64_t du = toFixed(toTexels.a), dv = toFixed(toTexels.b);
    const Channels color{quad.color.r, quad.color.g, quad.color.b, quad.color.a};

    // The frame's pixels the quad may reach, within the target's part of the frame.
    const PixelOrigin at = options.origin;
    const PixelBox reach = frameBoundsOf(quad);
    const int frameRight = at.x + target.width();
    const PixelBox rows = reach.intersected(clip);
    for (int y = rows.y0; y < rows.y1; ++y) {
        const double cy = y + 0.5;
        // Texel coordinates walk the row in 16.16 steps from its first covered pixel at or right
        // of the frame's left edge.
        const int end = std::min(frameRight, reach.x1);
        int first = std::max(0, reach.x0);
        while (first < end && !covered(first, cy)) ++first;
        if (first >= end) continue;
        const int64_t u0 = toFixed(toTexels.x(first + 0.5, cy));
        const int64_t v0 = toFixed(toTexels.y(first + 0.5, cy));
        for (int x = std::max(first, rows.x0); x < rows.x1; ++x) {
            if (!covered(x, cy)) continue;
            Channels fragment = color;
            if (quad.texture) {
                const Channels texel =
                    sample(*quad.texture, u0 + (x - first) * du, v0 + (x - first) * dv);
                for (int ch = 0; ch < 4; ++ch) fragment[ch] = times(texel[ch], color[ch]);
            }
            blend(target.row(y - at.y) + size_t(x - at.x) * 4, fragment, quad.blend);
        }
    }
}

}  // namespace easel::raster::reference
