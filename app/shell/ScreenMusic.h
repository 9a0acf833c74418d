// How a screen starts its background music.
#pragma once

#include <functional>

#include "easel/node.h"

namespace dabble {

// The title-screen way of starting a screen's music: the music volume set to 0.2 at once, and
// playBg called on the layer 0.5 s later (the layer's own action, so it stops with the layer).
void startMusicSoon(easel::Node& layer, std::function<void()> playBg);

}  // namespace dabble
