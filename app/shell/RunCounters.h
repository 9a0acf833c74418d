// The counters the screens keep for the whole run of the app. Each numbers something a child
// makes again and again, and the number chooses how the next one looks, so the look runs on
// from one stroke, scene or play-mode run to the next instead of starting over each time.
// They are 0 when the app starts and nothing in the app resets them; a test that starts a fresh
// run of the app puts them back to 0 with resetRunCounters(), as it does the globals
// (Globals.h). Main thread only.
#pragma once

namespace dabble {

struct RunCounters {
    // The twinkle brush's unit steps: only every tenth is stamped at full size (a smaller brush
    // proportionally more often), so glitter lies sparse along a stroke, and a new stroke goes
    // on from the step the last one stopped at.
    long long twinkleStamps = 0;
    // Stars of the colouring screen's trail on the step highlight, and of the tracing screen's
    // open reward box: a star's number is its tag, and every third one is the big star.
    int highlightStars = 0;
    int rewardBoxStars = 0;
    // Speech bubbles placed: bubble n pops in with squash shape n mod 4.
    int bubblePopIns = 0;
    // Play mode's accessory animations: fireworks built, which gives every firework sprite a
    // tag of its own; and the counters by which successive copies of an accessory take
    // successive image variants (A: the dancing theme's pictures 2 and 3 together, B and C: the
    // fairy theme's pictures 1 and 8) and orientations (mirror: the fairy theme's picture 4).
    int accFireworks = 0;
    int accVariantA = 0;
    int accVariantB = 0;
    int accVariantC = 0;
    int accMirror = 0;
};

// The run's one set of counters.
[[nodiscard]] RunCounters& runCounters();

// Every counter back to 0, as when the app starts.
void resetRunCounters();

}  // namespace dabble
