// The definitions of shell/Screens.h, and the one file that includes the screens' classes: a
// screen includes only shell/Screens.h to leave, so no include runs from one screen's folder to
// another's.
#include "shell/Screens.h"

#include <algorithm>

#include "colouring/DrawingScene.h"
#include "easel/scene.h"
#include "gallery/GalleryListScene.h"
#include "gallery/SelectGalleryScene.h"
#include "menu/MenuScene.h"
#include "picturelist/DrawingListScene.h"
#include "shell/Language.h"
#include "shell/SceneChange.h"
#include "tracing/DrawingLineScene.h"

namespace dabble {

namespace {

// There is no default case, so a compiler that warns about unhandled enumerators can point here
// when Screen grows. A value outside the list falls through to null, which goTo turns into false.
easel::Ptr<easel::Scene> sceneOf(Screen screen) {
    switch (screen) {
        case Screen::Menu:
            return MenuScene::scene();
        case Screen::PictureList:
            return DrawingListScene::scene();
        case Screen::Tracing:
            return DrawingLineScene::scene();
        case Screen::Colouring:
            return DrawingScene::scene();
        case Screen::GalleryThemes:
            return SelectGalleryScene::scene();
        case Screen::Gallery:
            return GalleryListScene::scene();
    }
    return nullptr;
}

// The running language's first: a menu built meanwhile waits only for those.
std::vector<std::string> menuImagesInBothLanguages() {
    const Language language = currentLanguage();
    std::vector<std::string> images = MenuScene::largeImages(language);
    // Four names per language give at most seven in all, because the hit area image has the same
    // name in both.
    for (std::string& name : MenuScene::largeImages(otherLanguage(language)))
        if (std::find(images.begin(), images.end(), name) == images.end())
            images.push_back(std::move(name));
    return images;
}

}  // namespace

// False means that no fade was started; DrawingListScene sets isLeaving_ only on true, so it still
// hears touches after a failure.
bool goTo(Screen next) {
    easel::Ptr<easel::Scene> scene = sceneOf(next);
    if (!scene) return false;
    fadeTo(scene);
    return true;
}

// Only the fields a screen needs are read from choice: both for tracing and colouring, the theme
// alone for the two lists, none for the menu.
std::vector<std::string> imagesAhead(Screen screen, PictureChoice choice) {
    switch (screen) {
        case Screen::Menu:
            return menuImagesInBothLanguages();
        case Screen::PictureList:
            return DrawingListScene::largeImages(choice.theme);
        case Screen::Tracing:
            return DrawingLineScene::largeImages(choice.theme, choice.picture);
        case Screen::Colouring:
            return DrawingScene::largeImages(choice.theme, choice.picture);
        case Screen::Gallery:
            return GalleryListScene::largeImages(choice.theme);
        case Screen::GalleryThemes:
            return {};
    }
    return {};
}

// The picture keeps its default, as only the theme is set. For the picture list with N pictures,
// each theme gives 3 shared names and 2N of its own, so the result has 3 + 4N names.
std::vector<std::string> imagesAheadForBothThemes(Screen screen) {
    std::vector<std::string> images = imagesAhead(screen, {.theme = 0});
    for (std::string& image : imagesAhead(screen, {.theme = 1}))
        if (std::find(images.begin(), images.end(), image) == images.end())
            images.push_back(std::move(image));
    return images;
}

}  // namespace dabble
