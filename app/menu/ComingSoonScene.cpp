/*
 * Builds a still screen with one working control, the home button, and fades to a new menu when it
 * is touched. The button pointer doubles as the latch: firstCreate() sets it and the first
 * accepted touch clears it, after which touches do nothing.
 */
#include "menu/ComingSoonScene.h"

#include "easel/context.h"
#include "menu/MenuScene.h"
#include "shell/Globals.h"
#include "shell/SceneKit.h"

easel::Ptr<easel::Scene> ComingSoonScene::scene() {
    return dabble::sceneHolding(create());
}

easel::Ptr<ComingSoonScene> ComingSoonScene::create() {
    easel::Ptr<ComingSoonScene> layer = easel::make<ComingSoonScene>();
    layer->firstCreate();
    return layer;
}

void ComingSoonScene::firstCreate() {
    const float s = g_phoneScale;
    const float W = deviceSize.width, H = deviceSize.height;
    setTouchEnabled(true);

    addChild(dabble::makeSprite("gallerySelectBg.png", {W / 2, H / 2}, s), 0);
    easel::Ptr<easel::Sprite> home =
        dabble::makeSprite("btnHome.png", {70 * s, H - 70 * s}, g_phoneCircleBtnScale);
    // The layer owns the button once it is added; homeBtn_ only points at it, so clearing it later
    // leaves the picture on screen.
    homeBtn_ = home.get();
    addChild(home, 3);
}

void ComingSoonScene::touchesBegan(const easel::TouchSet& touches) {
    if (touches.empty() || !homeBtn_) return;
    if (!dabble::boxContains(homeBtn_->position(), homeBtn_->contentSize(), homeBtn_->anchorPoint(),
                             dabble::touchPoint(touches)))
        return;

    easel::ctx().audio().playEffect("outKey.mp3");
    homeBtn_ = nullptr;  // one way home, however fast the next tap comes
    dabble::fadeTo(MenuScene::scene());
}
