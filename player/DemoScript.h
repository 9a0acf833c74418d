// The built-in demo of the headless runner: the splash, the menu in both languages with its
// information screen, the way into the gallery and back, the picture list with its drawer, the
// line tracing rubbed until the reward box opens and is touched, the colouring scene with its
// save, play mode and how-to overlay, and the gallery with a page turn, a reopened picture and a
// deletion. It writes a numbered screenshot of every step, so a person on a machine without a
// display can see the app work.
//
// The script is written for the frame it runs in: each control's place comes from the screen
// layouts in design points (the small profile's for a 480 × 800 frame, the large one's for any
// other) and goes through the show-all fit to view pixels.
#pragma once

#include <string>

#include "easel/types.h"

namespace dabble::player {

std::string demoScript(easel::Size frame);

}  // namespace dabble::player
