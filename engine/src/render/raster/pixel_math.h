// 8-bit pixel arithmetic of the software renderer: the one rounding rule, packed-pixel helpers
// and bilinear interpolation. Pixels are premultiplied RGBA8 packed little-endian into a
// uint32_t (red in the low byte, alpha in the high byte), which is their byte order in memory.
#pragma once

#include <cstdint>
#include <cstring>

#include "easel/types.h"

namespace easel::raster {

// x·y/255 rounded to nearest, exact for every x, y in 0 … 255.
[[gnu::always_inline]] constexpr uint32_t mul255(uint32_t x, uint32_t y) {
    const uint32_t t = x * y + 128;
    return (t + (t >> 8)) >> 8;
}

[[gnu::always_inline]] inline uint32_t load32(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

[[gnu::always_inline]] inline void store32(uint8_t* p, uint32_t v) {
    std::memcpy(p, &v, 4);
}

constexpr uint32_t pack(uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
    return r | (g << 8) | (b << 16) | (a << 24);
}

constexpr uint32_t alphaOf(uint32_t p) {
    return p >> 24;
}

// Every channel times f/255, rounded as mul255 does; two channels per multiply.
[[gnu::always_inline]] constexpr uint32_t scalePixel(uint32_t p, uint32_t f) {
    uint32_t rb = (p & 0x00FF00FFu) * f + 0x00800080u;
    rb = ((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
    uint32_t ag = ((p >> 8) & 0x00FF00FFu) * f + 0x00800080u;
    ag = (ag + ((ag >> 8) & 0x00FF00FFu)) & 0xFF00FF00u;
    return rb | ag;
}

// Channel-wise a + b, clamped at 255.
[[gnu::always_inline]] constexpr uint32_t addSaturated(uint32_t a, uint32_t b) {
    uint32_t rb = (a & 0x00FF00FFu) + (b & 0x00FF00FFu);
    rb |= 0x01000100u - ((rb >> 8) & 0x00010001u);
    uint32_t ag = ((a >> 8) & 0x00FF00FFu) + ((b >> 8) & 0x00FF00FFu);
    ag |= 0x01000100u - ((ag >> 8) & 0x00010001u);
    return (rb & 0x00FF00FFu) | ((ag & 0x00FF00FFu) << 8);
}

// Channel-wise texel × vertex colour.
[[gnu::always_inline]] constexpr uint32_t modulate(uint32_t t, uint32_t c) {
    return pack(mul255(t & 0xFF, c & 0xFF), mul255((t >> 8) & 0xFF, (c >> 8) & 0xFF),
                mul255((t >> 16) & 0xFF, (c >> 16) & 0xFF), mul255(t >> 24, c >> 24));
}

// p + (q − p)·f/256 per channel, f in 0 … 255, rounded to nearest; f = 0 gives p exactly.
[[gnu::always_inline]] constexpr uint32_t lerpPixel(uint32_t p, uint32_t q, uint32_t f) {
    const uint32_t g = 256 - f;
    const uint32_t rb =
        (((p & 0x00FF00FFu) * g + (q & 0x00FF00FFu) * f + 0x00800080u) >> 8) & 0x00FF00FFu;
    const uint32_t ag =
        (((p >> 8) & 0x00FF00FFu) * g + ((q >> 8) & 0x00FF00FFu) * f + 0x00800080u) & 0xFF00FF00u;
    return rb | ag;
}

// The GL blend factor f for one channel of source s and destination d (four bytes each), as an
// 8-bit fraction of 255.
[[gnu::always_inline]] constexpr uint32_t factorValue(BlendFactor f, int channel, const uint8_t* s,
                                                      const uint8_t* d) {
    switch (f) {
        case BlendFactor::ZERO:
            return 0;
        case BlendFactor::ONE:
            return 255;
        case BlendFactor::SRC_COLOR:
            return s[channel];
        case BlendFactor::ONE_MINUS_SRC_COLOR:
            return 255 - s[channel];
        case BlendFactor::SRC_ALPHA:
            return s[3];
        case BlendFactor::ONE_MINUS_SRC_ALPHA:
            return 255 - s[3];
        case BlendFactor::DST_ALPHA:
            return d[3];
        case BlendFactor::ONE_MINUS_DST_ALPHA:
            return 255 - d[3];
        case BlendFactor::DST_COLOR:
            return d[channel];
        case BlendFactor::ONE_MINUS_DST_COLOR:
            return 255 - d[channel];
    }
    return 0;
}

}  // namespace easel::raster
