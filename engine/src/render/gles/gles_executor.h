// The GLES 2 executor of draw lists: replays the QuadDraws a frame recorded on an OpenGL ES 2
// context of Mesa's surfaceless EGL platform (no window). It serves the cross-check of the
// software renderer and the rendering benchmarks, and is the seed of a GPU backend.
//
// Each RenderTarget a list pushes becomes a framebuffer that starts from the target's CPU pixels
// at its first use; textures are uploaded at their first use. Both stay cached across execute()
// calls, keyed by address, until forget(): call it before a list whose targets or textures may
// sit where freed ones were. Quads map to the same texels as in the software renderer (see
// raster::localToTexels) and are sampled with GL_LINEAR and clamp-to-edge.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "easel/draw_list.h"

namespace easel::gles {

class GlesExecutor {
  public:
    // Null when no EGL display or GLES 2 context can be made; whyNot then says what failed.
    static std::unique_ptr<GlesExecutor> create(std::string& whyNot);
    ~GlesExecutor();
    GlesExecutor(const GlesExecutor&) = delete;
    GlesExecutor& operator=(const GlesExecutor&) = delete;

    [[nodiscard]] std::string rendererName() const;

    void execute(const DrawList& list);
    // Waits until every command issued so far has finished.
    void finish();
    // The target's pixels on the GL side, bottom row first; false when it was never used.
    bool readBack(const RenderTarget& target, std::vector<uint8_t>& out);
    // Makes the GL side of a target equal to its CPU pixels again.
    void uploadTarget(const RenderTarget& target);
    // Drops every cached target and texture.
    void forget();

    struct State;

  private:
    explicit GlesExecutor(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

}  // namespace easel::gles
