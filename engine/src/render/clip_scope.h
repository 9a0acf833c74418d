// A clip scope: a renderer that can clip (Renderer::canClip) draws only inside a box while the
// scope lives, and everywhere again when it ends, however the scope is left.
#pragma once

#include <optional>

#include "easel/renderer.h"

namespace easel {

// Limits a renderer's drawing to a box while it lives; the limit is lifted when it ends.
class ClipScope {
  public:
    ClipScope(Renderer& renderer, const PixelBox& box) : renderer_(renderer) {
        renderer_.setClip(box);
    }
    ~ClipScope() { renderer_.setClip(std::nullopt); }
    ClipScope(const ClipScope&) = delete;
    ClipScope& operator=(const ClipScope&) = delete;
    void moveTo(const PixelBox& box) { renderer_.setClip(box); }

  private:
    Renderer& renderer_;
};

}  // namespace easel
