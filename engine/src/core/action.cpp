// The action base classes, the blends of the single-property actions (their shape is the
// PropertyAction template in the header), the moves with a path of their own, the instants and
// frame animation. Composition (sequence, spawn, repeats) lives in action_compose.cpp, eases in
// ease.cpp.
#include "easel/action.h"

#include <algorithm>
#include <cmath>

#include "action_timing.h"
#include "easel/sprite.h"
#include "easel/sprite_frame.h"

namespace easel {

namespace {

float lerp(float from, float to, float t) {
    return from + (to - from) * t;
}

}  // namespace

float interpolate(float from, float to, float t) {
    return lerp(from, to, t);
}

Vec2 interpolate(Vec2 from, Vec2 to, float t) {
    return {lerp(from.x, to.x, t), lerp(from.y, to.y, t)};
}

// Rounds to the nearest step, then clamps, because an ease may push t outside 0..1: from 200 to
// 250 at t = 1.2 gives 260, which is held at 255. Converting an out-of-range float to uint8_t
// would be undefined.
uint8_t interpolate(uint8_t from, uint8_t to, float t) {
    const float v = std::round(lerp(float(from), float(to), t));
    return uint8_t(std::clamp(v, 0.0f, 255.0f));
}

Color3B interpolate(Color3B from, Color3B to, float t) {
    return {interpolate(from.r, to.r, t), interpolate(from.g, to.g, t),
            interpolate(from.b, to.b, t)};
}

// --- Action

void Action::bind(Node* target) {
    target_ = target;
    // Only marks the action as not started; the first step() then calls startWithTarget(), so
    // start values are captured when the action's turn comes, not when it is bound.
    started_ = false;
    stopped_ = false;
}

void Action::startWithTarget(Node* target) {
    target_ = target;
    started_ = true;
    stopped_ = false;
}

void Action::stop() {
    stopped_ = true;
}

// --- IntervalAction

void IntervalAction::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    elapsed_ = 0;
    done_ = false;
}

// Returns the part of dt it did not need, which a sequence passes on to its next member: with a
// duration of 0.5 and 0.4 elapsed, a dt of 0.25 returns 0.15. Once done, it returns dt whole.
double IntervalAction::step(double dt) {
    if (!started_) startWithTarget(target_);
    if (done_) return dt;
    elapsed_ += dt;
    // Testing for a zero duration first also keeps the division below from ever dividing by zero.
    if (duration_ <= 0 || elapsed_ >= duration_ - kEndTolerance) {
        done_ = true;
        // The last update gets exactly 1 however far the tick ran past the end, so subclasses can
        // rely on that value to land on their end state.
        update(1);
        // The end tolerance can finish the action slightly before its duration, hence the floor at
        // zero.
        return std::max(0.0, elapsed_ - duration_);
    }
    update(float(elapsed_ / duration_));
    return 0;
}

// --- moves

Ptr<JumpBy> JumpBy::create(double duration, Vec2 delta, float height, int jumps) {
    return Ptr<JumpBy>(new JumpBy(duration, delta, height, jumps));
}
Ptr<Action> JumpBy::clone() const {
    return create(duration_, delta_, height_, jumps_);
}
// The start position is read on each start, so a repeated jump carries on from where the last
// round landed. update() sets positions relative to it, overwriting other moves made meanwhile.
void JumpBy::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    from_ = target->position();
}
void JumpBy::update(float t) {
    // Each jump is a parabola over its share of the time, peaking at `height`.
    const float phase = std::fmod(t * float(jumps_), 1.0f);
    // With 2 jumps and a height of 40, t = 0.25 gives phase 0.5 and the full lift of 40; at t = 1
    // the phase wraps to 0, so the node lands on start plus delta.
    const float lift = height_ * 4 * phase * (1 - phase);
    target_->setPosition(from_.x + delta_.x * t, from_.y + delta_.y * t + lift);
}

Ptr<BezierBy> BezierBy::create(double duration, const BezierConfig& config) {
    return Ptr<BezierBy>(new BezierBy(duration, config));
}
Ptr<Action> BezierBy::clone() const {
    return create(duration_, config_);
}
void BezierBy::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    start_ = target->position();
}
void BezierBy::update(float t) {
    const float u = 1 - t;
    // Cubic Bernstein weights. The curve's first point is the start itself, offset zero, so its
    // weight u³ is left out; at t = 1 only k3 remains and the offset is endPosition.
    const float k1 = 3 * t * u * u, k2 = 3 * t * t * u, k3 = t * t * t;
    const BezierConfig& c = config_;
    const Vec2 offset{k1 * c.controlPoint1.x + k2 * c.controlPoint2.x + k3 * c.endPosition.x,
                      k1 * c.controlPoint1.y + k2 * c.controlPoint2.y + k3 * c.endPosition.y};
    target_->setPosition(start_ + offset);
}

// --- transform and appearance

Ptr<RotateTo> RotateTo::create(double duration, float degrees) {
    return Ptr<RotateTo>(new RotateTo(duration, degrees));
}
Ptr<Action> RotateTo::clone() const {
    return create(duration_, to_);
}
void RotateTo::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    // The turn left to make, brought into (−180, 180] so it goes the shorter way; starting from
    // to − delta (the same heading as now) makes the action end on exactly the asked angle.
    float delta = std::fmod(to_ - target->rotation(), 360.0f);
    // fmod keeps the sign and stays within ±360, so one correction is enough. From 350 to 10 the
    // remainder is −340, which becomes 20, and the turn runs from −10 to 10.
    if (delta > 180) delta -= 360;
    if (delta <= -180) delta += 360;
    delta_ = delta;
    from_ = to_ - delta;
}
void RotateTo::update(float t) {
    // from_ + delta_ may round to a neighbour of to_, so the end value is set directly.
    target_->setRotation(t == 1 ? to_ : from_ + delta_ * t);
}

Ptr<FadeIn> FadeIn::create(double duration) {
    return Ptr<FadeIn>(new FadeIn(duration));
}
Ptr<Action> FadeIn::clone() const {
    return create(duration_);
}
Ptr<FadeOut> FadeOut::create(double duration) {
    return Ptr<FadeOut>(new FadeOut(duration));
}
Ptr<Action> FadeOut::clone() const {
    return create(duration_);
}

Ptr<DelayTime> DelayTime::create(double duration) {
    return Ptr<DelayTime>(new DelayTime(duration));
}
Ptr<Action> DelayTime::clone() const {
    return create(duration_);
}

double DelayTime::idleTime() const {
    // Zero before the start, so the director does not put off the first step, which is what sets
    // the delay running.
    return started_ && !done_ ? std::max(0.0, duration_ - elapsed_) : 0;
}

// --- instants

void InstantAction::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    done_ = false;
}

double InstantAction::step(double dt) {
    if (!started_) startWithTarget(target_);
    if (!done_) {
        // Set before execute(), so a call-back that steps this action again during the call does
        // not run it a second time.
        done_ = true;
        execute();
    }
    // An instant uses no time, so the whole dt goes on to whatever follows.
    return dt;
}

Ptr<CallFunc> CallFunc::create(std::function<void()> f) {
    Ptr<CallFunc> action(new CallFunc());
    // The wrapper makes func_ non-empty even when f is empty, so the check in execute() is not
    // enough and f is tested here too.
    action->func_ = [f = std::move(f)](Node*, void*) {
        if (f) f();
    };
    return action;
}

Ptr<CallFunc> CallFunc::createWithNode(std::function<void(Node*)> f) {
    Ptr<CallFunc> action(new CallFunc());
    action->func_ = [f = std::move(f)](Node* node, void*) {
        if (f) f(node);
    };
    return action;
}

Ptr<CallFunc> CallFunc::createWithData(std::function<void(Node*, void*)> f, void* data) {
    Ptr<CallFunc> action(new CallFunc());
    action->func_ = std::move(f);
    action->data_ = data;
    return action;
}

Ptr<Action> CallFunc::clone() const {
    Ptr<CallFunc> action(new CallFunc());
    action->func_ = func_;
    // The copy gets the same data pointer, not a copy of what it points to, so the data must
    // outlive every clone that may run.
    action->data_ = data_;
    return action;
}

void CallFunc::execute() {
    if (func_) func_(target_, data_);
}

Ptr<Place> Place::create(Vec2 position) {
    return Ptr<Place>(new Place(position));
}
Ptr<Action> Place::clone() const {
    return create(position_);
}
void Place::execute() {
    target_->setPosition(position_);
}

// --- frame animation

Ptr<Animation> Animation::create(std::vector<Ptr<SpriteFrame>> frames, float delayPerFrame) {
    return Ptr<Animation>(new Animation(std::move(frames), delayPerFrame));
}

// The duration is read before the pointer is moved, as base classes are initialised before
// members. A null animation gives duration 0 and ends on its first step.
Animate::Animate(Ptr<Animation> a)
    : IntervalAction(a ? a->duration() : 0), animation_(std::move(a)) {}

Ptr<Animate> Animate::create(Ptr<Animation> animation) {
    return Ptr<Animate>(new Animate(std::move(animation)));
}
Ptr<Action> Animate::clone() const {
    return create(animation_);
}

void Animate::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    // Matches no frame index, so the first update of every run sets its frame, even if the last
    // run ended on the same one.
    shown_ = -1;
}

void Animate::update(float t) {
    auto* sprite = dynamic_cast<Sprite*>(target_);
    if (!sprite || !animation_ || animation_->frames().empty()) return;
    const auto& frames = animation_->frames();
    // With 4 frames, t = 0.75 selects index 3, and t = 1 gives 4, which is clamped back to 3.
    const int count = int(frames.size());
    // Frame i shows from i·delay on; the last one stays once the animation is over.
    const int index = std::clamp(int(std::floor(double(t) * count + kEndTolerance)), 0, count - 1);
    if (index == shown_) return;
    shown_ = index;
    // A null entry leaves the previous picture showing for its share of the time.
    if (frames[size_t(index)]) sprite->setSpriteFrame(*frames[size_t(index)]);
}

}  // namespace easel
