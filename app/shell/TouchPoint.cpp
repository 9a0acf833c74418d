/*
 * Reduces a touch set to one location; the form without a tracker reads front(), so its set must
 * not be empty.
 */
#include "shell/TouchPoint.h"

namespace dabble {

easel::Vec2 touchPoint(const easel::TouchSet& touches) {
    return touches.front().location();
}

easel::Vec2 touchPoint(const easel::TouchSet& touches, const easel::FingerTracker& tracker) {
    return easel::oneTouch(touches, tracker).location();
}

}  // namespace dabble
