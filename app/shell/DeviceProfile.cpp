#include "shell/DeviceProfile.h"

#include "easel/context.h"
#include "shell/Globals.h"
#include "store/ArtworkKeys.h"

namespace dabble {

namespace {

void applySmallProfile() {
    g_whatDevice = 0;
    g_phoneScale = 0.667f;
    g_phoneScaleW = 0.625f;
    g_phoneCircleBtnScale = 0.6f;
    imageDownY = 28;
}

void applyLargeProfile() {
    g_whatDevice = 1;
    g_phoneScale = 1.0f;
    g_phoneScaleW = 1.0f;
    g_phoneCircleBtnScale = 1.0f;
    imageDownY = 0;
}

void resetSelection() {
    g_selectedPicNum = 0;
    g_selectedMenu0Num = 0;
    g_selectedMenu1Num = 0;
    g_selectedMenu2Num = 0;
    g_selectedThemeNum = 0;
    g_selectedGalleryPicNum = 0;
}

// The stored language, or Korean when the value is missing or not one the app knows.
int storedLanguage() {
    const int language = easel::ctx().store().integer(dabble::keys::language(), 0);
    if (language == 0 || language == 1) return language;
    easel::ctx().log().print("localNum %d is not a language, starting in Korean", language);
    return 0;
}

}  // namespace

easel::Size designSizeForFrame(easel::Size frame) {
    const int width = static_cast<int>(frame.width);
    const int height = static_cast<int>(frame.height);
    if (width == 480 && height == 800) return kSmallDesignSize;
    return kLargeDesignSize;
}

void applyProfileRule() {
    deviceSize = easel::ctx().director().windowSize();
    resetSelection();
    g_language = storedLanguage();
    if (deviceSize == kSmallDesignSize) {
        applySmallProfile();
    } else {
        applyLargeProfile();
    }
}

}  // namespace dabble
