// The how-to overlay: a dimmer, ten wobbling marks over the controls, a page and a narration per
// mark, and the looping demonstrations of placing accessories and popping bubbles. Everything it
// shows is a child of howToLayer (the demo sprites are children of the page), so closing removes
// it all at once.
#include <array>
#include <span>
#include <string>
#include <vector>

#include "animation/Loops.h"
#include "colouring/DrawingScene.h"
#include "easel/action.h"
#include "easel/context.h"
#include "easel/log.h"
#include "shell/Globals.h"
#include "shell/ImageNames.h"
#include "shell/Language.h"
#include "shell/Sprites.h"

namespace {

using dabble::makeSprite;
using easel::Ptr;
using easel::Vec2;

// Must match the rows of kMarks: raising it without adding rows leaves zero-filled ones, whose
// marks and pages land at the screen's lower left corner. A new mark also needs its page image and
// narration.
constexpr int kMarkCount = 10;
constexpr int kMarksZ = 1;
constexpr uint8_t kDimOpacity = 80;
constexpr double kDimFade = 0.5;
constexpr double kMarkSwing = 0.2;
constexpr float kMarkAngle = 10;
constexpr double kBlink = 1.0;
constexpr double kPageFade = 0.5;
constexpr int kAccDemoPage = 5;
constexpr int kBubbleDemoPage = 6;
constexpr int kEnglishWidePage = 1;
constexpr float kEnglishPageShift = 30;                     // unscaled: the English page 1 is wider
constexpr int kStickerCount = DrawingScene::kAccCount - 1;  // without the own accessory
constexpr int kBubbleImageCount = DrawingScene::kBubbleCount;

// A point on the screen: x·s from the left or from the right edge, y·s from the bottom or the top.
struct ScreenPlace {
    // Design units, multiplied by the phone scale in resolve, unlike the device size.
    float x;
    bool fromRight;
    float y;
    bool fromTop;

    // At scale 2 on a 2048 by 1536 screen, the place {60, true, 60, true} gives x = 2048 - 120 =
    // 1928 and y = 1536 - 120 = 1416.
    [[nodiscard]] Vec2 resolve() const {
        const float s = g_phoneScale;
        return {fromRight ? deviceSize.width - x * s : x * s,
                fromTop ? deviceSize.height - y * s : y * s};
    }
};

struct HowToMark {
    ScreenPlace mark, page;
};

// The row index is also the mark's tag, the number in the page image and narration names, and the
// value the page constants above compare with, so reordering rows means changing all of these
// together.
constexpr std::array<HowToMark, kMarkCount> kMarks{{
    {{364, false, 76, true}, {370, false, 188, true}},
    {{38, false, 218, true}, {268, false, 206, true}},
    {{75, false, 150, false}, {175, false, 264, false}},
    {{171, false, 150, false}, {175, false, 264, false}},
    {{275, false, 150, false}, {282, false, 264, false}},
    {{408, false, 150, false}, {418, false, 333, false}},
    {{541, false, 150, false}, {542, false, 333, false}},
    {{665, false, 150, false}, {570, false, 265, false}},
    {{60, true, 60, true}, {510, false, 195, true}},
    {{190, true, 60, true}, {490, false, 178, true}},
}};

// --- the demonstrations: each sprite loops a list of steps; the loops of one demo last alike

enum class Do : uint8_t { FadeIn, FadeOut, Wait, MoveX, ScaleTo, FadeOutGrowing, Call };

// A Call step must set call, and its seconds are ignored. The fades and Wait ignore value.
struct DemoStep {
    Do what;
    float seconds;
    float value = 0;  // the x to move by or the scale to reach
    void (DrawingScene::*call)() = nullptr;
};

// One round lasts 5.7 s, as do the sticker's and the burst's; a changed duration must be made up
// in all three or they drift apart with every round. The moves sum to zero (-100 + 100 + 180 -
// 180), so each round starts from the same place.
constexpr DemoStep kAccHand[] = {
    {Do::FadeIn, 0.5f},        {Do::Wait, 0.2f},          {Do::MoveX, 0.5f, -100},
    {Do::Wait, 0.2f},          {Do::ScaleTo, 0.2f, 0.8f}, {Do::ScaleTo, 0.2f, 1},
    {Do::Wait, 0.5f},          {Do::ScaleTo, 0.2f, 0.8f}, {Do::Wait, 0.2f},
    {Do::MoveX, 0.5f, 100},    {Do::ScaleTo, 0.2f, 1},    {Do::Wait, 0.5f},
    {Do::ScaleTo, 0.2f, 0.8f}, {Do::MoveX, 0.5f, 180},    {Do::Wait, 0.5f},
    {Do::FadeOut, 0.5f},       {Do::MoveX, 0.05f, -180},  {Do::ScaleTo, 0.05f, 1},
};
// Its moves start with the hand's, at 2.7 s and 4.1 s. The way back, -280, runs after the fade-out
// and so is unseen; the closing call comes while the sticker is invisible, before the next round.
constexpr DemoStep kAccSticker[] = {
    {Do::Wait, 1.6f},       {Do::FadeIn, 0.2f},      {Do::Wait, 0.9f},
    {Do::MoveX, 0.5f, 100}, {Do::Wait, 0.9f},        {Do::MoveX, 0.5f, 180},
    {Do::FadeOut, 0.1f},    {Do::MoveX, 1.0f, -280}, {Do::Call, 0, 0, &DrawingScene::changeAcc},
};
// Fades in from 4.5 s, just as the sticker arrives at 4.6 s. The last step undoes the growth to 2
// while the sprite is invisible.
constexpr DemoStep kAccBurst[] = {
    {Do::Wait, 4.5f},
    {Do::FadeIn, 0.1f},
    {Do::FadeOutGrowing, 0.5f, 2},
    {Do::ScaleTo, 0.6f, 1},
};
// One round lasts 7.5 s, like both bubble loops, and the moves again sum to zero. The hand
// finishes pressing at 4.4 s over the second bubble and at 5.8 s over the first, which is when
// their pop calls run.
constexpr DemoStep kBubbleHand[] = {
    {Do::FadeIn, 0.5f},        {Do::Wait, 0.2f},          {Do::MoveX, 0.5f, -50},
    {Do::Wait, 0.2f},          {Do::ScaleTo, 0.2f, 0.8f}, {Do::ScaleTo, 0.2f, 1},
    {Do::Wait, 0.5f},          {Do::MoveX, 0.5f, 130},    {Do::ScaleTo, 0.2f, 0.8f},
    {Do::ScaleTo, 0.2f, 1},    {Do::Wait, 1.0f},          {Do::ScaleTo, 0.2f, 0.8f},
    {Do::ScaleTo, 0.2f, 1},    {Do::Wait, 0.5f},          {Do::MoveX, 0.5f, -130},
    {Do::ScaleTo, 0.2f, 0.8f}, {Do::ScaleTo, 0.2f, 1},    {Do::Wait, 0.5f},
    {Do::FadeOut, 0.5f},       {Do::MoveX, 0.5f, 50},
};
constexpr DemoStep kBubble1[] = {
    {Do::Wait, 1.6f},
    {Do::FadeIn, 0.2f},
    {Do::Wait, 4.0f},
    {Do::Call, 0, 0, &DrawingScene::popBubble1},
    {Do::FadeOut, 0.1f},
    {Do::Wait, 1.6f},
    {Do::Call, 0, 0, &DrawingScene::changeBubble1},
};
constexpr DemoStep kBubble2[] = {
    {Do::Wait, 3.0f},
    {Do::FadeIn, 0.2f},
    {Do::Wait, 1.2f},
    {Do::Call, 0, 0, &DrawingScene::popBubble2},
    {Do::FadeOut, 0.1f},
    {Do::Wait, 3.0f},
    {Do::Call, 0, 0, &DrawingScene::changeBubble2},
};

// The moves count from here: x 150 - 100 = 50 is where the sticker appears, and 150 - 50 = 100 is
// the first bubble's place.
constexpr Vec2 kHandStart{150, 80};
constexpr Vec2 kHandAnchor{0.1f, 0.1f};

// The action keeps a reference to the scene, so the scene must outlive the loop.
Ptr<easel::Action> demoStep(DrawingScene& scene, const DemoStep& step) {
    switch (step.what) {
        case Do::FadeIn:
            return easel::FadeIn::create(step.seconds);
        case Do::FadeOut:
            return easel::FadeOut::create(step.seconds);
        case Do::Wait:
            return easel::DelayTime::create(step.seconds);
        case Do::MoveX:
            return easel::MoveBy::create(step.seconds, {step.value, 0});
        case Do::ScaleTo:
            return easel::ScaleTo::create(step.seconds, step.value);
        case Do::FadeOutGrowing:
            return easel::Spawn::create({easel::FadeOut::create(step.seconds),
                                         easel::ScaleTo::create(step.seconds, step.value)});
        case Do::Call:
            break;
    }
    // The member pointer is copied, so the action does not depend on the step's lifetime. It must
    // not be null here.
    return easel::CallFunc::create([&scene, call = step.call] { (scene.*call)(); });
}

// A demo sprite on the page at a point, invisible until its loop fades it in.
void addDemoSprite(DrawingScene& scene, const std::string& image, Vec2 at, int z, int tag,
                   std::span<const DemoStep> steps, Vec2 anchor = {0.5f, 0.5f}) {
    // Scale 1 and page coordinates: the page already carries the phone scale.
    Ptr<easel::Sprite> sprite = makeSprite(image, at, 1, anchor);
    // Most loops open with a wait, during which the sprite would otherwise be seen.
    sprite->setOpacity(0);
    std::vector<Ptr<easel::Action>> actions;
    for (const DemoStep& step : steps) actions.push_back(demoStep(scene, step));
    sprite->runAction(dabble::loopForever(std::move(actions)));
    scene.howToPage()->addChild(sprite, z, tag);
}

// Draws a number from 0 to count - 1, so count must be above zero and the pattern needs one
// integer placeholder. For accessories the highest number drawn is kAccCount - 2.
std::string randomImage(const char* pattern, int count) {
    return easel::format(pattern, int(easel::ctx().random().next() % uint32_t(count)));
}

easel::AudioEngine& audio() {
    return easel::ctx().audio();
}

}  // namespace

// --- opening and closing

void DrawingScene::howToMode() {
    const float W = deviceSize.width, H = deviceSize.height;
    const float s = g_phoneScale, c = g_phoneCircleBtnScale;
    Ptr<easel::Sprite> page = easel::Sprite::create();
    page->setScale(s);
    // A plain pointer: the layer keeps the page alive, and touchHowTo clears the pointer when it
    // empties the layer. The page has no picture until showHowToPage gives it one.
    howTo_.page = page.get();
    howTo_.layer->addChild(page, kMarksZ);

    Ptr<easel::Sprite> dimmer = makeSprite("recBlack.png", {W / 2, H / 2}, 1);
    dimmer->setOpacity(0);
    dimmer->runAction(easel::FadeTo::create(kDimFade, kDimOpacity));
    howTo_.layer->addChild(dimmer);
    // While this is set, undo and redo requests are dropped and a two-finger tap cannot start.
    howTo_.isOpen = true;

    for (int i = 0; i < kMarkCount; ++i) {
        Ptr<easel::Sprite> mark = makeSprite("howToMark.png", kMarks[size_t(i)].mark.resolve(), s);
        mark->runAction(dabble::swingForever(kMarkSwing, kMarkAngle));
        howTo_.layer->addChild(mark, kMarksZ, i);
    }

    // Copies of the button stand over the dimmer at its position; touches are still tested against
    // the real one in the top bar.
    howTo_.layer->addChild(makeSprite("btnHowTo.png", topBar_.howToBtn->position(), c));
    Ptr<easel::Sprite> blink = makeSprite("btnHow_1.png", topBar_.howToBtn->position(), c);
    blink->setOpacity(0);
    blink->runAction(
        dabble::loopForever({easel::FadeIn::create(kBlink), easel::FadeOut::create(kBlink)}));
    howTo_.layer->addChild(blink);
}

void DrawingScene::touchHowTo(Vec2 p) {
    // Tested first, and followed by a return, because closing removes the marks the loop below
    // looks up.
    if (isTouchInside(topBar_.howToBtn, p)) {
        // A narration that is playing goes on.
        howTo_.layer->removeAllChildren(easel::Cleanup::Yes);
        howTo_.page = nullptr;
        howTo_.isOpen = false;
        return;
    }
    // The loop goes on after a hit: where marks overlap, the higher number's page replaces the
    // lower one's.
    for (int i = 0; i < kMarkCount; ++i)
        if (isTouchInside(howTo_.layer->childByTag(i), p)) showHowToPage(i);
}

void DrawingScene::showHowToPage(int mark) {
    howTo_.page->setTexture(dabble::localised(easel::format("howToColor%d.png", mark)));
    Vec2 at = kMarks[size_t(mark)].page.resolve();
    // The shift is added after scaling: at scale 2, x is 268 * 2 + 30 = 566, not 596.
    if (mark == kEnglishWidePage && dabble::currentLanguage() == dabble::Language::English)
        at.x += kEnglishPageShift;
    howTo_.page->setPosition(at);
    // Takes away a demo left by the page shown before, as the same sprite serves every mark.
    howTo_.page->removeAllChildren(easel::Cleanup::Yes);

    // A page that was waiting to start a demo must not start it on another page.
    howTo_.page->stopAllActions();
    howTo_.page->setOpacity(0);
    std::vector<Ptr<easel::Action>> show{easel::FadeIn::create(kPageFade)};
    // Placed after the fade in the sequence, so the demo starts once the page is fully visible,
    // 0.5 s after the touch.
    if (mark == kAccDemoPage) show.push_back(easel::CallFunc::create([this] { howToAcc(); }));
    if (mark == kBubbleDemoPage) show.push_back(easel::CallFunc::create([this] { howToBubble(); }));
    howTo_.page->runAction(easel::Sequence::create(std::move(show)));

    // Must come before the new handle overwrites the old one, or the earlier narration could no
    // longer be stopped. This also ends one still playing from before the overlay was closed.
    audio().stopEffect(howTo_.narration);
    howTo_.narration =
        audio().playEffect(dabble::localised(easel::format("read_color_howto%d.mp3", mark)));
}

// --- the demonstrations

void DrawingScene::howToAcc() {
    howTo_.page->removeAllChildren(easel::Cleanup::Yes);
    // Drawn at 1, above the sprites at 0, whatever the order of adding.
    addDemoSprite(*this, "hand.png", kHandStart, 1, easel::kNoTag, kAccHand, kHandAnchor);
    addDemoSprite(*this, randomImage("acc%d_1.png", kStickerCount), {50, 135}, 0, kDemoAccTag,
                  kAccSticker);
    // The sticker's two moves end here: 50 + 100 + 180 = 330.
    addDemoSprite(*this, "popAcc.png", {330, 135}, 0, easel::kNoTag, kAccBurst);
}

void DrawingScene::howToBubble() {
    howTo_.page->removeAllChildren(easel::Cleanup::Yes);
    addDemoSprite(*this, "hand.png", kHandStart, 1, easel::kNoTag, kBubbleHand, kHandAnchor);
    addDemoSprite(*this, randomImage("bubble%d.png", kBubbleImageCount), {100, 135}, 0,
                  kDemoBubble1Tag, kBubble1);
    // The hand reaches this bubble by its second move, 100 + 130 = 230; moving a bubble means
    // changing the hand's steps too.
    addDemoSprite(*this, randomImage("bubble%d.png", kBubbleImageCount), {230, 135}, 0,
                  kDemoBubble2Tag, kBubble2);
}
