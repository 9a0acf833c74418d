// Composite actions: sequences, spawns and repeats. Each hands the time its members leave over
// to the next member or the next round, so timing stays exact whatever the tick size.
#include <algorithm>

#include "action_timing.h"
#include "easel/action.h"

namespace easel {

namespace {

void bindAll(const std::vector<Ptr<Action>>& actions, Node* target) {
    for (const Ptr<Action>& a : actions)
        if (a) a->bind(target);
}

std::vector<Ptr<Action>> cloneAll(const std::vector<Ptr<Action>>& actions) {
    std::vector<Ptr<Action>> copies;
    copies.reserve(actions.size());
    for (const Ptr<Action>& a : actions)
        if (a) copies.push_back(a->clone());
    return copies;
}

std::vector<Ptr<Action>> withoutNulls(std::vector<Ptr<Action>> actions) {
    std::erase_if(actions, [](const Ptr<Action>& a) { return !a; });
    return actions;
}

}  // namespace

// --- Sequence

Ptr<Sequence> Sequence::create(std::vector<Ptr<Action>> actions) {
    return Ptr<Sequence>(new Sequence(withoutNulls(std::move(actions))));
}
Ptr<Action> Sequence::clone() const {
    return create(cloneAll(actions_));
}

bool Sequence::isDone() const {
    return started_ && current_ >= actions_.size();
}

double Sequence::duration() const {
    double total = 0;
    for (const Ptr<Action>& a : actions_) total += a->duration();
    return total;
}

void Sequence::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    current_ = 0;
    bindAll(actions_, target);
}

void Sequence::stop() {
    Action::stop();
    if (current_ < actions_.size() && actions_[current_]->hasStarted()) actions_[current_]->stop();
}

double Sequence::idleTime() const {
    return started_ && current_ < actions_.size() ? actions_[current_]->idleTime() : 0;
}

double Sequence::step(double dt) {
    if (!started_) startWithTarget(target_);
    double left = dt;
    while (current_ < actions_.size()) {
        Action& member = *actions_[current_];
        left = member.step(left);
        // A call-back may have stopped this sequence (stopAllActions on its node) or run it
        // again (which starts it afresh on the next tick): go no further in this run.
        if (endedDuringStep()) return 0;
        if (!member.isDone()) return 0;
        member.stop();
        ++current_;
    }
    return left;
}

// --- Spawn

namespace {

double longest(const std::vector<Ptr<Action>>& actions) {
    double d = 0;
    for (const Ptr<Action>& a : actions)
        if (a) d = std::max(d, a->duration());
    return d;
}

}  // namespace

Spawn::Spawn(std::vector<Ptr<Action>> actions)
    : IntervalAction(longest(actions)), actions_(std::move(actions)) {}

Ptr<Spawn> Spawn::create(std::vector<Ptr<Action>> actions) {
    return Ptr<Spawn>(new Spawn(withoutNulls(std::move(actions))));
}
Ptr<Action> Spawn::clone() const {
    return create(cloneAll(actions_));
}

bool Spawn::isDone() const {
    return started_ && std::all_of(actions_.begin(), actions_.end(),
                                   [](const Ptr<Action>& a) { return a->isDone(); });
}

void Spawn::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    easedClock_ = 0;
    bindAll(actions_, target);
}

void Spawn::stop() {
    IntervalAction::stop();
    for (const Ptr<Action>& a : actions_)
        if (a->hasStarted() && !a->isDone()) a->stop();
}

double Spawn::step(double dt) {
    if (!started_) startWithTarget(target_);
    // What is left over is what the longest member left: the smallest remainder of those that
    // were still running.
    double left = dt;
    for (const Ptr<Action>& a : actions_) {
        if (a->hasStarted() && a->isDone()) continue;
        left = std::min(left, a->step(dt));
        if (endedDuringStep()) return 0;
        if (a->isDone()) a->stop();
    }
    return isDone() ? left : 0;
}

void Spawn::update(float t) {
    // Driven by an ease: interval members get their share of the eased progress (the longest
    // follows it exactly, overshoot included); others are stepped along the eased clock.
    const double now = double(t) * duration_;
    for (const Ptr<Action>& a : actions_) {
        auto* interval = dynamic_cast<IntervalAction*>(a.get());
        if (!interval) {
            if (!a->hasStarted() || now > easedClock_) a->step(std::max(0.0, now - easedClock_));
            if (endedDuringStep()) return;
            continue;
        }
        if (!interval->hasStarted()) interval->startWithTarget(target_);
        const double d = interval->duration();
        const float local = d >= duration_ ? t : (d <= 0 || now >= d ? 1.0f : float(now / d));
        interval->update(local);
    }
    easedClock_ = std::max(easedClock_, now);
}

// --- Repeat

Ptr<Repeat> Repeat::create(Ptr<Action> action, int times) {
    return Ptr<Repeat>(new Repeat(std::move(action), std::max(0, times)));
}
Ptr<Action> Repeat::clone() const {
    return create(inner_ ? inner_->clone() : nullptr, times_);
}

bool Repeat::isDone() const {
    return started_ && (!inner_ || done_ >= times_);
}

double Repeat::duration() const {
    return inner_ ? inner_->duration() * times_ : 0;
}

void Repeat::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    done_ = 0;
    if (inner_) inner_->bind(target);
}

void Repeat::stop() {
    Action::stop();
    if (inner_ && inner_->hasStarted() && !inner_->isDone()) inner_->stop();
}

double Repeat::idleTime() const {
    return started_ && inner_ && done_ < times_ ? inner_->idleTime() : 0;
}

double Repeat::step(double dt) {
    if (!started_) startWithTarget(target_);
    if (!inner_) return dt;
    double left = dt;
    while (done_ < times_) {
        left = inner_->step(left);
        if (endedDuringStep()) return 0;
        if (!inner_->isDone()) return 0;
        inner_->stop();
        ++done_;
        if (done_ < times_) inner_->bind(target_);
    }
    return left;
}

// --- RepeatForever

Ptr<RepeatForever> RepeatForever::create(Ptr<Action> action) {
    return Ptr<RepeatForever>(new RepeatForever(std::move(action)));
}
Ptr<Action> RepeatForever::clone() const {
    return create(inner_ ? inner_->clone() : nullptr);
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    if (inner_) inner_->bind(target);
}

void RepeatForever::stop() {
    Action::stop();
    if (inner_ && inner_->hasStarted() && !inner_->isDone()) inner_->stop();
}

double RepeatForever::idleTime() const {
    return started_ && inner_ ? inner_->idleTime() : 0;
}

double RepeatForever::step(double dt) {
    if (!started_) startWithTarget(target_);
    if (!inner_) return 0;
    // A body that ends on the step it starts (no duration, or one within the end tolerance)
    // would finish again and again within one step; it runs once per step instead.
    const bool instantBody = inner_->duration() <= kEndTolerance;
    double left = dt;
    for (;;) {
        left = inner_->step(left);
        if (endedDuringStep() || !inner_->isDone()) return 0;
        inner_->stop();
        inner_->bind(target_);
        if (instantBody) return 0;
    }
}

}  // namespace easel
