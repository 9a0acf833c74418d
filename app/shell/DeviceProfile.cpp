/*
 * Turns a surface size into one of two layouts and publishes the chosen one through the shared
 * globals. applyProfileRule() has to run before savedPictureFrame() or screenImageFit() is used,
 * because both measure a saved image against deviceSize and the applied profile.
 */
#include "shell/DeviceProfile.h"

#include <algorithm>

#include "easel/context.h"
#include "shell/Globals.h"
#include "shell/HostSettings.h"
#include "shell/Language.h"

namespace dabble {

namespace {

constexpr Profile kSmallProfile{0, 0.667f, 0.625f, 0.6f, 28};
constexpr Profile kLargeProfile{1, 1.0f, 1.0f, 1.0f, 0};

void applyProfile(const Profile& p) {
    g_whatDevice = p.whatDevice;
    g_phoneScale = p.scale;
    g_phoneScaleW = p.scaleW;
    g_phoneCircleBtnScale = p.circleButtonScale;
    imageDownY = p.imageDownY;
}

// y points up, so downY is subtracted: the small profile's centre is (240, 400 − 28) = (240, 372).
easel::Vec2 pictureCentre(easel::Size design, int downY) {
    return {design.width / 2, design.height / 2 - float(downY)};
}

void resetSelection() {
    g_selectedPicNum = 0;
    g_selectedMenu0Num = 0;
    g_selectedMenu1Num = 0;
    g_selectedMenu2Num = 0;
    g_selectedThemeNum = 0;
    g_selectedGalleryPicNum = 0;
}

}  // namespace

const Profile& profileFor(easel::Size designSize) {
    return designSize == kSmallDesignSize ? kSmallProfile : kLargeProfile;
}

// The cast drops fractions, so 480.9 × 800.2 still counts as 480 × 800.
easel::Size designSizeForFrame(easel::Size frame) {
    const int width = static_cast<int>(frame.width);
    const int height = static_cast<int>(frame.height);
    if (width == 480 && height == 800) return kSmallDesignSize;
    return kLargeDesignSize;
}

void applyProfileRule() {
    deviceSize = easel::ctx().director().windowSize();
    resetSelection();
    setCurrentLanguage(startLanguage());
    applyProfile(profileFor(deviceSize));
}

// Example: a 480 × 800 image under the large profile gives scale 1 / 0.667 ≈ 1.5 and moves the
// centre from (240, 372) to (360, 640).
SavedPictureFrame savedPictureFrame(easel::Size savedImageSize) {
    const easel::Size savedDesign = designSizeForFrame(savedImageSize);
    const Profile& saved = profileFor(savedDesign);
    return {g_phoneScale / saved.scale, pictureCentre(savedDesign, saved.imageDownY),
            pictureCentre(deviceSize, imageDownY)};
}

// The smaller ratio keeps the whole image in view: 480 × 800 on 720 × 1280 gives min(1.5, 1.6) =
// 1.5.
float screenImageFit(easel::Size savedImageSize) {
    if (savedImageSize.width <= 0 || savedImageSize.height <= 0) return 1;
    return std::min(deviceSize.width / savedImageSize.width,
                    deviceSize.height / savedImageSize.height);
}

}  // namespace dabble
