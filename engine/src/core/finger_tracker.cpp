/*
 * Follows one finger by its id: begin takes the first touch when none is tracked, find looks the
 * finger up, and end lets go of it once its touch is in the set. Pointers returned point into the
 * caller's set.
 */
#include "easel/finger_tracker.h"

namespace easel {

namespace {

const Touch* touchOf(const TouchSet& touches, int id) {
    for (const Touch& touch : touches)
        if (touch.id() == id) return &touch;
    return nullptr;
}

}  // namespace

const Touch* FingerTracker::begin(const TouchSet& touches) {
    if (touches.empty()) return nullptr;
    if (isTracking()) return touchOf(touches, id_);
    id_ = touches.front().id();
    return &touches.front();
}

const Touch* FingerTracker::find(const TouchSet& touches) const {
    return isTracking() ? touchOf(touches, id_) : nullptr;
}

const Touch* FingerTracker::end(const TouchSet& touches) {
    const Touch* touch = find(touches);
    if (touch) reset();
    return touch;
}

const Touch& oneTouch(const TouchSet& touches, const FingerTracker& tracker) {
    const Touch* tracked = tracker.find(touches);
    // With no tracked touch in it, the set must not be empty.
    return tracked ? *tracked : touches.front();
}

}  // namespace easel
