#include "menu/ComingSoonScene.h"

#include "easel/context.h"
#include "easel/transition.h"
#include "menu/MenuScene.h"
#include "shell/Globals.h"

easel::Ptr<easel::Scene> ComingSoonScene::scene() {
    easel::Ptr<ComingSoonScene> layer = create();
    if (!layer) return nullptr;
    easel::Ptr<easel::Scene> scene = easel::Scene::create();
    scene->addChild(layer);
    return scene;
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

    easel::Ptr<easel::Sprite> backdrop = easel::Sprite::create("gallerySelectBg.png");
    backdrop->setAnchorPoint({0.5f, 0.5f});
    backdrop->setPosition(W / 2, H / 2);
    backdrop->setScale(s);
    addChild(backdrop, 0);

    easel::Ptr<easel::Sprite> home = easel::Sprite::create("btnHome.png");
    home->setAnchorPoint({0.5f, 0.5f});
    home->setPosition(70 * s, H - 70 * s);
    home->setScale(g_phoneCircleBtnScale);
    homeBtn_ = home.get();
    addChild(home, 3);
}

void ComingSoonScene::touchesBegan(const easel::TouchSet& touches) {
    if (touches.empty() || !homeBtn_) return;
    const easel::Size size = homeBtn_->contentSize();
    const easel::Vec2 anchor = homeBtn_->anchorPoint();
    const easel::Rect box{homeBtn_->x() - size.width * anchor.x,
                          homeBtn_->y() - size.height * anchor.y, size.width, size.height};
    if (!box.contains(touches.front().location())) return;

    easel::ctx().audio().playEffect("outKey.mp3");
    homeBtn_ = nullptr;  // one way home, however fast the next tap comes
    easel::ctx().director().replaceScene(easel::TransitionFade::create(0.5, MenuScene::scene()));
}
