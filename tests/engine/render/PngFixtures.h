// Writes small PNG files of any colour type and bit depth for the decoding tests, straight
// through libpng, independent of the engine's encoder.
#pragma once

#include <png.h>

#include <array>
#include <csetjmp>
#include <optional>
#include <vector>

namespace easel::test {

// Encodes a described image into PNG bytes held in memory. writeTestPng opens a libpng writer,
// points its output at a vector through appendBytes, lets writeChunks emit the header, palette and
// transparency, then hands over the rows as they are, with no sample conversion. An error inside
// libpng jumps back to the setjmp there, and the result is empty.
enum class PngColor { Gray, GrayAlpha, Rgb, Rgba, Palette };

// The row length is not stored: it is the size of rows divided by height, so rows must hold
// equally long packed rows.
struct PngLayout {
    PngColor color = PngColor::Rgba;
    int bitDepth = 8;
    int width = 1, height = 1;
    std::vector<uint8_t> rows;  // every row packed as the file stores it, rows back to back
    std::vector<std::array<uint8_t, 3>> palette;
    // May be shorter than palette; entries past its end are opaque.
    std::vector<uint8_t> paletteAlpha;        // tRNS for palette images
    std::optional<uint16_t> transparentGray;  // tRNS for grey images
    std::optional<std::array<uint16_t, 3>> transparentRgb;
    bool interlaced = false;
};

inline int pngColorType(PngColor c) {
    switch (c) {
        case PngColor::Gray:
            return PNG_COLOR_TYPE_GRAY;
        case PngColor::GrayAlpha:
            return PNG_COLOR_TYPE_GRAY_ALPHA;
        case PngColor::Rgb:
            return PNG_COLOR_TYPE_RGB;
        case PngColor::Rgba:
            return PNG_COLOR_TYPE_RGBA;
        case PngColor::Palette:
            return PNG_COLOR_TYPE_PALETTE;
    }
    return PNG_COLOR_TYPE_RGBA;
}

namespace detail {
inline void appendBytes(png_structp png, png_bytep data, png_size_t n) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + n);
}
inline void flushNothing(png_structp) {}

inline void writeChunks(png_structp png, png_infop info, const PngLayout& s) {
    png_set_IHDR(png, info, png_uint_32(s.width), png_uint_32(s.height), s.bitDepth,
                 pngColorType(s.color), s.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    if (!s.palette.empty()) {
        std::vector<png_color> colours;
        for (const auto& c : s.palette) colours.push_back({c[0], c[1], c[2]});
        // libpng copies the entries, so colours may go out of scope before png_write_info writes
        // them.
        png_set_PLTE(png, info, colours.data(), int(colours.size()));
    }
    // Palette alpha takes precedence: a grey or RGB key is written just when this vector is empty.
    if (!s.paletteAlpha.empty()) {
        png_set_tRNS(png, info, s.paletteAlpha.data(), int(s.paletteAlpha.size()), nullptr);
    } else if (s.transparentGray || s.transparentRgb) {
        png_color_16 key{};
        if (s.transparentGray) key.gray = *s.transparentGray;
        if (s.transparentRgb) {
            key.red = (*s.transparentRgb)[0];
            key.green = (*s.transparentRgb)[1];
            key.blue = (*s.transparentRgb)[2];
        }
        png_set_tRNS(png, info, nullptr, 0, &key);
    }
    png_write_info(png, info);
}
}  // namespace detail

// The encoded file, or empty when libpng refused the layout.
inline std::vector<uint8_t> writeTestPng(const PngLayout& layout) {
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    std::vector<png_bytep> rows(size_t(layout.height));
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, detail::appendBytes, detail::flushNothing);
    detail::writeChunks(png, info, layout);
    // For a 9 × 9 RGBA8 image this is 324 / 9 = 36 bytes. A zero height has already been refused
    // by png_set_IHDR.
    const size_t rowBytes = layout.rows.size() / size_t(layout.height);
    for (int y = 0; y < layout.height; ++y) {
        rows[size_t(y)] = const_cast<png_bytep>(layout.rows.data() + size_t(y) * rowBytes);
    }
    // Does the Adam7 passes itself when the header asks for interlacing, so full rows serve both
    // kinds of file.
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

}  // namespace easel::test
