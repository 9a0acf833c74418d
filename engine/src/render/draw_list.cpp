// Recording renderer calls into a draw list, and replaying a list on any renderer.
#include "easel/draw_list.h"

#include <vector>

namespace easel {

// The list keeps only the target's address, so the target must still exist when the list is
// replayed.
void RecordingRenderer::pushTarget(RenderTarget& target, const Affine& viewTransform) {
    DrawCommand command;
    command.kind = DrawCommand::Kind::PushTarget;
    command.target = &target;
    command.view = viewTransform;
    commands_.push_back(command);
    // Kept here as well as in the list, so that currentTarget and viewTransform can answer with no
    // renderer to forward to.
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
    record(quad);
    if (forward_) forward_->drawQuad(quad);
}

void RecordingRenderer::drawQuads(std::span<const QuadDraw> quads) {
    for (const QuadDraw& quad : quads) record(quad);
    // Recorded one command per quad but forwarded as one call, so the other renderer still gets
    // the whole batch.
    if (forward_) forward_->drawQuads(quads);
}

void RecordingRenderer::record(const QuadDraw& quad) {
    DrawCommand command;
    command.kind = DrawCommand::Kind::Quad;
    command.quad = quad;
    commands_.push_back(command);
}

size_t RecordingRenderer::cachedBytes() const {
    return forward_ ? forward_->cachedBytes() : 0;
}

void RecordingRenderer::dropCaches() {
    if (forward_) forward_->dropCaches();
}

bool RecordingRenderer::canClip() const {
    return forward_ && forward_->canClip();
}

void RecordingRenderer::setClip(std::optional<PixelBox> box) {
    DrawCommand command;
    command.kind = DrawCommand::Kind::Clip;
    // An empty box is recorded too, so that replay lifts the clip at the same point.
    command.clip = box;
    commands_.push_back(command);
    if (forward_) forward_->setClip(box);
}

bool RecordingRenderer::hidesBelow(const QuadDraw& quad, const PixelBox& box) const {
    return forward_ && forward_->hidesBelow(quad, box);
}

// Gathers neighbouring quads into one drawQuads call, whether they were recorded singly or in
// batches. Quad, Quad, Clip, Quad becomes a draw of two, setClip, then a draw of one.
void replay(const DrawList& list, Renderer& renderer) {
    std::vector<QuadDraw> quads;
    const auto flush = [&] {
        renderer.drawQuads(quads);
        quads.clear();
    };
    for (const DrawCommand& command : list) {
        switch (command.kind) {
            case DrawCommand::Kind::PushTarget:
                // Gathered quads belong to the target and clip in force when they were recorded,
                // so they must be drawn before either changes.
                flush();
                renderer.pushTarget(*command.target, command.view);
                break;
            case DrawCommand::Kind::PopTarget:
                flush();
                renderer.popTarget();
                break;
            case DrawCommand::Kind::Quad:
                quads.push_back(command.quad);
                break;
            case DrawCommand::Kind::Clip:
                flush();
                renderer.setClip(command.clip);
                break;
        }
    }
    // Draws the quads after the last target or clip change, which no later command would flush.
    flush();
}

}  // namespace easel
