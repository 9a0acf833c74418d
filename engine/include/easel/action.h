// Timed actions: what makes nodes move, fade and call back over time.
//
// An action runs on one node (its target), which owns it while it runs. Rules every action keeps:
// - It captures its start state (position, scale, rotation, skew, opacity, colour) on its first
//   step, not when it is run, so a node positioned right after runAction moves from where it was
//   put. An action run during a tick takes its first step on the next tick; that first step
//   consumes no time (progress 0).
// - step(dt) consumes time and hands back what it did not use, so time carries over exactly
//   inside sequences and repeats whatever the tick size. Zero-length actions apply at once.
// - Several actions on one property step in the order they were started; the last one decides.
//
// Eases map progress t ∈ [0, 1]: ease-in t^r, ease-out t^(1/r), ease-in-out 0.5·(2t)^r below one
// half and 1 − 0.5·(2 − 2t)^r above; elastic ease-out with a period (0.3 by default).
#pragma once

#include <functional>
#include <initializer_list>
#include <limits>
#include <vector>

#include "easel/node.h"
#include "easel/ref.h"
#include "easel/sprite_frame.h"
#include "easel/types.h"

namespace easel {

class Action : public Ref {
  public:
    [[nodiscard]] int tag() const { return tag_; }
    void setTag(int t) { tag_ = t; }
    [[nodiscard]] Node* target() const { return target_; }
    [[nodiscard]] virtual bool isDone() const = 0;
    // Seconds; infinity for actions that never end.
    [[nodiscard]] virtual double duration() const = 0;

    // Binds the action to its node and captures the start state; called on the first step.
    virtual void startWithTarget(Node* target);
    virtual void stop();
    // Advances by dt seconds and returns the time left over (0 unless the action ended within
    // dt). Starting, when not yet started, happens inside the first call.
    virtual double step(double dt) = 0;
    [[nodiscard]] bool hasStarted() const { return started_; }
    // Seconds during which stepping this action changes nothing: what is left of a delay it is
    // waiting in; 0 when its next step may change something (and before its first step, which
    // must happen on time). A host that sleeps between ticks sleeps this long at most.
    [[nodiscard]] virtual double idleTime() const { return 0; }

    // A fresh, unstarted copy with the same configuration.
    [[nodiscard]] virtual Ptr<Action> clone() const = 0;

    // Sets the target and forgets any earlier run, so the next step starts afresh. Node::runAction
    // and the composite actions call it; app code does not need to.
    virtual void bind(Node* target);
    // True once stop() was called on this run: composites stop stepping their members.
    [[nodiscard]] bool isStopped() const { return stopped_ || !started_; }

  protected:
    Action() = default;
    // True when the run a composite is stepping ended inside a member's step: a call-back
    // stopped this action, or ran it again (which unbinds the run; it restarts on the next tick).
    [[nodiscard]] bool endedDuringStep() const { return stopped_ || !started_; }
    Node* target_ = nullptr;
    bool started_ = false;
    bool stopped_ = false;

  private:
    friend class Node;
    friend class Director;
    int tag_ = kNoTag;
    Node* runner_ = nullptr;  // the node whose list holds this action while it runs
    uint64_t runSerial_ = 0;  // distinguishes one run from a later run of the same object
};

// An action with a finite duration whose effect is a function of progress t ∈ [0, 1].
class IntervalAction : public Action {
  public:
    [[nodiscard]] bool isDone() const override { return done_; }
    [[nodiscard]] double duration() const override { return duration_; }
    [[nodiscard]] double elapsed() const { return elapsed_; }
    void startWithTarget(Node* target) override;
    double step(double dt) override;
    // Applies the effect at progress t (already eased by any wrapper).
    virtual void update(float t) = 0;

  protected:
    explicit IntervalAction(double duration) : duration_(duration < 0 ? 0 : duration) {}
    double duration_;
    double elapsed_ = 0;
    bool done_ = false;
};

// --- actions that drive one property

// How a property blends between two values at progress t: straight lines for positions, scales,
// skews and angles; colour channels and opacity rounded to the nearest step.
[[nodiscard]] float interpolate(float from, float to, float t);
[[nodiscard]] Vec2 interpolate(Vec2 from, Vec2 to, float t);
[[nodiscard]] uint8_t interpolate(uint8_t from, uint8_t to, float t);
[[nodiscard]] Color3B interpolate(Color3B from, Color3B to, float t);

// The node properties the actions drive: how each is read and written.
namespace property {
struct Position {
    using Value = Vec2;
    static Value get(const Node& node) { return node.position(); }
    static void set(Node& node, Value v) { node.setPosition(v); }
};
struct Scale {
    using Value = Vec2;  // (x, y)
    static Value get(const Node& node) { return {node.scaleX(), node.scaleY()}; }
    static void set(Node& node, Value v) { node.setScale(v.x, v.y); }
};
struct Rotation {
    using Value = float;
    static Value get(const Node& node) { return node.rotation(); }
    static void set(Node& node, Value v) { node.setRotation(v); }
};
struct Skew {
    using Value = Vec2;  // (x, y) in degrees
    static Value get(const Node& node) { return {node.skewX(), node.skewY()}; }
    static void set(Node& node, Value v) {
        node.setSkewX(v.x);
        node.setSkewY(v.y);
    }
};
struct Colour {
    using Value = Color3B;
    static Value get(const Node& node) { return node.color(); }
    static void set(Node& node, Value v) { node.setColor(v); }
};
struct Opacity {
    using Value = uint8_t;
    static Value get(const Node& node) { return node.opacity(); }
    static void set(Node& node, Value v) { node.setOpacity(v); }
};
}  // namespace property

// Whether an action goes to a value, or by an amount from where the property began.
enum class Towards { Value, Offset };

// The shape every single-property action shares: capture the property on the first step, then
// set it from the start and the configured value at each progress t. Self is the public action
// class (MoveTo, FadeTo, …), so create() and clone() make that class.
template <class Self, class Property, Towards kTowards>
class PropertyAction : public IntervalAction {
  public:
    using Value = typename Property::Value;

    static Ptr<Self> create(double duration, Value value) {
        return Ptr<Self>(new Self(duration, value));
    }
    void startWithTarget(Node* target) override {
        IntervalAction::startWithTarget(target);
        from_ = Property::get(*target);
    }
    void update(float t) override {
        if constexpr (kTowards == Towards::Value)
            Property::set(*target_, interpolate(from_, value_, t));
        else
            Property::set(*target_, from_ + value_ * t);
    }
    [[nodiscard]] Ptr<Action> clone() const override { return create(duration_, value_); }

  protected:
    PropertyAction(double duration, Value value) : IntervalAction(duration), value_(value) {}
    Value value_;  // where to go, or how far
    Value from_{};
};

// --- moves

class MoveTo : public PropertyAction<MoveTo, property::Position, Towards::Value> {
  protected:
    friend PropertyAction;
    using PropertyAction::PropertyAction;
};

class MoveBy : public PropertyAction<MoveBy, property::Position, Towards::Offset> {
  protected:
    friend PropertyAction;
    using PropertyAction::PropertyAction;
};

// Jumps `jumps` times over `height` while moving by delta.
class JumpBy : public IntervalAction {
  public:
    static Ptr<JumpBy> create(double duration, Vec2 delta, float height, int jumps);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    [[nodiscard]] Ptr<Action> clone() const override;

  protected:
    JumpBy(double d, Vec2 delta, float h, int j)
        : IntervalAction(d), delta_(delta), height_(h), jumps_(j) {}
    Vec2 delta_, from_;
    float height_;
    int jumps_;
};

struct BezierConfig {
    Vec2 endPosition;
    Vec2 controlPoint1;
    Vec2 controlPoint2;
};

// Relative cubic Bezier move: at progress t the node stands at S + B(t), with S its position at
// the first step and B(t) = 3t(1−t)²·c1 + 3t²(1−t)·c2 + t³·e per coordinate.
class BezierBy : public IntervalAction {
  public:
    static Ptr<BezierBy> create(double duration, const BezierConfig& config);
    void startWithTarget(Node* target) override;
    // Subclasses extend the step (a move that also turns along its path); call this first.
    void update(float t) override;
    [[nodiscard]] Ptr<Action> clone() const override;
    [[nodiscard]] const BezierConfig& config() const { return config_; }
    [[nodiscard]] Vec2 startPosition() const { return start_; }

  protected:
    BezierBy(double d, const BezierConfig& c) : IntervalAction(d), config_(c) {}
    BezierConfig config_;
    Vec2 start_;
};

// --- transform and appearance

class ScaleTo : public PropertyAction<ScaleTo, property::Scale, Towards::Value> {
  public:
    static Ptr<ScaleTo> create(double duration, float scale) {
        return create(duration, scale, scale);
    }
    static Ptr<ScaleTo> create(double duration, float sx, float sy) {
        return PropertyAction::create(duration, {sx, sy});
    }

  protected:
    friend PropertyAction;
    using PropertyAction::PropertyAction;
};

// Turns the shorter way round to the target angle (degrees, clockwise).
class RotateTo : public IntervalAction {
  public:
    static Ptr<RotateTo> create(double duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    [[nodiscard]] Ptr<Action> clone() const override;

  protected:
    RotateTo(double d, float deg) : IntervalAction(d), to_(deg) {}
    float to_, from_ = 0, delta_ = 0;
};

class RotateBy : public PropertyAction<RotateBy, property::Rotation, Towards::Offset> {
  protected:
    friend PropertyAction;
    using PropertyAction::PropertyAction;
};

class SkewTo : public PropertyAction<SkewTo, property::Skew, Towards::Value> {
  public:
    static Ptr<SkewTo> create(double duration, float skewX, float skewY) {
        return PropertyAction::create(duration, {skewX, skewY});
    }

  protected:
    friend PropertyAction;
    using PropertyAction::PropertyAction;
};

class TintTo : public PropertyAction<TintTo, property::Colour, Towards::Value> {
  public:
    using PropertyAction::create;
    static Ptr<TintTo> create(double duration, uint8_t r, uint8_t g, uint8_t b) {
        return create(duration, Color3B{r, g, b});
    }

  protected:
    friend PropertyAction;
    using PropertyAction::PropertyAction;
};

// Fades from the opacity the node has at the first step.
class FadeTo : public PropertyAction<FadeTo, property::Opacity, Towards::Value> {
  protected:
    friend PropertyAction;
    using PropertyAction::PropertyAction;
};

class FadeIn : public FadeTo {  // to 255
  public:
    static Ptr<FadeIn> create(double duration);
    [[nodiscard]] Ptr<Action> clone() const override;

  protected:
    explicit FadeIn(double d) : FadeTo(d, 255) {}
};

class FadeOut : public FadeTo {  // to 0
  public:
    static Ptr<FadeOut> create(double duration);
    [[nodiscard]] Ptr<Action> clone() const override;

  protected:
    explicit FadeOut(double d) : FadeTo(d, 0) {}
};

class DelayTime : public IntervalAction {
  public:
    static Ptr<DelayTime> create(double duration);
    void update(float) override {}
    [[nodiscard]] double idleTime() const override;
    [[nodiscard]] Ptr<Action> clone() const override;

  protected:
    explicit DelayTime(double d) : IntervalAction(d) {}
};

// --- composition

// Runs its members one after another; time left over by one flows into the next.
class Sequence : public Action {
  public:
    static Ptr<Sequence> create(std::vector<Ptr<Action>> actions);
    [[nodiscard]] bool isDone() const override;
    [[nodiscard]] double duration() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    double step(double dt) override;
    [[nodiscard]] double idleTime() const override;
    [[nodiscard]] Ptr<Action> clone() const override;

  protected:
    explicit Sequence(std::vector<Ptr<Action>> actions) : actions_(std::move(actions)) {}
    std::vector<Ptr<Action>> actions_;
    size_t current_ = 0;
};

// Runs its members together; lasts as long as the longest. It is an interval action so that an
// ease can reshape the whole group ("scale, skew and tint together, eased as a whole"): driven
// through update(t), each member follows the group's eased clock.
class Spawn : public IntervalAction {
  public:
    static Ptr<Spawn> create(std::vector<Ptr<Action>> actions);
    [[nodiscard]] bool isDone() const override;
    [[nodiscard]] double duration() const override { return duration_; }
    void startWithTarget(Node* target) override;
    void stop() override;
    double step(double dt) override;
    void update(float t) override;
    [[nodiscard]] Ptr<Action> clone() const override;

  protected:
    explicit Spawn(std::vector<Ptr<Action>> actions);
    std::vector<Ptr<Action>> actions_;
    double easedClock_ = 0;  // seconds reached through update(t), for members without update
};

class Repeat : public Action {
  public:
    static Ptr<Repeat> create(Ptr<Action> action, int times);
    [[nodiscard]] bool isDone() const override;
    [[nodiscard]] double duration() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    double step(double dt) override;
    [[nodiscard]] double idleTime() const override;
    [[nodiscard]] Ptr<Action> clone() const override;

  protected:
    Repeat(Ptr<Action> a, int n) : inner_(std::move(a)), times_(n) {}
    Ptr<Action> inner_;
    int times_;
    int done_ = 0;
};

// Repeats forever. A body that lasts 0 s runs once per tick instead of hanging the tick.
class RepeatForever : public Action {
  public:
    static Ptr<RepeatForever> create(Ptr<Action> action);
    [[nodiscard]] bool isDone() const override { return false; }
    [[nodiscard]] double duration() const override {
        return std::numeric_limits<double>::infinity();
    }
    void startWithTarget(Node* target) override;
    void stop() override;
    double step(double dt) override;
    [[nodiscard]] double idleTime() const override;
    [[nodiscard]] Ptr<Action> clone() const override;

  protected:
    explicit RepeatForever(Ptr<Action> a) : inner_(std::move(a)) {}
    Ptr<Action> inner_;
};

// --- eases: wrap an interval action and reshape its progress

using EaseFunction = float (*)(float t, float parameter);

float easeIn(float t, float rate);
float easeOut(float t, float rate);
float easeInOut(float t, float rate);
float easeElasticOut(float t, float period);

class Ease : public IntervalAction {
  public:
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    [[nodiscard]] Ptr<Action> clone() const override;
    [[nodiscard]] IntervalAction* inner() const { return inner_.get(); }

  protected:
    Ease(Ptr<IntervalAction> inner, EaseFunction f, float parameter);
    Ptr<IntervalAction> inner_;
    EaseFunction function_;
    float parameter_;

    friend Ptr<Ease> makeEase(Ptr<IntervalAction>, EaseFunction, float);
};

Ptr<Ease> EaseIn(Ptr<IntervalAction> inner, float rate);
Ptr<Ease> EaseOut(Ptr<IntervalAction> inner, float rate);
Ptr<Ease> EaseInOut(Ptr<IntervalAction> inner, float rate);
Ptr<Ease> EaseElasticOut(Ptr<IntervalAction> inner, float period = 0.3f);

// --- instants (duration 0)

class InstantAction : public Action {
  public:
    [[nodiscard]] bool isDone() const override { return done_; }
    [[nodiscard]] double duration() const override { return 0; }
    void startWithTarget(Node* target) override;
    double step(double dt) override;  // applies on the first step, returns all of dt
    virtual void execute() = 0;

  protected:
    bool done_ = false;
};

class CallFunc : public InstantAction {
  public:
    static Ptr<CallFunc> create(std::function<void()> f);
    // The node that runs the action is passed in.
    static Ptr<CallFunc> createWithNode(std::function<void(Node*)> f);
    // A data pointer chosen when the action is made is passed back with the node.
    static Ptr<CallFunc> createWithData(std::function<void(Node*, void*)> f, void* data);
    void execute() override;
    [[nodiscard]] Ptr<Action> clone() const override;

  protected:
    CallFunc() = default;
    std::function<void(Node*, void*)> func_;
    void* data_ = nullptr;
};

class Place : public InstantAction {
  public:
    static Ptr<Place> create(Vec2 position);
    void execute() override;
    [[nodiscard]] Ptr<Action> clone() const override;

  protected:
    explicit Place(Vec2 p) : position_(p) {}
    Vec2 position_;
};

// --- frame animation

class Animation : public Ref {
  public:
    static Ptr<Animation> create(std::vector<Ptr<SpriteFrame>> frames, float delayPerFrame);
    [[nodiscard]] const std::vector<Ptr<SpriteFrame>>& frames() const { return frames_; }
    [[nodiscard]] float delayPerFrame() const { return delay_; }
    [[nodiscard]] double duration() const { return double(delay_) * frames_.size(); }

  private:
    Animation(std::vector<Ptr<SpriteFrame>> f, float d) : frames_(std::move(f)), delay_(d) {}
    std::vector<Ptr<SpriteFrame>> frames_;
    float delay_;
};

// Shows each frame of the animation on the target sprite in turn; the last frame stays shown
// (the first frame is not restored).
class Animate : public IntervalAction {
  public:
    static Ptr<Animate> create(Ptr<Animation> animation);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    [[nodiscard]] Ptr<Action> clone() const override;
    [[nodiscard]] Animation* animation() const { return animation_.get(); }

  protected:
    explicit Animate(Ptr<Animation> a);
    Ptr<Animation> animation_;
    int shown_ = -1;
};

}  // namespace easel
