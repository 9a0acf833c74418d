// The colouring scene's touches: the hit tests, and the order in which a touch reaches the
// overlays, the top bar, the side eraser, the decorations, the step menu, the second-level menus
// (choosing, scrolling, flicking) and the canvas. The first rule that takes a touch ends its
// handling. A touch belongs to the finger that began it: while it lasts, other fingers neither
// paint, scroll nor end it.
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "colouring/DrawingScene.h"
#include "easel/action.h"
#include "easel/context.h"
#include "shell/Globals.h"
#include "shell/HitTest.h"
#include "shell/Screens.h"

namespace {

using easel::Vec2;

constexpr float kPanelEdge = 245;  // ·s: above it a touch is on the picture, not the panel
constexpr int kTapSlop = 9;        // a tap may move this far and still choose an item
constexpr int kFlickMaxMs = 349;   // a flick is quicker than this
constexpr float kFlickMinDx = 30;  // … and longer than this
constexpr float kFlickReach = 5;   // a flick glides five times its length
constexpr double kGlide = 1.0;
constexpr float kGlideEase = 3;
constexpr double kBounce = 0.2;
constexpr double kStepSelFade = 0.3;
constexpr uint8_t kStepSelOpacity = 180;
constexpr double kSparkleBakeDelay = 1.0;

// The width a strip may scroll over (·s): how far left it can go is W minus this.
float stripSpan(DrawingScene::Step step) {
    switch (step) {
        case DrawingScene::Step::Crayon:
            return 4130;
        case DrawingScene::Step::Twinkle:
            return 1050;
        default:
            return 3200;
    }
}

// The wall clock in milliseconds, wrapping in 32 bits; only differences are ever used.
int32_t wallClockMs() {
    const easel::WallTime now = easel::ctx().clock().now();
    const uint32_t ms = uint32_t(now.seconds) * 1000u + uint32_t(now.microseconds / 1000);
    return int32_t(ms);
}

void playEffect(const char* file) {
    easel::ctx().audio().playEffect(file);
}

}  // namespace

// --- hit tests

bool DrawingScene::isTouchInside(const easel::Node* node, Vec2 p) const {
    return dabble::isHit(node, dabble::kHitContent, p);
}

bool DrawingScene::isTouchInside2(const easel::Node* node, Vec2 p) const {
    return dabble::isHit(node, dabble::kHitMenuItem, p);
}

bool DrawingScene::isTouchInside6(const easel::Node* node, Vec2 p) const {
    return dabble::isHit(node, dabble::kHitCircleScaled, p);
}

bool DrawingScene::isTouchInside7(const easel::Node* node, Vec2 p) const {
    return dabble::isHit(node, dabble::kHitPhoneScaled, p);
}

// --- where things stand

bool DrawingScene::isPanelRaised() const {
    return menus_.depth2Panel && menus_.depth2Panel->y() == float(menus_.panelUpY);
}

bool DrawingScene::isRaised(const easel::Node* menu) const {
    return menu && menu->y() == menuUpY();
}

easel::Sprite* DrawingScene::stripOf(Step forStep) const {
    switch (forStep) {
        case Step::Crayon:
            return menus_.colorStrip;
        case Step::Twinkle:
            return menus_.twinkleStrip;
        case Step::Accessory:
            return menus_.accStrip;
        default:
            return nullptr;
    }
}

// --- touch began

void DrawingScene::touchesBegan(const easel::TouchSet& touches) {
    watchTouchesForHistory(touches, easel::TouchPhase::Began);
    // A second finger while the first is down starts nothing.
    if (touches.empty() || isLeaving) return;
    const easel::Touch* touch = touch_.finger.begin(touches);
    if (!touch) return;
    const Vec2 p = touch->location();

    touch_.beganMs = wallClockMs();
    if (easel::Node* menu = step2Menu(menus_.step)) menu->stopActionByTag(kGlideTag);
    if (howTo_.isOpen) {
        touchHowTo(p);
        return;
    }
    if (isTouchInside6(topBar_.howToBtn, p) && !play_.isOn) {
        easel::ctx().audio().stopEffect(howTo_.narration);
        playEffect("inKey.mp3");
        howToMode();
        return;
    }
    if (play_.isOn) {
        touchPlayMode(p);
        return;
    }

    startStroke(p);
    // Touching above the raised panel collapses the menu; the menu starts moving next frame, so
    // the rules below still find it raised.
    touch_.isCollapseTouch = isPanelRaised() && p.y > kPanelEdge * g_phoneScale;
    if (touch_.isCollapseTouch) hideStep2(menus_.step);
    touch_.beganPoint = p;
    if (touchTopBar(p) || touchDecorations(p) || touchStepMenu(p)) return;
    touchRevealMenu(p);
    if (paintsWithRevealBrush(2)) puffPowder(p);
    noteMenuOpen(p);
    if (menus_.step == Step::Accessory && isInPlacementArea(p)) placeAcc(p);
    if (menus_.step == Step::Bubble) touchBubbleMenu(p);
    touch_.isCanvasTouch = !(isPanelRaised() && p.y < kPanelEdge * g_phoneScale);
    startBrushSound();
}

bool DrawingScene::touchTopBar(Vec2 p) {
    if (isTouchInside6(topBar_.backBtn, p)) {
        leave();
    } else if (isTouchInside6(topBar_.cameraBtn, p)) {
        // While a save is under way or its flash runs, the camera swallows the touch without a
        // sound.
        if (saving_.isFlashing || isSaving()) return true;
        playEffect("btn_camera.mp3");
        takeScreenShot();
    } else if (isTouchInside6(topBar_.playBtn, p)) {
        playEffect("inKey.mp3");
        playMode();
    } else if (isTouchInside6(topBar_.lightBtn, p)) {
        playEffect("btn_light_on_off.mp3");
        lightOn();
    } else if (isTouchInside6(eraser_.handle, p)) {
        playEffect("btn_scroll.mp3");
        eraser_.isDragged = true;
    } else {
        return false;
    }
    return true;
}

bool DrawingScene::touchDecorations(Vec2 p) {
    if (menus_.step == Step::Accessory) return selectAccForDrag(p);
    if (menus_.step == Step::Bubble) return popBubbleAt(p);
    return false;
}

bool DrawingScene::touchStepMenu(Vec2 p) {
    for (Step each : kSteps) {
        if (!isTouchInside7(childByTag(stepAreaTag(each)), p)) continue;
        playEffect("btn_depth1.mp3");
        menus_.stepSel->setPosition(float(stepSelX(each)), 0);
        menus_.stepSel->setOpacity(0);
        menus_.stepSel->runAction(easel::FadeTo::create(kStepSelFade, kStepSelOpacity));
        switchStep(each);
        touch_.isStepTouch = true;
        return true;
    }
    return false;
}

void DrawingScene::touchRevealMenu(Vec2 p) {
    // A lowered menu hangs behind the menu bar, reachable through the gaps between the step
    // areas: only a raised one answers.
    easel::Node* menu = step2Menu(Step::Reveal);
    if (!isRaised(menu)) return;
    for (int i = 0; i < kRevealBrushCount; ++i) {
        easel::Node* item = menu->childByTag(i);
        if (!isTouchInside2(item, p)) continue;
        selected2Depth(menus_.revealSel, item->position());
        changeBrush(i);
        menus_.revealBrush = i;
        playEffect("btn_depth1.mp3");
    }
}

void DrawingScene::noteMenuOpen(Vec2 p) {
    easel::Sprite* strip = stripOf(menus_.step);
    if (isRaised(strip)) {
        touch_.isMenuOpen = true;
        touch_.panelStartX = int(strip->x());
        touch_.startX = int(p.x);
    } else if (menus_.step == Step::Bubble && isPanelRaised()) {
        touch_.isMenuOpen = true;
    }
}

void DrawingScene::touchBubbleMenu(Vec2 p) {
    if (easel::Node* menu = step2Menu(Step::Bubble); isRaised(menu)) {
        for (int i = 0; i < kBubbleCount; ++i) {
            easel::Node* item = menu->childByTag(i);
            if (!isTouchInside2(item, p)) continue;
            selected2Depth(menus_.bubbleSel, item->position());
            chooseBubble(i);
            playEffect("btn_depth1.mp3");
        }
    }
    if (isInPlacementArea(p)) placeBubble(p);
}

void DrawingScene::startBrushSound() {
    if (menus_.step == Step::Eraser) {
        loopEraseSound();
        return;
    }
    const bool paints =
        menus_.step == Step::Reveal || menus_.step == Step::Crayon || menus_.step == Step::Twinkle;
    if (!paints || !touch_.isCanvasTouch) return;
    if (paintsWithRevealBrush(2)) {
        easel::AudioEngine& audio = easel::ctx().audio();
        audio.stopEffect(strokes_.powderEffectId);
        strokes_.powderEffectId = audio.playEffect("motion_pouder_color.mp3");
    } else {
        loopDrawingSound();
    }
}

// --- touch moved

void DrawingScene::touchesMoved(const easel::TouchSet& touches) {
    watchTouchesForHistory(touches, easel::TouchPhase::Moved);
    const easel::Touch* touch = touch_.finger.find(touches);
    if (!touch || isLeaving || touch_.isStepTouch || howTo_.isOpen || play_.isOn) return;
    const Vec2 p = touch->location();
    if (eraser_.isDragged) {
        dragSideEraser(p);
        return;
    }
    if (touch_.isMenuOpen && isPanelRaised())
        if (easel::Sprite* strip = stripOf(menus_.step))
            strip->setPosition(float(touch_.panelStartX + int(p.x - float(touch_.startX))),
                               strip->y());
    if (decorations_.draggedAcc != kNoDraggedAcc && menus_.step == Step::Accessory) {
        moveDraggedAcc(p);
        return;
    }
    if (menus_.step == Step::Accessory || menus_.step == Step::Bubble) return;
    strokeTo(p);
}

// --- touch ended

void DrawingScene::touchesEnded(const easel::TouchSet& touches) {
    watchTouchesForHistory(touches, easel::TouchPhase::Ended);
    const easel::Touch* touch = touch_.finger.end(touches);
    if (!touch) return;
    const Vec2 p = touch->location();
    if (isLeaving) return;
    if (touch_.isStepTouch) {
        touch_.isStepTouch = false;
        return;
    }
    eraser_.moves = 0;
    if (howTo_.isOpen || play_.isOn) return;
    stopActionByTag(kDrawingSoundTag);
    stopActionByTag(kEraseSoundTag);

    if (!tapStripItem(p)) {
        // The sparkles are baked 1 s after the last touch end.
        strokes_.doneBtn->stopAllActions();
        strokes_.doneBtn->runAction(easel::Sequence::create({
            easel::DelayTime::create(kSparkleBakeDelay),
            easel::CallFunc::create([this] {
                removeTwinkleSp();
                foldBakeIntoStep();
            }),
        }));
        if (!flickStrip(p)) {
            strokes_.brush->setPosition(p);
            touch_.isMenuOpen = false;
            bounceBackStrip();
        }
    }
    endTouch();
}

bool DrawingScene::tapStripItem(Vec2 p) {
    const bool still = std::abs(int(touch_.beganPoint.x - p.x)) <= kTapSlop &&
                       std::abs(int(touch_.beganPoint.y - p.y)) <= kTapSlop;
    if (!still || !touch_.isMenuOpen) return false;
    touch_.isMenuOpen = false;

    struct StripChoice {
        easel::Sprite* strip;
        int items;
        easel::Sprite* highlight;
    };
    const StripChoice choices[] = {{menus_.colorStrip, kCrayonCount, menus_.colorSel},
                                   {menus_.twinkleStrip, kTwinkleCount, menus_.twinkleSel},
                                   {menus_.accStrip, kAccCount, menus_.accSel}};
    for (const StripChoice& choice : choices) {
        if (!isRaised(choice.strip) || !isTouchInside7(choice.strip, p)) continue;
        for (int k = 0; k < choice.items; ++k) {
            // In the accessory strip tag 30 finds the focus mark, which stands over item 30.
            easel::Node* item = choice.strip->childByTag(k);
            if (!isTouchInside2(item, p)) continue;
            if (choice.strip == menus_.colorStrip) pickPaintColor(k);
            selected2Depth(choice.highlight, {item->x(), 0});
            if (choice.strip == menus_.twinkleStrip) pickTwinkleColor(k);
            if (choice.strip == menus_.accStrip) chooseAcc(k);
            playEffect("btn_depth1.mp3");
            return true;
        }
        return false;
    }
    return false;
}

bool DrawingScene::flickStrip(Vec2 p) {
    if (menus_.step != Step::Crayon && menus_.step != Step::Accessory) return false;
    easel::Sprite* strip = stripOf(menus_.step);
    if (!isRaised(strip)) return false;
    const int32_t dt = int32_t(uint32_t(wallClockMs()) - uint32_t(touch_.beganMs));
    const float dx = p.x - float(touch_.startX);
    if (dt > kFlickMaxMs || (dx <= kFlickMinDx && dx >= -kFlickMinDx)) return false;

    float target = strip->x() + kFlickReach * dx;
    if (dx > 0) target = std::min(target, 0.0f);
    if (dx < 0) target = std::max(target, deviceSize.width - stripSpan(menus_.step) * g_phoneScale);
    easel::Ptr<easel::Action> glide =
        easel::EaseOut(easel::MoveTo::create(kGlide, {target, strip->y()}), kGlideEase);
    glide->setTag(kGlideTag);
    strip->runAction(glide);
    return true;
}

void DrawingScene::bounceBackStrip() {
    // The bounce keeps y: run on a strip that is going down, it would leave the strip hanging
    // where it stood, with no panel behind it.
    easel::Sprite* strip = stripOf(menus_.step);
    if (!isRaised(strip)) return;
    const float leftmost = deviceSize.width - stripSpan(menus_.step) * g_phoneScale;
    if (strip->x() > 0)
        strip->runAction(easel::MoveTo::create(kBounce, {0, strip->y()}));
    else if (strip->x() < leftmost)
        strip->runAction(easel::MoveTo::create(kBounce, {leftmost, strip->y()}));
}

void DrawingScene::endTouch() {
    eraser_.isDragged = false;
    touch_.isCollapseTouch = false;
    decorations_.draggedAcc = kNoDraggedAcc;
}

// --- leaving

void DrawingScene::leave() {
    playEffect("outKey.mp3");
    isLeaving = true;
    stopActionByTag(kDrawingSoundTag);
    stopActionByTag(kEraseSoundTag);
    // A picture reopened from the gallery goes back to the gallery list.
    dabble::goTo(g_isFromGallery ? dabble::Screen::Gallery : dabble::Screen::PictureList);
}
