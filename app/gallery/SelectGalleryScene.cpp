#include "gallery/SelectGalleryScene.h"

#include "easel/action.h"
#include "easel/context.h"
#include "easel/particles.h"
#include "easel/texture.h"
#include "shell/Globals.h"
#include "shell/HitTest.h"
#include "shell/ImageNames.h"
#include "shell/ScreenMusic.h"
#include "shell/Screens.h"
#include "shell/Sprites.h"

namespace {

constexpr easel::Rect kThemeAreaRect{0, 0, 305, 639};
constexpr float kSmallProfileDrop = 30;  // the theme buttons sit this much lower on small screens

constexpr int kHomeZ = 3;
constexpr int kLogoZ = 100;

constexpr const char* kBackgroundImage = "gallerySelectBg.png";
// The galleries' pictures decode after the fade in, one every 0.1 s.
constexpr double kGalleriesDelay = 0.6;
constexpr double kGalleriesGap = 0.1;

using dabble::localised;
using dabble::makeHitArea;
using dabble::makeSprite;

}  // namespace

// --- creation

void SelectGalleryScene::createScene() {
    setTouchEnabled(true);
    dabble::startMusicSoon(*this, [this] { playBg(); });
    firstCreate();
    galleriesAhead_.decodeGradually(*this,
                                    dabble::imagesAheadForBothThemes(dabble::Screen::Gallery),
                                    kGalleriesDelay, kGalleriesGap);
}

void SelectGalleryScene::onExit() {
    galleriesAhead_.drop();
    easel::Layer::onExit();
}

void SelectGalleryScene::firstCreate() {
    const float s = g_phoneScale, c = g_phoneCircleBtnScale;
    const float W = deviceSize.width, H = deviceSize.height;
    const float k = g_whatDevice == 0 ? kSmallProfileDrop : 0;

    // The background and the two theme buttons are decoded side by side.
    const std::string danceImage = localised("btnGoDancing.png");
    const std::string fairyImage = localised("btnGoRirodire.png");
    easel::ctx().textures().decodeAhead({kBackgroundImage, danceImage, fairyImage});
    addChild(makeSprite(kBackgroundImage, {W / 2, H / 2}, s), 0);
    addChild(makeSprite(danceImage, {182 * s, 404 * s - k}, s), 0, kDanceButtonTag);
    addChild(makeSprite(fairyImage, {539 * s, 404 * s - k}, s), 0, kFairyButtonTag);

    easel::Ptr<easel::Sprite> home = makeSprite("btnHome.png", {70 * s, H - 70 * s}, c);
    homeBtn_ = home.get();
    addChild(home, kHomeZ);

    easel::Ptr<easel::Sprite> dance = makeHitArea(kThemeAreaRect, {180 * s, H - 630 * s}, s);
    danceArea_ = dance.get();
    addChild(dance, 0);
    easel::Ptr<easel::Sprite> fairy = makeHitArea(kThemeAreaRect, {535 * s, H - 630 * s}, s);
    fairyArea_ = fairy.get();
    addChild(fairy, 0);

    easel::Ptr<easel::ParticleSystem> stars = easel::ParticleSystem::create("starTwinkling3.plist");
    stars->setPosition(W / 2, H / 2 + 50);
    stars->setScale(s);
    addChild(stars, 0);

    // The logo keeps its place across the screen's width, on the small screen too.
    addChild(makeSprite("ruviBI.png", {620 * s, H - 60}, s), kLogoZ);
}

void SelectGalleryScene::playBg() {
    easel::ctx().audio().playMusic("scene_bgm2.mp3", true);
}

// --- touches

bool SelectGalleryScene::isTouchInside(const easel::Node* node,
                                       const easel::TouchSet& touches) const {
    // The box keeps its unscaled size while positions shrink with the scale. At 0.5 the theme
    // areas stand 267.5 - 90 = 177.5 apart but are 305 wide, so one touch can hit both.
    return dabble::isHit(node, dabble::kHitContent, touches);
}

bool SelectGalleryScene::isTouchInside2(const easel::Node* node,
                                        const easel::TouchSet& touches) const {
    return dabble::isHit(node, dabble::kHitOwnScale, touches);
}

void SelectGalleryScene::touchesBegan(const easel::TouchSet& touches) {
    if (touches.empty() || isLeaving_) return;
    // The three tests are independent: the last change asked for is the one that happens. The
    // theme areas answer at their own scale, so they never overlap.
    const bool dance = isTouchInside2(danceArea_, touches);
    const bool fairy = isTouchInside2(fairyArea_, touches);
    const bool home = isTouchInside(homeBtn_, touches);
    if (dance) openGallery(0, localised("read_ruvis_ball.mp3"));
    if (fairy) openGallery(1, localised("read_rirodire.mp3"));
    if (home) {
        easel::ctx().audio().playEffect("outKey.mp3");
        dabble::goTo(dabble::Screen::Menu);
    }
    isLeaving_ = dance || fairy || home;
}

void SelectGalleryScene::openGallery(int theme, const std::string& narration) {
    easel::ctx().audio().playEffect(narration);
    g_selectedThemeNum = theme;
    dabble::goTo(dabble::Screen::Gallery);
}
