#include "tracing/ColouringPlaceholderScene.h"

#include "easel/context.h"
#include "easel/log.h"
#include "easel/transition.h"
#include "picturelist/DrawingListScene.h"
#include "shell/Globals.h"

easel::Ptr<easel::Scene> ColouringPlaceholderScene::scene() {
    easel::Ptr<ColouringPlaceholderScene> layer = create();
    if (!layer) return nullptr;
    easel::Ptr<easel::Scene> scene = easel::Scene::create();
    scene->addChild(layer);
    return scene;
}

easel::Ptr<ColouringPlaceholderScene> ColouringPlaceholderScene::create() {
    easel::Ptr<ColouringPlaceholderScene> layer = easel::make<ColouringPlaceholderScene>();
    layer->firstCreate();
    return layer;
}

void ColouringPlaceholderScene::firstCreate() {
    const float s = g_phoneScale, W = deviceSize.width, H = deviceSize.height;
    setTouchEnabled(true);

    easel::Ptr<easel::Sprite> backdrop = easel::Sprite::create("recWhite.png");
    backdrop->setAnchorPoint({0.5f, 0.5f});
    backdrop->setPosition(W / 2, H / 2);
    addChild(backdrop, 0);

    easel::Ptr<easel::Sprite> picture = easel::Sprite::create(
        easel::format("%d_%d_color.png", g_selectedThemeNum, g_selectedPicNum));
    picture->setAnchorPoint({0.5f, 0.5f});
    picture->setPosition(W / 2, H / 2 - float(imageDownY));
    picture->setScale(s);
    addChild(picture, 1);

    easel::Ptr<easel::Sprite> back = easel::Sprite::create("btnBack.png");
    back->setAnchorPoint({0.5f, 0.5f});
    back->setPosition(70 * s, H - 70 * s);
    back->setScale(g_phoneCircleBtnScale);
    backBtn_ = back.get();
    addChild(back, 110);
}

void ColouringPlaceholderScene::touchesBegan(const easel::TouchSet& touches) {
    if (touches.empty() || !backBtn_) return;
    const easel::Size size = backBtn_->contentSize();
    const easel::Vec2 anchor = backBtn_->anchorPoint();
    const easel::Rect box{backBtn_->x() - size.width * anchor.x,
                          backBtn_->y() - size.height * anchor.y, size.width, size.height};
    if (!box.contains(touches.front().location())) return;

    easel::ctx().audio().playEffect("outKey.mp3");
    backBtn_ = nullptr;  // one way back, however fast the next tap comes
    if (easel::Ptr<easel::Scene> list = DrawingListScene::scene()) {
        easel::ctx().director().replaceScene(easel::TransitionFade::create(0.5, list));
    }
}
