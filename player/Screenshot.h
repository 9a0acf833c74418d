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
//
// The worker copies the frame itself, so the caller does not wait for the copy; the frame must
// therefore stay as it is, and alive, until releaseFrames() (or finish()) has returned.
class ScreenshotWriter {
  public:
    ScreenshotWriter() = default;
    ScreenshotWriter(const ScreenshotWriter&) = delete;
    ScreenshotWriter& operator=(const ScreenshotWriter&) = delete;
    // Waits for every screenshot still being written.
    ~ScreenshotWriter();

    // Starts a screenshot of the frame as it is now: a worker copies its pixels, then encodes
    // them straight from the target's bottom-up rows (the alpha byte is dropped, so no converted
    // copy is made). "" when the screenshot is under way, else why it could not start.
    std::string start(const easel::RenderTarget& frame, const std::string& path);
    // Waits until every screenshot started so far has its copy of the frame: after it the
    // frames may be drawn into again.
    void releaseFrames();
    // Waits for every screenshot started so far; "" when all were written, else the first
    // failure.
    std::string finish();

  private:
    struct Pending {
        std::future<void> copied;  // valid until releaseFrames() has waited for it
        std::future<std::string> written;
    };
    std::vector<Pending> pending_;
};

}  // namespace dabble::player
