/*
 * Holds the shared globals at zero until applyProfileRule fills the profile; a sprite scaled
 * earlier would have size 0.
 */
#include "shell/Globals.h"

easel::Size deviceSize;
int imageDownY = 0;

int g_whatDevice = 0;
float g_phoneScale = 0;
float g_phoneScaleW = 0;
float g_phoneCircleBtnScale = 0;
int g_language = 0;
int g_selectedThemeNum = 0;
int g_selectedPicNum = 0;
int g_selectedGalleryPicNum = 0;
int g_selectedMenu0Num = 0;
int g_selectedMenu1Num = 0;
int g_selectedMenu2Num = 0;
bool g_isFromGallery = false;
