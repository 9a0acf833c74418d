// The star trail: stars that rise from a holder node and fade, one every 0.07 s for as long as
// the trail runs. The colouring screen trails them from its step highlight, the tracing screen
// from its open reward box.
#pragma once

#include "easel/node.h"

namespace dabble {

// Starts the trail as an action of the runner, repeated forever: wait 0.07 s, then one star
// numbered n from the counter, which then moves on by one. The counter is one of the run
// counters (RunCounters.h), so a trail's look runs on from one visit of its screen to the next.
//
// Star n is "star2.png" for every third number from 0, "star1.png" otherwise. It is added to
// the holder with z 1 and tag n at a random x from 20 to 139 on the holder's bottom edge, rises
// to 70 … 199 drifting −15 … 14 sideways while it fades out over 1 s, and is then removed from
// the holder with clean-up. The trail keeps the holder while it runs; the holder must not be
// the runner itself.
void startStarTrail(easel::Node& runner, easel::Node& holder, int& counter);

}  // namespace dabble
