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

}  // namespace dabble
