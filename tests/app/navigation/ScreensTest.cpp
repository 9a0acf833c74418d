// The one way between screens: each Screen builds its own screen and fades to it over 0.5 s,
// and the images it names for decoding ahead are images that screen loads as it is built, for
// the picture asked for (and the menu's in either language).
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AppHarness.h"
#include "CaseNames.h"
#include "easel/context.h"
#include "easel/texture.h"
#include "easel/transition.h"
#include "shell/Globals.h"
#include "shell/Language.h"
#include "shell/Screens.h"

namespace {

using dabble::Screen;
using dabble::test::AppHarness;

struct Destination {
    const char* name;  // the screen's class, as the headless runner logs it
    Screen screen;
    dabble::PictureChoice choice;  // set in the globals before going there
    // Its images are named ahead in both languages: the screen is visited in the other language
    // too before they are looked for.
    bool bothLanguages = false;
};

const Destination kDestinations[] = {
    {"MenuScene", Screen::Menu, {}, true},
    {"DrawingListScene", Screen::PictureList, {.theme = 1}},
    {"DrawingLineScene", Screen::Tracing, {.theme = 1, .picture = 4}},
    {"DrawingScene", Screen::Colouring, {.theme = 0, .picture = 7}},
    {"SelectGalleryScene", Screen::GalleryThemes, {}},
    {"GalleryListScene", Screen::Gallery, {.theme = 1}},
};

void PrintTo(const Destination& to, std::ostream* out) {
    *out << to.name;
}

class GoTo : public ::testing::TestWithParam<Destination> {};

TEST_P(GoTo, FadesToTheScreenNamedWhichLoadsTheImagesNamedAhead) {
    const Destination& to = GetParam();
    AppHarness app;
    ASSERT_NE(app.advanceToMenu(), nullptr);
    g_selectedThemeNum = to.choice.theme;
    g_selectedPicNum = to.choice.picture;

    ASSERT_TRUE(dabble::goTo(to.screen));
    app.advance(0.4);
    EXPECT_NE(dynamic_cast<easel::TransitionFade*>(easel::ctx().director().runningScene()), nullptr)
        << "still fading";
    app.advance(0.2);
    ASSERT_NE(app.runningLayer(), nullptr);
    EXPECT_EQ(app.runningLayer()->describe(), to.name);
    if (to.bothLanguages) {
        dabble::setCurrentLanguage(dabble::otherLanguage(dabble::currentLanguage()));
        ASSERT_TRUE(dabble::goTo(to.screen));
        app.advance(0.6);
        dabble::setCurrentLanguage(dabble::otherLanguage(dabble::currentLanguage()));
    }

    for (const std::string& image : dabble::imagesAhead(to.screen, to.choice))
        EXPECT_NE(easel::ctx().textures().find(image), nullptr) << image << " was never loaded";
}

INSTANTIATE_TEST_SUITE_P(Screens, GoTo, ::testing::ValuesIn(kDestinations), dabble::test::byName);

TEST(ImagesAhead, NamedForTheScreensThatLeadOnAndForThePictureAsked) {
    EXPECT_FALSE(dabble::imagesAhead(Screen::Menu).empty());
    EXPECT_NE(dabble::imagesAhead(Screen::PictureList, {.theme = 0}),
              dabble::imagesAhead(Screen::PictureList, {.theme = 1}));
    EXPECT_NE(dabble::imagesAhead(Screen::Tracing, {.theme = 1, .picture = 4}),
              dabble::imagesAhead(Screen::Tracing, {.theme = 1, .picture = 5}));
}

}  // namespace
