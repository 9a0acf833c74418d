// Alpha premultiplication of RGBA8 pixels, shared by image loading and render-texture clears.
// It rounds to nearest: (c·a + 127) / 255.
#pragma once

#include <cstddef>
#include <cstdint>

namespace easel {

inline uint8_t premultiplyChannel(uint8_t c, uint8_t a) {
    return uint8_t((unsigned(c) * a + 127) / 255);
}

inline void premultiplyInPlace(uint8_t* rgba, size_t pixelCount) {
    for (size_t i = 0; i < pixelCount; ++i, rgba += 4) {
        const uint8_t a = rgba[3];
        if (a == 255) continue;
        rgba[0] = premultiplyChannel(rgba[0], a);
        rgba[1] = premultiplyChannel(rgba[1], a);
        rgba[2] = premultiplyChannel(rgba[2], a);
    }
}

}  // namespace easel
