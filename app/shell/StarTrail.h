// The rising, fading stars of a trail.
#pragma once

#include <functional>

#include "easel/node.h"

namespace dabble {

// One star of a trail, numbered n: "star2.png" for every third number from 0, "star1.png"
// otherwise. It is added to the holder with z 1 and tag n at a random x from 20 to 139 on the
// holder's bottom edge, rises to 70 … 199 drifting −15 … 14 sideways while it fades out over
// 1 s, and is then handed to done, which removes it.
void launchStar(easel::Node& holder, int n, std::function<void(easel::Node* star)> done);

}  // namespace dabble
