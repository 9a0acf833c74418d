// Images of one colour: the pixels, and a PNG of them, RGB as a save writes it (the images that
// tests hand to a save).
#pragma once

#include <cstdint>
#include <vector>

#include "easel/png.h"
#include "easel/types.h"

namespace dabble::test {

// width × height pixels of the colour, RGBA8.
inline std::vector<uint8_t> solidPixels(int width, int height, easel::Color4B colour) {
    std::vector<uint8_t> rgba(size_t(width) * size_t(height) * 4);
    for (size_t i = 0; i < rgba.size(); i += 4) {
        rgba[i] = colour.r;
        rgba[i + 1] = colour.g;
        rgba[i + 2] = colour.b;
        rgba[i + 3] = colour.a;
    }
    return rgba;
}

inline std::vector<uint8_t> solidPng(int width, int height, easel::Color4B colour) {
    return easel::encodePng(solidPixels(width, height, colour).data(), width, height,
                            easel::PngChannels::Rgb);
}

}  // namespace dabble::test
