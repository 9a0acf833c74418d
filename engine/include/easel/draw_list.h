// Draw lists: the renderer calls of a frame, recorded so that another executor (the GLES
// cross-check, benchmark peers) can replay exactly the same quads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "easel/quad_draw.h"
#include "easel/render_target.h"
#include "easel/renderer.h"
#include "easel/types.h"

namespace easel {

// One recorded renderer call.
struct DrawCommand {
    enum class Kind : uint8_t { PushTarget, PopTarget, Quad, Clip };
    Kind kind = Kind::Quad;
    RenderTarget* target = nullptr;  // PushTarget
    Affine view;                     // PushTarget
    QuadDraw quad;                   // Quad
    std::optional<PixelBox> clip;    // Clip: the box later quads are limited to; none: no limit
};

using DrawList = std::vector<DrawCommand>;

// Records every call that changes what is drawn (targets, quads, clips) and forwards every call
// to the renderer it wraps, so a wrapped renderer draws, clips, keeps its caches and tells which
// quads hide what lies below them as it does alone: a director drawing through a recording
// still tracks damage. Without a renderer to forward to it only records, and answers as a
// renderer that cannot clip (it still records a clip it is given) and cannot tell what hides.
// Textures and targets are held by plain pointer: keep them alive while the list is replayed.
class RecordingRenderer final : public Renderer {
  public:
    explicit RecordingRenderer(Renderer* forwardTo = nullptr) : forward_(forwardTo) {}

    void pushTarget(RenderTarget& target, const Affine& viewTransform) override;
    void popTarget() override;
    [[nodiscard]] RenderTarget* currentTarget() const override;
    [[nodiscard]] Affine viewTransform() const override;
    void drawQuad(const QuadDraw& quad) override;
    void drawQuads(std::span<const QuadDraw> quads) override;
    [[nodiscard]] size_t cachedBytes() const override;
    void dropCaches() override;
    [[nodiscard]] bool canClip() const override;
    void setClip(std::optional<PixelBox> box) override;
    [[nodiscard]] bool hidesBelow(const QuadDraw& quad, const PixelBox& box) const override;

    [[nodiscard]] const DrawList& commands() const { return commands_; }
    void clearCommands() { commands_.clear(); }

  private:
    void record(const QuadDraw& quad);

    Renderer* forward_;
    DrawList commands_;
    std::vector<std::pair<RenderTarget*, Affine>> stack_;
};

// Replays a recorded list on any renderer, the quads drawn into one target between two target
// or clip changes handed over together (drawQuads).
void replay(const DrawList& list, Renderer& renderer);

}  // namespace easel
