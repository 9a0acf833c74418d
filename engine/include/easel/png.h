// PNG reading and writing through libpng.
//
// Decoding accepts every colour type and bit depth and premultiplies alpha on load with
// round-to-nearest (c·a + 127) / 255. Encoding writes RGB (no alpha) or RGBA with settings chosen
// for speed on flat, drawn content.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace easel {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // width × height × 4, top row first
};

// Straight (non-premultiplied) RGBA8 as stored in the file.
std::optional<Image> decodePng(std::span<const uint8_t> bytes, std::string* error = nullptr);
// Premultiplied on load, as textures hold it.
std::optional<Image> decodePngPremultiplied(std::span<const uint8_t> bytes,
                                            std::string* error = nullptr);

enum class PngChannels { Rgb, Rgba };

// rgba: width × height × 4 straight-alpha pixels, top row first (for Rgb the alpha is dropped).
std::vector<uint8_t> encodePng(const uint8_t* rgba, int width, int height, PngChannels channels);

}  // namespace easel
