// The desktop player: Dabble in an SDL window.
//
// The engine's frame is the window's size in pixels and follows every resize, so the show-all fit
// holds at any size. The left mouse button with its drags is one touch; touch-screen fingers are
// touches of their own (SDL's synthetic mouse events for them are switched off). Minimising or
// losing focus sends the app to the background, coming back brings it to the foreground; closing
// the window flushes the store and exits. F12 calls the app's native entry, which shows a dialog.
//
// F11 switches full screen on and off (the picture letterboxed as in any window). In kiosk mode
// the window starts in full screen and stays there: the window's close, Alt+F4 and F11 are
// ignored, and a parent quits with Ctrl+Alt+Q, which quits in any mode. A termination signal
// still ends the player.
//
// The loop ticks only when the engine has something due or input arrived, sleeping in between,
// and copies to the window only the boxes of the frame that changed.
#pragma once

#include <optional>
#include <string>

#include "../AppSession.h"

namespace dabble::player {

struct WindowOptions {
    std::optional<easel::Size> frame;  // unset: the large profile fitted to the screen
    bool fullscreen = false;
    bool kiosk = false;
    float musicLevel = 1.0f;  // a parent's share of the app's volumes, 0 … 1
    float effectsLevel = 1.0f;
    bool frameStats = false;  // log the tick times at the end (F10 logs them at any time)
};

// Runs until the window is closed; returns the process exit status.
int runWindowPlayer(SessionConfig config, const WindowOptions& options);

}  // namespace dabble::player
