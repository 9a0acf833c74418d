/*
 * Builds the sprites, image names, timed actions and fade that screens share. makeSprite and
 * makeHitArea return sprites without a parent, so the caller adds them to a node. Delayed and
 * repeated work is run as actions on the node passed in, which ties it to that node. Language and
 * selected picture are read from the shell's globals at the moment of the call.
 */
#include "shell/SceneKit.h"

#include "easel/action.h"
#include "easel/context.h"
#include "easel/log.h"
#include "easel/texture.h"
#include "easel/transition.h"
#include "shell/Globals.h"
#include "shell/Language.h"

namespace dabble {

constexpr double kFadeDuration = 0.5;
constexpr double kStarRise = 1.0;
constexpr float kScreenMusicVolume = 0.2f;
constexpr double kScreenMusicDelay = 0.5;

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
    // The rectangle chooses the part of the texture and so the area's size, which the scale then
    // multiplies.
    easel::Ptr<easel::Sprite> area =
        easel::Sprite::create(easel::ctx().textures().addImage(kHitAreaImage), rect);
    area->setAnchorPoint(anchor);
    area->setPosition(position);
    area->setScale(scale);
    // Transparent rather than hidden: the sprite keeps its rectangle for touch tests.
    area->setOpacity(0);
    return area;
}

std::string localised(const std::string& name) {
    if (currentLanguage() != Language::English) return name;
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos) return name + "_en";
    return name.substr(0, dot) + "_en" + name.substr(dot);
}

std::string pictureImage(int theme, int picture, const char* layer) {
    return easel::format("%d_%d_%s.png", theme, picture, layer);
}

std::string selectedPictureImage(const char* layer) {
    return pictureImage(g_selectedThemeNum, g_selectedPicNum, layer);
}

easel::Vec2 touchPoint(const easel::TouchSet& touches) {
    // The set must not be empty, since its first touch is read unchecked.
    return touches.front().location();
}

easel::Vec2 touchPoint(const easel::TouchSet& touches, const easel::FingerTracker& tracker) {
    return easel::oneTouch(touches, tracker).location();
}

void startMusicSoon(easel::Node& layer, std::function<void()> playBg) {
    easel::ctx().audio().setMusicVolume(kScreenMusicVolume);
    // playBg is kept by the action, so whatever it captures must still be valid when the delay
    // ends.
    layer.runAction(easel::Sequence::create({
        easel::DelayTime::create(kScreenMusicDelay),
        easel::CallFunc::create(std::move(playBg)),
    }));
}

void decodeAheadGradually(easel::Node& node, std::vector<std::string> images, double delay,
                          double gap) {
    // With delay 1 and gap 0.5, three images are requested at about 1, 1.5 and 2 s. An empty list
    // leaves just the delay.
    std::vector<easel::Ptr<easel::Action>> steps{easel::DelayTime::create(delay)};
    for (std::string& image : images) {
        // The string is moved into the lambda because the vector is gone by the time the action
        // runs; a captured reference would dangle.
        steps.push_back(easel::CallFunc::create(
            [image = std::move(image)] { easel::ctx().textures().decodeAhead({image}); }));
        steps.push_back(easel::DelayTime::create(gap));
    }
    node.runAction(easel::Sequence::create(std::move(steps)));
}

void fadeTo(easel::Ptr<easel::Scene> next) {
    if (!next) return;
    easel::ctx().director().replaceScene(easel::TransitionFade::create(kFadeDuration, next));
}

void loopWithTag(easel::Node& node, int tag, double interval, std::function<void()> play) {
    // This must come before the new loop is run, which carries the same tag and would otherwise be
    // open to being stopped here.
    node.stopActionByTag(tag);
    // play stands before the delay, so the first call does not wait out an interval.
    easel::Ptr<easel::Action> loop = easel::RepeatForever::create(easel::Sequence::create({
        easel::CallFunc::create(std::move(play)),
        easel::DelayTime::create(interval),
    }));
    // The tag belongs on the outer RepeatForever, as that is the action the node runs and finds by
    // tag.
    loop->setTag(tag);
    node.runAction(loop);
}

void launchStar(easel::Node& holder, int n, std::function<void(easel::Node* star)> done) {
    easel::Random& random = easel::ctx().random();
    easel::Ptr<easel::Sprite> star = makeSprite(n % 3 == 0 ? "star2.png" : "star1.png", {0, 0}, 1);
    holder.addChild(star, 1, n);

    // The three random draws are separate statements, which fixes their order: start, sideways
    // drift, height.
    const float x0 = float(random.next() % 120 + 20);
    star->setPosition(x0, 0);
    // For example, x0 = 60 with draws of 10 and 50 gives the target (55, 120).
    const float toX = x0 - 15 + float(random.next() % 30);
    const float toY = 70 + float(random.next() % 130);
    // Rise and fade last equally long, so the star is fully transparent when done receives it.
    // done has to take it off the holder, as nothing here does.
    star->runAction(easel::Sequence::create({
        easel::Spawn::create({
            easel::MoveTo::create(kStarRise, {toX, toY}),
            easel::FadeOut::create(kStarRise),
        }),
        easel::CallFunc::createWithNode(std::move(done)),
    }));
}

}  // namespace dabble
