#include "colouring/TwoFingerTap.h"

namespace dabble {

namespace {

bool hasTravelled(const easel::Touch& touch) {
    return (touch.locationInView() - touch.startLocationInView()).length() >=
           TwoFingerTap::kMaxTravel;
}

}  // namespace

void TwoFingerTap::reset() {
    fingersDown_ = fingersUp_ = fingersSeen_ = 0;
    spoiled_ = false;
}

void TwoFingerTap::began(const easel::TouchSet& touches, double now, bool allowed) {
    if (fingersDown_ == 0) {
        reset();
        firstDownAt_ = now;
    }
    for (size_t i = 0; i < touches.size(); ++i) {
        ++fingersDown_;
        ++fingersSeen_;
    }
    // A finger after one of the pair was lifted, or a third one, is not this gesture.
    if (!allowed || fingersSeen_ > 2 || fingersUp_ > 0 || now - firstDownAt_ > kMaxSeconds)
        spoiled_ = true;
}

void TwoFingerTap::moved(const easel::TouchSet& touches) {
    for (const easel::Touch& touch : touches)
        if (hasTravelled(touch)) spoiled_ = true;
}

bool TwoFingerTap::ended(const easel::TouchSet& touches, double now) {
    for (const easel::Touch& touch : touches) {
        if (fingersDown_ == 0) break;  // a lift of a finger that went down before we watched
        --fingersDown_;
        ++fingersUp_;
        if (hasTravelled(touch)) spoiled_ = true;
    }
    if (now - firstDownAt_ > kMaxSeconds) spoiled_ = true;
    const bool tapped = fingersDown_ == 0 && fingersSeen_ == 2 && fingersUp_ == 2 && !spoiled_;
    if (fingersDown_ == 0) reset();
    return tapped;
}

bool TwoFingerTap::mayComplete(double now) const {
    return fingersSeen_ == 2 && !spoiled_ && now - firstDownAt_ <= kMaxSeconds;
}

}  // namespace dabble
