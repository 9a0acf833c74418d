// The built-in demo of the headless runner: the splash, the menu in both languages with its
// information screen, the way into the gallery and back, the picture list with its drawer, and
// the line tracing rubbed until the reward box opens and is touched. It writes a numbered
// screenshot of every step, so a person on a machine without a display can see the app work.
// Coordinates are for the 720 × 1280 frame.
#pragma once

#include <string_view>

namespace dabble::player {

std::string_view demoScript();

}  // namespace dabble::player
