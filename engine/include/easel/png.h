// PNG reading and writing through libpng (and libdeflate for the common files, see formats.md).
//
// Decoding accepts every colour type and bit depth (palette, grey, tRNS, 16-bit, interlaced) and
// yields 8-bit RGBA; samples are used as stored (no gamma), images over kMaxImageSide pixels a
// side are refused before any pixel memory is taken (a small file can claim a huge image).
// Premultiplied decoding rounds to nearest, (c·a + 127) / 255. Encoding writes RGB (no alpha) or
// RGBA with settings chosen for speed on flat, drawn content. The formats are described in
// docs/formats.md.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace easel {

// The largest side of an image the app could ever show (its largest frame is 1080 × 1920).
inline constexpr int kMaxImageSide = 4096;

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

// Row order of the pixels handed to the encoder: images are top row first, render targets (as
// GL leaves them) bottom row first. The file is always top row first.
enum class RowOrder { TopFirst, BottomFirst };

// How the encoder compresses. The defaults suit flat, drawn pictures: a fast zlib level and no
// row filter (flat areas and hard edges gain nothing from prediction), several times faster than
// libpng's defaults for files within a quarter of their size (see bench/README.md).
// libraryDefaults = true leaves every setting to libpng.
struct PngEncodeSettings {
    bool libraryDefaults = false;
    int zlibLevel = 3;
    int zlibStrategy = 0;  // Z_DEFAULT_STRATEGY
    int filters = 0x08;    // PNG_FILTER_NONE: one filter, no per-row search
};

// rgba: width × height × 4 straight-alpha pixels, top row first (for Rgb the alpha is dropped).
// Empty on failure (no pixels, a size of zero). Safe to call from several threads at once.
std::vector<uint8_t> encodePng(const uint8_t* rgba, int width, int height, PngChannels channels);
std::vector<uint8_t> encodePng(const uint8_t* rgba, int width, int height, PngChannels channels,
                               RowOrder order, const PngEncodeSettings& settings = {});

}  // namespace easel
