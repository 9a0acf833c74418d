// A call repeated on a node under a tag, never running twice beside itself.
#pragma once

#include <functional>

#include "easel/node.h"

namespace dabble {

// Calls play on the node's next tick and then every interval seconds, as the action with this
// tag, until the node stops it. A loop already running under the tag is stopped first, so a
// sound never loops twice beside itself.
void loopWithTag(easel::Node& node, int tag, double interval, std::function<void()> play);

}  // namespace dabble
