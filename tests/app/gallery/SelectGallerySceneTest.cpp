// The gallery theme selection as a child meets it: the two theme buttons in both languages and
// on both profiles, their narrations and where they lead, the gap between them, and home.
#include <gtest/gtest.h>

#include "GalleryFixture.h"
#include "easel/sprite.h"
#include "gallery/SelectGalleryScene.h"
#include "menu/MenuScene.h"
#include "shell/Globals.h"

namespace dabble::test {
namespace {

using Kind = easel::AudioCall::Kind;

// Inheriting the constructors lets the small fixture below pass its own frame, while the other
// tests keep the default one.
class SelectGallery : public GalleryTest {
  protected:
    using GalleryTest::GalleryTest;

    // Runs the scene directly, without walking through the menu. The tick gives the engine a frame
    // to take the scene up before screen() looks for it; callers check the result for null before
    // they use it.
    SelectGalleryScene* open() {
        app_.engine().runScene(SelectGalleryScene::scene());
        app_.engine().tick();
        return app_.screen<SelectGalleryScene>();
    }
};

class SmallSelectGallery : public SelectGallery {
  protected:
    SmallSelectGallery() : SelectGallery(framedAt({480, 800})) {}
};

struct ThemeChoice {
    const char* name;
    int language;
    int theme;
    easel::Vec2 touch;  // inside the theme's area on the large profile
    const char* button;
    const char* narration;
};

// GoogleTest finds this overload by the type's namespace and prints the case name instead of the
// struct's raw bytes.
void PrintTo(const ThemeChoice& c, std::ostream* os) {
    *os << c.name;
}

constexpr ThemeChoice kThemeChoices[] = {
    {"KoreanDancing", 0, 0, {180, 650}, "btnGoDancing.png", "read_ruvis_ball.mp3"},
    {"KoreanFairy", 0, 1, {535, 650}, "btnGoRirodire.png", "read_rirodire.mp3"},
    {"EnglishDancing", 1, 0, {180, 650}, "btnGoDancing_en.png", "read_ruvis_ball_en.mp3"},
    {"EnglishFairy", 1, 1, {535, 650}, "btnGoRirodire_en.png", "read_rirodire_en.mp3"},
};

class ChooseTheme : public SelectGallery, public ::testing::WithParamInterface<ThemeChoice> {};

TEST_P(ChooseTheme, ShowsTheLanguagesButtonAndOpensThatThemesGallery) {
    const ThemeChoice& choice = GetParam();
    // Set before open(), so that the scene is built in this language.
    g_language = choice.language;
    // Starts from the other theme, 1 for theme 0 and 0 for theme 1, so the later check passes only
    // if the touch itself chose the theme.
    g_selectedThemeNum = 1 - choice.theme;
    SelectGalleryScene* selection = open();
    ASSERT_NE(selection, nullptr);
    const int buttonTag = choice.theme == 0 ? SelectGalleryScene::kDanceButtonTag
                                            : SelectGalleryScene::kFairyButtonTag;
    EXPECT_EQ(textureName(selection->childByTag(buttonTag)), choice.button);

    // Drops the sounds of opening, because the narration must be the only effect after the tap.
    audio().clear();
    tap(choice.touch);
    EXPECT_EQ(audio().effects(), std::vector<std::string>{choice.narration});
    EXPECT_EQ(g_selectedThemeNum, choice.theme);
    ASSERT_NE(app_.advanceUntilScreen<GalleryListScene>(1.5), nullptr);
}

INSTANTIATE_TEST_SUITE_P(LanguagesAndThemes, ChooseTheme, ::testing::ValuesIn(kThemeChoices),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SelectGallery, PlaysItsMusicQuietlyAfterHalfASecond) {
    // Cleared before open(), unlike in the touch tests, so that a volume set while the scene is
    // made is still in the record.
    audio().clear();
    ASSERT_NE(open(), nullptr);
    app_.advance(0.4);
    for (const easel::AudioCall& call : audio().calls()) EXPECT_NE(call.kind, Kind::PlayMusic);
    // Now 0.6 s in, past the half second; the check at 0.4 s proved that the music had not come
    // early.
    app_.advance(0.2);
    std::vector<std::string> music;
    float volume = -1;
    for (const easel::AudioCall& call : audio().calls()) {
        // Only looping starts are collected, so music played once would leave the list empty and
        // fail the comparison.
        if (call.kind == Kind::PlayMusic && call.loop) music.push_back(call.file);
        if (call.kind == Kind::SetVolume) volume = call.volume;
    }
    EXPECT_EQ(music, std::vector<std::string>{"scene_bgm2.mp3"});
    EXPECT_FLOAT_EQ(volume, 0.2f);
}

TEST_F(SelectGallery, ATouchBetweenTheAreasDoesNothing) {
    ASSERT_NE(open(), nullptr);
    audio().clear();
    tap({357, 650});  // the areas end at 332.5 and begin at 382.5
    app_.advance(1.0);
    EXPECT_TRUE(audio().effects().empty());
    EXPECT_NE(app_.screen<SelectGalleryScene>(), nullptr);
}

TEST_F(SelectGallery, HomeLeadsBackToTheMenu) {
    ASSERT_NE(open(), nullptr);
    audio().clear();
    tap({70, 1210});
    EXPECT_EQ(audio().effects(), std::vector<std::string>{"outKey.mp3"});
    EXPECT_NE(app_.advanceUntilScreen<MenuScene>(1.0), nullptr);
}

TEST_F(SmallSelectGallery, ButtonsSitLowerAndTheAreasAnswerAtTheProfilesScale) {
    const float s = 0.667f, H = 800;
    SelectGalleryScene* selection = open();
    ASSERT_NE(selection, nullptr);
    // The button's expected height is 404 * 0.667 - 30, about 239.5.
    EXPECT_FLOAT_EQ(selection->childByTag(SelectGalleryScene::kDanceButtonTag)->y(), 404 * s - 30);
    EXPECT_FLOAT_EQ(selection->childByTag(SelectGalleryScene::kFairyButtonTag)->y(), 404 * s - 30);
    for (const easel::Sprite* area : {selection->danceArea(), selection->fairyArea()}) {
        EXPECT_FLOAT_EQ(area->y(), H - 630 * s);
        // The content size stays unscaled on the small profile; the two taps below prove that the
        // touch test applies the scale all the same.
        EXPECT_EQ(area->contentSize(), easel::Size(305, 639));
    }
    EXPECT_FLOAT_EQ(selection->danceArea()->x(), 180 * s);
    EXPECT_FLOAT_EQ(selection->fairyArea()->x(), 535 * s);

    // Near the top of the unscaled box, well above where the scaled one ends: nothing.
    audio().clear();
    // The area's centre is at y = 379.8 and the tap at 679.8. Half of 639 would reach up to 699.3,
    // but scaled by 0.667 the area ends at about 592.9.
    tap({100, H - 630 * s + 300});
    app_.advance(0.1);
    EXPECT_TRUE(audio().effects().empty());
    // The right edge of the dancing card, where the unscaled boxes overlapped: dancing alone.
    g_selectedThemeNum = 1;
    // Scaled, dancing ends at x = 221.8 and fairy begins at 255.1, so 215 is in dancing alone.
    // Unscaled, fairy would begin at 204.3 and claim the touch too.
    tap({215, H - 630 * s});
    EXPECT_EQ(audio().effects(), std::vector<std::string>{"read_ruvis_ball.mp3"});
    EXPECT_EQ(g_selectedThemeNum, 0);
}

TEST_F(SmallSelectGallery, TheLogoStandsOnTheScreen) {
    SelectGalleryScene* selection = open();
    ASSERT_NE(selection, nullptr);
    const easel::Node* logo = nullptr;
    for (const auto& child : selection->children())
        if (textureName(child.get()) == "ruviBI.png") logo = child.get();
    ASSERT_NE(logo, nullptr);
    const float halfWidth = logo->contentSize().width * logo->scaleX() / 2;
    EXPECT_GE(logo->x() - halfWidth, 0);
    EXPECT_LE(logo->x() + halfWidth, 480);
}

TEST_F(SelectGallery, TheFairyGalleryListsOnlyFairyPictures) {
    // Three pictures of theme 0 and one of theme 1: a gallery that mixed the themes would count
    // four.
    savePictures(0, 3);
    savePictures(1, 1);
    ASSERT_NE(open(), nullptr);
    tap({535, 650});
    GalleryListScene* gallery = app_.advanceUntilScreen<GalleryListScene>(1.5);
    ASSERT_NE(gallery, nullptr);
    EXPECT_EQ(gallery->picCount(), 1);
    EXPECT_NE(gallery->thumb(0), nullptr);
    EXPECT_EQ(gallery->thumb(1), nullptr);
    // The count alone would not tell which picture is listed; the logged path does.
    EXPECT_TRUE(app_.engine().logged("spriteName : " + app_.engine().dataDir() + "/imgF0.png"));
}

}  // namespace
}  // namespace dabble::test
