// PNG decoding of every colour type and bit depth, premultiplication, and encoding round trips
// checked against a second, independent decoder (libspng).
#include <gtest/gtest.h>
#include <png.h>
#include <spng.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "PngFixtures.h"
#include "easel/png.h"

namespace {

using easel::Image;
using easel::PngChannels;
using easel::RowOrder;
using easel::test::PngLayout;
using easel::test::writeTestPng;

// A plain layout: no palette, no transparency key, not interlaced.
PngLayout layout(easel::test::PngColor color, int bitDepth, int width, int height,
                 std::vector<uint8_t> rows) {
    PngLayout l;
    l.color = color;
    l.bitDepth = bitDepth;
    l.width = width;
    l.height = height;
    l.rows = std::move(rows);
    return l;
}

// The straight RGBA8 pixel each source sample should decode to.
struct DecodeCase {
    const char* name;
    PngLayout layout;
    std::vector<uint8_t> expected;  // RGBA of each pixel, left to right, top to bottom
};

std::vector<DecodeCase> decodeCases() {
    using easel::test::PngColor;
    // Expected colours are straight, not multiplied by alpha, so a fully transparent pixel still
    // has to keep its colour.
    std::vector<DecodeCase> cases;
    // 4 × 1 images unless said otherwise; samples are packed as libpng takes them.
    cases.push_back({"grey1",
                     layout(PngColor::Gray, 1, 4, 1, {0b10100000}),
                     {255, 255, 255, 255, 0, 0, 0, 255, 255, 255, 255, 255, 0, 0, 0, 255}});
    // Samples sit highest bits first: 00, 01, 10, 11 are 0 to 3, and each step is worth 255 / 3 =
    // 85.
    cases.push_back({"grey2",
                     layout(PngColor::Gray, 2, 4, 1, {0b00011011}),
                     {0, 0, 0, 255, 85, 85, 85, 255, 170, 170, 170, 255, 255, 255, 255, 255}});
    // The nibbles 0, 15, 8 and 1 scale by 255 / 15 = 17, which gives 0, 255, 136 and 17.
    cases.push_back({"grey4",
                     layout(PngColor::Gray, 4, 4, 1, {0x0F, 0x81}),
                     {0, 0, 0, 255, 255, 255, 255, 255, 136, 136, 136, 255, 17, 17, 17, 255}});
    cases.push_back(
        {"grey8", layout(PngColor::Gray, 8, 2, 1, {7, 200}), {7, 7, 7, 255, 200, 200, 200, 255}});
    // 16-bit samples scale to 8 bits with rounding: 0x8080 → 128, 0x807F → 128, 0x00FF → 1.
    cases.push_back({"grey16",
                     layout(PngColor::Gray, 16, 3, 1, {0x80, 0x80, 0x80, 0x7F, 0x00, 0xFF}),
                     {128, 128, 128, 255, 128, 128, 128, 255, 1, 1, 1, 255}});
    cases.push_back(
        {"greyAlpha8", layout(PngColor::GrayAlpha, 8, 1, 1, {90, 60}), {90, 90, 90, 60}});
    cases.push_back({"greyAlpha16",
                     layout(PngColor::GrayAlpha, 16, 1, 1, {0xFF, 0xFF, 0x00, 0x00}),
                     {255, 255, 255, 0}});
    cases.push_back({"rgb8", layout(PngColor::Rgb, 8, 1, 1, {10, 20, 30}), {10, 20, 30, 255}});
    // Samples are big-endian. Blue is 0x8000, and 32768·255/65535 = 127.502 rounds up to 128.
    cases.push_back({"rgb16",
                     layout(PngColor::Rgb, 16, 1, 1, {0xFF, 0xFF, 0x00, 0x00, 0x80, 0x00}),
                     {255, 0, 128, 255}});
    cases.push_back({"rgba8", layout(PngColor::Rgba, 8, 1, 1, {1, 2, 3, 4}), {1, 2, 3, 4}});
    cases.push_back(
        {"rgba16",
         layout(PngColor::Rgba, 16, 1, 1, {0xFF, 0xFF, 0x7F, 0xFF, 0x00, 0x00, 0x40, 0x00}),
         {255, 127, 0, 64}});  // 0x7FFF·255/65535 = 127.498
    // Palette images with a tRNS chunk: entry 0 transparent, entry 1 half, entry 2 opaque.
    PngLayout palette = layout(PngColor::Palette, 2, 3, 1, {0b00011000});
    // The packed byte 00 01 10 00 selects entries 0, 1 and 2; the last two bits are padding, as
    // the image is three pixels wide.
    palette.palette = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
    // One value fewer than the palette has entries, so the blue entry also checks that a missing
    // alpha means opaque.
    palette.paletteAlpha = {0, 128};
    cases.push_back({"palette2Trns", palette, {255, 0, 0, 0, 0, 255, 0, 128, 0, 0, 255, 255}});
    PngLayout palette8 = layout(PngColor::Palette, 8, 2, 1, {2, 0});
    palette8.palette = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
    cases.push_back({"palette8", palette8, {7, 8, 9, 255, 1, 2, 3, 255}});
    // tRNS on grey and RGB names one transparent colour.
    PngLayout greyKey = layout(PngColor::Gray, 8, 2, 1, {50, 51});
    greyKey.transparentGray = 50;
    cases.push_back({"grey8Trns", greyKey, {50, 50, 50, 0, 51, 51, 51, 255}});
    // The second pixel differs from the key in blue alone, so it must stay opaque: the key matches
    // whole triples, not single channels.
    PngLayout rgbKey = layout(PngColor::Rgb, 8, 2, 1, {9, 9, 9, 9, 9, 8});
    rgbKey.transparentRgb = {{9, 9, 9}};
    cases.push_back({"rgb8Trns", rgbKey, {9, 9, 9, 0, 9, 9, 8, 255}});
    // An interlaced image decodes to the same pixels as a plain one.
    std::vector<uint8_t> rgba9x9, expect9x9;
    // Each pixel gets its own value, so one put in the wrong place by de-interlacing shows up. At
    // 9 × 9 the image is larger than Adam7's 8 × 8 tile, and all its passes contain pixels. The
    // largest alpha is 100 + 80 = 180, so nothing wraps.
    for (int i = 0; i < 81; ++i) {
        const uint8_t px[4] = {uint8_t(i), uint8_t(2 * i), uint8_t(255 - i), uint8_t(100 + i)};
        rgba9x9.insert(rgba9x9.end(), px, px + 4);
    }
    PngLayout interlaced = layout(PngColor::Rgba, 8, 9, 9, rgba9x9);
    interlaced.interlaced = true;
    cases.push_back({"rgba8Interlaced", interlaced, rgba9x9});
    return cases;
}

TEST(PngDecoding, EveryColourTypeAndBitDepthGivesStraightRgba8) {
    for (const DecodeCase& c : decodeCases()) {
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> file = writeTestPng(c.layout);
        // An empty file means libpng refused the layout, so a faulty case is told apart from a
        // decoding failure.
        ASSERT_FALSE(file.empty());
        std::string error;
        const std::optional<Image> image = easel::decodePng(file, &error);
        ASSERT_TRUE(image) << error;
        EXPECT_EQ(image->width, c.layout.width);
        EXPECT_EQ(image->height, c.layout.height);
        EXPECT_EQ(image->rgba, c.expected);
    }
}

TEST(PngDecoding, PremultipliesEveryChannelRoundedToNearest) {
    // One pixel per alpha value, the colour channels sweeping 0 … 255 across rows.
    std::vector<uint8_t> rgba;
    for (int c = 0; c < 256; ++c) {
        for (int a = 0; a < 256; ++a) {
            const uint8_t px[4] = {uint8_t(c), uint8_t(255 - c), uint8_t(c / 2), uint8_t(a)};
            rgba.insert(rgba.end(), px, px + 4);
        }
    }
    // The encoder gets straight pixels; the multiplication under test happens in the decoder.
    // Width is 256 because alpha runs fastest, making each row one colour value.
    const std::vector<uint8_t> file = easel::encodePng(rgba.data(), 256, 256, PngChannels::Rgba);
    const std::optional<Image> image = easel::decodePngPremultiplied(file);
    ASSERT_TRUE(image);
    // Mismatches are counted and checked once, since a systematic error could otherwise print a
    // failure for each of the 262144 bytes.
    int wrong = 0;
    for (size_t i = 0; i < rgba.size(); i += 4) {
        const double a = rgba[i + 3];
        for (int k = 0; k < 3; ++k) {
            // Colour 200 at alpha 128 gives 100.39 and so 100. An exact half cannot occur, because
            // 2·colour·alpha is even and an odd multiple of 255 is odd; the rounding of ties
            // therefore does not matter.
            const auto expected = uint8_t(std::floor(rgba[i + k] * a / 255.0 + 0.5));
            if (image->rgba[i + k] != expected) ++wrong;
        }
        if (image->rgba[i + 3] != rgba[i + 3]) ++wrong;
    }
    EXPECT_EQ(wrong, 0);
}

TEST(PngDecoding, RefusesDamagedFilesWithAReason) {
    std::vector<uint8_t> good =
        easel::encodePng(std::vector<uint8_t>(64 * 4, 77).data(), 8, 8, PngChannels::Rgba);
    std::vector<uint8_t> truncated(good.begin(), good.begin() + long(good.size() / 2));
    std::vector<uint8_t> badCrc = good;
    // The signature and IHDR take 8 + 25 = 33 bytes, and the next chunk's length and type another
    // 8, so that chunk's data starts at byte 41.
    badCrc[45] ^= 0xFF;  // inside the first data chunk: its CRC no longer matches
    std::vector<uint8_t> notPng = {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0};
    // Wider than any image the engine accepts: refused before its pixels are allocated.
    std::vector<uint8_t> huge = writeTestPng(
        layout(easel::test::PngColor::Gray, 1, 9000, 1, std::vector<uint8_t>(9000 / 8, 0)));
    // The oversized file must really exist; an empty vector would be refused below for a different
    // reason.
    ASSERT_FALSE(huge.empty());
    for (const auto* bytes : {&truncated, &badCrc, &notPng, &huge}) {
        std::string error;
        EXPECT_FALSE(easel::decodePng(*bytes, &error));
        EXPECT_FALSE(error.empty());
    }
    // Also covers a call without an error string, on input with no bytes at all.
    EXPECT_FALSE(easel::decodePng({}));
}

// --- encoding

// Decodes with libspng into straight RGBA8, as any other reader of a saved picture would.
std::optional<Image> decodeWithSpng(const std::vector<uint8_t>& file, int* colorType) {
    // The context reads from the caller's buffer, so file must outlive it. There is a single exit,
    // which frees the context on failure too.
    spng_ctx* ctx = spng_ctx_new(0);
    spng_set_png_buffer(ctx, file.data(), file.size());
    spng_ihdr ihdr{};
    size_t size = 0;
    std::optional<Image> image;
    // The header is read first because its size and colour type are needed; the buffer is then
    // sized by the library's own figure. On failure colorType is left untouched, which is why
    // callers start it at -1.
    if (spng_get_ihdr(ctx, &ihdr) == 0 &&
        spng_decoded_image_size(ctx, SPNG_FMT_RGBA8, &size) == 0) {
        Image decoded{int(ihdr.width), int(ihdr.height), std::vector<uint8_t>(size)};
        if (spng_decode_image(ctx, decoded.rgba.data(), size, SPNG_FMT_RGBA8, 0) == 0) {
            image = std::move(decoded);
            *colorType = ihdr.color_type;
        }
    }
    spng_ctx_free(ctx);
    return image;
}

// A colouring-page-like picture: flat areas, a gradient and black lines.
std::vector<uint8_t> drawnPicture(int w, int h) {
    std::vector<uint8_t> rgba(size_t(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &rgba[(size_t(y) * w + x) * 4];
            // Diagonals every 37 pixels and verticals every 50; pixel (0, 0) is on both.
            const bool line = (x + y) % 37 == 0 || x % 50 == 0;
            p[0] = line ? 0 : uint8_t(x * 255 / w);
            p[1] = line ? 0 : uint8_t(y < h / 2 ? 240 : 30);
            p[2] = line ? 0 : uint8_t((x * y) & 0xFF);
            // Alpha changes from column to column while the colours stay straight, so an encoder
            // that multiplied by alpha when dropping it would darken two columns in three.
            p[3] = uint8_t(x % 3 == 0 ? 255 : 90);  // dropped by RGB files
        }
    }
    return rgba;
}

TEST(PngEncoding, RgbFilesDecodeToTheSavedPixelsInBothLibraries) {
    // The odd sizes give rows of 61 · 3 = 183 bytes in an RGB file, so code that assumes padded or
    // aligned rows would shear the picture.
    const int w = 61, h = 37;
    const std::vector<uint8_t> rgba = drawnPicture(w, h);
    // The settings may change how the file is compressed, but the decoded pixels must be the same
    // for both.
    for (bool defaults : {false, true}) {
        SCOPED_TRACE(defaults ? "library defaults" : "fast settings");
        easel::PngEncodeSettings settings;
        settings.libraryDefaults = defaults;
        const std::vector<uint8_t> file =
            easel::encodePng(rgba.data(), w, h, PngChannels::Rgb, RowOrder::TopFirst, settings);
        int colorType = -1;
        const std::optional<Image> bySpng = decodeWithSpng(file, &colorType);
        const std::optional<Image> byPng = easel::decodePng(file);
        ASSERT_TRUE(bySpng);
        ASSERT_TRUE(byPng);
        EXPECT_EQ(colorType, SPNG_COLOR_TYPE_TRUECOLOR);
        std::vector<uint8_t> expected = rgba;
        // Starts at the first alpha byte and steps a pixel at a time: a file without alpha decodes
        // as opaque, whatever alpha the source had.
        for (size_t i = 3; i < expected.size(); i += 4) expected[i] = 255;
        EXPECT_EQ(bySpng->rgba, expected);
        EXPECT_EQ(byPng->rgba, expected);
    }
}

TEST(PngEncoding, RgbaKeepsAlphaAndBottomFirstRowsAreTurnedOver) {
    const int w = 5, h = 4;
    const std::vector<uint8_t> rgba = drawnPicture(w, h);
    const std::vector<uint8_t> file =
        easel::encodePng(rgba.data(), w, h, PngChannels::Rgba, RowOrder::BottomFirst);
    int colorType = -1;
    const std::optional<Image> decoded = decodeWithSpng(file, &colorType);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(colorType, SPNG_COLOR_TYPE_TRUECOLOR_ALPHA);
    for (int y = 0; y < h; ++y) {
        const uint8_t* fileRow = decoded->rgba.data() + size_t(y) * w * 4;
        // File row 0 must equal source row 3, the last one. Blue is x·y, so the four rows all
        // differ and a missing flip cannot pass.
        const uint8_t* sourceRow = rgba.data() + size_t(h - 1 - y) * w * 4;
        EXPECT_EQ(std::memcmp(fileRow, sourceRow, size_t(w) * 4), 0) << "row " << y;
    }
}

// Each call breaks one condition only: a valid pointer with zero width, then a null pointer with a
// valid size. Both must return an empty vector rather than a header without pixels.
TEST(PngEncoding, NothingToEncodeGivesNoFile) {
    const uint8_t pixel[4] = {1, 2, 3, 4};
    EXPECT_TRUE(easel::encodePng(pixel, 0, 1, PngChannels::Rgb).empty());
    EXPECT_TRUE(easel::encodePng(nullptr, 1, 1, PngChannels::Rgb).empty());
}

}  // namespace
