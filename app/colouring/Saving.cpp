// Saving a picture from the camera button: the canvas image, the screen image, the store entry
// with its decorations, and the white flash.
#include "colouring/DrawingScene.h"

// TODO: the members below wait for saving to the gallery.

// TODO: the whole save, in order: canvas image, decorations, screen image, flash.
void DrawingScene::takeScreenShot() {}
// TODO: writes "rtx<n>.png" / "rtxF<n>.png" from backdrop, colour layer and canvas.
void DrawingScene::takeScreenShot1() {}
// TODO: appends the picture number and writes the decorations to the store.
void DrawingScene::saveAcc() {}
// TODO: appends the entry's name to the theme's saved-picture list.
void DrawingScene::savePic(const std::string& /*name*/) {}
// TODO: the white flash over the screen; sets isFlashing until it has faded.
void DrawingScene::flashEffect() {}
// TODO: clears isFlashing when the flash has faded.
void DrawingScene::isPictureFalse() {}
