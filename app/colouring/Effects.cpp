// The colouring scene's guide animations: the opening move that selects the first step, the star
// trail on the step highlight, the colour hint that briefly shows the picture's own colours over
// the canvas, and the fade-in of a highlight.
#include "colouring/DrawingScene.h"
#include "easel/action.h"
#include "easel/context.h"
#include "easel/particles.h"
#include "shell/Globals.h"
#include "shell/RunCounters.h"
#include "shell/Sprites.h"
#include "shell/StarTrail.h"

namespace {

using easel::Ptr;

constexpr double kStepSelFade = 0.3;
constexpr uint8_t kStepSelOpacity = 180;
constexpr double kSecondMoveDelay = 0.5;
constexpr easel::Vec2 kRevealSelPosition{214, 33};
constexpr int kHighlightZ = 100;

constexpr double kHintFadeIn = 1.2;
constexpr double kHintShown = 1.7;
constexpr double kHintFadeOut = 0.5;
constexpr double kLightSweep = 1.5;

constexpr double kFadeIn = 0.3;

}  // namespace

// --- the opening move

void DrawingScene::firstMove() {
    menus_.stepSel->setPosition(float(stepSelX(Step::Reveal)), 0);
    menus_.stepSel->runAction(easel::FadeTo::create(kStepSelFade, kStepSelOpacity));
    menus_.stepSel->setBlendFunc(easel::BlendFunc::multiply());
    // The step is already the reveal step, so its menu gets a lowering and a raising move; the
    // later one wins.
    changeStep2(Step::Reveal);
    runAction(easel::Sequence::create({
        easel::DelayTime::create(kSecondMoveDelay),
        easel::CallFunc::create([this] { firstMove2(); }),
    }));
}

void DrawingScene::firstMove2() {
    easel::Node* menu = step2Menu(Step::Reveal);
    if (!menu) return;
    Ptr<easel::Sprite> sel = dabble::makeSprite("menu_sel.png", kRevealSelPosition, 1);
    sel->setBlendFunc(easel::BlendFunc::multiply());
    menus_.revealSel = sel.get();
    menu->addChild(sel, kHighlightZ);
    fadeIn(menus_.revealSel);
}

// --- the star trail

void DrawingScene::staring() {
    if (menus_.stepSel)
        dabble::startStarTrail(*this, *menus_.stepSel, dabble::runCounters().highlightStars);
}

// --- the colour hint

void DrawingScene::lightOn() {
    if (picture_.isLightOn) {
        picture_.isLightOn = false;
        picture_.colorHint->stopAllActions();
        picture_.colorHint->runAction(easel::FadeTo::create(kHintFadeOut, 0));
        topBar_.lightBtn->setTexture("btnLight_off.png");
        return;
    }

    const float W = deviceSize.width, H = deviceSize.height;
    easel::ctx().audio().playEffect("motion_color_show.mp3");
    picture_.isLightOn = true;
    // Switches itself off again; a touch on the light button before then cancels this.
    picture_.colorHint->runAction(easel::Sequence::create({
        easel::FadeTo::create(kHintFadeIn, 255),
        easel::DelayTime::create(kHintShown),
        easel::CallFunc::create([this] { lightOn(); }),
    }));
    Ptr<easel::ParticleSystem> light = easel::ParticleSystem::create("lightParticle1.plist");
    light->setPosition(W / 2, H);
    light->runAction(easel::Sequence::create({
        easel::MoveTo::create(kLightSweep, {W / 2, 0}),
        easel::MoveTo::create(kLightSweep, {W / 2, -H}),
    }));
    addChild(light, kHintZ);
    topBar_.lightBtn->setTexture("btnLight_on.png");
}

void DrawingScene::fadeIn(easel::Node* sprite) {
    if (!sprite) return;
    sprite->setOpacity(0);
    sprite->runAction(easel::FadeTo::create(kFadeIn, 255));
}
