// Eases: plain functions of progress, and the one wrapper action that applies them.
#include <cmath>
#include <numbers>

#include "easel/action.h"

namespace easel {

// --- ease functions

float easeIn(float t, float rate) {
    // At rate 2, t = 0.5 gives 0.25: a rate above 1 starts slowly.
    return std::pow(t, rate);
}

// The inverse of easeIn at the same rate: at rate 2, t = 0.25 gives 0.5, which easeIn takes back
// to 0.25.
float easeOut(float t, float rate) {
    return std::pow(t, 1.0f / rate);
}

float easeInOut(float t, float rate) {
    // The two halves meet at 0.5: at rate 2, t = 0.25 gives 0.5 · 0.5² = 0.125, and t = 0.75 gives
    // 0.875.
    if (t < 0.5f) return 0.5f * std::pow(2 * t, rate);
    return 1.0f - 0.5f * std::pow(2 - 2 * t, rate);
}

// Overshoots and settles: 2^(−10t)·sin((t − p/4)·2π/p) + 1, exact at both ends.
float easeElasticOut(float t, float period) {
    // At t = 1 the formula can still carry a swing of up to 2^−10, about 0.001, so the ends are
    // returned outright.
    if (t <= 0 || t >= 1) return t <= 0 ? 0.0f : 1.0f;
    const float shift = period / 4;
    const float twoPi = 2 * std::numbers::pi_v<float>;
    return std::pow(2.0f, -10 * t) * std::sin((t - shift) * twoPi / period) + 1;
}

// --- Ease

Ease::Ease(Ptr<IntervalAction> inner, EaseFunction f, float parameter)
    : IntervalAction(inner ? inner->duration() : 0),
      inner_(std::move(inner)),
      function_(f),
      parameter_(parameter) {}

Ptr<Ease> makeEase(Ptr<IntervalAction> inner, EaseFunction f, float parameter) {
    return Ptr<Ease>(new Ease(std::move(inner), f, parameter));
}

Ptr<Action> Ease::clone() const {
    Ptr<IntervalAction> copy;
    // The inner action is cloned too, so that the copy and this ease do not share one.
    if (inner_) copy = ptrCast<IntervalAction>(inner_->clone());
    return makeEase(std::move(copy), function_, parameter_);
}

void Ease::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    if (inner_) inner_->startWithTarget(target);
}

void Ease::stop() {
    IntervalAction::stop();
    if (inner_) inner_->stop();
}

void Ease::update(float t) {
    // The eased value can leave 0..1: easeElasticOut with period 0.3 gives about 1.35 at t = 0.15,
    // so the inner action must cope with progress past 1.
    if (inner_) inner_->update(function_(t, parameter_));
}

Ptr<Ease> EaseIn(Ptr<IntervalAction> inner, float rate) {
    return makeEase(std::move(inner), easeIn, rate);
}
Ptr<Ease> EaseOut(Ptr<IntervalAction> inner, float rate) {
    return makeEase(std::move(inner), easeOut, rate);
}
Ptr<Ease> EaseInOut(Ptr<IntervalAction> inner, float rate) {
    return makeEase(std::move(inner), easeInOut, rate);
}
Ptr<Ease> EaseElasticOut(Ptr<IntervalAction> inner, float period) {
    return makeEase(std::move(inner), easeElasticOut, period);
}

}  // namespace easel
