// The director: projection, scene changes, the tick and touch routing.
#include "easel/director.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

#include "core/backdrop.h"
#include "core/frame_damage.h"
#include "easel/action.h"
#include "easel/log.h"
#include "easel/texture.h"
#include "easel/transition.h"

namespace easel {

namespace {

// A scene change may run code that asks for another change; that many are followed per tick.
constexpr int kMaxSceneChangesPerTick = 8;

constexpr Color4B kBlack{0, 0, 0, 255};

TransitionScene* asTransition(Scene* scene) {
    return dynamic_cast<TransitionScene*>(scene);
}

// A scene change needs a scene, and a transition needs one to lead to: the running scene stays
// otherwise, so the screen never goes empty.
bool canRun(Scene* scene, Log& log, const char* what) {
    if (!scene) {
        log.print("Director: %s without a scene is ignored", what);
        return false;
    }
    if (auto* t = asTransition(scene); t && !t->inScene()) {
        log.print("Director: %s with a transition without an incoming scene is ignored", what);
        return false;
    }
    return true;
}

void fillBox(RenderTarget& target, const PixelBox& box, Color4B color) {
    const uint8_t bytes[4] = {color.r, color.g, color.b, color.a};
    for (int y = box.y0; y < box.y1; ++y) {
        uint8_t* p = target.row(y) + size_t(box.x0) * 4;
        for (int x = box.x0; x < box.x1; ++x, p += 4) std::memcpy(p, bytes, 4);
    }
}

// Blackens every pixel whose centre lies outside the design area, as a GL viewport would have
// kept them: nodes placed beyond the design edges must not show in the bars.
void blackenBars(RenderTarget& target, const Rect& viewport) {
    // The first and last pixel columns and rows whose centres are inside.
    const int x0 = int(std::ceil(viewport.minX() - 0.5f)),
              x1 = int(std::floor(viewport.maxX() - 0.5f));
    const int y0 = int(std::ceil(viewport.minY() - 0.5f)),
              y1 = int(std::floor(viewport.maxY() - 0.5f));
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

// One node's share of a tick: the actions it had when the tick began.
struct NodeWork {
    Ptr<Node> node;
    std::vector<std::pair<Ptr<Action>, uint64_t>> actions;
};

}  // namespace

// --- MainThreadQueue

void MainThreadQueue::post(std::function<void()> work) {
    std::lock_guard lock(mutex_);
    work_.push_back(std::move(work));
}

void MainThreadQueue::drain() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard lock(mutex_);
        batch.swap(work_);
    }
    for (auto& work : batch)
        if (work) work();
}

size_t MainThreadQueue::pending() const {
    std::lock_guard lock(mutex_);
    return work_.size();
}

// --- construction

Director::Director(Log& log, TextureCache& textures, std::unique_ptr<Renderer> renderer)
    : log_(log),
      textures_(textures),
      renderer_(renderer ? std::move(renderer) : makeSoftwareRenderer()),
      screen_(std::make_unique<RenderTarget>(0, 0)),
      damage_(std::make_unique<FrameDamage>()),
      backdrop_(std::make_unique<Backdrop>()) {}

Director::~Director() {
    next_.reset();
    Ptr<Scene> leaving = std::move(running_);
    if (auto* t = asTransition(leaving.get())) {
        Ptr<Scene> in = std::move(t->in_), out = std::move(t->out_);
        for (const Ptr<Scene>& s : {out, in}) {
            if (!s) continue;
            s->onExit();
            s->cleanup();
        }
    }
    if (leaving) {
        leaving->onExit();
        leaving->cleanup();
    }
}

// --- frame and projection

void Director::setFrameSize(Size frame) {
    frame_ = frame;
    // Layers kept at the old frame's resolution are of no use at the new one.
    renderer_->dropCaches();
    forgetLastFrame();
    screen_ = std::make_unique<RenderTarget>(std::max(0, int(frame.width)),
                                             std::max(0, int(frame.height)));
    applyDesignPolicy();
}

void Director::setDesignResolution(Size design) {
    if (design.isEmpty()) {
        log_.print("Director: ignoring an empty design resolution %gx%g", design.width,
                   design.height);
        return;
    }
    design_ = design;
    hasDesign_ = true;
    applyDesignPolicy();
}

void Director::applyDesignPolicy() {
    forgetLastFrame();  // a new projection or viewport: the last frame tells nothing
    if (!hasDesign_ || frame_.isEmpty()) {
        scale_ = 1;
        viewport_ = Rect({0, 0}, frame_);
    } else {
        // Show all: one scale that fits both sides, the scaled design area centred.
        scale_ = std::min(frame_.width / design_.width, frame_.height / design_.height);
        const Size shown = design_ * scale_;
        viewport_ = Rect((frame_.width - shown.width) / 2, (frame_.height - shown.height) / 2,
                         shown.width, shown.height);
    }
    // Images come from the asset set that fits the screen's pixels.
    textures_.setDeviceScale(scale_);
}

Size Director::windowSize() const {
    return hasDesign_ ? design_ : frame_;
}

Vec2 Director::convertToScene(Vec2 viewPoint) const {
    const float yUp = frame_.height - viewPoint.y;
    return {(viewPoint.x - viewport_.minX()) / scale_, (yUp - viewport_.minY()) / scale_};
}

Vec2 Director::convertToView(Vec2 scenePoint) const {
    const float yUp = viewport_.minY() + scenePoint.y * scale_;
    return {viewport_.minX() + scenePoint.x * scale_, frame_.height - yUp};
}

Affine Director::projection() const {
    return {scale_, 0, 0, scale_, viewport_.minX(), viewport_.minY()};
}

// --- scenes

void Director::runWithScene(Ptr<Scene> scene) {
    if (!canRun(scene.get(), log_, "runWithScene")) return;
    next_ = std::move(scene);
    setNextScene();
}

void Director::replaceScene(Ptr<Scene> scene) {
    if (!canRun(scene.get(), log_, "replaceScene")) return;
    next_ = std::move(scene);
    // The change happens after the actions of the current (or next) tick, so whatever asked for
    // it finishes first; with nothing running yet it happens at once.
    if (!running_) setNextScene();
}

void Director::setNextScene() {
    Ptr<Scene> incoming = std::move(next_);
    next_.reset();
    if (!incoming) return;
    // A new change cuts a running transition short: its incoming scene is what now leaves.
    if (asTransition(running_.get())) finishTransition();
    Ptr<Scene> outgoing = running_;
    if (auto* t = asTransition(incoming.get())) {
        running_ = incoming;
        t->start(outgoing);
        running_->onEnter();
        return;
    }
    if (outgoing) {
        outgoing->onExit();
        outgoing->cleanup();
    }
    running_ = std::move(incoming);
    running_->onEnter();
    if (onSceneStarted) onSceneStarted(*running_);
}

void Director::finishTransition() {
    Ptr<Scene> hold = running_;
    auto* t = asTransition(hold.get());
    if (!t) return;
    Ptr<Scene> in = std::move(t->in_), out = std::move(t->out_);
    t->finished_ = true;
    t->onExit();
    t->cleanup();
    if (out) {
        out->onExit();
        out->cleanup();
    }
    running_ = std::move(in);
    if (running_ && onSceneStarted) onSceneStarted(*running_);
}

// --- time

void Director::tick(double dt) {
    if (!(dt > 0)) dt = 0;
    time_ += dt;
    if (!paused_) {
        queue_.drain();
        if (auto* t = asTransition(running_.get())) {
            const Ptr<Scene> hold = running_;
            if (t->out_) stepNodes(*t->out_, dt);
            if (t->in_) stepNodes(*t->in_, dt);
            t->advance(dt);
            if (t->isFinished() && running_ == hold) finishTransition();
        } else if (running_) {
            const Ptr<Scene> hold = running_;
            stepNodes(*hold, dt);
        }
        for (int i = 0; next_ && i < kMaxSceneChangesPerTick; ++i) setNextScene();
    }
    if (drawing_) drawScene();
}

void Director::stepNodes(Node& root, double dt) {
    // Take stock first, then run: updates and call-backs may add, remove or restart anything,
    // and what they start takes its first step on the next tick.
    std::vector<NodeWork> work;
    std::vector<Ptr<Node>> updates;
    std::vector<Node*> stack{&root};
    while (!stack.empty()) {
        Node* n = stack.back();
        stack.pop_back();
        if (!n->running_) continue;
        if (n->updateScheduled_) updates.emplace_back(n);
        if (!n->actions_.empty()) {
            NodeWork& w = work.emplace_back();
            w.node = n;
            for (const Ptr<Action>& a : n->actions_) w.actions.emplace_back(a, a->runSerial_);
        }
        for (auto it = n->children_.rbegin(); it != n->children_.rend(); ++it)
            stack.push_back(it->get());
    }
    for (const Ptr<Node>& n : updates)
        if (n->running_ && n->updateScheduled_) n->update(float(dt));
    for (NodeWork& w : work) {
        Node& n = *w.node;
        for (auto& entry : w.actions) {
            // Named copies rather than a structured binding: clang 14 cannot capture those.
            const Ptr<Action>& action = entry.first;
            const auto serial = entry.second;
            const auto stillThisRun = [&] {
                return action->runner_ == &n && action->runSerial_ == serial;
            };
            if (!n.running_ || !stillThisRun()) continue;
            // The first step captures the start state and consumes no time.
            action->step(action->hasStarted() ? dt : 0);
            if (action->isDone() && stillThisRun()) n.stopAction(action.get());
        }
    }
}

void Director::pause() {
    paused_ = true;
}
void Director::resume() {
    paused_ = false;
}

void Director::purgeCachedData() {
    textures_.removeUnusedTextures();
}

void Director::scheduleUpdate(Node* node) {
    if (node) node->scheduleUpdate();
}
void Director::unscheduleUpdate(Node* node) {
    if (node) node->unscheduleUpdate();
}

// --- touches

namespace {

bool isFinite(Vec2 p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}

// A host may hand over anything its platform produced; a point at infinity or NaN would turn
// into undefined integer conversions in every handler, so such touches never reach one.
bool isUsable(const Touch& t) {
    return isFinite(t.locationInView()) && isFinite(t.previousLocationInView()) &&
           isFinite(t.startLocationInView());
}

}  // namespace

void Director::dispatchTouches(const TouchSet& given, void (Layer::*handler)(const TouchSet&)) {
    TouchSet usable;
    const bool allUsable = std::all_of(given.begin(), given.end(), isUsable);
    if (!allUsable) std::copy_if(given.begin(), given.end(), std::back_inserter(usable), isUsable);
    const TouchSet& touches = allUsable ? given : usable;
    if (paused_ || touches.empty() || !running_ || asTransition(running_.get())) return;
    // Parents before children, siblings in drawing order; gathered first so handlers may change
    // the tree.
    std::vector<Ptr<Layer>> layers;
    std::vector<Node*> stack{running_.get()};
    while (!stack.empty()) {
        Node* n = stack.back();
        stack.pop_back();
        if (auto* layer = dynamic_cast<Layer*>(n); layer && layer->isTouchEnabled())
            layers.emplace_back(layer);
        for (auto it = n->children().rbegin(); it != n->children().rend(); ++it)
            stack.push_back(it->get());
    }
    for (const Ptr<Layer>& layer : layers)
        if (layer->isRunning() && layer->isTouchEnabled()) (layer.get()->*handler)(touches);
}

void Director::handleTouchesBegan(const TouchSet& t) {
    dispatchTouches(t, &Layer::touchesBegan);
}
void Director::handleTouchesMoved(const TouchSet& t) {
    dispatchTouches(t, &Layer::touchesMoved);
}
void Director::handleTouchesEnded(const TouchSet& t) {
    dispatchTouches(t, &Layer::touchesEnded);
}
void Director::handleTouchesCancelled(const TouchSet& t) {
    dispatchTouches(t, &Layer::touchesCancelled);
}

// --- drawing

void Director::forgetLastFrame() {
    damage_->forget();
    backdrop_->forget();
}

size_t Director::backdropBytes() const {
    return backdrop_->bytes();
}

void Director::setDamageTracking(bool on) {
    damageTracking_ = on;
    forgetLastFrame();
}

void Director::drawScene() {
    if (screen_->width() == 0 || screen_->height() == 0) return;
    if (damageTracking_ && running_ && drawDamage()) return;
    forgetLastFrame();
    drawWholeFrame(*screen_);
    redrawn_ = int64_t(screen_->width()) * screen_->height();
}

void Director::drawWholeFrame(RenderTarget& target) {
    drawWholeFrame(target, *renderer_);
}

void Director::drawWholeFrame(RenderTarget& target, Renderer& renderer) {
    target.clear(kBlack);
    if (!running_) return;
    renderer.pushTarget(target, projection());
    running_->visit(renderer);
    renderer.popTarget();
    if (hasDesign_) blackenBars(target, viewport_);
}

namespace {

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

// Records the frame, then clears and redraws only its damage, clipped; false when it cannot (the
// renderer does not clip, or an image changed after the frame drew it) and the frame must be
// drawn whole.
bool Director::drawDamage() {
    ScreenRecorder recorder(*renderer_, *screen_);
    recorder.pushTarget(*screen_, projection());
    running_->visit(recorder);
    recorder.popTarget();
    if (!recorder.texturesUnchanged()) return false;
    const std::vector<PixelBox> boxes =
        damage_->compare(recorder.quads(), {0, 0, screen_->width(), screen_->height()});
    redrawn_ = 0;
    if (boxes.empty()) return true;
    if (!renderer_->setClip(boxes.front())) return false;
    const std::vector<ScreenRecorder::Quad>& quads = recorder.quads();
    std::vector<QuadDraw> list;
    list.reserve(quads.size());
    renderer_->pushTarget(*screen_, projection());
    // A pass clipped to nothing: every quad reaches the renderer, so that the layers it keeps
    // stay in use and follow their images, whatever the boxes below leave out.
    renderer_->setClip(PixelBox{});
    for (const ScreenRecorder::Quad& q : quads) list.push_back(q.quad);
    renderer_->drawQuads(list);
    // Each box is drawn from the last quad that hides what is below it there (over black where
    // none does), or from the end of the backdrop's run, copied, when it begins with that quad.
    std::vector<std::optional<size_t>> hiding(boxes.size());
    for (size_t i = 0; i < boxes.size(); ++i) hiding[i] = lastHiding(*renderer_, quads, boxes[i]);
    backdrop_->prepare(*renderer_, quads, damage_->unchanged(), boxes, hiding, *screen_);
    for (size_t i = 0; i < boxes.size(); ++i) {
        const PixelBox& box = boxes[i];
        renderer_->setClip(box);
        size_t first = 0;
        if (hiding[i])
            first = backdrop_->copy(*screen_, quads, *hiding[i], box);
        else
            fillBox(*screen_, box, kBlack);
        redrawn_ += box.area();
        list.clear();
        for (size_t k = first; k < quads.size(); ++k)
            if (!quads[k].box.intersected(box).isEmpty()) list.push_back(quads[k].quad);
        renderer_->drawQuads(list);
    }
    renderer_->setClip(std::nullopt);
    renderer_->popTarget();
    if (hasDesign_) blackenBars(*screen_, viewport_);
    return true;
}

}  // namespace easel
