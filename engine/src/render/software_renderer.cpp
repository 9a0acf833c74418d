// The software renderer: a stack of targets, each quad rasterised into the top one.
#include <cassert>
#include <utility>
#include <vector>

#include "easel/renderer.h"
#include "render/raster/quad_raster.h"

namespace easel {

namespace {

class SoftwareRenderer final : public Renderer {
  public:
    void pushTarget(RenderTarget& target, const Affine& viewTransform) override {
        stack_.emplace_back(&target, viewTransform);
    }
    void popTarget() override {
        assert(!stack_.empty() && "popTarget without a matching pushTarget");
        if (!stack_.empty()) stack_.pop_back();
    }
    [[nodiscard]] RenderTarget* currentTarget() const override {
        return stack_.empty() ? nullptr : stack_.back().first;
    }
    [[nodiscard]] Affine viewTransform() const override {
        return stack_.empty() ? Affine::identity() : stack_.back().second;
    }
    // Without a target there is nowhere to draw; the quad is dropped.
    void drawQuad(const QuadDraw& quad) override {
        if (!stack_.empty()) raster::drawQuad(*stack_.back().first, quad);
    }

  private:
    std::vector<std::pair<RenderTarget*, Affine>> stack_;
};

}  // namespace

std::unique_ptr<Renderer> makeSoftwareRenderer() {
    return std::make_unique<SoftwareRenderer>();
}

// --- recording

void RecordingRenderer::pushTarget(RenderTarget& target, const Affine& viewTransform) {
    DrawCommand command;
    command.kind = DrawCommand::Kind::PushTarget;
    command.target = &target;
    command.view = viewTransform;
    commands_.push_back(command);
    stack_.emplace_back(&target, viewTransform);
    if (forward_) forward_->pushTarget(target, viewTransform);
}

void RecordingRenderer::popTarget() {
    DrawCommand command;
    command.kind = DrawCommand::Kind::PopTarget;
    commands_.push_back(command);
    if (!stack_.empty()) stack_.pop_back();
    if (forward_) forward_->popTarget();
}

RenderTarget* RecordingRenderer::currentTarget() const {
    return stack_.empty() ? nullptr : stack_.back().first;
}

Affine RecordingRenderer::viewTransform() const {
    return stack_.empty() ? Affine::identity() : stack_.back().second;
}

void RecordingRenderer::drawQuad(const QuadDraw& quad) {
    DrawCommand command;
    command.kind = DrawCommand::Kind::Quad;
    command.quad = quad;
    commands_.push_back(command);
    if (forward_) forward_->drawQuad(quad);
}

void replay(const DrawList& list, Renderer& renderer) {
    for (const DrawCommand& command : list) {
        switch (command.kind) {
            case DrawCommand::Kind::PushTarget:
                renderer.pushTarget(*command.target, command.view);
                break;
            case DrawCommand::Kind::PopTarget:
                renderer.popTarget();
                break;
            case DrawCommand::Kind::Quad:
                renderer.drawQuad(command.quad);
                break;
        }
    }
}

}  // namespace easel
