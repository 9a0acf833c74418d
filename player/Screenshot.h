// Screenshots: a render target written as an opaque RGB PNG, the way the frame looks on a screen
// (premultiplied colour over black, top row first).
#pragma once

#include <cstdint>
#include <future>
#include <string>
#include <vector>

namespace easel {
class RenderTarget;
}

namespace dabble::player {

// Writes screenshots on worker threads while the caller goes on. Each file is written atomically
// (temporary file, then rename); the temporary file is opened before start() returns, so a
// directory that cannot be written is reported at once.
class ScreenshotWriter {
  public:
    ScreenshotWriter() = default;
    ScreenshotWriter(const ScreenshotWriter&) = delete;
    ScreenshotWriter& operator=(const ScreenshotWriter&) = delete;
    // Waits for every screenshot still being written.
    ~ScreenshotWriter();

    // Takes the frame's pixels as they are now and encodes them on a worker, straight from the
    // target's bottom-up rows (the alpha byte is dropped, so no converted copy is made).
    // "" when the screenshot is under way, else why it could not start.
    std::string start(const easel::RenderTarget& frame, const std::string& path);
    // Waits for every screenshot started so far; "" when all were written, else the first
    // failure.
    std::string finish();

  private:
    std::vector<std::future<std::string>> pending_;
};

}  // namespace dabble::player
