/*
 * Builds the title screen and turns touches into sounds, press feedback and delayed scene changes.
 * createScene puts the nodes in place and keeps plain pointers to those that are hit-tested;
 * touchesBegan then sends a touch to the information screen or to the menu, depending on
 * isInfoOpen_. A title button sets g_selectedThemeNum and schedules its change as an action tagged
 * kSceneChangeActionTag, and openInfo and switchLanguage stop that action by the same tag. The
 * picture list learns its theme from the global, since goTo carries only the screen.
 */
#include "menu/MenuScene.h"

#include <optional>
#include <string>
#include <vector>

#include "easel/action.h"
#include "easel/context.h"
#include "easel/particles.h"
#include "easel/texture.h"
#include "easel/transition.h"
#include "menu/EventServer.h"
#include "shell/DecodeAhead.h"
#include "shell/Globals.h"
#include "shell/HostCalls.h"
#include "shell/ImageNames.h"
#include "shell/Language.h"
#include "shell/ScreenMusic.h"
#include "shell/Screens.h"
#include "shell/Sprites.h"
#include "shell/TouchPoint.h"

namespace {

// Equals the glow's 0.3 s rise plus 0.1 s fall in pressTitleButton, so the change starts as the
// glow ends; a longer glow needs a longer delay.
constexpr double kSceneChangeDelay = 0.4;
// Once the menu has faded in, the picture lists of both themes start decoding, so that the list a
// button leads to builds without waiting for its images.
constexpr double kListDecodeDelay = 1.0;
// About the time a worker takes for one full-screen image: the queue stays short.
constexpr double kListDecodeGap = 0.1;
constexpr double kInfoFadeIn = 0.5;
constexpr int kSceneChangeActionTag = 750;  // the pending change after a title button

constexpr int kTitleButtonZ = 2;

constexpr const char* kTitleImage = "ruvititleBG.png";
constexpr const char* kDanceButtonImage = "ruvibtn1.png";
constexpr const char* kFairyButtonImage = "ruvibtn2.png";
constexpr int kThemeAreaZ = 3;
constexpr int kInfoScreenZ = 200;
constexpr float kPressedScale = 0.95f;
constexpr uint8_t kGlowOpacity = 150;

using dabble::goTo;
using dabble::localised;
using dabble::makeHitArea;
using dabble::makeSprite;
using dabble::Screen;
using dabble::touchPoint;

}  // namespace

// --- creation

std::vector<std::string> MenuScene::largeImages(dabble::Language language) {
    return {localised(kTitleImage, language), localised(kDanceButtonImage, language),
            localised(kFairyButtonImage, language), dabble::kHitAreaImage};
}

void MenuScene::createScene() {
    dabble::startMusicSoon(*this, [this] { playBg(); });

    isInfoOpen_ = false;
    setTouchEnabled(true);

    // The title picture and the two large buttons decode side by side with the touch areas';
    // names already decoded or under way (the splash asks for them) are skipped.
    easel::ctx().textures().decodeAhead(largeImages(dabble::currentLanguage()));
    createTitle();
    createHitAreas();
    createCornerButtons();
    createSparkles();
    decodePictureListsAhead();

    // Comes last because EventCallback opens eventPageUrl_, which createCornerButtons fills.
    HTTPClient();
}

void MenuScene::decodePictureListsAhead() {
    dabble::decodeAheadGradually(*this, dabble::imagesAheadForBothThemes(Screen::PictureList),
                                 kListDecodeDelay, kListDecodeGap);
}

// Positions are design points times the phone scale: at s = 0.5 the first button's {210, 300}
// becomes {105, 150}. The tags given here are how pressTitleButton finds the picture to animate.
void MenuScene::createTitle() {
    const float s = g_phoneScale;
    const float W = deviceSize.width, H = deviceSize.height;
    const float lift = g_whatDevice == 0 ? 25.0f : 0.0f;

    addChild(makeSprite(localised(kTitleImage), {W / 2, H / 2 + lift}, s), 0);
    addChild(makeSprite(localised(kDanceButtonImage), {210 * s, 300 * s}, s), kTitleButtonZ,
             kDanceButtonTag);
    addChild(makeSprite(localised(kFairyButtonImage), {548 * s, 300 * s}, s), kTitleButtonZ,
             kFairyButtonTag);
    addChild(makeSprite(localised("ruvibtn3.png"), {W / 2, 108 * s}, s), kTitleButtonZ,
             kGalleryButtonTag);
}

// Touches are tested against these separate boxes, while the press feedback runs on the tagged
// pictures from createTitle, so moving a picture means moving its area too. The theme areas' x
// follows the screen width, not s: at W = 768 they stand at about 219 and 566, near the pictures'
// 210 and 548 at s = 1.
void MenuScene::createHitAreas() {
    const float s = g_phoneScale;
    const float W = deviceSize.width;
    const easel::Rect themeRect{0, 0, 202, 248};

    easel::Ptr<easel::Sprite> dance = makeHitArea(themeRect, {W / 3.5f, 396 * s}, s);
    danceArea_ = dance.get();
    addChild(dance, kThemeAreaZ);

    easel::Ptr<easel::Sprite> fairy = makeHitArea(themeRect, {W - W / 3.8f, 396 * s}, s);
    fairyArea_ = fairy.get();
    addChild(fairy, kThemeAreaZ);

    easel::Ptr<easel::Sprite> gallery = makeHitArea({0, 0, 120, 120}, {W / 2, 132 * s}, s);
    galleryArea_ = gallery.get();
    addChild(gallery, 0);
}

void MenuScene::createCornerButtons() {
    const float s = g_phoneScale;
    const float H = deviceSize.height;

    easel::Ptr<easel::Sprite> info =
        makeSprite("btnInfo.png", {70 * s, H - 70 * s}, g_phoneCircleBtnScale);
    infoBtn_ = info.get();
    addChild(info, 0);

    easel::Ptr<easel::Sprite> language =
        makeSprite(localised("languagebtn1.png"), {602 * s, 120 * s}, s);
    langBtn_ = language.get();
    addChild(language, 0);

    // The event page follows the language this menu is built in.
    if (std::optional<std::string> origin =
            dabble::eventServerOrigin(easel::ctx().setting("eventServer"))) {
        // Stays empty when the setting is missing or unusable; HTTPClient makes the same check and
        // then asks nothing, so no answer arrives to open an empty address.
        eventPageUrl_ = dabble::eventPageUrl(*origin, dabble::currentLanguage());
    }
}

void MenuScene::createSparkles() {
    const float s = g_phoneScale;
    easel::Ptr<easel::ParticleSystem> stars = easel::ParticleSystem::create("starTwinkling3.plist");
    stars->setPosition(deviceSize.width / 2, deviceSize.height / 2 + 200 * s);
    if (g_whatDevice == 0) stars->setScale(s);
    addChild(stars, 0);
}

// --- sounds and scene changes

void MenuScene::playBg() {
    easel::ctx().audio().playMusic("scene_bgm1.mp3", true);
}

// The narration goes through the host, not the audio engine, so it has no SoundId and say() cannot
// cut it off; closeInfo calls jniStopSound for it.
void MenuScene::readingFirst() {
    dabble::jniOpeningSound(dabble::languageNumber(dabble::currentLanguage()));
}

void MenuScene::goDancingScene() {
    goTo(Screen::PictureList);
}

void MenuScene::goSelectGalleryScene() {
    goTo(Screen::GalleryThemes);
}

void MenuScene::say(const std::string& sound) {
    easel::AudioEngine& audio = easel::ctx().audio();
    if (lastEffectId_ != 0) audio.stopEffect(lastEffectId_);
    lastEffectId_ = audio.playEffect(sound);
}

// --- touches

void MenuScene::touchesBegan(const easel::TouchSet& touches) {
    if (touches.empty()) return;
    // While the information screen is up the menu beneath it hears nothing; otherwise a tap on the
    // close area could also press a button behind it.
    if (isInfoOpen_) {
        touchInfoScreen(touches);
    } else {
        touchMenu(touches);
    }
}

void MenuScene::touchInfoScreen(const easel::TouchSet& touches) {
    if (isTouchInside5(infoCloseArea_, touches)) closeInfo();
}

void MenuScene::touchMenu(const easel::TouchSet& touches) {
    // The tests are independent, so fingers on two title buttons run both branches. The later one
    // wins: it cuts the first one's sound, overwrites the theme and replaces the pending change.
    if (isTouchInside1(danceArea_, touches)) {
        say(localised("read_ruvis_ball.mp3"));
        g_selectedThemeNum = 0;
        pressTitleButton(kDanceButtonTag, "tltlebtn_sell.png", {0, 5}, &MenuScene::goDancingScene);
    }
    if (isTouchInside1(fairyArea_, touches)) {
        say(localised("read_rirodire.mp3"));
        g_selectedThemeNum = 1;
        pressTitleButton(kFairyButtonTag, "tltlebtn_sell.png", {0, 5}, &MenuScene::goDancingScene);
    }
    if (isTouchInside1(galleryArea_, touches)) {
        say(localised("read_gallery.mp3"));
        g_selectedThemeNum = 1;
        pressTitleButton(kGalleryButtonTag, localised("titlebtnG_sell.png"), {-3, -1},
                         &MenuScene::goSelectGalleryScene);
    }
    if (isTouchInside1(infoBtn_, touches)) openInfo();
    if (isTouchInside1(langBtn_, touches)) switchLanguage();
}

// --- reactions

void MenuScene::pressTitleButton(int tag, const std::string& glow, easel::Vec2 glowOffset,
                                 void (MenuScene::*change)()) {
    easel::Node* button = childByTag(tag);
    if (!button) return;
    const float s = g_phoneScale;

    // As a child of the button the glow shrinks and grows with it. It starts invisible, rises to
    // 150 of 255 in 0.3 s and is gone 0.1 s later.
    easel::Ptr<easel::Sprite> shine = easel::Sprite::create(glow);
    shine->setAnchorPoint({0, 0});
    shine->setPosition(glowOffset);
    shine->setOpacity(0);
    shine->setBlendFunc(easel::BlendFunc::additive());
    button->addChild(shine);
    shine->runAction(easel::Sequence::create({
        easel::FadeTo::create(0.3, kGlowOpacity),
        easel::FadeTo::create(0.1, 0),
    }));

    // The button rests at scale s, so both targets carry that factor, and the durations do too: at
    // s = 0.5 it goes from 0.5 to 0.475 in 0.15 s and back in 0.05 s.
    button->runAction(easel::Sequence::create({
        easel::EaseOut(easel::ScaleTo::create(0.3 * s, kPressedScale * s), 1.5f),
        easel::EaseIn(easel::ScaleTo::create(0.1 * s, s), 1.5f),
    }));

    // Only the latest press leads anywhere: two changes in a row would stack two fades.
    stopActionByTag(kSceneChangeActionTag);
    easel::Ptr<easel::Action> leave = easel::Sequence::create({
        easel::DelayTime::create(kSceneChangeDelay),
        easel::CallFunc::create([this, change] { (this->*change)(); }),
    });
    // Without the tag, stopActionByTag could not find this action and a later press could not
    // cancel it.
    leave->setTag(kSceneChangeActionTag);
    runAction(leave);
}

void MenuScene::openInfo() {
    // The child chose to stay: a title button pressed just before leads nowhere.
    stopActionByTag(kSceneChangeActionTag);
    readingFirst();
    lastEffectId_ = easel::ctx().audio().playEffect("inKey.mp3");
    // Set at once, not after the fade, so touches during the 0.5 s already go to the close area.
    isInfoOpen_ = true;

    const float s = g_phoneScale;
    easel::Ptr<easel::Sprite> screen = easel::Sprite::create(localised("infoScreen.png"));
    screen->setAnchorPoint({0, 0});
    screen->setPosition(0, 0);
    screen->setOpacity(0);
    screen->setScale(s);
    addChild(screen, kInfoScreenZ, kInfoScreenTag);
    screen->runAction(easel::FadeTo::create(kInfoFadeIn, 255));

    // The hit test adds the parent's position but not its scale, so size and position are
    // multiplied by s here: at s = 0.5 the box starts at {293, 445} and is 46 points wide.
    easel::Ptr<easel::Sprite> close = easel::Sprite::create(
        easel::ctx().textures().addImage(dabble::kHitAreaImage), {0, 0, 92 * s, 92 * s});
    close->setAnchorPoint({0, 0});
    close->setPosition(586 * s, 890 * s);
    close->setOpacity(0);
    infoCloseArea_ = close.get();
    screen->addChild(close);
}

void MenuScene::closeInfo() {
    say("outKey.mp3");
    removeChildByTag(kInfoScreenTag, easel::Cleanup::Yes);
    // The close area was a child of the removed screen, so its pointer must not outlive it.
    infoCloseArea_ = nullptr;
    isInfoOpen_ = false;
    dabble::jniStopSound();
}

void MenuScene::switchLanguage() {
    easel::Context& context = easel::ctx();
    context.log().line("backMusic stop");
    context.audio().stopMusic();
    if (lastEffectId_ != 0) context.audio().stopEffect(lastEffectId_);
    // A title button pressed just before must not lead away from the new menu.
    stopActionByTag(kSceneChangeActionTag);

    const dabble::Language language = dabble::otherLanguage(dabble::currentLanguage());
    (void)dabble::storeLanguage(language);  // a failure is logged; the new language holds anyway
    // Must precede goTo, which builds the new menu straight away: its createScene picks the
    // pictures and the event page by currentLanguage().
    dabble::setCurrentLanguage(language);

    goTo(Screen::Menu);
}
