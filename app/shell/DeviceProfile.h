// The device profile: which design size a surface gets, and the shared globals that follow from
// the design size. The launch step picks the design size; the splash scene applies the profile.
#pragma once

#include "easel/types.h"

namespace dabble {

inline constexpr easel::Size kSmallDesignSize{480, 800};
inline constexpr easel::Size kLargeDesignSize{720, 1280};

// The factors of a profile: g_whatDevice, g_phoneScale, g_phoneScaleW, g_phoneCircleBtnScale and
// imageDownY. The small ones are fixed numbers, not ratios of the two sizes.
struct Profile {
    int whatDevice;
    float scale, scaleW, circleButtonScale;
    int imageDownY;
};

// The profile of a design size: the small one for exactly 480 × 800, the large one otherwise.
[[nodiscard]] const Profile& profileFor(easel::Size designSize);

// An exactly 480 × 800 surface (after truncating to whole pixels) keeps its own size as the
// design size; every other surface, landscape 800 × 480 included, is laid out at 720 × 1280.
[[nodiscard]] easel::Size designSizeForFrame(easel::Size frame);

// Runs once per launch, when the splash scene is made: deviceSize from the director's window
// size, the selection globals back to 0, g_language from the stored "localNum", then the small
// profile for exactly 480 × 800 and the large one otherwise. g_isFromGallery is left alone.
void applyProfileRule();

// How a picture saved on one profile lies on the one now applied. Saved images are the design
// size of the profile they were saved on, so their size names that profile, as a frame's size
// would. The picture stands at its profile's art scale s around (W/2, H/2 − dY); the saved canvas
// image and the decorations' positions go with it, from the saved profile's picture to this one's.
struct SavedPictureFrame {
    float scale = 1;            // saved points to current ones: s now / s then
    easel::Vec2 savedCentre;    // the picture's centre on the saved profile
    easel::Vec2 currentCentre;  // … and on the current one
    [[nodiscard]] easel::Vec2 map(easel::Vec2 savedPoint) const {
        return currentCentre + (savedPoint - savedCentre) * scale;
    }
};
[[nodiscard]] SavedPictureFrame savedPictureFrame(easel::Size savedImageSize);

// The factor that fits a saved screen image of this size into the room of one of the current
// design size: 1 at the same size, and for an empty image.
[[nodiscard]] float screenImageFit(easel::Size savedImageSize);

}  // namespace dabble
