// Decoding a screen's later images ahead of time without holding up its ticks.
#pragma once

#include <string>
#include <vector>

#include "easel/node.h"

namespace dabble {

// Starts decoding the images on the texture cache's workers after `delay` seconds, one every
// `gap` seconds (the node's action). Each file is read on the main thread, and reading a screen's
// worth of large images at once would hold one tick for tens of milliseconds; and the workers
// decode in turn, so a long queue of images for later would hold up a screen that asks for its
// own images now.
void decodeAheadGradually(easel::Node& node, std::vector<std::string> images, double delay,
                          double gap);

}  // namespace dabble
