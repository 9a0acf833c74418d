// Continuing a picture saved in the gallery: the entry's picture and gallery numbers, the saved
// canvas image and the saved decorations.
#include "colouring/DrawingScene.h"

// TODO: the members below wait for reopening from the gallery.

// TODO: reads the entry's picture number into g_selectedPicNum and its gallery number.
void DrawingScene::readReopenedEntry() {}
// TODO: draws the saved canvas image "rtx<name>.png" into the cleared canvas.
void DrawingScene::restoreCanvas() {}
// TODO: rebuilds the saved accessories and bubbles at their saved positions.
void DrawingScene::loadAccBubble() {}
