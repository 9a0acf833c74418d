// Screenshots: a render target written as an opaque RGB PNG, the way the frame looks on a screen
// (premultiplied colour over black, top row first).
#pragma once

#include <string>

namespace easel {
class RenderTarget;
}

namespace dabble::player {

// Writes atomically (temporary file, then rename); "" on success, else why it failed.
std::string writeScreenshot(const easel::RenderTarget& frame, const std::string& path);

}  // namespace dabble::player
