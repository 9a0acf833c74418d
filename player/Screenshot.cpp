// Writes a frame to a PNG file.
#include "Screenshot.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "easel/png.h"
#include "easel/renderer.h"

namespace dabble::player {

namespace {

// Premultiplied colour shown over black is the colour itself; rows flip to top-first.
std::vector<uint8_t> opaqueTopFirst(const easel::RenderTarget& frame) {
    const int w = frame.width(), h = frame.height();
    std::vector<uint8_t> rgba(size_t(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        const uint8_t* src = frame.row(h - 1 - y);
        uint8_t* dst = rgba.data() + size_t(y) * w * 4;
        for (int x = 0; x < w; ++x) {
            dst[4 * x + 0] = src[4 * x + 0];
            dst[4 * x + 1] = src[4 * x + 1];
            dst[4 * x + 2] = src[4 * x + 2];
            dst[4 * x + 3] = 255;
        }
    }
    return rgba;
}

}  // namespace

std::string writeScreenshot(const easel::RenderTarget& frame, const std::string& path) {
    const auto rgba = opaqueTopFirst(frame);
    const auto png =
        easel::encodePng(rgba.data(), frame.width(), frame.height(), easel::PngChannels::Rgb);
    const std::string temporary = path + ".part";
    std::FILE* out = std::fopen(temporary.c_str(), "wb");
    if (!out) return "cannot write " + temporary + ": " + std::strerror(errno);
    const bool written = std::fwrite(png.data(), 1, png.size(), out) == png.size();
    const bool closed = std::fclose(out) == 0;
    if (!written || !closed || std::rename(temporary.c_str(), path.c_str()) != 0) {
        const std::string reason = std::strerror(errno);
        std::remove(temporary.c_str());
        return "cannot write " + path + ": " + reason;
    }
    return "";
}

}  // namespace dabble::player
