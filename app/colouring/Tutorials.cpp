// The how-to overlay: a dimmer, ten wobbling marks over the controls, a page and a narration per
// mark, and the looping demonstrations of placing accessories and popping bubbles.
#include "colouring/DrawingScene.h"

// TODO: the members below wait for the how-to overlay.

// TODO: opens the overlay and sets isHowToMode.
void DrawingScene::howToMode() {}
// TODO: closing by the how-to button, and the marks with their pages and narrations.
void DrawingScene::touchHowTo(easel::Vec2 /*p*/) {}
// TODO: the looping accessory demonstration on page 5.
void DrawingScene::howToAcc() {}
// TODO: the looping bubble demonstration on page 6.
void DrawingScene::howToBubble() {}
