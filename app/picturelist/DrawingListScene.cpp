/*
 * Shows one theme's pictures twice, as a sideways strip of large views and as pages of thumbnails
 * in a drawer; a tap on either stores the picture and leads to the tracing screen. curPic_ places
 * the strip and thumbPage_ the thumbnails, and after createScene the two change independently.
 * touchesBegan gives a touch to a control or starts a drag, which touchesMoved follows and
 * touchesEnded hands to settleStrip. Once a scene change has started, isLeaving_ makes all three
 * touch handlers return at once.
 */
#include "picturelist/DrawingListScene.h"

#include <algorithm>

#include "easel/action.h"
#include "easel/context.h"
#include "easel/log.h"
#include "easel/particles.h"
#include "easel/texture.h"
#include "easel/transition.h"
#include "shell/Globals.h"
#include "shell/ScreenMusic.h"
#include "shell/Screens.h"
#include "shell/Sprites.h"
#include "shell/TouchPoint.h"
#include "store/ArtworkKeys.h"
#include "store/StoredNumbers.h"

namespace {

constexpr double kStripMove = 0.3;
constexpr double kStripSpring = 0.2;
constexpr double kThumbMove = 0.3;
constexpr double kDrawerMove = 0.3;
constexpr float kEaseRate = 1.5f;
constexpr float kSwipeThreshold = 10;  // horizontal points beyond which a touch is a swipe
constexpr uint8_t kDimmedArrow = 50;

constexpr int kPicZ = 1;
constexpr int kThumbZ = 1;

constexpr const char* kBackgroundImage = "selectImgBg.png";
constexpr const char* kDrawerImage = "list4x4Bg.png";
constexpr const char* kPictureBackdropImage = "whiteBg.png";

using dabble::makeHitArea;
using dabble::makeSprite;
using dabble::touchPoint;
using easel::Ptr;
using easel::Sprite;
using easel::Vec2;

Ptr<easel::Node> makeHolder(Vec2 position) {
    Ptr<easel::Node> node = easel::Node::create();
    node->setAnchorPoint({0, 0});
    node->setPosition(position);
    return node;
}

// The large view of a picture: picture 0 of each theme, picture 9 of the dancing theme and
// picture 6 of the fairy theme have their own full image.
std::string largeImage(int theme, int picture) {
    const bool ownImage =
        picture == 0 || (theme == 0 && picture == 9) || (theme == 1 && picture == 6);
    // Theme 1, picture 6 gives "1_6_real_full.png"; theme 0, picture 6 gives "0_6_full.png".
    return easel::format(ownImage ? "%d_%d_real_full.png" : "%d_%d_full.png", theme, picture);
}

std::string thumbImage(int theme, int picture) {
    return easel::format("%d_%d_thumb.png", theme, picture);
}

struct ThumbGrid {
    int dx, dy, x0, y0;
};

ThumbGrid thumbGrid() {
    if (g_whatDevice == 1) return {332, 402, 192, 847};
    const float s = g_phoneScale;
    // Conversion to int drops the fraction, and the last 20 points are not scaled: s = 0.5 gives
    // {166, 201, 96, 403}.
    return {int(332 * s), int(402 * s), int(192 * s), int(847 * s - 20)};
}

// Where thumbnail j stands in the thumbnail strip: two columns, two rows, pages a screen apart.
Vec2 thumbPosition(int j) {
    const ThumbGrid grid = thumbGrid();
    // The row pattern repeats every four thumbnails, so kThumbsPerPage has to be 4 to match it.
    // Then j = 6 gives column 0, row 1, page 1: with g_whatDevice 1 that is x = 192 plus one
    // screen width and y = 847 - 402 = 445.
    const int column = j % 2, row = (j / 2) % 2, page = j / DrawingListScene::kThumbsPerPage;
    return {float(column * grid.dx + grid.x0) + page * deviceSize.width,
            float(grid.y0 - row * grid.dy)};
}

}  // namespace

// --- creation

void DrawingListScene::createScene() {
    setTouchEnabled(true);
    dabble::startMusicSoon(*this, [this] { playBg(); });

    const float s = g_phoneScale;
    // The limits passed are the first and last picture, since the create methods place the strip
    // and choose the thumbnail page by curPic_ without another check.
    curPic_ = dabble::storedIntegerInRange(easel::ctx().store(), easel::ctx().log(), pageKey(), 0,
                                           kPictureCount - 1);
    isPanelOpen_ = false;
    thumbPage_ = curPic_ / kThumbsPerPage;
    panelPeek_ = int(310 * s);
    picSpacing_ = int(615 * s);

    firstCreate();
    easel::ctx().log().print("deviceSize.width = %f", double(deviceSize.width));
}

// Takes the theme as an argument instead of reading g_selectedThemeNum, because the menu asks for
// both themes before one is chosen.
std::vector<std::string> DrawingListScene::largeImages(int theme) {
    std::vector<std::string> large{kBackgroundImage, kPictureBackdropImage, kDrawerImage};
    for (int i = 0; i < kPictureCount; ++i) {
        large.push_back(largeImage(theme, i));
        large.push_back(thumbImage(theme, i));
    }
    return large;
}

void DrawingListScene::firstCreate() {
    // Names decoded or under way (the menu asks for them) are skipped; the rest decode side by
    // side while the screen is put together.
    easel::ctx().textures().decodeAhead(largeImages(g_selectedThemeNum));

    createBackground();
    createButtons();
    createPics();
    createDrawer();
    // Has to follow createDrawer, which makes the thumbStrip_ that the thumbnails are added to.
    createThumbs();

    Ptr<easel::ParticleSystem> stars = easel::ParticleSystem::create("starTwinkling3.plist");
    stars->setPosition(deviceSize.width / 2, deviceSize.height / 2 + 200);
    addChild(stars, 100);
}

void DrawingListScene::createBackground() {
    const float s = g_phoneScale, W = deviceSize.width, H = deviceSize.height;
    const float lift = g_whatDevice == 0 ? 20 : 0;

    // At 2 the background lies above the strip and its backdrop at 0, so the large pictures show
    // only where the background image lets them through.
    addChild(makeSprite(kBackgroundImage, {W / 2, H / 2}, s), 2);
    addChild(makeSprite("ruviBI.png", {620 * s, H - 60 * s}, s), 100);
    Ptr<Sprite> white = makeSprite(kPictureBackdropImage, {W / 2, 680 * s - lift}, s);
    whiteBg_ = white.get();
    addChild(white, 0);
}

void DrawingListScene::createButtons() {
    const float s = g_phoneScale, c = g_phoneCircleBtnScale, H = deviceSize.height;

    Ptr<Sprite> home = makeSprite("btnHome.png", {70 * s, H - 70 * s}, c);
    homeBtn_ = home.get();
    addChild(home, 3);

    Ptr<Sprite> left = makeSprite("arrow2Left.png", {45 * s, 665 * s}, c);
    arrowLeft_ = left.get();
    addChild(left, 2);

    Ptr<Sprite> right = makeSprite("arrow2Right.png", {676 * s, 665 * s}, c);
    arrowRight_ = right.get();
    addChild(right, 2);

    updateArrows();
}

void DrawingListScene::createPics() {
    const float s = g_phoneScale, W = deviceSize.width, H = deviceSize.height;

    // Shifts the strip so that the current picture is centred: for picture 2 at spacing 615 the
    // strip stands at -1230 and the picture at 1230 + W / 2 inside it, which is W / 2 on screen.
    Ptr<easel::Node> strip = makeHolder({float(-curPic_ * picSpacing_), H / 2 - 30 * s});
    picStrip_ = strip.get();
    addChild(strip, 0);

    for (int i = 0; i < kPictureCount; ++i) {
        Vec2 position{float(i * picSpacing_) + W / 2, 0};
        strip->addChild(makeSprite(largeImage(g_selectedThemeNum, i), position, 0.8f * s), kPicZ,
                        i);
    }
}

void DrawingListScene::createDrawer() {
    const float s = g_phoneScale, c = g_phoneCircleBtnScale;
    const float W = deviceSize.width, H = deviceSize.height;
    const bool small = g_whatDevice == 0;
    const float buttonDrop = small ? 10 : 0, backgroundDrop = small ? -40 : 0;

    // Starts closed, pushed down until only panelPeek_ points of its screen height show. With H =
    // 1024 and s = 1 that is y = 310 - 1024 = -714; open is y = 0.
    Ptr<easel::Node> drawer = makeHolder({0, float(panelPeek_) - H});
    panel_ = drawer.get();
    addChild(drawer, 2);

    drawer->addChild(makeSprite(kDrawerImage, {0, backgroundDrop}, s, {0, 0}), 0);

    Ptr<Sprite> handle = makeHitArea({0, 0, 180, 100}, {W / 2, H - 99 * s}, s, {0.5f, 0.5f});
    panelHandle_ = handle.get();
    drawer->addChild(handle, 0);

    // A child of the layer, not of the drawer, so it stays at the screen's bottom edge while the
    // drawer moves; touchesBegan heeds it only while the drawer is closed.
    addChild(makeHitArea({0, 0, W, 175 * s}, {0, 0}, 1, {0, 0}), 3, kDrawerOpenerTag);

    Ptr<easel::Node> thumbs = makeHolder({-thumbPage_ * W, 0});
    thumbStrip_ = thumbs.get();
    drawer->addChild(thumbs, 0);

    Ptr<Sprite> prev = makeSprite(thumbPage_ == 0 ? "btnPrev_1.png" : "btnPrev.png",
                                  {W / 2, 133 * s - buttonDrop}, c, {1, 0.5f});
    prevBtn_ = prev.get();
    drawer->addChild(prev, 0);

    Ptr<Sprite> next =
        makeSprite(thumbPage_ == kThumbPageCount - 1 ? "btnNext_1.png" : "btnNext.png",
                   {W / 2, 133 * s - buttonDrop}, c, {0, 0.5f});
    nextBtn_ = next.get();
    drawer->addChild(next, 0);

    Ptr<Sprite> arrow = makeSprite("arrow3Up.png", {W / 2, H - 103 * s + buttonDrop}, s);
    panelArrow_ = arrow.get();
    drawer->addChild(arrow, 0);
}

void DrawingListScene::createThumbs() {
    const float s = g_phoneScale, W = deviceSize.width, H = deviceSize.height;

    for (int j = 0; j < kPictureCount; ++j) {
        const Vec2 position = thumbPosition(j);
        thumbStrip_->addChild(makeSprite(thumbImage(g_selectedThemeNum, j), position, s), kThumbZ,
                              j);
        // The frame gets no picture tag, so childByTag(j) finds the thumbnail itself.
        thumbStrip_->addChild(makeSprite("emptyFrame1.png", position, s), kThumbZ);
    }
    // The last page has only an upper row; the logo stands in for the lower one.
    thumbStrip_->addChild(makeSprite("ruviBI1.png", {2 * W + W / 2, 2 * (H / 7) + 75}, s), kThumbZ);
}

// --- moving the strip, the thumbnails and the drawer

void DrawingListScene::playBg() {
    easel::ctx().log().print("page2");
    easel::ctx().audio().playMusic("scene_bgm2.mp3", true);
}

// Slides the strip to curPic_ in either direction. The clamp lets settleStrip step without a
// check: a swipe to the right while the strip is still sliding to picture 0 makes curPic_ -1,
// which becomes 0 here.
void DrawingListScene::moveRightPosition() {
    easel::ctx().log().print("ArrowLog");
    curPic_ = std::clamp(curPic_, 0, kPictureCount - 1);
    picStrip_->stopAllActions();
    picStrip_->runAction(
        easel::MoveTo::create(kStripMove, {float(-curPic_ * picSpacing_), picStrip_->y()}));
    updateArrows();
}

void DrawingListScene::updateArrows() {
    arrowLeft_->setOpacity(curPic_ == 0 ? kDimmedArrow : 255);
    arrowRight_->setOpacity(curPic_ == kPictureCount - 1 ? kDimmedArrow : 255);
    // The picture in the middle is the one a touch is likely to choose next.
    easel::ctx().textures().decodeAhead(
        dabble::imagesAhead(dabble::Screen::Tracing, {g_selectedThemeNum, curPic_}));
}

void DrawingListScene::springStripTo(float x) {
    picStrip_->stopAllActions();
    picStrip_->runAction(
        easel::EaseOut(easel::MoveTo::create(kStripSpring, {x, picStrip_->y()}), kEaseRate));
}

void DrawingListScene::moveDrawingThumb() {
    thumbStrip_->stopAllActions();
    thumbStrip_->runAction(easel::EaseOut(
        easel::MoveTo::create(kThumbMove, {-thumbPage_ * deviceSize.width, 0}), kEaseRate));
    // The "_1" look marks a page button that leads nowhere.
    prevBtn_->setTexture(thumbPage_ == 0 ? "btnPrev_1.png" : "btnPrev.png");
    nextBtn_->setTexture(thumbPage_ == kThumbPageCount - 1 ? "btnNext_1.png" : "btnNext.png");
}

// y is 0 for open and panelPeek_ minus the screen height for closed. isPanelOpen_ is left to the
// caller, which has to keep it in step.
void DrawingListScene::moveView(float y) {
    panelArrow_->setTexture(y == 0 ? "arrow3Down.png" : "arrow3Up.png");
    panel_->stopAllActions();
    panel_->runAction(easel::EaseOut(easel::MoveTo::create(kDrawerMove, {0, y}), kEaseRate));
}

// --- choosing and leaving

std::string DrawingListScene::pageKey() const {
    return dabble::keys::picturePage(g_selectedThemeNum);
}

void DrawingListScene::storePage(int picture) {
    easel::KeyValueStore& store = easel::ctx().store();
    // flush runs only if the value was accepted. A failure is logged and does not stop the caller
    // from leaving the screen.
    if (store.setInteger(pageKey(), picture) && store.flush()) return;
    easel::ctx().log().print("%s could not be stored", pageKey().c_str());
}

void DrawingListScene::choosePicture(int picture) {
    easel::ctx().audio().playEffect("btn_select_pic.mp3");
    g_selectedPicNum = picture;
    storePage(picture);
    goDrawingPage();
}

void DrawingListScene::goDrawingPage() {
    g_isFromGallery = false;
    if (dabble::goTo(dabble::Screen::Tracing)) isLeaving_ = true;
}

// --- touches

void DrawingListScene::touchesBegan(const easel::TouchSet& touches) {
    if (touches.empty() || isLeaving_) return;
    // While one finger drags the pictures, the others are not heard.
    if (dragFinger_.isTracking() && !dragFinger_.find(touches)) return;
    // A tracked finger can get here only by beginning a new touch, so its old drag is dropped.
    dragFinger_.reset();
    const Vec2 p = touchPoint(touches);
    easel::AudioEngine& audio = easel::ctx().audio();

    // Only a touch that no control takes may drag the large pictures (see beginDrag).
    isDragTouch_ = false;

    // The opener comes first and the branches exclude each other because the boxes overlap: at s =
    // 1 the closed drawer's handle spans heights 161 to 261 and the opener 0 to 175. Handled
    // separately, one touch there would open the drawer and close it again.
    if (!isPanelOpen_ && isTouchInside2(childByTag(kDrawerOpenerTag), p)) {
        moveView(0);
        isPanelOpen_ = true;
    } else if (isTouchInside2(panelHandle_, p)) {
        isPanelOpen_ = !isPanelOpen_;
        moveView(isPanelOpen_ ? 0 : float(panelPeek_) - deviceSize.height);
        audio.playEffect("motion_thumbnail.mp3");
    } else if (isTouchInside(arrowLeft_, p)) {
        // At the first picture the arrow still takes the touch, so no drag begins under it.
        if (curPic_ > 0) {
            audio.playEffect("motion_navi.mp3");
            --curPic_;
            moveRightPosition();
        }
    } else if (isTouchInside(arrowRight_, p)) {
        if (curPic_ < kPictureCount - 1) {
            audio.playEffect("motion_navi.mp3");
            ++curPic_;
            moveRightPosition();
        }
    } else {
        beginDrag(touches, p);
        // Also runs when a drag has just begun; if it leaves the screen, isLeaving_ silences that
        // drag.
        touchLowerControls(p);
    }
}

void DrawingListScene::beginDrag(const easel::TouchSet& touches, Vec2 p) {
    // The arrows reach into the picture area, so a touch on one never gets here: a trembling
    // finger would undo the arrow's step and the release would count as a tap on the picture
    // sliding under it. The large pictures follow a finger only while the drawer does not cover
    // them, and each drag records its own start, never working from an earlier touch's.
    isDragTouch_ = !isPanelOpen_ && isTouchInside(whiteBg_, p);
    if (!isDragTouch_) return;
    dragFinger_.begin(touches);
    stripStartX_ = int(picStrip_->x());
    touchStartX_ = int(p.x);
}

void DrawingListScene::touchLowerControls(Vec2 p) {
    easel::AudioEngine& audio = easel::ctx().audio();
    if (isTouchInside2(nextBtn_, p)) {
        if (thumbPage_ == kThumbPageCount - 1) return;
        audio.playEffect("motion_move_page.mp3");
        ++thumbPage_;
        moveDrawingThumb();
    }
    if (isTouchInside2(prevBtn_, p)) {
        if (thumbPage_ == 0) return;
        audio.playEffect("motion_move_page.mp3");
        --thumbPage_;
        moveDrawingThumb();
    }
    if (isTouchInside(homeBtn_, p)) {
        audio.playEffect("inKey.mp3");
        // The picture in the middle is stored even though none was chosen, so that createScene can
        // start from it next time.
        storePage(curPic_);
        if (dabble::goTo(dabble::Screen::Menu)) isLeaving_ = true;
        return;
    }
    for (int j = 0; j < kPictureCount; ++j) {
        const easel::Node* thumb = thumbStrip_->childByTag(j);
        // A thumbnail is chosen as soon as it is touched, a large picture only on release, because
        // that touch may turn into a drag.
        if (thumb && isTouchInside3(thumb, p)) {
            choosePicture(j);
            return;
        }
    }
}

void DrawingListScene::touchesMoved(const easel::TouchSet& touches) {
    if (!isDragTouch_ || isLeaving_) return;
    const easel::Touch* finger = dragFinger_.find(touches);
    if (!finger) return;
    const Vec2 p = finger->location();
    // The finger takes over from any settling move still under way.
    picStrip_->stopAllActions();
    // Measured from the start of the drag, not from the last move, so rounding does not add up:
    // start -615, finger from 400 to 350, gives -665. The ends are not held here; settleStrip
    // springs back.
    picStrip_->setPosition(float(stripStartX_ + int(p.x - touchStartX_)), picStrip_->y());
}

void DrawingListScene::touchesEnded(const easel::TouchSet& touches) {
    if (!isDragTouch_ || isLeaving_) return;
    // Another finger lifting is ignored; the drag ends with the finger that began it.
    const easel::Touch* finger = dragFinger_.end(touches);
    if (!finger) return;
    isDragTouch_ = false;
    settleStrip(finger->location());
}

// Tries three readings of the release in order: strip pulled past an end, swipe, tap. The ends
// come first because there is no further picture to step to, so the strip springs back whatever
// the finger's travel.
void DrawingListScene::settleStrip(Vec2 p) {
    const float lastX = float(-(kPictureCount - 1) * picSpacing_);
    if (picStrip_->x() > 0) {
        curPic_ = 0;
        updateArrows();
        springStripTo(0);
        return;
    }
    if (picStrip_->x() < lastX) {
        curPic_ = kPictureCount - 1;
        updateArrows();
        springStripTo(lastX);
        return;
    }
    // A swipe steps exactly one picture however far the finger went.
    const float travel = p.x - float(touchStartX_);
    if (travel > kSwipeThreshold || travel < -kSwipeThreshold) {
        // A finger moving left brings the next picture: from 400 to 350 is -50, so curPic_ grows
        // by one. A travel of exactly 10 points still counts as a tap.
        curPic_ += travel > 0 ? -1 : 1;
        easel::ctx().audio().playEffect("motion_move_page.mp3");
        moveRightPosition();
        return;
    }
    for (int i = 0; i < kPictureCount; ++i) {
        const easel::Node* pic = picStrip_->childByTag(i);
        if (pic && isTouchInside2(pic, p)) {
            choosePicture(i);
            return;
        }
    }
}
