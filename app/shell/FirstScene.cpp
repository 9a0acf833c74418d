/*
 * Runs the splash as a chain of timed actions, each stage starting the next from a callback at the
 * end of its sequence: launch picture, logo, menu. The profile is applied before anything is laid
 * out, because the sprites' positions and scales come from the globals it sets.
 */
#include "shell/FirstScene.h"

#include "easel/action.h"
#include "easel/context.h"
#include "easel/sprite.h"
#include "easel/texture.h"
#include "easel/transition.h"
#include "shell/DeviceProfile.h"
#include "shell/Globals.h"
#include "shell/Screens.h"
#include "shell/Sprites.h"

namespace {

// Seconds, run one after another: 0.8 + 0.5 + 0.1 + 0.5 + 0.5 = 2.4 until the menu is requested.
constexpr double kLaunchPictureStand = 0.8;
constexpr double kLaunchPictureFade = 0.5;
constexpr double kPauseBeforeLogo = 0.1;
constexpr double kLogoFade = 0.5;
constexpr double kLogoStand = 0.5;

constexpr const char* kBackdropImage = "recWhite.png";
constexpr const char* kLaunchImage = "Default1.png";

easel::Vec2 screenCentre() {
    return {deviceSize.width / 2, deviceSize.height / 2};
}

easel::Ptr<easel::Sprite> centredSprite(const std::string& image, float scale) {
    return dabble::makeSprite(image, screenCentre(), scale);
}

}  // namespace

void FirstScene::createScene() {
    // The profile needs the design size the launch step has just fixed.
    dabble::applyProfileRule();

    // Both are full-screen images: decoded side by side.
    easel::ctx().textures().decodeAhead({kBackdropImage, kLaunchImage});
    // Both sprites have z-order 0, so the order of adding decides: the backdrop lies beneath and
    // shows as the launch picture fades.
    addChild(centredSprite(kBackdropImage, 1.0f), 0);

    easel::Ptr<easel::Sprite> launchPicture = centredSprite(kLaunchImage, g_phoneScale);
    addChild(launchPicture, 0);
    launchPicture->runAction(easel::Sequence::create({
        easel::DelayTime::create(kLaunchPictureStand),
        easel::FadeOut::create(kLaunchPictureFade),
        easel::DelayTime::create(kPauseBeforeLogo),
        easel::CallFunc::create([this] { goMovie(); }),
    }));
}

// Decoding for the menu starts here, so the workers have the logo's one second to get ahead.
void FirstScene::goMovie() {
    // The menu follows the logo.
    easel::ctx().textures().decodeAhead(dabble::imagesAhead(dabble::Screen::Menu));
    easel::Ptr<easel::Sprite> logo = centredSprite("daloBi.png", g_phoneScale);
    // Starts invisible, otherwise the logo would flash at full strength before the fade in.
    logo->setOpacity(0);
    addChild(logo, 0);
    logo->runAction(easel::Sequence::create({
        easel::FadeIn::create(kLogoFade),
        easel::DelayTime::create(kLogoStand),
        easel::CallFunc::create([this] { goNext(); }),
    }));
}

void FirstScene::goNext() {
    dabble::goTo(dabble::Screen::Menu);
}
