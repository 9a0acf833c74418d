// The process-wide state through which the screens share the device profile, the language and
// the current selection. Zero when the library is loaded; touched only on the main thread.
// The splash scene's profile rule sets the profile and resets the selection once per launch.
#pragma once

#include "easel/types.h"

// The design size: 720 × 1280 (large profile) or 480 × 800 (small profile).
extern easel::Size deviceSize;
// Vertical offset of the picture images: 0 large, 28 small.
extern int imageDownY;

extern int g_whatDevice;             // 1 large profile, 0 small profile
extern float g_phoneScale;           // s: 1.0 large, 0.667 small
extern float g_phoneScaleW;          // sw: 1.0 large, 0.625 small
extern float g_phoneCircleBtnScale;  // c: 1.0 large, 0.6 small
extern int g_language;               // 0 Korean, 1 English; persisted as "localNum"
extern int g_selectedThemeNum;       // 0 dancing, 1 fairy
extern int g_selectedPicNum;         // picture 0 … 9 within the theme
extern int g_selectedGalleryPicNum;  // record index of the saved picture chosen in the gallery
extern int g_selectedMenu0Num;       // reserved; only ever reset
extern int g_selectedMenu1Num;       // last chosen crayon colour 0 … 29
extern int g_selectedMenu2Num;       // last chosen twinkle colour 0 … 6
extern bool g_isFromGallery;         // the colouring scene continues a saved picture
