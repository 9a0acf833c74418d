// Accessories and speech bubbles: placing, dragging, removing with their effects, the menu
// highlights and the collapse of the second-level menu, and the image swaps of the decorating
// tutorials. The lists themselves (tags, names, renumbering) live in DecorationList.
#include "colouring/DrawingScene.h"
#include "easel/action.h"
#include "easel/context.h"
#include "easel/log.h"
#include "easel/sprite_frame.h"
#include "shell/Globals.h"
#include "shell/RunCounters.h"
#include "shell/Sprites.h"

namespace {

using easel::Ptr;
using easel::Vec2;

// The placement area, in units of s: inside the side margins, below the top bar, above the
// menu bar (higher when the second-level menu stands raised).
constexpr float kSideMargin = 30;
constexpr float kTopMargin = 96;
constexpr float kBottomMenuOpen = 246;
constexpr float kBottomMenuClosed = 150;
// A dragged accessory is removed below this height (units of s); the other edges are those of
// the placement area.
constexpr float kDragOffBottom = 188;

constexpr int kOwnAccessory = 30;
constexpr double kAccFadeIn = 0.4;

// The pop animation: frames "pop0.png" … "pop3.png" of one sheet, frame 2 shown twice.
constexpr const char* kPopSheet = "aniPop.plist";
constexpr const char* kPopFrames[] = {"0", "1", "2", "2", "3"};
constexpr float kPopFrameDelay = 0.05f;

// The accessory burst: grows to 1.5 while it fades out.
constexpr double kBurstDuration = 0.3;
constexpr float kBurstScale = 1.5f;
constexpr float kBurstEaseRate = 1.5f;

// A new bubble's pop-in: from 0.3 it squashes to one of four shapes, then settles elastically
// at a random uniform scale. Pairs in units of s, chosen by the pop-in counter modulo 4.
struct SquashPair {
    double a, b;
};
constexpr SquashPair kSquashPairs[] = {{0.7, 1.4}, {1.2, 0.9}, {0.9, 1.2}, {1.4, 0.7}};
constexpr float kBubbleStartScale = 0.3f;
constexpr double kSquashDuration = 0.1;
constexpr double kSettleDuration = 1.2;
constexpr float kSettlePeriod = 0.3f;

// The tutorial demonstration sprites on the how-to page.
constexpr int kStickerCount = DrawingScene::kAccCount - 1;  // without the own accessory
constexpr int kBubbleImageCount = DrawingScene::kBubbleCount;
constexpr Vec2 kDemoPop1{100, 135};
constexpr Vec2 kDemoPop2{230, 135};

uint32_t randomBelow(uint32_t n) {
    return easel::ctx().random().next() % n;
}

void playEffect(const char* file) {
    easel::ctx().audio().playEffect(file);
}

}  // namespace

// --- menus

void DrawingScene::selected2Depth(easel::Sprite* marker, Vec2 point) {
    if (!marker) return;
    marker->setPosition(point.x, marker->y());
    fadeIn(marker);
}

void DrawingScene::hideStep2(Step /*unused*/) {
    const float W = deviceSize.width;
    if (easel::Node* menu = step2Menu(menus_.step))
        menu->runAction(easel::MoveTo::create(kMenuMoveSeconds, {menu->x(), kMenuDownY}));
    menus_.depth2Panel->runAction(easel::MoveTo::create(kMenuMoveSeconds, {W / 2, kMenuDownY}));
}

// --- pop effects

void DrawingScene::aniPop1() {
    easel::SpriteFrameCache& sheets = easel::ctx().spriteFrames();
    sheets.addSpriteFramesWithFile(kPopSheet);
    // A missing frame stays a gap in the animation, so its timing does not change.
    std::vector<Ptr<easel::SpriteFrame>> frames;
    for (const char* frame : kPopFrames)
        frames.emplace_back(sheets.frame(easel::format("pop%s.png", frame)));
    decorations_.popAnimate =
        easel::Animate::create(easel::Animation::create(std::move(frames), kPopFrameDelay));
    Ptr<easel::Sprite> pop = easel::Sprite::createWithFrameName("pop0.png");
    addChild(pop, kEffectZ);
    decorations_.popSprite = pop.get();
}

void DrawingScene::popping1(Vec2 point) {
    if (!decorations_.popSprite) return;
    decorations_.popSprite->setPosition(point);
    decorations_.popSprite->stopAllActions();
    decorations_.popSprite->runAction(decorations_.popAnimate);
}

void DrawingScene::poppingAcc1(Vec2 point) {
    playEffect("btn_remove_acc.mp3");
    if (!decorations_.accPopSprite) return;
    decorations_.accPopSprite->setPosition(point);
    decorations_.accPopSprite->setScale(1.0f);
    // The fade runs from the opacity the sprite has, which the last burst left at 0.
    decorations_.accPopSprite->setOpacity(255);
    decorations_.accPopSprite->stopAllActions();
    decorations_.accPopSprite->runAction(easel::Spawn::create(
        {easel::EaseOut(easel::ScaleTo::create(kBurstDuration, kBurstScale), kBurstEaseRate),
         easel::FadeOut::create(kBurstDuration)}));
}

// --- placing

bool DrawingScene::isInPlacementArea(Vec2 p) const {
    return isOnPicture(p, touch_.isMenuOpen);
}

bool DrawingScene::isOnPicture(Vec2 p, bool menuRaised) const {
    const float s = g_phoneScale;
    const float W = deviceSize.width, H = deviceSize.height;
    const float bottom = (menuRaised ? kBottomMenuOpen : kBottomMenuClosed) * s;
    return kSideMargin * s < p.x && p.x < W - kSideMargin * s && p.y < H - kTopMargin * s &&
           p.y > bottom;
}

void DrawingScene::placeAcc(Vec2 p) {
    playEffect("btn_create_acc.mp3");
    const std::string name =
        decorations_.selectedAcc == kOwnAccessory
            ? easel::format("accSS%d_%d.png", g_selectedThemeNum, g_selectedPicNum)
            : easel::format("acc%d_1.png", decorations_.selectedAcc);
    Ptr<easel::Sprite> acc = dabble::makeSprite(name, p, g_phoneScale);
    decorations_.accessories.place(acc, name);
    // The fade runs from the sprite's opacity, so it starts transparent.
    acc->setOpacity(0);
    acc->runAction(easel::FadeIn::create(kAccFadeIn));
}

void DrawingScene::placeBubble(Vec2 p) {
    playEffect("btn_create_acc.mp3");
    const std::string name = easel::format("bubble%d.png", decorations_.selectedBubble);
    Ptr<easel::Sprite> bubble = easel::Sprite::create(name);
    bubble->setPosition(p);
    decorations_.bubbles.place(bubble, name);
    decorations_.settledScales[bubble.get()] = bubbleAni(bubble.get());
}

float DrawingScene::bubbleAni(easel::Sprite* bubble) {
    const int popIn = ++dabble::runCounters().bubblePopIns;
    const double s = g_phoneScale;
    const SquashPair pair = kSquashPairs[popIn % 4];
    const double settle = double(randomBelow(50) + 75) / 100 * s;
    const double sx = pair.a * s - 0.7 * s + settle;
    const double sy = pair.b * s - 0.7 * s + settle;
    bubble->setScale(kBubbleStartScale);
    bubble->setOpacity(0);
    bubble->runAction(easel::Sequence::create(
        {easel::Spawn::create({easel::FadeTo::create(kSquashDuration, 255),
                               easel::ScaleTo::create(kSquashDuration, float(sx), float(sy))}),
         easel::EaseElasticOut(easel::ScaleTo::create(kSettleDuration, float(settle)),
                               kSettlePeriod)}));
    return float(settle);
}

// --- dragging and removing

bool DrawingScene::selectAccForDrag(Vec2 p) {
    const std::optional<int> tag = decorations_.accessories.findAt(p, dabble::kHitCircleScaled);
    if (!tag) return false;
    decorations_.draggedAcc = *tag;
    return true;
}

void DrawingScene::moveDraggedAcc(Vec2 p) {
    easel::Sprite* acc = decorations_.accessories.at(decorations_.draggedAcc);
    if (!acc) {
        decorations_.draggedAcc = kNoDraggedAcc;
        return;
    }
    acc->setPosition(p);
    const float s = g_phoneScale;
    const float W = deviceSize.width, H = deviceSize.height;
    const bool off = p.y < kDragOffBottom * s || p.y > H - kTopMargin * s ||
                     p.x < kSideMargin * s || p.x > W - kSideMargin * s;
    if (!off) return;
    removeAcc(decorations_.draggedAcc);
    decorations_.draggedAcc = kNoDraggedAcc;
}

bool DrawingScene::popBubbleAt(Vec2 p) {
    const std::optional<int> tag = decorations_.bubbles.findAt(p, dabble::kHitPhoneScaled);
    if (!tag) return false;
    playEffect("btn_remove_bubble.mp3");
    removeBubble(*tag);
    return true;
}

void DrawingScene::removeAcc(int tag) {
    if (std::optional<Vec2> at = decorations_.accessories.removeAt(tag)) poppingAcc1(*at);
}

void DrawingScene::removeBubble(int tag) {
    if (std::optional<Vec2> at = decorations_.bubbles.removeAt(tag)) popping1(*at);
}

// --- tutorial swaps and pops

namespace {

void showRandomImage(easel::Node* page, int tag, const char* pattern, int imageCount) {
    if (!page) return;
    auto* sprite = dynamic_cast<easel::Sprite*>(page->childByTag(tag));
    if (sprite) sprite->setTexture(easel::format(pattern, int(randomBelow(imageCount))));
}

}  // namespace

void DrawingScene::changeAcc() {
    showRandomImage(howTo_.page, kDemoAccTag, "acc%d_1.png", kStickerCount);
}

void DrawingScene::changeBubble1() {
    showRandomImage(howTo_.page, kDemoBubble1Tag, "bubble%d.png", kBubbleImageCount);
}

void DrawingScene::changeBubble2() {
    showRandomImage(howTo_.page, kDemoBubble2Tag, "bubble%d.png", kBubbleImageCount);
}

void DrawingScene::popOnHowToPage(Vec2 at) {
    if (!howTo_.page || !decorations_.popSprite) return;
    Ptr<easel::Sprite> pop =
        decorations_.popSprite->texture()
            ? easel::Sprite::create(Ptr<easel::Texture>(decorations_.popSprite->texture()))
            : easel::Sprite::create();
    pop->setPosition(at);
    howTo_.page->addChild(pop);
    pop->runAction(decorations_.popAnimate);
}

void DrawingScene::popBubble1() {
    popOnHowToPage(kDemoPop1);
}

void DrawingScene::popBubble2() {
    popOnHowToPage(kDemoPop2);
}
