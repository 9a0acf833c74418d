// The desktop player: Dabble in an SDL window.
//
// The engine's frame is the window's size in pixels and follows every resize, so the show-all fit
// holds at any size. The left mouse button with its drags is one touch; touch-screen fingers are
// touches of their own (SDL's synthetic mouse events for them are switched off). Minimising or
// losing focus sends the app to the background, coming back brings it to the foreground; closing
// the window flushes the store and exits. F12 calls the app's native entry, which shows a dialog.
#pragma once

#include <optional>
#include <string>

#include "../AppSession.h"

namespace dabble::player {

// Runs until the window is closed; returns the process exit status.
int runWindowPlayer(SessionConfig config, std::optional<easel::Size> frame);

}  // namespace dabble::player
