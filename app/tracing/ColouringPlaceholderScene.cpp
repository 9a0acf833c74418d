/*
 * Shows the selected picture on a layer that create() builds and scene() wraps, then waits for a
 * tap on the back button, which fades to a new picture list. backBtn_ doubles as the flag that
 * this tap is still accepted.
 */
#include "tracing/ColouringPlaceholderScene.h"

#include "easel/context.h"
#include "easel/log.h"
#include "picturelist/DrawingListScene.h"
#include "shell/Globals.h"
#include "shell/SceneKit.h"

easel::Ptr<easel::Scene> ColouringPlaceholderScene::scene() {
    return dabble::sceneHolding(create());
}

easel::Ptr<ColouringPlaceholderScene> ColouringPlaceholderScene::create() {
    easel::Ptr<ColouringPlaceholderScene> layer = easel::make<ColouringPlaceholderScene>();
    layer->firstCreate();
    return layer;
}

void ColouringPlaceholderScene::firstCreate() {
    const float s = g_phoneScale, W = deviceSize.width, H = deviceSize.height;
    setTouchEnabled(true);

    addChild(dabble::makeSprite("recWhite.png", {W / 2, H / 2}, 1), 0);
    // Both globals must be set before create(): theme 2 with picture 5 loads "2_5_color.png".
    const std::string picture =
        easel::format("%d_%d_color.png", g_selectedThemeNum, g_selectedPicNum);
    addChild(dabble::makeSprite(picture, {W / 2, H / 2 - float(imageDownY)}, s), 1);
    easel::Ptr<easel::Sprite> back =
        dabble::makeSprite("btnBack.png", {70 * s, H - 70 * s}, g_phoneCircleBtnScale);
    // Borrowed pointer; the layer's child list keeps the sprite alive.
    backBtn_ = back.get();
    addChild(back, 110);
}

void ColouringPlaceholderScene::touchesBegan(const easel::TouchSet& touches) {
    if (touches.empty() || !backBtn_) return;
    // The box uses the unscaled content size, whatever g_phoneCircleBtnScale is.
    if (!dabble::boxContains(backBtn_->position(), backBtn_->contentSize(), backBtn_->anchorPoint(),
                             dabble::touchPoint(touches)))
        return;

    easel::ctx().audio().playEffect("outKey.mp3");
    backBtn_ = nullptr;  // one way back, however fast the next tap comes
    dabble::fadeTo(DrawingListScene::scene());
}
