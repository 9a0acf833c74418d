// The colouring scene's creation: the numbers it starts with and everything that stands on the
// screen when it opens, in the order it is built. Drawing order is by the z constants of
// DrawingScene.h, equal z in the order added.
#include <array>
#include <string>
#include <vector>

#include "colouring/DrawingScene.h"
#include "easel/action.h"
#include "easel/context.h"
#include "easel/log.h"
#include "shell/DecodeAhead.h"
#include "shell/Globals.h"
#include "shell/ImageNames.h"
#include "shell/SceneChange.h"
#include "shell/Sprites.h"

namespace {

using easel::Ptr;
using easel::Sprite;
using easel::Vec2;

constexpr double kFirstMoveDelay = 0.5;
constexpr double kHintDelay = 0.6;
constexpr double kPlayAheadDelay = 2.0;  // after the opening fade and the first move

// The six invisible touch areas over the menu bar: width and x (before the factor sw).
struct StepArea {
    float width, x;
};
constexpr std::array<StepArea, DrawingScene::kStepCount> kStepAreas{
    {{122, 10}, {96, 135}, {110, 238}, {147, 351}, {127, 503}, {116, 635}}};
constexpr std::array<float, DrawingScene::kStepCount> kStepSelX{60, 163, 269, 402, 549, 665};

// Items of the two menus that do not scroll.
constexpr std::array<float, DrawingScene::kRevealBrushCount> kRevealItemX{214, 370, 539};
constexpr float kRevealItemY = 145;
constexpr std::array<float, DrawingScene::kBubbleCount> kBubbleItemX{220, 384, 539};
constexpr float kBubbleItemY = 65;

// The scrolling strips: a body of width × 116 to touch, items every 135 from x 110.
constexpr float kStripBodyY = 33, kStripBodyHeight = 116;
constexpr float kStripItemX = 110, kStripItemStep = 135, kStripItemY = 70;
constexpr float kCrayonStripWidth = 4080, kTwinkleStripWidth = 1050, kAccStripWidth = 3200;
constexpr float kAccItemY = 65, kAccItemGap = 29;
constexpr Vec2 kFocusMarkOffset{-13, 77};  // x from item 30's x; y absolute

// The menus' numbered item images ("menu1_0.png" …), by family.
constexpr const char* kRevealItemImage = "menu0_%d.png";
constexpr const char* kCrayonItemImage = "menu1_%d.png";
constexpr const char* kTwinkleItemImage = "menu2_%d.png";
constexpr const char* kAccItemImage = "acc%d.png";
constexpr const char* kBubbleItemImage = "bubble%d.png";
struct ItemFamily {
    const char* image;
    int count;
};
constexpr std::array<ItemFamily, 5> kItemFamilies{{
    {kRevealItemImage, DrawingScene::kRevealBrushCount},
    {kCrayonItemImage, DrawingScene::kCrayonCount},
    {kTwinkleItemImage, DrawingScene::kTwinkleCount},
    {kAccItemImage, DrawingScene::kAccCount - 1},  // the last is the picture's own
    {kBubbleItemImage, DrawingScene::kBubbleCount},
}};

constexpr Vec2 kItemSelPosition{110, 33};
constexpr Vec2 kBubbleSelPosition{214, 33};
constexpr float kAccSelScaleX = 0.6f;

bool isSmallProfile() {
    return g_whatDevice == 0;
}

// An empty sprite: no texture, no size; its children stand relative to its position.
Ptr<Sprite> emptySprite(Vec2 position) {
    Ptr<Sprite> node = Sprite::create();
    node->setPosition(position);
    return node;
}

}  // namespace

// --- creation steps

void DrawingScene::createScene() {
    setTouchEnabled(true);
    easel::ctx().audio().stopMusic();
    setStartNumbers();
    decorations_.accessories.clear();
    decorations_.bubbles.clear();
    if (g_isFromGallery) readReopenedEntry();
    setAnchorPoint({0, 0});

    createFirst();
    aniPop1();

    Ptr<Sprite> sparkles = emptySprite({0, 0});
    strokes_.sparkleLayer = sparkles.get();
    addChild(sparkles, kHintZ);
    strokes_.doneBtn = addSprite("btnDone.png", {0, 0}, 1, kBackZ);

    runAction(easel::Sequence::create({
        easel::DelayTime::create(kFirstMoveDelay),
        easel::CallFunc::create([this] { firstMove(); }),
    }));

    addChild(accLayer(), kDecorationZ);
    addChild(bubbleLayer(), kDecorationZ);

    if (g_isFromGallery) loadAccBubble();
    startHistory();
}

void DrawingScene::setStartNumbers() {
    const float s = g_phoneScale;
    const bool small = isSmallProfile();
    menus_.step = Step::Reveal;
    menus_.revealBrush = 0;
    decorations_.draggedAcc = kNoDraggedAcc;
    strokes_.stampCount = strokes_.sparkleCount = eraser_.moves = 0;
    eraser_.maxY = small ? int(s * 1107 - 50 - 13) : 1107;
    eraser_.minY = small ? int(s * 321 - 25 - 13) : 321;
    menus_.panelUpY = small ? int(s * 97) : 135;
    for (int i = 0; i < kStepCount; ++i) menus_.stepSelX[i] = int(s * kStepSelX[i]);
}

std::vector<std::string> DrawingScene::largeImages(int theme, int picture) {
    std::vector<std::string> images{dabble::pictureImage(theme, picture, "color"),
                                    dabble::pictureImage(theme, picture, "white_bg"),
                                    dabble::pictureImage(theme, picture, "outline")};
    for (const ItemFamily& family : kItemFamilies)
        for (int i = 0; i < family.count; ++i) images.push_back(easel::format(family.image, i));
    return images;
}

void DrawingScene::createFirst() {
    // The picture's full-screen images and the menus' items decode side by side on the workers
    // while the screen is built, unless the tracing screen has already decoded them.
    easel::ctx().textures().decodeAhead(largeImages(g_selectedThemeNum, g_selectedPicNum));
    createPicture();
    createCanvas();
    createBrushes();
    createTopBar();
    createMenuSystem();
    createItemHighlights();
    createSideEraser();

    const float s = g_phoneScale, W = deviceSize.width, H = deviceSize.height;
    const std::string colour = dabble::selectedPictureImage("color");
    picture_.colorHint = addSprite(colour, {W / 2, H / 2 - float(imageDownY)}, s, kHintZ);
    picture_.colorHint->setOpacity(0);
    decorations_.accPopSprite = addSprite("popAcc.png", {-800, -900}, 1, kEffectZ);
    // Play mode's full-screen backdrop, so that the play button's tap builds the show without
    // waiting for it; once the screen has settled, not while it fades in.
    play_.backdropAhead.decodeGradually(*this, {dabble::selectedPictureImage("bg")},
                                        kPlayAheadDelay, 0);
    makeCaptureTargetsAhead();
}

// --- the picture and the canvas

void DrawingScene::createPicture() {
    const float s = g_phoneScale, c = g_phoneCircleBtnScale;
    const float W = deviceSize.width, H = deviceSize.height;
    const std::string colour = dabble::selectedPictureImage("color");

    Ptr<Sprite> layer = dabble::makeSprite(colour, {W / 2, H / 2 - float(imageDownY)}, s);
    picture_.colorLayer = layer.get();
    addChild(layer, kCanvasZ, kColorLayerTag);
    topBar_.howToBtn = addSprite("btnHowTo.png", {198 * s, H - 70 * s}, c, kHowToBtnZ);
    Ptr<Sprite> overlay = emptySprite({0, 0});
    howTo_.layer = overlay.get();
    addChild(overlay, kHowToLayerZ);
}

void DrawingScene::createCanvas() {
    const float W = deviceSize.width, H = deviceSize.height;
    Ptr<easel::RenderTexture> canvas = easel::RenderTexture::create(int(W), int(H));
    canvas->setPosition(W / 2, H / 2);
    // A render texture shows its image centred on its position whatever the anchor.
    canvas->setAnchorPoint({0, 0});
    picture_.canvas = canvas.get();
    if (g_isFromGallery) {
        canvas->clear({0, 0, 0, 0});
        addChild(canvas, kCanvasZ, kCanvasTag);
        restoreCanvas();
        return;
    }
    canvas->clear({1, 1, 1, 1});
    addChild(canvas, kCanvasZ, kCanvasTag);
    runAction(easel::Sequence::create({
        easel::DelayTime::create(kHintDelay),
        easel::CallFunc::create([this] { lightOn(); }),
    }));
}

void DrawingScene::createBrushes() {
    const float c = g_phoneCircleBtnScale;
    // The brush starts as reveal brush 0.
    strokes_.brush = Sprite::create("circle20.png");
    strokes_.brush->setScale(c);
    strokes_.brush->setOpacity(255);
    strokes_.brush->setBlendFunc(easel::BlendFunc::eraser());

    eraser_.band = Sprite::create("eraserBar.png");
    eraser_.band->setScale(c);
    eraser_.band->setPosition(0, 857);
    eraser_.band->setAnchorPoint({0, 0.5f});
    eraser_.band->setScaleY(1.2f);
}

// --- top bar, menu bar and the menus

void DrawingScene::createTopBar() {
    const float s = g_phoneScale, c = g_phoneCircleBtnScale;
    const float W = deviceSize.width, H = deviceSize.height;
    const Vec2 picture{W / 2, H / 2 - float(imageDownY)};

    // The white surround hides paint outside the figure; the outline lies over everything.
    addSprite(dabble::selectedPictureImage("white_bg"), picture, s, kEffectZ);
    addSprite(dabble::selectedPictureImage("outline"), picture, s, kOutlineZ);
    topBar_.backBtn = addSprite("btnBack.png", {70 * s, H - 70 * s}, c, kBarZ);
    topBar_.cameraBtn = addSprite("btnCamera.png", {W - 198 * s, H - 70 * s}, c, kBarZ);
    topBar_.playBtn = addSprite("btnPlay.png", {W - 63 * s, H - 70 * s}, c, kBarZ);
    addSprite("curtain1.png", {W / 2, H}, s, kOutlineZ, {0.5f, 1});
}

void DrawingScene::createMenuSystem() {
    const float s = g_phoneScale, W = deviceSize.width, H = deviceSize.height;
    addSprite("depth1Menu.png", {W / 2, isSmallProfile() ? -25.0f : 0.0f}, s, kBarZ, {0.5f, 0});
    menus_.stepSel = addSprite("menu_sel_1.png", {68 * s, 0}, s, kStepZ, {0.5f, 0});
    staring();
    // The panel waits where a lowered one stands (on the small screen -30·s would show its rim
    // above the bar until the opening move raises it).
    menus_.depth2Panel = addSprite("depth2Bg.png", {W / 2, kMenuDownY}, s, kMenuZ, {0.5f, 0});
    createMenuBar();
    topBar_.lightBtn = addSprite("btnLight_off.png", {W / 2, H}, s, kLightBtnZ, {0.5f, 1});
}

void DrawingScene::createMenuBar() {
    const float s = g_phoneScale, sw = g_phoneScaleW;
    const float h = isSmallProfile() ? float(int(s * 120)) : 158;
    for (Step each : kSteps) {
        const StepArea& area = kStepAreas[size_t(each)];
        Ptr<Sprite> hit =
            dabble::makeHitArea({0, 0, area.width, h}, {float(int(sw * area.x)), 0}, sw, {0, 0});
        addChild(hit, kStepZ, stepAreaTag(each));
    }
    createRevealMenu();
    createStrip(menus_.colorStrip, step2MenuTag(Step::Crayon), kCrayonStripWidth, kCrayonItemImage,
                kCrayonCount);
    createStrip(menus_.twinkleStrip, step2MenuTag(Step::Twinkle), kTwinkleStripWidth,
                kTwinkleItemImage, kTwinkleCount);
    createAccStrip();
    createBubbleMenu();
}

void DrawingScene::createRevealMenu() {
    Ptr<Sprite> menu = emptySprite({0, kMenuDownY});
    menu->setScale(g_phoneScale);
    for (int i = 0; i < kRevealBrushCount; ++i) {
        Ptr<Sprite> item =
            dabble::makeSprite(easel::format(kRevealItemImage, i),
                               {kRevealItemX[size_t(i)], kRevealItemY}, 1, {0.5f, 1});
        menu->addChild(item, 1, i);
    }
    addChild(menu, kMenuZ, step2MenuTag(Step::Reveal));
}

void DrawingScene::createStrip(Sprite*& strip, int tag, float width, const char* itemImage,
                               int itemCount) {
    Ptr<Sprite> body = Sprite::create();
    body->setScale(g_phoneScale);
    body->setAnchorPoint({0, 0});
    body->setPosition(0, kMenuDownY);
    // An empty sprite with a rectangle: a body the size of the strip that draws nothing.
    body->setTextureRect({0, kStripBodyY, width, kStripBodyHeight});
    body->setOpacity(0);
    for (int k = 0; k < itemCount; ++k) {
        body->addChild(
            dabble::makeSprite(easel::format(itemImage, k),
                               {kStripItemX + kStripItemStep * float(k), kStripItemY}, 1),
            1, k);
    }
    strip = body.get();
    addChild(body, kMenuZ, tag);
}

void DrawingScene::createAccStrip() {
    createStrip(menus_.accStrip, step2MenuTag(Step::Accessory), kAccStripWidth, kAccItemImage, 0);
    // Each sticker stands 29 beyond the one before it, edge to edge by the images' own widths.
    float x = 0, previousHalf = 0;
    for (int m = 0; m < kAccCount; ++m) {
        const bool own = m == kAccCount - 1;
        const std::string image =
            own ? easel::format("accS%d_%d.png", g_selectedThemeNum, g_selectedPicNum)
                : easel::format(kAccItemImage, m);
        Ptr<Sprite> item = Sprite::create(image);
        const float half = item->contentSize().width / 2;
        x = m == 0 ? kStripItemX : x + previousHalf + kAccItemGap + half;
        previousHalf = half;
        item->setPosition(x, kAccItemY);
        if (own) {
            // The focus mark goes first, so a lookup of tag 30 finds it before the accessory.
            menus_.accStrip->addChild(
                dabble::makeSprite("aniFocus.png", {x + kFocusMarkOffset.x, kFocusMarkOffset.y}, 1),
                2, kFocusMarkTag);
        }
        menus_.accStrip->addChild(item, 1, m);
    }
}

void DrawingScene::createBubbleMenu() {
    Ptr<Sprite> menu = emptySprite({0, kMenuDownY});
    menu->setScale(g_phoneScale);
    for (int i = 0; i < kBubbleCount; ++i) {
        menu->addChild(dabble::makeSprite(easel::format(kBubbleItemImage, i),
                                          {kBubbleItemX[size_t(i)], kBubbleItemY}, 1),
                       1, i);
    }
    addChild(menu, kMenuZ, step2MenuTag(Step::Bubble));
}

void DrawingScene::createItemHighlights() {
    auto highlight = [](easel::Node* menu, Vec2 at) {
        Ptr<Sprite> sel = dabble::makeSprite("menu_sel.png", at, 1);
        sel->setBlendFunc(easel::BlendFunc::multiply());
        Sprite* raw = sel.get();
        menu->addChild(sel, kMenuZ);
        return raw;
    };
    menus_.colorSel = highlight(menus_.colorStrip, kItemSelPosition);
    menus_.twinkleSel = highlight(menus_.twinkleStrip, kItemSelPosition);
    menus_.accSel = highlight(menus_.accStrip, kItemSelPosition);
    menus_.accSel->setScaleX(kAccSelScaleX);
    menus_.bubbleSel = highlight(childByTag(step2MenuTag(Step::Bubble)), kBubbleSelPosition);
}

void DrawingScene::createSideEraser() {
    const float s = g_phoneScale;
    const float k = isSmallProfile() ? 25 : 0;
    addSprite("sideEraserBar.png", {30 * s, 719 * s - 2 * k}, s, kDecorationZ);
    eraser_.handle = addSprite("sideEraserBtn.png", {31 * s, 1057 * s - k}, s, kDecorationZ);
}

Sprite* DrawingScene::addSprite(const std::string& image, Vec2 position, float scale, int z,
                                Vec2 anchor) {
    Ptr<Sprite> sprite = dabble::makeSprite(image, position, scale, anchor);
    Sprite* raw = sprite.get();
    addChild(sprite, z);
    return raw;
}
