// PNG decoding and encoding with libpng; the common files are decoded by png_direct.
//
// libpng reports errors by longjmp. Every libpng call runs inside one function per direction
// whose state lives in a struct reached through a pointer, so nothing the jump skips needs a
// destructor and nothing it returns to is a stale register copy.
#include "easel/png.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include "render/png_direct.h"
#include "render/premultiply.h"

namespace easel {
namespace {

// libpng itself refuses far larger headers before anything is allocated; the app's own bound,
// kMaxImageSide, is checked right after the header with a message that says so.
constexpr png_uint_32 kMaxDimension = 8192;

struct ErrorState {
    char message[256] = "";
};

void onPngError(png_structp png, png_const_charp message) {
    auto* state = static_cast<ErrorState*>(png_get_error_ptr(png));
    std::snprintf(state->message, sizeof state->message, "%s", message);
    png_longjmp(png, 1);
}

void onPngWarning(png_structp, png_const_charp) {}

struct ReadState {
    std::span<const uint8_t> bytes;
    size_t offset = 0;
    Image image;
    std::vector<png_bytep> rows;
    ErrorState error;
};

void readFromMemory(png_structp png, png_bytep out, png_size_t length) {
    auto* state = static_cast<ReadState*>(png_get_io_ptr(png));
    if (length > state->bytes.size() - state->offset) png_error(png, "truncated file");
    std::memcpy(out, state->bytes.data() + state->offset, length);
    state->offset += length;
}

// Asks libpng for 8-bit RGBA whatever the file holds: palettes and low-bit grey expand, tRNS
// becomes alpha, 16-bit samples scale with rounding, grey becomes RGB, a missing alpha is 255.
void requestRgba8(png_structp png, png_infop info) {
    const int colorType = png_get_color_type(png, info);
    const int bitDepth = png_get_bit_depth(png, info);
    if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    if (bitDepth == 16) png_set_scale_16(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) {
        png_set_gray_to_rgb(png);
    }
    if (!(colorType & PNG_COLOR_MASK_ALPHA)) png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
}

bool decodeInto(ReadState& state) {
    png_structp png =
        png_create_read_struct(PNG_LIBPNG_VER_STRING, &state.error, onPngError, onPngWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
        return false;
    }
    png_set_user_limits(png, kMaxDimension, kMaxDimension);
    png_set_read_fn(png, &state, readFromMemory);
    png_read_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    if (width > png_uint_32(kMaxImageSide) || height > png_uint_32(kMaxImageSide)) {
        std::snprintf(state.error.message, sizeof state.error.message,
                      "image is %u x %u, larger than the %d x %d the app can show", unsigned(width),
                      unsigned(height), kMaxImageSide, kMaxImageSide);
        png_longjmp(png, 1);
    }
    requestRgba8(png, info);

    Image& image = state.image;
    image.width = int(png_get_image_width(png, info));
    image.height = int(png_get_image_height(png, info));
    if (png_get_rowbytes(png, info) != size_t(image.width) * 4) png_error(png, "unexpected layout");
    image.rgba.resize(size_t(image.width) * image.height * 4);
    state.rows.resize(size_t(image.height));
    for (int y = 0; y < image.height; ++y) {
        state.rows[size_t(y)] = image.rgba.data() + size_t(y) * image.width * 4;
    }
    png_read_image(png, state.rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

struct WriteState {
    const uint8_t* rgba = nullptr;
    int width = 0, height = 0;
    PngChannels channels = PngChannels::Rgb;
    RowOrder order = RowOrder::TopFirst;
    PngEncodeSettings settings;
    std::vector<uint8_t> out;
    ErrorState error;
};

void writeToMemory(png_structp png, png_bytep data, png_size_t length) {
    auto* state = static_cast<WriteState*>(png_get_io_ptr(png));
    state->out.insert(state->out.end(), data, data + length);
}

void flushNothing(png_structp) {}

void applySettings(png_structp png, const PngEncodeSettings& settings) {
    if (settings.libraryDefaults) return;
    png_set_compression_level(png, settings.zlibLevel);
    png_set_compression_strategy(png, settings.zlibStrategy);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, settings.filters);
}

bool encodeInto(WriteState& state) {
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, &state.error, onPngError, onPngWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        return false;
    }
    png_set_write_fn(png, &state, writeToMemory, flushNothing);
    const bool rgb = state.channels == PngChannels::Rgb;
    png_set_IHDR(png, info, png_uint_32(state.width), png_uint_32(state.height), 8,
                 rgb ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    applySettings(png, state.settings);
    png_write_info(png, info);
    // For RGB files the fourth byte of every input pixel is skipped.
    if (rgb) png_set_filler(png, 0, PNG_FILLER_AFTER);
    const size_t stride = size_t(state.width) * 4;
    for (int i = 0; i < state.height; ++i) {
        const int y = state.order == RowOrder::TopFirst ? i : state.height - 1 - i;
        png_write_row(png, const_cast<png_bytep>(state.rgba + size_t(y) * stride));
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

namespace {

// The common files take the direct decoder; libpng reads everything it declines, and reports
// what is wrong with a bad file.
std::optional<Image> decodeAny(std::span<const uint8_t> bytes, bool premultiply,
                               std::string* error) {
    if (bytes.size() < 8 || png_sig_cmp(bytes.data(), 0, 8) != 0) {
        if (error) *error = "not a PNG file";
        return std::nullopt;
    }
    ReadState state;
    if (png_direct::decode(bytes, premultiply, state.image)) return std::move(state.image);
    state.bytes = bytes;
    if (!decodeInto(state)) {
        if (error) *error = state.error.message[0] ? state.error.message : "cannot decode";
        return std::nullopt;
    }
    if (premultiply) premultiplyInPlace(state.image.rgba.data(), state.image.rgba.size() / 4);
    return std::move(state.image);
}

}  // namespace

std::optional<Image> decodePng(std::span<const uint8_t> bytes, std::string* error) {
    return decodeAny(bytes, false, error);
}

std::optional<Image> decodePngPremultiplied(std::span<const uint8_t> bytes, std::string* error) {
    return decodeAny(bytes, true, error);
}

std::vector<uint8_t> encodePng(const uint8_t* rgba, int width, int height, PngChannels channels) {
    return encodePng(rgba, width, height, channels, RowOrder::TopFirst, PngEncodeSettings{});
}

std::vector<uint8_t> encodePng(const uint8_t* rgba, int width, int height, PngChannels channels,
                               RowOrder order, const PngEncodeSettings& settings) {
    if (!rgba || width <= 0 || height <= 0) return {};
    WriteState state;
    state.rgba = rgba;
    state.width = width;
    state.height = height;
    state.channels = channels;
    state.order = order;
    state.settings = settings;
    // Flat drawn content compresses to a few percent; start with room for a tenth.
    state.out.reserve(size_t(width) * height / 3 + 1024);
    if (!encodeInto(state)) return {};
    return std::move(state.out);
}

}  // namespace easel
