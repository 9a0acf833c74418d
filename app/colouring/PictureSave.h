// A save of the colouring screen away from the main thread: the two captures are encoded to PNG
// side by side, both files written as one group and the entry committed on a worker while the
// screen goes on; the main thread collects the outcome. Captures must not be drawn into until
// the save is finished.
//
// The window player and the headless runner run it on a worker (the host setting
// "savesInBackground"); the headless runner waits for it between ticks, so that its outcome is
// delivered on the tick after the touch in every run. Elsewhere (the tests, the closing save) the
// whole save runs before start() returns.
#pragma once

#include <future>
#include <optional>

#include "store/ArtworkStore.h"

namespace easel {
class RenderTexture;
}

namespace dabble {

class PictureSave {
  public:
    enum class Where { Now, OnWorker };

    // Where a save of this run goes: on a worker when the host asks for it.
    [[nodiscard]] static Where hostsChoice();

    // Starts saving `request` with the canvas image and the screen image from these captures.
    [[nodiscard]] static PictureSave start(SaveRequest request,
                                           const easel::RenderTexture& canvasCapture,
                                           const easel::RenderTexture& screenCapture, Where where);

    // Whether finish() would return without waiting.
    [[nodiscard]] bool isDone() const;
    // Waits until isDone(), leaving the outcome for finish().
    void wait() const;
    // Waits for the save; its gallery number once the entry has been committed, or nothing (the
    // store has logged why). Drops cached decodings of the two files, so they show anew.
    std::optional<int> finish();

  private:
    PictureSave(std::future<std::optional<int>> outcome, int theme)
        : outcome_(std::move(outcome)), theme_(theme) {}

    std::future<std::optional<int>> outcome_;
    int theme_;
};

}  // namespace dabble
