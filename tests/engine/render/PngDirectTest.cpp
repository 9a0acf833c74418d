// The direct PNG decoder against libpng: the same pixels for every file it takes (each row
// filter, several data chunks, odd widths, the generated asset pack), and every file it must
// not take left to libpng. Also the vector premultiplication against the scalar rounding.
#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "PngFixtures.h"
#include "easel/png.h"
#include "render/png_direct.h"
#include "render/premultiply.h"

namespace {

using easel::Image;
using easel::test::PngColor;

// How the file is written: colour type, libpng's row filter choice, and the size of the chunks
// its compressed data is cut into.
struct Encoding {
    // The name labels a failure through SCOPED_TRACE.
    const char* name;
    PngColor colour;
    int filters;  // PNG_FILTER_* bits; several let libpng choose per row
    size_t chunkBytes;
    int width, height;
};

// 37 RGBA pixels make 148 bytes and 33 RGB pixels make 99, so rows do not end on a multiple of 16
// bytes. Chunks of 61 or 97 bytes cut the compressed stream at arbitrary places. One pixel has no
// neighbour to predict from, and one column has only the one above.
constexpr Encoding kEncodings[] = {
    {"rgbaNone", PngColor::Rgba, PNG_FILTER_NONE, 8192, 37, 23},
    {"rgbaSub", PngColor::Rgba, PNG_FILTER_SUB, 8192, 37, 23},
    {"rgbaUp", PngColor::Rgba, PNG_FILTER_UP, 8192, 37, 23},
    {"rgbaAverage", PngColor::Rgba, PNG_FILTER_AVG, 8192, 37, 23},
    {"rgbaPaeth", PngColor::Rgba, PNG_FILTER_PAETH, 8192, 37, 23},
    {"rgbaEveryFilter", PngColor::Rgba, PNG_ALL_FILTERS, 8192, 64, 40},
    {"rgbaManyChunks", PngColor::Rgba, PNG_ALL_FILTERS, 61, 64, 40},
    {"rgbNone", PngColor::Rgb, PNG_FILTER_NONE, 8192, 33, 17},
    {"rgbPaeth", PngColor::Rgb, PNG_FILTER_PAETH, 8192, 33, 17},
    {"rgbEveryFilter", PngColor::Rgb, PNG_ALL_FILTERS, 97, 65, 31},
    {"rgbaOnePixel", PngColor::Rgba, PNG_ALL_FILTERS, 8192, 1, 1},
    {"rgbOneColumn", PngColor::Rgb, PNG_ALL_FILTERS, 8192, 1, 50},
};

// Noise with smooth runs, so that each filter has something to predict.
std::vector<uint8_t> samples(int width, int height, int channels) {
    // The cast comes first so that the product is computed in size_t.
    std::vector<uint8_t> rows(size_t(width) * height * channels);
    uint32_t state = 12345;
    for (size_t i = 0; i < rows.size(); ++i) {
        state = state * 1103515245u + 12345u;
        // In every seven pixels the first three hold a ramp and the other four noise: the first
        // RGBA pixel is 0, 3, 6, 9. The noise uses the top byte, as the low bits of such a
        // generator repeat after a few steps. The starting state is fixed, so each run gets the
        // same bytes.
        rows[i] = (i / channels) % 7 < 3 ? uint8_t(i * 3) : uint8_t(state >> 24);
    }
    return rows;
}

// The io pointer is the vector that was given to png_set_write_fn.
void appendBytes(png_structp png, png_bytep data, png_size_t n) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + n);
}

// Memory needs no flushing, but a null callback would make libpng use its default, which takes the
// io pointer for a FILE.
void flushNothing(png_structp) {}

// Returns an empty vector when libpng reports an error; the tests check for that before they use a
// file.
std::vector<uint8_t> encodeWith(const Encoding& e, const std::vector<uint8_t>& rows) {
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports errors by jumping back here. Objects with destructors are declared above this
    // line, since jumping past one made later would be undefined behaviour.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, appendBytes, flushNothing);
    const int channels = e.colour == PngColor::Rgba ? 4 : 3;
    png_set_IHDR(png, info, png_uint_32(e.width), png_uint_32(e.height), 8,
                 channels == 4 ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, e.filters);
    // libpng writes out a data chunk whenever this buffer is full, so its size sets the length of
    // the IDAT chunks.
    png_set_compression_buffer_size(png, e.chunkBytes);
    png_write_info(png, info);
    for (int y = 0; y < e.height; ++y)
        png_write_row(png, rows.data() + size_t(y) * e.width * channels);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

void readFromMemory(png_structp png, png_bytep out, png_size_t length) {
    auto* rest = static_cast<std::span<const uint8_t>*>(png_get_io_ptr(png));
    // png_error jumps to the caller's setjmp and does not return, so the copy below never reads
    // past the end.
    if (length > rest->size()) png_error(png, "truncated");
    std::memcpy(out, rest->data(), length);
    *rest = rest->subspan(length);
}

// libpng's own row-by-row reading of an 8-bit RGB or RGBA file, as straight RGBA8.
std::vector<uint8_t> decodeWithLibpng(const std::vector<uint8_t>& file) {
    // Serves as the read position: each call of readFromMemory moves its start forward.
    std::span<const uint8_t> rest(file);
    std::vector<uint8_t> rgba;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return {};
    }
    png_set_read_fn(png, &rest, readFromMemory);
    png_read_info(png, info);
    // RGB files get an opaque alpha byte after each pixel, so both colour types come out as four
    // bytes a pixel.
    if (png_get_color_type(png, info) == PNG_COLOR_TYPE_RGB)
        png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    // Needed after the alpha request and before the row size is asked for: the stride then is
    // width × 4 for RGB files too.
    png_read_update_info(png, info);
    const size_t stride = png_get_rowbytes(png, info);
    rgba.resize(stride * png_get_image_height(png, info));
    for (size_t y = 0; y < png_get_image_height(png, info); ++y)
        png_read_row(png, rgba.data() + y * stride, nullptr);
    // Reads on to the end chunk, so a file cut off after its pixels also ends in the error path.
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return rgba;
}

// Works on a copy with the scalar function, which makes it the reference for the decoder's own
// premultiplication. Alpha bytes stay as they are.
std::vector<uint8_t> premultiplied(std::vector<uint8_t> rgba) {
    for (size_t i = 0; i < rgba.size(); i += 4)
        for (int k = 0; k < 3; ++k)
            rgba[i + k] = easel::premultiplyChannel(rgba[i + k], rgba[i + 3]);
    return rgba;
}

TEST(PngDirectDecoding, GivesLibpngsPixelsForEveryRowFilterAndChunking) {
    for (const Encoding& e : kEncodings) {
        SCOPED_TRACE(e.name);
        const int channels = e.colour == PngColor::Rgba ? 4 : 3;
        const std::vector<uint8_t> file = encodeWith(e, samples(e.width, e.height, channels));
        const std::vector<uint8_t> expected = decodeWithLibpng(file);
        // Stops when either libpng step failed, so that no comparison is made with an empty
        // result.
        ASSERT_FALSE(expected.empty());
        for (const bool premultiply : {false, true}) {
            Image image;
            // The decoder must take the file itself; declining it is a failure here, even though
            // libpng could read it.
            ASSERT_TRUE(easel::png_direct::decode(file, premultiply, image));
            EXPECT_EQ(image.width, e.width);
            EXPECT_EQ(image.height, e.height);
            EXPECT_EQ(image.rgba, premultiply ? premultiplied(expected) : expected);
        }
    }
}

// --- files left to libpng

std::vector<uint8_t> plainRgba() {
    // The base for the damaged files below. Its 16 rows are 16 × 65 = 1040 bytes before
    // compression, well under 8192, so all the data lies in a single IDAT.
    const Encoding e{"plain", PngColor::Rgba, PNG_FILTER_NONE, 8192, 16, 16};
    return encodeWith(e, samples(16, 16, 4));
}

uint32_t readBigEndian(const uint8_t* p) {
    // The casts come before the shifts: a byte of 128 or more, promoted to int, would not fit
    // after a shift by 24.
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

void writeBigEndian(uint8_t* p, uint32_t v) {
    // The shifts are 24, 16, 8 and 0, so 16 is written as 0, 0, 0, 16.
    for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (24 - 8 * i));
}

// The offset of the first chunk of that type (its length field), or 0.
size_t findChunk(const std::vector<uint8_t>& file, const char* type) {
    // Chunks start after the 8-byte signature. Each has 12 bytes besides its data, for length,
    // type and CRC, so an IHDR with 13 bytes at 8 leads to the next chunk at 33.
    for (size_t at = 8; at + 12 <= file.size(); at += 12 + readBigEndian(&file[at]))
        if (std::memcmp(&file[at + 4], type, 4) == 0) return at;
    // Zero cannot be a real chunk offset, since the signature is there.
    return 0;
}

// Gives the chunk at `at` a correct CRC again after its bytes were changed.
void resealChunk(std::vector<uint8_t>& file, size_t at) {
    const uint32_t length = readBigEndian(&file[at]);
    // The CRC covers the type and the data but not the length field, hence the start at 4 and the
    // 4 extra bytes.
    const auto crc = uint32_t(crc32(0, &file[at + 4], uInt(length + 4)));
    writeBigEndian(&file[at + 8 + length], crc);
}

// A chunk with a valid CRC inserted before the first IDAT.
std::vector<uint8_t> withChunkBeforeData(std::vector<uint8_t> file, const char* type,
                                         std::vector<uint8_t> data) {
    std::vector<uint8_t> chunk(12 + data.size());
    writeBigEndian(chunk.data(), uint32_t(data.size()));
    std::memcpy(&chunk[4], type, 4);
    std::copy(data.begin(), data.end(), chunk.begin() + 8);
    const auto crc = uint32_t(crc32(0, &chunk[4], uInt(data.size() + 4)));
    writeBigEndian(&chunk[8 + data.size()], crc);
    // The file must contain an IDAT: for a result of 0 the chunk would land in front of the
    // signature.
    const size_t idat = findChunk(file, "IDAT");
    file.insert(file.begin() + long(idat), chunk.begin(), chunk.end());
    return file;
}

struct Declined {
    const char* name;
    std::vector<uint8_t> file;
    bool decodes;  // what libpng makes of it: pixels (true) or an error
};

// Two kinds of file: sound ones in a format that the direct decoder leaves alone, which libpng
// still reads, and damaged ones that both must refuse.
std::vector<Declined> declinedFiles() {
    std::vector<Declined> cases;
    const std::vector<uint8_t> plain = plainRgba();

    using easel::test::PngLayout;
    PngLayout interlaced;
    interlaced.color = PngColor::Rgba;
    // One more than the 8 × 8 tile of PNG interlacing, so the passes also have to deal with
    // partial tiles.
    interlaced.width = interlaced.height = 9;
    interlaced.rows = samples(9, 9, 4);
    interlaced.interlaced = true;
    cases.push_back({"interlaced", easel::test::writeTestPng(interlaced), true});
    PngLayout deep = interlaced;
    deep.interlaced = false;
    deep.bitDepth = 16;
    // Two bytes a sample need twice the data; doubling the height gives 9 × 18 × 4 = 648 bytes,
    // which is 9 × 9 pixels of 8 bytes.
    deep.rows = samples(9, 18, 4);
    cases.push_back({"sixteenBit", easel::test::writeTestPng(deep), true});
    PngLayout keyed;
    keyed.color = PngColor::Rgb;
    keyed.width = 2;
    // Two pixels, of which only the first equals the key. A reader that ignored the key would make
    // it opaque.
    keyed.rows = {9, 9, 9, 9, 9, 8};
    keyed.transparentRgb = {{9, 9, 9}};
    cases.push_back({"rgbWithTransparencyKey", easel::test::writeTestPng(keyed), true});

    std::vector<uint8_t> badCrc = plain;
    // The data starts 8 bytes into the chunk, so this flips its third byte. The CRC is left as it
    // was and no longer matches.
    if (const size_t idat = findChunk(badCrc, "IDAT"); idat > 0) badCrc[idat + 10] ^= 0xFF;
    cases.push_back({"badCrc", badCrc, false});
    // The 20 bytes are the end chunk (12), the CRC of the data chunk (4) and the last 4 bytes of
    // its compressed stream.
    cases.push_back({"truncated", std::vector<uint8_t>(plain.begin(), plain.end() - 20), false});
    // An unknown critical chunk (upper-case first letter) must stop a reader.
    cases.push_back({"unknownCriticalChunk", withChunkBeforeData(plain, "CRIT", {1, 2, 3}), false});

    // Data that inflates to one byte short of the image.
    const Encoding e{"short", PngColor::Rgba, PNG_FILTER_NONE, 8192, 16, 16};
    // Samples for 16 rows, of which the encoder below reads 15: the data inflates to 15 × 65 = 975
    // bytes where the header will ask for 1040.
    std::vector<uint8_t> rows = samples(16, 16, 4);
    std::vector<uint8_t> tall =
        encodeWith(Encoding{e.name, e.colour, e.filters, 8192, 16, 15}, rows);
    // The height is 12 bytes into the chunk, after length, type and width.
    const size_t header = findChunk(tall, "IHDR");
    writeBigEndian(&tall[header + 12], 16);  // claims 16 rows, holds 15
    // Without a matching CRC the file would be refused for that and would not test the missing
    // row.
    resealChunk(tall, header);
    cases.push_back({"tooLittleData", tall, false});

    // A row whose filter byte names no filter.
    std::vector<uint8_t> raw(16 * (16 * 4 + 1), 0);
    // Each row is a filter byte and 64 bytes of pixels, so this is the filter byte of the fourth
    // row. PNG defines the filters 0 to 4.
    raw[3 * (16 * 4 + 1)] = 5;
    std::vector<uint8_t> packed(compressBound(uLong(raw.size())));
    // Holds the room available on the way in and the bytes written on the way out.
    uLongf packedSize = packed.size();
    compress(packed.data(), &packedSize, raw.data(), uLong(raw.size()));
    packed.resize(packedSize);
    // Takes over the signature and everything before the data of the plain file; the new IDAT and
    // the old end chunk follow.
    std::vector<uint8_t> badFilter(plain.begin(), plain.begin() + long(findChunk(plain, "IDAT")));
    std::vector<uint8_t> idat(12 + packed.size());
    writeBigEndian(idat.data(), uint32_t(packed.size()));
    std::memcpy(&idat[4], "IDAT", 4);
    std::copy(packed.begin(), packed.end(), idat.begin() + 8);
    badFilter.insert(badFilter.end(), idat.begin(), idat.end());
    // The CRC was left at zero above and is filled in once the chunk is in place, so that only the
    // filter byte is wrong.
    resealChunk(badFilter, findChunk(badFilter, "IDAT"));
    const size_t end = findChunk(plain, "IEND");
    badFilter.insert(badFilter.end(), plain.begin() + long(end), plain.end());
    cases.push_back({"unknownRowFilter", badFilter, false});
    return cases;
}

TEST(PngDirectDecoding, LeavesEveryOtherFileToLibpng) {
    for (const Declined& c : declinedFiles()) {
        SCOPED_TRACE(c.name);
        // An empty file would be declined as well, but for the wrong reason.
        ASSERT_FALSE(c.file.empty());
        Image image;
        EXPECT_FALSE(easel::png_direct::decode(c.file, true, image));
        std::string error;
        // The public entry point must still give what libpng makes of the file: pixels without an
        // error text, or no pixels and a text.
        EXPECT_EQ(easel::decodePng(c.file, &error).has_value(), c.decodes) << error;
        EXPECT_EQ(error.empty(), c.decodes);
    }
}

TEST(PngDirectDecoding, SkipsAncillaryChunksThatLeaveThePixels) {
    const std::vector<uint8_t> plain = plainRgba();
    // The lower-case first letter marks a chunk that a reader may skip. The data is a keyword, a
    // zero byte and the text.
    const std::vector<uint8_t> file = withChunkBeforeData(plain, "tEXt", {'a', 0, 'b'});
    Image image;
    ASSERT_TRUE(easel::png_direct::decode(file, false, image));
    // Compared with the file without the chunk, so the chunk is shown to change nothing.
    EXPECT_EQ(image.rgba, decodeWithLibpng(plain));
}

// Every image of the generated pack, when there is one: the files the app really loads.
TEST(PngDirectDecoding, GivesLibpngsPixelsForTheAssetPack) {
    const char* pack = std::getenv("DABBLE_ASSETS");
    if (!pack || !std::filesystem::is_directory(pack))
        GTEST_SKIP() << "no generated asset pack in DABBLE_ASSETS";
    int taken = 0;
    for (const auto& entry : std::filesystem::directory_iterator(pack)) {
        if (entry.path().extension() != ".png") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        const std::vector<uint8_t> file{std::istreambuf_iterator<char>(in), {}};
        Image image;
        // Declined files are allowed here, as libpng reads those. The count below makes sure that
        // some were taken.
        if (!easel::png_direct::decode(file, false, image)) continue;
        ++taken;
        EXPECT_EQ(image.rgba, decodeWithLibpng(file)) << entry.path();
    }
    EXPECT_GT(taken, 0);
}

// --- premultiplication

TEST(Premultiply, VectorPathRoundsEveryColourAndAlphaAsTheScalarOne) {
    std::vector<uint8_t> straight;
    for (int c = 0; c < 256; ++c)
        for (int a = 0; a < 256; ++a) {
            // Each of the three channels meets all 65,536 pairs of value and alpha: for a fixed
            // alpha, c, 255 - c and c ^ a each run through all 256 values.
            const uint8_t px[4] = {uint8_t(c), uint8_t(255 - c), uint8_t(c ^ a), uint8_t(a)};
            straight.insert(straight.end(), px, px + 4);
        }
    std::vector<uint8_t> expected = straight;
    for (size_t i = 0; i < expected.size(); i += 4)
        for (int k = 0; k < 3; ++k)
            expected[i + k] = easel::premultiplyChannel(expected[i + k], expected[i + 3]);

    std::vector<uint8_t> inPlace = straight;
    // The count is in pixels, not bytes.
    easel::premultiplyInPlace(inPlace.data(), inPlace.size() / 4);
    EXPECT_EQ(inPlace, expected);

    // Copied onto itself a few bytes lower, as rows are when decoded in one buffer; an odd
    // count leaves a tail for the scalar loop.
    const size_t pixels = straight.size() / 4 - 1;
    std::vector<uint8_t> shifted(8, 0);
    shifted.insert(shifted.end(), straight.begin(), straight.end() - 4);
    // Source and destination overlap at a distance of 5 bytes, which is no whole number of pixels,
    // so each block must be read before its bytes are written over.
    easel::premultiplyCopy(shifted.data() + 8, shifted.data() + 3, pixels);
    EXPECT_TRUE(std::equal(expected.begin(), expected.end() - 4, shifted.begin() + 3));
}

// Blocks of four pixels all opaque or all clear take a shortcut; blocks with one pixel short of
// that, and runs that start off the block grid, must not.
TEST(Premultiply, OpaqueAndClearRunsGiveTheBytesOfTheScalarPath) {
    // One alpha for each pixel. The cases with one exception have 16 pixels, four blocks with the
    // odd one in first, second, third and fourth place. The last case has 11 pixels: its runs of
    // four start at 1 and 5, and three pixels are left after two blocks.
    const struct {
        const char* what;
        std::vector<uint8_t> alphas;
    } cases[] = {
        {"opaque", {255, 255, 255, 255, 255, 255, 255, 255}},
        {"clear", {0, 0, 0, 0, 0, 0, 0, 0}},
        {"opaque but one, in each place",
         {254, 255, 255, 255, 255, 254, 255, 255, 255, 255, 254, 255, 255, 255, 255, 254}},
        {"clear but one, in each place", {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}},
        {"opaque and clear", {255, 255, 0, 0, 255, 255, 0, 0}},
        {"runs off the grid", {7, 255, 255, 255, 255, 0, 0, 0, 0, 128, 255}},
    };
    // A fixed seed, so every run tests the same colours.
    std::mt19937 random(9);
    for (const auto& c : cases) {
        std::vector<uint8_t> straight;
        for (uint8_t a : c.alphas) {
            // Bright colours: alpha 1 or 254 changes every one of them.
            const uint8_t px[4] = {uint8_t(200 + random() % 56), uint8_t(200 + random() % 56),
                                   uint8_t(200 + random() % 56), a};
            straight.insert(straight.end(), px, px + 4);
        }
        std::vector<uint8_t> expected = straight;
        for (size_t i = 0; i < expected.size(); i += 4)
            for (int k = 0; k < 3; ++k)
                expected[i + k] = easel::premultiplyChannel(expected[i + k], expected[i + 3]);
        // The filler makes a pixel that was never written show up, above all in clear runs, where
        // the right bytes are zero. The start at 4 keeps the destination apart from the front of
        // the buffer.
        std::vector<uint8_t> copied(straight.size() + 4, 0xAB);
        easel::premultiplyCopy(straight.data(), copied.data() + 4, c.alphas.size());
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), copied.begin() + 4)) << c.what;
        // Runs second because it overwrites the source that the copy above still needs.
        easel::premultiplyInPlace(straight.data(), c.alphas.size());
        EXPECT_EQ(straight, expected) << c.what;
    }
}

}  // namespace
