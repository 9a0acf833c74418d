// The one way from a screen to the next. A screen names where it goes and this builds that screen
// and fades to it, so no screen knows another's class. What the next screen shows travels in the
// shell state (shell/Globals.h) as the screen leaving sets it: the theme, the picture, whether a
// gallery entry is reopened.
//
// This header is all a screen includes; app/navigation/Screens.cpp, which defines it, is the one
// file that includes the screens' classes.
#pragma once

#include <string>
#include <vector>

namespace dabble {

enum class Screen {
    Menu,           // the title screen
    PictureList,    // the ten pictures of g_selectedThemeNum
    Tracing,        // rubbing the cover off the outline of g_selectedPicNum
    Colouring,      // g_selectedPicNum, or the gallery entry g_selectedGalleryPicNum when
                    // g_isFromGallery
    GalleryThemes,  // whose gallery to see: dancing or fairy
    Gallery,        // the saved pictures of g_selectedThemeNum, at the page last shown
};

// Builds the screen and replaces the running scene by it through the 0.5 s fade. False when the
// screen could not be made; the running scene then stays.
bool goTo(Screen next);

// A picture of a theme, for the screens whose first images depend on it.
struct PictureChoice {
    int theme = 0;
    int picture = 0;
};

// The large images a screen asks for first as it is built: a screen that leads there has them
// decoded ahead on the texture cache's workers, so that the next screen builds without waiting.
// The menu's title picture and buttons, in both languages; the picture list's pictures and
// thumbnails of the chosen theme; the tracing scene's outline of the chosen picture and its cover;
// the colouring scene's colours, white surround and outline of the chosen picture, and its menus'
// items; the gallery's pictures of the chosen theme on the page it opens at. Empty for the theme
// choice, which decodes its own as it is built.
std::vector<std::string> imagesAhead(Screen screen, PictureChoice choice = {});

// imagesAhead for the screen of either theme (its chosen picture the first): the dancing party's
// list, then those of the fairy world's it does not hold already.
std::vector<std::string> imagesAheadForBothThemes(Screen screen);

}  // namespace dabble
