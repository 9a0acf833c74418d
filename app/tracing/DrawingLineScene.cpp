#include "tracing/DrawingLineScene.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "easel/action.h"
#include "easel/context.h"
#include "easel/log.h"
#include "easel/pixel_count.h"
#include "easel/renderer.h"
#include "easel/texture.h"
#include "easel/transition.h"
#include "shell/Globals.h"
#include "shell/ImageNames.h"
#include "shell/RunCounters.h"
#include "shell/Screens.h"
#include "shell/Sprites.h"
#include "shell/StampClip.h"
#include "shell/StarTrail.h"
#include "shell/TaggedLoop.h"
#include "shell/TouchPoint.h"

namespace {

constexpr double kLightFade = 0.2;
constexpr uint8_t kGuideOnOpacity = 30;
constexpr uint8_t kDimOffOpacity = 20;
constexpr double kDrawingSoundInterval = 0.9;

constexpr double kShutterDelay = 0.8;
constexpr double kShutterSlide = 1.5;
constexpr double kShutterPause = 1.0;

constexpr double kHowToFade = 0.5;
constexpr uint8_t kHowToVeilOpacity = 80;
constexpr double kMarkTurn = 0.2;
constexpr float kMarkAngle = 10;
constexpr float kEaseRate = 1.5f;

constexpr double kBoxSwell = 0.5;
constexpr uint8_t kBoxGlowOpacity = 100;
constexpr double kBoxFlashFade = 1.0;

constexpr int kBackdropTag = 0;
constexpr int kCanvasZ = 0;
constexpr int kGuideZ = 5;
constexpr int kDimZ = 1;
constexpr int kBackZ = 110;
constexpr int kHowToButtonZ = 201;
constexpr int kHowToLayerZ = 202;
constexpr int kLightZ = 97;
constexpr int kBoxZ = 100;
constexpr int kCurtainZ = 98;

constexpr const char* kShutterImage = "whiteShutter.png";
constexpr const char* kDimImage = "recBlack.png";  // the dimmed cover, and the how-to veil

using dabble::localised;
using dabble::makeSprite;
using dabble::touchPoint;
using easel::Ptr;
using easel::Sprite;
using easel::Vec2;

// The chosen picture's outline, shown under the cover and as the guide.
std::string outlineImage() {
    return dabble::selectedPictureImage("outline");
}

Vec2 howToTextPosition(int mark) {
    const float s = g_phoneScale, H = deviceSize.height;
    switch (mark) {
        case 0:
            return {363 * s, H - 188 * s};
        case 1:
            return {363 * s, H - 294 * s};
        default:
            return {363 * s, 249 * s};
    }
}

Vec2 howToMarkPosition(int mark) {
    const float s = g_phoneScale, H = deviceSize.height;
    switch (mark) {
        case 0:
            return {360 * s, H - 76 * s};
        case 1:
            return {360 * s, H - 404 * s};
        default:
            return {360 * s, 140 * s};
    }
}

Ptr<easel::Action> wobbleForever() {
    return easel::RepeatForever::create(easel::Sequence::create({
        easel::EaseOut(easel::RotateTo::create(kMarkTurn, kMarkAngle), kEaseRate),
        easel::EaseIn(easel::RotateTo::create(kMarkTurn, 0), kEaseRate),
        easel::EaseOut(easel::RotateTo::create(kMarkTurn, -kMarkAngle), kEaseRate),
        easel::EaseIn(easel::RotateTo::create(kMarkTurn, 0), kEaseRate),
    }));
}

}  // namespace

// --- creation

std::vector<std::string> DrawingLineScene::largeImages(int theme, int picture) {
    return {dabble::pictureImage(theme, picture, "outline"), kShutterImage, kDimImage};
}

void DrawingLineScene::createScene() {
    lightCount_ = 0;
    setTouchEnabled(true);
    isDone_ = false;
    isHowToMode_ = false;
    easel::AudioEngine& audio = easel::ctx().audio();
    audio.stopMusic();
    audio.setMusicVolume(1.0f);

    // The full-screen images of the cover decode side by side while the screen is built, unless
    // the picture list started them already.
    easel::ctx().textures().decodeAhead(largeImages(g_selectedThemeNum, g_selectedPicNum));

    const float W = deviceSize.width, H = deviceSize.height;
    addChild(makeSprite("recWhite.png", {W / 2, H / 2}, 1), 0, kBackdropTag);
    createButtons();
    createBox();
    createCover();
}

void DrawingLineScene::createButtons() {
    const float s = g_phoneScale, c = g_phoneCircleBtnScale;
    const float W = deviceSize.width, H = deviceSize.height;

    Ptr<Sprite> back = makeSprite("btnBack.png", {70 * s, H - 70 * s}, c);
    backBtn_ = back.get();
    addChild(back, kBackZ);

    Ptr<Sprite> howTo = makeSprite("btnHowTo.png", {198 * s, H - 70 * s}, c);
    howToBtn_ = howTo.get();
    addChild(howTo, kHowToButtonZ);

    Ptr<easel::Node> overlay = easel::Node::create();
    overlay->setPosition(0, 0);
    howToLayer_ = overlay.get();
    addChild(overlay, kHowToLayerZ);

    Ptr<Sprite> light = makeSprite("btnLight_on.png", {W / 2, H}, s, {0.5f, 1});
    lightBtn_ = light.get();
    addChild(light, kLightZ);
}

void DrawingLineScene::createBox() {
    const float s = g_phoneScale, W = deviceSize.width, H = deviceSize.height;

    addChild(makeSprite("boxBar.png", {W / 2, 0}, s, {0.5f, 0}), kBoxZ);
    Ptr<Sprite> box = makeSprite("box0.png", {W / 2, 82 * s}, s, {0.5f, 0});
    rewardBox_ = box.get();
    addChild(box, kBoxZ);
    addChild(makeSprite("curtain1.png", {W / 2, H}, s, {0.5f, 1}), kCurtainZ);
}

void DrawingLineScene::createCover() {
    const float s = g_phoneScale, W = deviceSize.width, H = deviceSize.height;
    const std::string outline = outlineImage();
    const Vec2 picturePosition{W / 2, H / 2 - float(imageDownY)};

    Ptr<Sprite> guide = makeSprite(outline, picturePosition, s);
    guide->setOpacity(255);
    outlineGuide_ = guide.get();
    addChild(guide, kGuideZ);

    Ptr<Sprite> shutter = makeSprite(kShutterImage, {W / 2, H / 2}, s);
    addChild(shutter, kGuideZ);

    // The outline under the cover: it shows wherever the child has rubbed the cover away.
    addChild(makeSprite(outline, picturePosition, s), kCanvasZ);

    Ptr<Sprite> dim = makeSprite(kDimImage, {W / 2, H / 2}, 1);
    dim->setOpacity(0);
    dimCover_ = dim.get();
    addChild(dim, kDimZ);

    Ptr<easel::RenderTexture> canvas = easel::RenderTexture::create(int(W), int(H));
    canvas->clear({1, 1, 1, 1});
    canvas->setPosition(W / 2, H / 2);
    canvas_ = canvas.get();
    addChild(canvas, kCanvasZ, kCanvasTag);

    // The eraser blend scales every canvas channel under a stamp by (1 − brush alpha).
    brush_ = Sprite::create("circle32.png");
    brush_->setAnchorPoint({0.5f, 0.5f});
    brush_->setScale(1);
    brush_->setOpacity(255);
    brush_->setBlendFunc(easel::BlendFunc::eraser());

    startShutter(shutter.get());
}

void DrawingLineScene::startShutter(Sprite* shutter) {
    const float W = deviceSize.width, H = deviceSize.height;
    shutter->runAction(easel::Sequence::create({
        easel::DelayTime::create(kShutterDelay),
        easel::CallFunc::create([this] { soundShowLine(); }),
        easel::MoveTo::create(kShutterSlide, {W / 2, -H / 2}),
        easel::DelayTime::create(kShutterPause),
        easel::CallFunc::create([this] { onOffLight(); }),
    }));
}

// --- sounds and the guide

void DrawingLineScene::soundShowLine() {
    easel::ctx().audio().playEffect("motion_color_show.mp3");
}

void DrawingLineScene::onOffLight() {
    ++lightCount_;
    easel::ctx().audio().playEffect("btn_light_on_off.mp3");
    const bool guideOn = lightCount_ % 2 == 1;
    lightBtn_->setTexture(guideOn ? "btnLight_on.png" : "btnLight_off.png");
    outlineGuide_->runAction(easel::FadeTo::create(kLightFade, guideOn ? kGuideOnOpacity : 0));
    dimCover_->runAction(easel::FadeTo::create(kLightFade, guideOn ? 0 : kDimOffOpacity));
}

void DrawingLineScene::playLoop() {
    easel::ctx().audio().playEffect("motion_draw_line.mp3");
}

void DrawingLineScene::loopDrawingSound() {
    dabble::loopWithTag(*this, kDrawingSoundTag, kDrawingSoundInterval, [this] { playLoop(); });
}

// --- how-to overlay

void DrawingLineScene::howToMode() {
    const float s = g_phoneScale, c = g_phoneCircleBtnScale;
    const float W = deviceSize.width, H = deviceSize.height;

    Ptr<Sprite> text = Sprite::create();
    text->setAnchorPoint({0.5f, 0.5f});
    text->setScale(s);
    howToText_ = text.get();
    howToLayer_->addChild(text, 1);

    Ptr<Sprite> veil = makeSprite(kDimImage, {W / 2, H / 2}, 1);
    veil->setOpacity(0);
    veil->runAction(easel::FadeTo::create(kHowToFade, kHowToVeilOpacity));
    howToLayer_->addChild(veil);

    isHowToMode_ = true;

    for (int i = 0; i < kHowToMarkCount; ++i) {
        Ptr<Sprite> mark = makeSprite("howToMark.png", howToMarkPosition(i), s);
        mark->runAction(wobbleForever());
        howToLayer_->addChild(mark, 1, i);
    }

    // The how-to button stays visible above the veil and blinks: it is the way out.
    howToLayer_->addChild(makeSprite("btnHowTo.png", howToBtn_->position(), c));
    Ptr<Sprite> blink = makeSprite("btnHow_1.png", howToBtn_->position(), c);
    blink->setOpacity(0);
    blink->runAction(easel::RepeatForever::create(easel::Sequence::create({
        easel::FadeIn::create(1.0),
        easel::FadeOut::create(1.0),
    })));
    howToLayer_->addChild(blink);
}

void DrawingLineScene::touchHowTo(Vec2 p) {
    for (int i = 0; i < kHowToMarkCount; ++i) {
        if (isTouchInside(howToLayer_->childByTag(i), p)) {
            showHowToLine(i);
            return;
        }
    }
    if (isTouchInside(howToBtn_, p)) {
        easel::ctx().audio().playEffect("inKey.mp3");
        howToLayer_->removeAllChildren(easel::Cleanup::Yes);
        howToText_ = nullptr;
        isHowToMode_ = false;
    }
}

void DrawingLineScene::showHowToLine(int mark) {
    if (howToText_) {
        howToText_->setTexture(localised(easel::format("howToLine%d.png", mark)));
        howToText_->setPosition(howToTextPosition(mark));
        howToText_->stopAllActions();
        howToText_->setOpacity(0);
        howToText_->runAction(easel::FadeIn::create(kHowToFade));
    }
    easel::AudioEngine& audio = easel::ctx().audio();
    if (lastEffectId_ != 0) audio.stopEffect(lastEffectId_);
    lastEffectId_ = audio.playEffect(localised(easel::format("read_sketch_howto%d.mp3", mark)));
}

// --- touches

void DrawingLineScene::touchesBegan(const easel::TouchSet& touches) {
    if (touches.empty() || isLeaving_) return;
    const Vec2 p = touchPoint(touches, stroke_);
    easel::AudioEngine& audio = easel::ctx().audio();

    if (isHowToMode_) {
        // A touch that closes the overlay must not stamp from an old stroke's last point.
        stroke_.reset();
        touchHowTo(p);
        return;
    }
    if (isTouchInside(howToBtn_, p)) {
        stroke_.reset();
        if (lastEffectId_ != 0) audio.stopEffect(lastEffectId_);
        audio.playEffect("inKey.mp3");
        howToMode();
        return;
    }
    if (isTouchInside(backBtn_, p)) {
        audio.playEffect("outKey.mp3");
        leaveTo(dabble::Screen::Menu);
        return;
    }

    // A finger that comes down while another one strokes may press the buttons, but the stroke
    // stays with its owner.
    const bool ownsStroke = stroke_.begin(touches) != nullptr;
    if (ownsStroke) {
        brush_->setPosition(p);
        lastPoint_ = curPoint_ = brush_->position();
    }
    if (isTouchInside(lightBtn_, p)) {
        onOffLight();
    } else if (isDone_ && isTouchInside(rewardBox_, p)) {
        audio.playEffect("btn_pouder.mp3");
        leaveTo(dabble::Screen::Colouring);
    } else if (ownsStroke) {
        startStroke(p);
    }
}

void DrawingLineScene::startStroke(Vec2 p) {
    loopDrawingSound();
    brush_->setPosition(p);
    lastPoint_ = curPoint_ = brush_->position();
}

void DrawingLineScene::touchesMoved(const easel::TouchSet& touches) {
    if (isHowToMode_ || isLeaving_) return;
    if (const easel::Touch* owner = stroke_.find(touches)) stampTo(owner->location());
}

// The turn of `stamps` stamps at once: exact as long as the angle stays a whole number below
// 2²⁴, as stamping one by one keeps it.
void DrawingLineScene::turnBrush(long long stamps) {
    if (stamps > 0)
        brush_->setRotation(
            float(double(brush_->rotation()) + double(dabble::kStampTurn) * double(stamps)));
}

void DrawingLineScene::stampTo(Vec2 p) {
    if (!canvas_) return;
    auto scope = canvas_->draw();
    easel::Renderer& renderer = scope.renderer();

    curPoint_ = p;
    const Vec2 travel = curPoint_ - lastPoint_;
    const float distance = travel.length();
    if (distance > 1) {
        // One stamp per point of travel; the last falls short of curPoint, where the next
        // segment starts. Only the stamps that can reach the canvas are drawn; the brush still
        // turns for every stamp, so each drawn one lies exactly as it would have.
        const float W = deviceSize.width, H = deviceSize.height;
        const dabble::StampSpan span = dabble::visibleStamps(
            lastPoint_, travel, distance, {0, 0, W, H}, dabble::stampReach(*brush_));
        turnBrush(span.first);
        for (long long i = span.first; i < span.last; ++i) {
            brush_->setRotation(brush_->rotation() + dabble::kStampTurn);
            brush_->setPosition(lastPoint_ + travel * (float(i) / distance));
            brush_->visit(renderer);
        }
        turnBrush(span.count - span.last);
    }
    lastPoint_ = curPoint_;
}

void DrawingLineScene::touchesEnded(const easel::TouchSet& touches) {
    if (touches.empty()) return;
    // Another finger lifting leaves the stroke, and its sound, to the finger that draws it.
    if (stroke_.isTracking() && !stroke_.find(touches)) return;
    const Vec2 p = touchPoint(touches, stroke_);
    // The drawing sound stops at every end of a stroke or of a touch outside one, wherever the
    // finger lifts and in every mode.
    stopActionByTag(kDrawingSoundTag);
    if (isHowToMode_ || isLeaving_) return;
    stroke_.reset();
    brush_->setPosition(p);
    rewardIfDone();
}

void DrawingLineScene::onExit() {
    colouringAhead_.drop();
    easel::Layer::onExit();
}

void DrawingLineScene::rewardIfDone() {
    // Once the box is open there is nothing left to measure for.
    if (!canvas_ || isDone_) return;
    if (getPercentageTransparent(*canvas_) <= kDoneThreshold) return;

    easel::ctx().audio().playEffect("btn_pouder_active.mp3");
    isDone_ = true;
    // The box leads to the colouring screen: its large images decode while the box opens.
    colouringAhead_.decode(
        dabble::imagesAhead(dabble::Screen::Colouring, {g_selectedThemeNum, g_selectedPicNum}));

    Ptr<Sprite> glow = makeSprite("box0.png", {0, 0}, 1, {0, 0});
    glow->setBlendFunc(easel::BlendFunc::additive());
    glow->setOpacity(0);
    glow->runAction(easel::FadeTo::create(kBoxSwell, kBoxGlowOpacity));
    rewardBox_->addChild(glow);

    const float s = g_phoneScale;
    rewardBox_->runAction(easel::Sequence::create({
        easel::ScaleTo::create(kBoxSwell, 1.05f * s, 0.95f * s),
        easel::CallFunc::create([this] { openBox(); }),
    }));
}

// --- the measure

float DrawingLineScene::getPercentageTransparent(easel::RenderTexture& canvas) {
    // The canvas keeps its pixels in memory: they are counted where they lie.
    const easel::RenderTarget& pixels = std::as_const(canvas).target();
    const size_t total = size_t(pixels.width()) * size_t(pixels.height());
    if (total == 0) return -1;
    // Only fully clear pixels count; the soft rim of a stroke does not.
    const size_t clear = easel::countTransparentPixels(pixels);
    return float(clear) / float(total) * 100.0f;
}

// --- the reward

void DrawingLineScene::openBox() {
    const float s = g_phoneScale;
    rewardBox_->removeAllChildren(easel::Cleanup::Yes);
    rewardBox_->setTexture("box1.png");
    rewardBox_->setScale(s);

    rewardBox_->addChild(makeSprite("box2.png", {0, 0}, 1, {0, 0}), 2);

    Ptr<Sprite> flash = makeSprite("box1.png", {0, 0}, 1, {0, 0});
    flash->setBlendFunc(easel::BlendFunc::additive());
    flash->setOpacity(kBoxGlowOpacity);
    flash->runAction(easel::FadeTo::create(kBoxFlashFade, 0));
    rewardBox_->addChild(flash, 3);

    Ptr<Sprite> holder = makeSprite("menu_sel_1.png", {93, 87}, 1, {0.5f, 0});
    starHolder_ = holder.get();
    rewardBox_->addChild(holder, 1);

    staring();
}

void DrawingLineScene::staring() {
    if (starHolder_)
        dabble::startStarTrail(*this, *starHolder_, dabble::runCounters().rewardBoxStars);
}

// --- leaving

void DrawingLineScene::leaveTo(dabble::Screen next) {
    if (!dabble::goTo(next)) return;
    isLeaving_ = true;
    stopActionByTag(kDrawingSoundTag);
}
