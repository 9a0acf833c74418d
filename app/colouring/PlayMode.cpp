// Play mode: the animated replay of the finished picture over the scene, with music, backdrop,
// effects, captions, the host's narration and the picture's own accessory coming alive.
#include "colouring/DrawingScene.h"

// TODO: the members below wait for play mode.

// TODO: builds the play layer (tag 8725) and starts the show.
void DrawingScene::playMode() {}
// TODO: the play-mode back and music buttons.
void DrawingScene::touchPlayMode(easel::Vec2 /*p*/) {}
// TODO: animated nodes in place of the picture's own accessory.
void DrawingScene::accAnimate() {}
// TODO: the two rising caption lines, then readText.
void DrawingScene::textAni2() {}
// TODO: asks the host to read the picture's story.
void DrawingScene::readText() {}
// TODO: the picture's two sparkle effects.
void DrawingScene::tiara() {}
