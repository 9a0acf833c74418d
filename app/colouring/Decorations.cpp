// Accessories and speech bubbles: placing, dragging, removing with their effects, the menu
// highlights and the collapse of the second-level menu, and the image swaps of the decorating
// tutorials.
#include "colouring/DrawingScene.h"
#include "easel/action.h"
#include "shell/Globals.h"

namespace {

constexpr double kMenuMove = 0.2;
constexpr float kMenuDownY = -30;

}  // namespace

// --- menus

void DrawingScene::selected2Depth(easel::Sprite* marker, easel::Vec2 point) {
    if (!marker) return;
    marker->setPosition(point.x, marker->y());
    fadeIn(marker);
}

void DrawingScene::hideStep2(int /*unused*/) {
    const float W = deviceSize.width;
    if (easel::Node* menu = step2Menu(step))
        menu->runAction(easel::MoveTo::create(kMenuMove, {menu->x(), kMenuDownY}));
    depth2Panel->runAction(easel::MoveTo::create(kMenuMove, {W / 2, kMenuDownY}));
}

// --- decorations
// TODO: the members below wait for the decoration model (placement, renumbering, pops).

// TODO: the five-frame pop animation of "aniPop.plist" and popSprite.
void DrawingScene::aniPop1() {}
// TODO: the placement area of a decoration touch.
bool DrawingScene::isInPlacementArea(easel::Vec2 /*p*/) const {
    return false;
}
// TODO: a new accessory at p, tag = count, name appended.
void DrawingScene::placeAcc(easel::Vec2 /*p*/) {}
// TODO: a new bubble at p, then bubbleAni.
void DrawingScene::placeBubble(easel::Vec2 /*p*/) {}
// TODO: the squash-and-settle pop-in of a bubble.
void DrawingScene::bubbleAni(easel::Sprite* /*bubble*/) {}
// TODO: the first placed accessory under p becomes draggedAcc.
bool DrawingScene::selectAccForDrag(easel::Vec2 /*p*/) {
    return false;
}
// TODO: the dragged accessory follows p and is removed when dragged off.
void DrawingScene::moveDraggedAcc(easel::Vec2 /*p*/) {}
// TODO: the first placed bubble under p pops.
bool DrawingScene::popBubbleAt(easel::Vec2 /*p*/) {
    return false;
}
// TODO: removal with renumbering of the later tags and the burst.
void DrawingScene::removeAcc(int /*tag*/) {}
// TODO: removal with renumbering of the later tags and the pop.
void DrawingScene::removeBubble(int /*tag*/) {}
// TODO: the pop animation at a point.
void DrawingScene::popping1(easel::Vec2 /*point*/) {}
// TODO: the accessory burst at a point, with "btn_remove_acc.mp3".
void DrawingScene::poppingAcc1(easel::Vec2 /*point*/) {}
// TODO: the demo accessory (tag 5689) takes a random sticker.
void DrawingScene::changeAcc() {}
// TODO: demo bubble 5690 takes a random bubble image.
void DrawingScene::changeBubble1() {}
// TODO: demo bubble 5691 takes a random bubble image.
void DrawingScene::changeBubble2() {}
// TODO: a pop on the how-to page at (100, 135).
void DrawingScene::popBubble1() {}
// TODO: a pop on the how-to page at (230, 135).
void DrawingScene::popBubble2() {}
