// Batch loading of textures on worker threads, and the box reduction it can apply.
#include "easel/texture_batch.h"

#include <cmath>
#include <cstdint>
#include <future>
#include <optional>

#include "easel/files.h"
#include "easel/log.h"
#include "easel/png.h"

namespace easel {
namespace {

// What a worker hands back: the pixels, or why there are none.
struct Decoded {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    std::string error;
};

Decoded decodeAndReduce(const std::vector<uint8_t>& bytes, float scale) {
    Decoded out;
    std::optional<Image> image = decodePngPremultiplied(bytes, &out.error);
    if (!image) return out;
    out.width = image->width;
    out.height = image->height;
    out.rgba = std::move(image->rgba);
    if (scale < 1) {
        const int w = std::max(1, int(std::lround(out.width * double(scale))));
        const int h = std::max(1, int(std::lround(out.height * double(scale))));
        out.rgba = reducePixels(out.rgba, out.width, out.height, w, h);
        out.width = w;
        out.height = h;
    }
    return out;
}

// The source span [first, last) of output cell i when n source cells shrink to m.
struct Span {
    int first, last;
};

Span spanOf(int i, int n, int m) {
    const int first = int(int64_t(i) * n / m);
    const int last = std::max(first + 1, int(int64_t(i + 1) * n / m));
    return {first, std::min(last, n)};
}

}  // namespace

std::vector<uint8_t> reducePixels(const std::vector<uint8_t>& rgba, int width, int height,
                                  int newWidth, int newHeight) {
    if (width <= 0 || height <= 0 || newWidth <= 0 || newHeight <= 0 ||
        rgba.size() < size_t(width) * height * 4)
        return {};
    newWidth = std::min(newWidth, width);
    newHeight = std::min(newHeight, height);
    std::vector<Span> columns;
    columns.reserve(size_t(newWidth));
    for (int x = 0; x < newWidth; ++x) columns.push_back(spanOf(x, width, newWidth));

    // Per output row: the source rows it covers summed per texel (a straight run the compiler
    // vectorises), then each output pixel's span of those sums.
    std::vector<uint8_t> out(size_t(newWidth) * newHeight * 4);
    std::vector<uint32_t> columnSums(size_t(width) * 4);
    for (int y = 0; y < newHeight; ++y) {
        const Span rows = spanOf(y, height, newHeight);
        std::fill(columnSums.begin(), columnSums.end(), 0u);
        for (int sy = rows.first; sy < rows.last; ++sy) {
            const uint8_t* row = rgba.data() + size_t(sy) * width * 4;
            for (size_t i = 0; i < columnSums.size(); ++i) columnSums[i] += row[i];
        }
        uint8_t* dst = out.data() + size_t(y) * newWidth * 4;
        for (int x = 0; x < newWidth; ++x) {
            const Span cols = columns[size_t(x)];
            const uint32_t count =
                uint32_t(rows.last - rows.first) * uint32_t(cols.last - cols.first);
            for (int c = 0; c < 4; ++c) {
                uint32_t sum = 0;
                for (int sx = cols.first; sx < cols.last; ++sx)
                    sum += columnSums[size_t(sx) * 4 + size_t(c)];
                dst[size_t(x) * 4 + size_t(c)] = uint8_t((sum + count / 2) / count);
            }
        }
    }
    return out;
}

std::vector<Ptr<Texture>> loadTextures(const FileSystem& files, Log& log, const BatchLoad& batch) {
    const size_t n = batch.namesOrPaths.size();
    // Reading stays on this thread: the file service is not shared with the workers.
    std::vector<std::optional<std::vector<uint8_t>>> bytes(n);
    for (size_t i = 0; i < n; ++i) bytes[i] = files.readAsset(batch.namesOrPaths[i]);

    std::vector<std::future<Decoded>> work(n);
    for (size_t i = 0; i < n; ++i) {
        if (!bytes[i]) continue;
        work[i] =
            std::async(std::launch::async, decodeAndReduce, std::cref(*bytes[i]), batch.scale);
    }

    std::vector<Ptr<Texture>> textures;
    textures.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        const std::string& name = batch.namesOrPaths[i];
        Ptr<Texture> texture;
        if (!bytes[i]) {
            log.print("missing asset: %s", name.c_str());
        } else if (Decoded d = work[i].get(); d.width > 0) {
            texture = Texture::create(d.width, d.height, std::move(d.rgba));
        } else {
            log.print("missing asset: %s (cannot decode: %s)", name.c_str(), d.error.c_str());
        }
        if (!texture) texture = Texture::createPlaceholder();
        texture->setName(name);
        textures.push_back(std::move(texture));
    }
    return textures;
}

}  // namespace easel
