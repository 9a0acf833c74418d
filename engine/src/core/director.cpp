// The director: projection, scene changes, the tick and touch routing.
#include "easel/director.h"

#include <algorithm>
#include <limits>
#include <optional>

#include "easel/action.h"
#include "easel/log.h"
#include "easel/software_renderer.h"
#include "easel/texture.h"
#include "easel/transition.h"
#include "render/frame_painter.h"

namespace easel {

namespace {

// A scene change may run code that asks for another change; that many are followed per tick.
constexpr int kMaxSceneChangesPerTick = 8;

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

// One node's share of a tick: the actions it had when the tick began.
struct NodeWork {
    Ptr<Node> node;
    std::vector<std::pair<Ptr<Action>, uint64_t>> actions;
};

}  // namespace

// --- MainThreadQueue

void MainThreadQueue::post(std::function<void()> work) {
    std::shared_ptr<const std::function<void()>> wakeUp;
    {
        std::lock_guard lock(mutex_);
        work_.push_back(std::move(work));
        wakeUp = wakeUp_;
    }
    if (wakeUp && *wakeUp) (*wakeUp)();
}

void MainThreadQueue::setWakeUp(std::function<void()> wakeUp) {
    auto shared = std::make_shared<const std::function<void()>>(std::move(wakeUp));
    std::lock_guard lock(mutex_);
    wakeUp_ = std::move(shared);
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
      painter_(std::make_unique<FramePainter>(*renderer_)) {}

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

double Director::secondsUntilDue() const {
    constexpr double kNever = std::numeric_limits<double>::infinity();
    if (paused_ || !running_) return kNever;
    if (next_ || asTransition(running_.get()) || queue_.pending() > 0) return 0;
    double due = kNever;
    std::vector<const Node*> stack{running_.get()};
    while (!stack.empty() && due > 0) {
        const Node* n = stack.back();
        stack.pop_back();
        if (!n->running_) continue;
        if (n->updateScheduled_) return 0;
        for (const Ptr<Action>& a : n->actions_) due = std::min(due, a->idleTime());
        for (const Ptr<Node>& child : n->children_) stack.push_back(child.get());
    }
    return due;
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
    painter_->forget();
}

size_t Director::backdropBytes() const {
    return painter_->backdropBytes();
}

void Director::setDamageTracking(bool on) {
    painter_->setDamageTracking(on);
}

bool Director::isDamageTracking() const {
    return painter_->isDamageTracking();
}

namespace {

// The running scene as the screen shows it, black outside the design area.
FramePainter::Frame frameOf(const Director& director) {
    return {director.runningScene(), director.projection(), director.viewport()};
}

}  // namespace

void Director::drawScene() {
    redrawn_ = painter_->paint(*screen_, frameOf(*this));
}

const std::vector<PixelBox>& Director::lastRedrawnBoxes() const {
    return painter_->lastBoxes();
}

void Director::drawWholeFrame(RenderTarget& target) {
    drawWholeFrame(target, *renderer_);
}

void Director::drawWholeFrame(RenderTarget& target, Renderer& renderer) {
    FramePainter::paintWhole(target, frameOf(*this), renderer);
}

}  // namespace easel
