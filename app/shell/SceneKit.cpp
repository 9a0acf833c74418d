#include "shell/SceneKit.h"

#include "easel/context.h"
#include "easel/transition.h"
#include "shell/Globals.h"

namespace dabble {

constexpr double kFadeDuration = 0.5;

easel::Ptr<easel::Sprite> makeSprite(const std::string& image, easel::Vec2 position, float scale,
                                     easel::Vec2 anchor) {
    easel::Ptr<easel::Sprite> sprite = easel::Sprite::create(image);
    sprite->setAnchorPoint(anchor);
    sprite->setPosition(position);
    sprite->setScale(scale);
    return sprite;
}

easel::Ptr<easel::Sprite> makeHitArea(easel::Rect rect, easel::Vec2 position, float scale,
                                      easel::Vec2 anchor) {
    easel::Ptr<easel::Sprite> area =
        easel::Sprite::create(easel::ctx().textures().addImage("redRectangle.png"), rect);
    area->setAnchorPoint(anchor);
    area->setPosition(position);
    area->setScale(scale);
    area->setOpacity(0);
    return area;
}

std::string localised(const std::string& name) {
    if (g_language != 1) return name;
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos) return name + "_en";
    return name.substr(0, dot) + "_en" + name.substr(dot);
}

easel::Vec2 touchPoint(const easel::TouchSet& touches) {
    return touches.front().location();
}

easel::Vec2 touchPoint(const easel::TouchSet& touches, const easel::FingerTracker& tracker) {
    return easel::oneTouch(touches, tracker).location();
}

bool boxContains(easel::Vec2 position, easel::Size size, easel::Vec2 anchor, easel::Vec2 p) {
    const easel::Rect box{position.x - size.width * anchor.x, position.y - size.height * anchor.y,
                          size.width, size.height};
    return box.contains(p);
}

void fadeTo(easel::Ptr<easel::Scene> next) {
    if (!next) return;
    easel::ctx().director().replaceScene(easel::TransitionFade::create(kFadeDuration, next));
}

}  // namespace dabble
