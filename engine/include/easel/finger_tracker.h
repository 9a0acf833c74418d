// Which finger owns a gesture.
//
// A stroke or a drag belongs to the finger that began it: other fingers neither move it nor end
// it. A screen keeps one FingerTracker per gesture, begins it with the set that starts the
// gesture, and asks it for the owner's touch in every later set; a set of other fingers gives
// null and is left alone.
#pragma once

#include "easel/scene.h"

namespace easel {

class FingerTracker {
  public:
    static constexpr int kNone = -1;

    // Tracks the set's first finger when nothing is tracked (or when the tracked finger begins
    // again) and returns its touch; null when another finger already owns the gesture.
    const Touch* begin(const TouchSet& touches);
    // The tracked finger's touch in this set; null when the set holds only other fingers or
    // nothing is tracked.
    [[nodiscard]] const Touch* find(const TouchSet& touches) const;
    // As find(); when the tracked finger is in the set, it stops being tracked.
    const Touch* end(const TouchSet& touches);

    [[nodiscard]] bool isTracking() const { return id_ != kNone; }
    [[nodiscard]] int id() const { return id_; }
    void reset() { id_ = kNone; }

  private:
    int id_ = kNone;
};

// The one touch a screen answers when it uses "any one" touch of a set: the tracked finger's
// when it is in the set, else the first. The set must not be empty.
const Touch& oneTouch(const TouchSet& touches, const FingerTracker& tracker);

}  // namespace easel
