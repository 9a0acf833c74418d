// Writes frames to PNG files on worker threads.
#include "Screenshot.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "easel/png.h"
#include "easel/render_target.h"

namespace dabble::player {

namespace {

// Premultiplied colour shown over black is the colour itself, so the RGB bytes of the target are
// what the screen shows; the encoder drops the alpha and turns the rows top-first as it goes.
std::string copyEncodeAndWrite(std::FILE* out, const easel::RenderTarget* frame,
                               std::promise<void> copied, const std::string& temporary,
                               const std::string& path) {
    const std::vector<uint8_t> pixels = frame->pixels();
    const int width = frame->width(), height = frame->height();
    copied.set_value();
    const auto png = easel::encodePng(pixels.data(), width, height, easel::PngChannels::Rgb,
                                      easel::RowOrder::BottomFirst);
    const bool written = !png.empty() && std::fwrite(png.data(), 1, png.size(), out) == png.size();
    const bool closed = std::fclose(out) == 0;
    if (!written || !closed || std::rename(temporary.c_str(), path.c_str()) != 0) {
        const std::string reason = png.empty() ? "nothing to encode" : std::strerror(errno);
        std::remove(temporary.c_str());
        return "cannot write " + path + ": " + reason;
    }
    return "";
}

}  // namespace

ScreenshotWriter::~ScreenshotWriter() {
    (void)finish();
}

std::string ScreenshotWriter::start(const easel::RenderTarget& frame, const std::string& path) {
    const std::string temporary = path + ".part";
    std::FILE* out = std::fopen(temporary.c_str(), "wb");
    if (!out) return "cannot write " + temporary + ": " + std::strerror(errno);
    std::promise<void> copied;
    Pending shot;
    shot.copied = copied.get_future();
    shot.written = std::async(std::launch::async, copyEncodeAndWrite, out, &frame,
                              std::move(copied), temporary, path);
    pending_.push_back(std::move(shot));
    return "";
}

void ScreenshotWriter::releaseFrames() {
    for (Pending& shot : pending_)
        if (shot.copied.valid()) shot.copied.get();
}

std::string ScreenshotWriter::finish() {
    std::string first;
    for (Pending& shot : pending_) {
        std::string problem = shot.written.get();
        if (first.empty()) first = std::move(problem);
    }
    pending_.clear();
    return first;
}

}  // namespace dabble::player
