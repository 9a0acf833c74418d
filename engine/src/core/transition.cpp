// Transitions: the fade through black and the page turn.
#include "easel/transition.h"

#include <algorithm>
#include <cmath>

#include "easel/texture.h"

namespace easel {

namespace {

constexpr Color4B kOpaqueBlack{0, 0, 0, 255};
// The back of a turning page shows the page's picture mirrored and dimmed, darkest at the fold,
// drawn as this many slices; the shadows are soft gradients of as many strips.
constexpr int kBackSlices = 8;
constexpr uint8_t kBackAtFold = 140, kBackAtEdge = 225;
constexpr int kShadowStrips = 6;
constexpr uint8_t kFoldShadowAlpha = 110, kEdgeShadowAlpha = 60;

QuadDraw solidQuad(Size size, const Affine& transform, Color4B premultiplied) {
    QuadDraw quad;
    quad.size = size;
    quad.transform = transform;
    quad.color = premultiplied;
    quad.blend = BlendFunc::alphaPremultiplied();
    return quad;
}

// A vertical strip [fromX, fromX + width) of a page, drawn with its left edge at atX.
QuadDraw pageStrip(const Texture& page, float fromX, float width, float atX, const Affine& toTarget,
                   bool mirrored, Color4B colour) {
    QuadDraw quad;
    quad.texture = &page;
    quad.texRect = Rect(fromX, 0, width, float(page.height()));
    quad.flipX = mirrored;
    quad.size = {width, float(page.height())};
    quad.transform = toTarget * Affine::translation({atX, 0});
    quad.color = colour;
    quad.blend = BlendFunc::alphaPremultiplied();
    return quad;
}

// A shadow along x = atX fading out towards atX + width (width may be negative: leftwards).
void drawShadow(Renderer& renderer, const Affine& toTarget, float atX, float width, float height,
                uint8_t alpha) {
    const float strip = width / kShadowStrips;
    for (int i = 0; i < kShadowStrips; ++i) {
        const auto a = uint8_t(alpha * (kShadowStrips - i) / kShadowStrips);
        const float x0 = atX + strip * float(i);
        const float left = std::min(x0, x0 + strip);
        renderer.drawQuad(solidQuad({std::abs(strip), height},
                                    toTarget * Affine::translation({left, 0}), {0, 0, 0, a}));
    }
}

// Draws a scene into a page target (allocated on first use) and wraps its pixels as a texture.
Ptr<Texture> drawPage(Renderer& renderer, std::unique_ptr<RenderTarget>& page, Scene* scene,
                      Size size) {
    const int w = std::max(1, int(std::lround(size.width))),
              h = std::max(1, int(std::lround(size.height)));
    if (!page || page->width() != w || page->height() != h)
        page = std::make_unique<RenderTarget>(w, h);
    page->clear(kOpaqueBlack);
    if (scene) {
        renderer.pushTarget(*page, Affine::identity());
        scene->visit(renderer, Affine::identity());
        renderer.popTarget();
    }
    return Texture::create(w, h, page->pixels(), true);
}

}  // namespace

// --- TransitionScene

TransitionScene::TransitionScene(double duration, Ptr<Scene> incoming)
    : in_(std::move(incoming)), duration_(std::max(0.0, duration)) {}

void TransitionScene::start(Ptr<Scene> outgoing) {
    out_ = std::move(outgoing);
    elapsed_ = 0;
    finished_ = false;
}

void TransitionScene::advance(double dt) {
    elapsed_ += std::max(0.0, dt);
    if (elapsed_ >= duration_ - 1e-9) finished_ = true;
}

float TransitionScene::progress() const {
    if (duration_ <= 0) return 1;
    return float(std::clamp(elapsed_ / duration_, 0.0, 1.0));
}

void TransitionScene::onEnter() {
    Scene::onEnter();
    if (in_ && !in_->isRunning()) in_->onEnter();
}

void TransitionScene::onExit() {
    Scene::onExit();
    if (in_ && in_->isRunning()) in_->onExit();
    if (out_ && out_->isRunning()) out_->onExit();
}

// --- TransitionFade

Ptr<TransitionFade> TransitionFade::create(double duration, Ptr<Scene> incoming) {
    return Ptr<TransitionFade>(new TransitionFade(duration, std::move(incoming)));
}

void TransitionFade::visit(Renderer& renderer, const Affine& parentToTarget) {
    // First half: the outgoing scene under a darkening veil; second half: the incoming one as
    // the veil lifts.
    const float p = progress();
    Scene* shown = p < 0.5f ? out_.get() : in_.get();
    const float veil = p < 0.5f ? p * 2 : (1 - p) * 2;
    if (shown) shown->visit(renderer, parentToTarget);
    const auto alpha = uint8_t(std::lround(std::clamp(veil, 0.0f, 1.0f) * 255));
    renderer.drawQuad(solidQuad(contentSize(), parentToTarget, {0, 0, 0, alpha}));
}

// --- TransitionPageTurn

Ptr<TransitionPageTurn> TransitionPageTurn::create(double duration, Ptr<Scene> incoming,
                                                   bool backwards) {
    return Ptr<TransitionPageTurn>(
        new TransitionPageTurn(duration, std::move(incoming), backwards));
}

void TransitionPageTurn::visit(Renderer& renderer, const Affine& parentToTarget) {
    // Forwards the outgoing page is lifted at its right edge and laid over to the left,
    // uncovering the incoming one; backwards the incoming page is laid back down over the
    // outgoing one. With the page's free edge at e and the fold at f = (W + e) / 2: [0, e] shows
    // the page flat, [e, f] the back of the folded part, [f, W] the page beneath.
    const Size size = contentSize();
    const float turned = backwards_ ? 1 - progress() : progress();
    Scene* turning = backwards_ ? in_.get() : out_.get();
    Scene* beneath = backwards_ ? out_.get() : in_.get();
    auto& turningTarget = backwards_ ? inPage_ : outPage_;
    auto& beneathTarget = backwards_ ? outPage_ : inPage_;
    const Ptr<Texture> page = drawPage(renderer, turningTarget, turning, size);
    const Ptr<Texture> under = drawPage(renderer, beneathTarget, beneath, size);

    const float w = float(page->width());
    const float fold = w * (1 - turned);
    const float edge = 2 * fold - w;
    constexpr Color4B plain{255, 255, 255, 255};
    const Affine toTarget =
        parentToTarget * Affine::scaling(size.width / w, size.height / float(page->height()));

    const float h = float(page->height());
    renderer.drawQuad(pageStrip(*under, 0, w, 0, toTarget, false, plain));
    if (fold >= w) {
        renderer.drawQuad(pageStrip(*page, 0, w, 0, toTarget, false, plain));
        return;
    }
    drawShadow(renderer, toTarget, fold, std::min(w - fold, w * 0.08f), h, kFoldShadowAlpha);
    if (edge > 0) {
        renderer.drawQuad(pageStrip(*page, 0, edge, 0, toTarget, false, plain));
        drawShadow(renderer, toTarget, edge, -std::min(edge, w * 0.04f), h, kEdgeShadowAlpha);
    }
    // The folded-over part: page column fold + k shows at fold − k, mirrored.
    const float flap = w - fold;
    for (int i = 0; i < kBackSlices; ++i) {
        const float from = fold + flap * float(i) / kBackSlices;
        const float width = flap / kBackSlices;
        const auto shade =
            uint8_t(kBackAtFold + (kBackAtEdge - kBackAtFold) * (i + 0.5f) / kBackSlices);
        renderer.drawQuad(pageStrip(*page, from, width, 2 * fold - from - width, toTarget, true,
                                    {shade, shade, shade, 255}));
    }
}

}  // namespace easel
