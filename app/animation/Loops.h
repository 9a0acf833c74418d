// Looping action shapes that the accessory animations and the how-to overlay share.
#pragma once

#include <cstdint>
#include <vector>

#include "easel/action.h"

namespace dabble {

// Runs the steps in order, forever.
easel::Ptr<easel::Action> loopForever(std::vector<easel::Ptr<easel::Action>> steps);

// Rocks a node about its anchor: to +degrees with ease-out 1.5, back to 0 with ease-in 1.5, to
// −degrees, back to 0, each over `seconds`; forever.
easel::Ptr<easel::Action> swingForever(double seconds, float degrees);

// Fades to `first` over firstSeconds, then to `second` over secondSeconds; forever.
easel::Ptr<easel::Action> fadeForever(double firstSeconds, uint8_t first, double secondSeconds,
                                      uint8_t second);

}  // namespace dabble
