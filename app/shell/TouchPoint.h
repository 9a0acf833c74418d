// Which touch of a set a screen answers, as a scene position.
#pragma once

#include "easel/finger_tracker.h"
#include "easel/scene.h"
#include "easel/types.h"

namespace dabble {

// The scene position of the one touch of a set that a screen answers: the first touch, or the
// tracked finger's when the screen tracks one and it is in the set.
easel::Vec2 touchPoint(const easel::TouchSet& touches);
easel::Vec2 touchPoint(const easel::TouchSet& touches, const easel::FingerTracker& tracker);

}  // namespace dabble
