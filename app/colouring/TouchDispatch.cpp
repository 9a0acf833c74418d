// The colouring scene's touches: the hit tests, and the order in which a touch reaches the top
// bar, the step menu, the second-level menus, the side eraser, the decorations and the canvas.
#include "colouring/DrawingScene.h"
#include "easel/context.h"
#include "picturelist/DrawingListScene.h"
#include "shell/Globals.h"
#include "shell/SceneKit.h"

using easel::Vec2;

// --- hit tests

bool DrawingScene::isTouchInside(const easel::Node* node, Vec2 p) const {
    return node &&
           dabble::boxContains(node->position(), node->contentSize(), node->anchorPoint(), p);
}

bool DrawingScene::isTouchInside2(const easel::Node* node, Vec2 p) const {
    if (!node || !node->parent()) return false;
    const easel::Node* menu = node->parent();
    const float s = g_phoneScale;
    const Vec2 at{node->x() * s + menu->x(), node->y() * s + menu->y()};
    const easel::Size size{node->contentSize().width * menu->scaleX(),
                           node->contentSize().height * menu->scaleY()};
    return dabble::boxContains(at, size, node->anchorPoint(), p);
}

bool DrawingScene::isTouchInside6(const easel::Node* node, Vec2 p) const {
    return node &&
           dabble::boxContains(node->position(), node->contentSize() * g_phoneCircleBtnScale,
                               node->anchorPoint(), p);
}

bool DrawingScene::isTouchInside7(const easel::Node* node, Vec2 p) const {
    return node && dabble::boxContains(node->position(), node->contentSize() * g_phoneScale,
                                       node->anchorPoint(), p);
}

// --- touches

const easel::Touch* DrawingScene::ownTouch(const easel::TouchSet& touches) const {
    for (const easel::Touch& touch : touches)
        if (strokeFinger && touch.id() == *strokeFinger) return &touch;
    return nullptr;
}

void DrawingScene::touchesBegan(const easel::TouchSet& touches) {
    if (touches.empty() || isLeaving) return;
    // Only the back button answers until the rest of the touch dispatch is built.
    if (isTouchInside6(backBtn, dabble::touchPoint(touches))) leave();
}

void DrawingScene::touchesMoved(const easel::TouchSet& /*touches*/) {}

void DrawingScene::touchesEnded(const easel::TouchSet& /*touches*/) {}

void DrawingScene::leave() {
    easel::ctx().audio().playEffect("outKey.mp3");
    isLeaving = true;
    stopActionByTag(kDrawingSoundTag);
    stopActionByTag(kEraseSoundTag);
    // The gallery list does not exist yet; a reopened picture also goes back to the picture list.
    dabble::fadeTo(DrawingListScene::scene());
}
