// The direct PNG decoder: chunk walk, one-call inflate with libdeflate, row filters undone here.
#include "render/png_direct.h"

#include <libdeflate.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "render/premultiply.h"

namespace easel::png_direct {
namespace {

constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr uint32_t kMaxChunkLength = 0x7FFFFFFFu;  // larger lengths are invalid in a PNG
constexpr uint8_t kColourRgb = 2;
constexpr uint8_t kColourRgba = 6;

uint32_t bigEndian32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

bool isLetter(uint8_t c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool isType(const uint8_t* type, const char* name) {
    return std::memcmp(type, name, 4) == 0;
}

struct Header {
    uint32_t width = 0, height = 0;
    int channels = 0;  // 3 or 4
};

// What the chunk walk found: the header and the compressed image data in file order.
struct Layout {
    Header header;
    std::vector<std::span<const uint8_t>> idat;
    size_t idatBytes = 0;
};

// Only what this decoder handles gets a header; the rest is libpng's.
bool readHeader(std::span<const uint8_t> data, Header& header) {
    if (data.size() != 13) return false;
    const uint8_t* p = data.data();
    header.width = bigEndian32(p);
    header.height = bigEndian32(p + 4);
    const uint8_t depth = p[8], colour = p[9], compression = p[10], filter = p[11], lace = p[12];
    if (depth != 8 || compression != 0 || filter != 0 || lace != 0) return false;
    if (colour != kColourRgb && colour != kColourRgba) return false;
    header.channels = colour == kColourRgba ? 4 : 3;
    const auto fits = [](uint32_t side) { return side > 0 && side <= uint32_t(kMaxImageSide); };
    return fits(header.width) && fits(header.height);
}

// Walks every chunk to IEND, checking lengths, types and CRCs. Ancillary chunks other than tRNS
// leave the pixels as they are and are skipped; any critical chunk but IHDR, IDAT and IEND, and
// IDAT chunks that are not consecutive, are declined.
bool walkChunks(std::span<const uint8_t> file, Layout& layout) {
    if (file.size() < 8 || std::memcmp(file.data(), kSignature, 8) != 0) return false;
    size_t at = 8;
    bool first = true, idatEnded = false;
    while (true) {
        if (file.size() - at < 12) return false;
        const uint8_t* chunk = file.data() + at;
        const uint32_t length = bigEndian32(chunk);
        if (length > kMaxChunkLength || file.size() - at - 12 < length) return false;
        const uint8_t* type = chunk + 4;
        if (!std::all_of(type, type + 4, isLetter)) return false;
        const uint32_t crc = uint32_t(libdeflate_crc32(0, type, size_t(length) + 4));
        if (crc != bigEndian32(type + 4 + length)) return false;
        const std::span<const uint8_t> data(type + 4, length);
        at += size_t(length) + 12;

        const bool critical = (type[0] & 0x20) == 0;
        if (first != isType(type, "IHDR")) return false;
        if (first) {
            if (!readHeader(data, layout.header)) return false;
            first = false;
        } else if (isType(type, "IDAT")) {
            if (idatEnded) return false;
            layout.idat.push_back(data);
            layout.idatBytes += length;
        } else if (isType(type, "IEND")) {
            return length == 0 && !layout.idat.empty();
        } else if (critical || isType(type, "tRNS")) {
            return false;
        }
        if (!layout.idat.empty() && !isType(type, "IDAT")) idatEnded = true;
    }
}

// A zlib window smaller than 32 KiB is binding on zlib (a longer match is an error there) but
// not on libdeflate; it cannot matter when the whole output fits inside the window.
bool windowIsHonoured(const uint8_t* zlibHeader, size_t inflatedBytes) {
    const unsigned windowLog = (zlibHeader[0] >> 4) + 8;
    return windowLog >= 15 || inflatedBytes <= (size_t(1) << windowLog);
}

// --- row filters (PNG filter method 0); `prior` is the unfiltered row above, zero for the first

uint8_t paeth(uint8_t left, uint8_t up, uint8_t upLeft) {
    const int p = int(left) + int(up) - int(upLeft);
    const int toLeft = std::abs(p - int(left));
    const int toUp = std::abs(p - int(up));
    const int toUpLeft = std::abs(p - int(upLeft));
    if (toLeft <= toUp && toLeft <= toUpLeft) return left;
    return toUp <= toUpLeft ? up : upLeft;
}

// Filter 0 (none) is not handled here: such a row is used where it lies.
bool unfilterRow(uint8_t filter, const uint8_t* in, const uint8_t* prior, uint8_t* out,
                 size_t bytes, size_t bpp) {
    switch (filter) {
        case 1:
            for (size_t i = 0; i < bytes; ++i)
                out[i] = uint8_t(in[i] + (i >= bpp ? out[i - bpp] : 0));
            return true;
        case 2:
            for (size_t i = 0; i < bytes; ++i) out[i] = uint8_t(in[i] + prior[i]);
            return true;
        case 3:
            for (size_t i = 0; i < bytes; ++i) {
                const unsigned left = i >= bpp ? out[i - bpp] : 0;
                out[i] = uint8_t(in[i] + ((left + prior[i]) >> 1));
            }
            return true;
        case 4:
            for (size_t i = 0; i < bytes; ++i) {
                const uint8_t left = i >= bpp ? out[i - bpp] : 0;
                const uint8_t upLeft = i >= bpp ? prior[i - bpp] : 0;
                out[i] = uint8_t(in[i] + paeth(left, prior[i], upLeft));
            }
            return true;
        default:
            return false;
    }
}

// `out` may overlap `row` from below: every byte is read before it is overwritten.
void writeRow(const uint8_t* row, uint8_t* out, uint32_t width, int channels, bool premultiply) {
    if (channels == 4) {
        if (premultiply)
            premultiplyCopy(row, out, width);
        else
            std::memmove(out, row, size_t(width) * 4);
        return;
    }
    for (uint32_t x = 0; x < width; ++x, row += 3, out += 4) {
        out[0] = row[0];
        out[1] = row[1];
        out[2] = row[2];
        out[3] = 0xFF;
    }
}

struct DecompressorDeleter {
    void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};

// One decompressor per thread, made on first use: it holds only tables, no image data.
libdeflate_decompressor* threadDecompressor() {
    thread_local std::unique_ptr<libdeflate_decompressor, DecompressorDeleter> decompressor(
        libdeflate_alloc_decompressor());
    return decompressor.get();
}

// The compressed stream in one piece: the IDAT itself when there is one, else a joined copy.
std::span<const uint8_t> joinedStream(const Layout& layout, std::vector<uint8_t>& storage) {
    if (layout.idat.size() == 1) return layout.idat.front();
    storage.reserve(layout.idatBytes);
    for (const auto& part : layout.idat) storage.insert(storage.end(), part.begin(), part.end());
    return storage;
}

}  // namespace

bool decode(std::span<const uint8_t> file, bool premultiply, Image& image) {
    Layout layout;
    if (!walkChunks(file, layout)) return false;
    const Header& h = layout.header;
    const size_t rowBytes = size_t(h.width) * size_t(h.channels);
    const size_t filteredBytes = (rowBytes + 1) * h.height;
    const size_t outBytes = size_t(h.width) * h.height * 4;

    std::vector<uint8_t> joined;
    const std::span<const uint8_t> stream = joinedStream(layout, joined);
    if (stream.size() < 2 || !windowIsHonoured(stream.data(), filteredBytes)) return false;
    libdeflate_decompressor* decompressor = threadDecompressor();
    if (!decompressor) return false;

    // The filtered rows are inflated into the tail of the output buffer and turned into pixels
    // front to back. A pixel row starts at or before its filtered row and ends before the next
    // filtered row begins, so making it overwrites only bytes already read.
    std::vector<uint8_t> pixels(std::max(outBytes, filteredBytes));
    uint8_t* filtered = pixels.data() + (pixels.size() - filteredBytes);
    size_t usedIn = 0, producedOut = 0;
    const libdeflate_result result = libdeflate_zlib_decompress_ex(
        decompressor, stream.data(), stream.size(), filtered, filteredBytes, &usedIn, &producedOut);
    if (result != LIBDEFLATE_SUCCESS || usedIn != stream.size() || producedOut != filteredBytes)
        return false;

    // A row without a filter is read where it was inflated, or copied aside first when the next
    // row is predicted from it (its pixels overwrite it); a filtered row is undone into one of
    // two row buffers, the one not holding the row above.
    std::vector<uint8_t> rowBuffers(rowBytes * 2, 0);
    uint8_t* const first = rowBuffers.data();
    uint8_t* const second = first + rowBytes;
    const uint8_t* prior = first;  // zero above the top row
    for (uint32_t y = 0; y < h.height; ++y) {
        const uint8_t* in = filtered + size_t(y) * (rowBytes + 1);
        const bool nextUsesThisRow = y + 1 < h.height && in[rowBytes + 1] >= 2;
        const uint8_t* row = in + 1;
        uint8_t* aside = prior == first ? second : first;
        if (in[0] != 0) {
            if (!unfilterRow(in[0], in + 1, prior, aside, rowBytes, size_t(h.channels)))
                return false;
            row = aside;
        } else if (nextUsesThisRow) {
            std::memcpy(aside, in + 1, rowBytes);
            row = aside;
        }
        writeRow(row, pixels.data() + size_t(y) * h.width * 4, h.width, h.channels, premultiply);
        prior = row;
    }
    pixels.resize(outBytes);
    image.width = int(h.width);
    image.height = int(h.height);
    image.rgba = std::move(pixels);
    return true;
}

}  // namespace easel::png_direct
