// The frame painter: full redraws, and redraws of a frame's damage only.
#include "render/frame_painter.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "easel/node.h"

namespace easel {

namespace {

constexpr Color4B kBlack{0, 0, 0, 255};

void fillBox(RenderTarget& target, const PixelBox& box, Color4B color) {
    const uint8_t bytes[4] = {color.r, color.g, color.b, color.a};
    for (int y = box.y0; y < box.y1; ++y) {
        uint8_t* p = target.row(y) + size_t(box.x0) * 4;
        for (int x = box.x0; x < box.x1; ++x, p += 4) std::memcpy(p, bytes, 4);
    }
}

// Blackens every pixel whose centre lies outside the design area, as a GL viewport would have
// kept them: nodes placed beyond the design edges must not show in the bars.
void blackenBars(RenderTarget& target, const Rect& designArea) {
    // The first and last pixel columns and rows whose centres are inside.
    const int x0 = int(std::ceil(designArea.minX() - 0.5f)),
              x1 = int(std::floor(designArea.maxX() - 0.5f));
    const int y0 = int(std::ceil(designArea.minY() - 0.5f)),
              y1 = int(std::floor(designArea.maxY() - 0.5f));
    const PixelBox screen{0, 0, target.width(), target.height()};
    const PixelBox bars[] = {{0, 0, screen.x1, y0},
                             {0, y1 + 1, screen.x1, screen.y1},
                             {0, y0, x0, y1 + 1},
                             {x1 + 1, y0, screen.x1, y1 + 1}};
    for (const PixelBox& bar : bars) {
        const PixelBox inside = bar.intersected(screen);
        if (!inside.isEmpty()) fillBox(target, inside, kBlack);
    }
}

// The last of the frame's quads that hides everything below it in the box, if one does.
std::optional<size_t> lastHiding(const Renderer& renderer,
                                 const std::vector<ScreenRecorder::Quad>& quads,
                                 const PixelBox& box) {
    for (size_t k = quads.size(); k-- > 0;)
        if (quads[k].box.intersected(box) == box && renderer.hidesBelow(quads[k].quad, box))
            return k;
    return std::nullopt;
}

}  // namespace

int64_t FramePainter::paint(RenderTarget& screen, const Frame& frame) {
    boxes_.clear();
    if (screen.width() == 0 || screen.height() == 0) return 0;
    if (tracking_ && frame.scene && renderer_.canClip())
        if (const std::optional<int64_t> redrawn = paintDamage(screen, frame)) return *redrawn;
    forget();
    paintWhole(screen, frame, renderer_);
    boxes_.assign(1, PixelBox{0, 0, screen.width(), screen.height()});
    return int64_t(screen.width()) * screen.height();
}

void FramePainter::paintWhole(RenderTarget& target, const Frame& frame, Renderer& renderer) {
    target.clear(kBlack);
    if (!frame.scene) return;
    renderer.pushTarget(target, frame.projection);
    frame.scene->visit(renderer);
    renderer.popTarget();
    if (frame.designArea) blackenBars(target, *frame.designArea);
}

void FramePainter::setDamageTracking(bool on) {
    tracking_ = on;
    forget();
}

void FramePainter::forget() {
    damage_.forget();
    backdrop_.forget();
}

// Records the frame, then clears and redraws only its damage, clipped.
std::optional<int64_t> FramePainter::paintDamage(RenderTarget& screen, const Frame& frame) {
    ScreenRecorder recorder(renderer_, screen);
    recorder.pushTarget(screen, frame.projection);
    frame.scene->visit(recorder);
    recorder.popTarget();
    if (!recorder.texturesUnchanged()) return std::nullopt;
    const std::vector<PixelBox> boxes =
        damage_.compare(recorder.quads(), {0, 0, screen.width(), screen.height()});
    if (boxes.empty()) return 0;
    const std::vector<ScreenRecorder::Quad>& quads = recorder.quads();
    std::vector<QuadDraw> list;
    list.reserve(quads.size());
    renderer_.pushTarget(screen, frame.projection);
    {
        // A pass clipped to nothing: every quad reaches the renderer, so that the layers it
        // keeps stay in use and follow their images, whatever the boxes below leave out.
        ClipScope nothing(renderer_, PixelBox{});
        for (const ScreenRecorder::Quad& q : quads) list.push_back(q.quad);
        renderer_.drawQuads(list);
    }
    // Each box is drawn from the last quad that hides what is below it there (over black where
    // none does), or from the end of the backdrop's run, copied, when it begins with that quad.
    std::vector<std::optional<size_t>> hiding(boxes.size());
    for (size_t i = 0; i < boxes.size(); ++i) hiding[i] = lastHiding(renderer_, quads, boxes[i]);
    backdrop_.prepare(renderer_, quads, damage_.unchanged(), boxes, hiding, screen);
    int64_t redrawn = 0;
    {
        ClipScope clip(renderer_, boxes.front());
        for (size_t i = 0; i < boxes.size(); ++i) {
            const PixelBox& box = boxes[i];
            clip.moveTo(box);
            size_t first = 0;
            if (hiding[i])
                first = backdrop_.copy(screen, quads, *hiding[i], box);
            else
                fillBox(screen, box, kBlack);
            redrawn += box.area();
            list.clear();
            for (size_t k = first; k < quads.size(); ++k)
                if (!quads[k].box.intersected(box).isEmpty()) list.push_back(quads[k].quad);
            renderer_.drawQuads(list);
        }
    }
    renderer_.popTarget();
    if (frame.designArea) blackenBars(screen, *frame.designArea);
    boxes_ = boxes;
    return redrawn;
}

}  // namespace easel
