// Launching the app: the profile a surface gets, the language it starts in, the selection it
// starts with, and what going to the background and back does to the engine and the music.
#include <gtest/gtest.h>

#include "AppHarness.h"
#include "CaseNames.h"
#include "easel/director.h"
#include "menu/MenuScene.h"
#include "shell/FirstScene.h"
#include "shell/Globals.h"
#include "shell/HostSettings.h"

namespace {

using dabble::test::AppHarness;
using dabble::test::caseName;
using dabble::test::HarnessOptions;
using Kind = easel::AudioCall::Kind;

HarnessOptions frameOf(float width, float height) {
    HarnessOptions options;
    options.frame = {width, height};
    return options;
}

// The comparison adds 1 or 0 per recorded call. The count covers what was recorded since the last
// clear(), so a test clears first when earlier calls would disturb it.
int countCalls(const easel::RecordingAudio& audio, Kind kind) {
    int n = 0;
    for (const easel::AudioCall& call : audio.calls()) n += call.kind == kind;
    return n;
}

// The content scale is the smaller of the two ratios of frame to design, so the whole design fits.
// For 480 × 854 these are 480 / 720 = 0.6667 and 854 / 1280 = 0.6672; the first wins, the picture
// is 1280 × 0.6667 = 853.33 high, and the 0.67 left over is split into two bars of 0.33.
struct ProfileCase {
    easel::Size frame;
    easel::Size design;
    int whatDevice;
    float contentScale;
    easel::Rect viewport;  // in frame pixels from the bottom-left
};

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ProfileCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const ProfileCase& c, std::ostream* os) {
    *os << c.frame.width << " x " << c.frame.height;
}

class LaunchProfile : public testing::TestWithParam<ProfileCase> {};

TEST_P(LaunchProfile, SurfaceSizeChoosesDesignSizeProfileAndShowAllFit) {
    const ProfileCase& c = GetParam();
    AppHarness app(frameOf(c.frame.width, c.frame.height));
    ASSERT_TRUE(app.launch());

    const easel::Director& director = app.engine().director();
    EXPECT_EQ(director.designSize(), c.design);
    EXPECT_EQ(director.windowSize(), c.design);
    EXPECT_NEAR(director.contentScale(), c.contentScale, 1e-4);
    // Half a pixel of tolerance lets the viewport be exact or rounded to whole pixels: 853 and
    // 853.33 both pass.
    EXPECT_NEAR(director.viewport().minX(), c.viewport.minX(), 0.5);
    EXPECT_NEAR(director.viewport().minY(), c.viewport.minY(), 0.5);
    EXPECT_NEAR(director.viewport().width(), c.viewport.width(), 0.5);
    EXPECT_NEAR(director.viewport().height(), c.viewport.height(), 0.5);
    EXPECT_DOUBLE_EQ(director.animationInterval(), 1.0 / 60);

    EXPECT_EQ(deviceSize, c.design);
    EXPECT_EQ(g_whatDevice, c.whatDevice);
    // The globals that the screens read must agree with the engine's design size. Only the small
    // profile shrinks and shifts things; on the large one every scale is 1 and the offset 0.
    if (c.whatDevice == 0) {
        EXPECT_EQ(g_phoneScale, 0.667f);
        EXPECT_EQ(g_phoneScaleW, 0.625f);
        EXPECT_EQ(g_phoneCircleBtnScale, 0.6f);
        EXPECT_EQ(imageDownY, 28);
    } else {
        EXPECT_EQ(g_phoneScale, 1.0f);
        EXPECT_EQ(g_phoneScaleW, 1.0f);
        EXPECT_EQ(g_phoneCircleBtnScale, 1.0f);
        EXPECT_EQ(imageDownY, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Frames, LaunchProfile,
    testing::Values(
        // Exactly 480 × 800 is the only small surface.
        ProfileCase{{480, 800}, {480, 800}, 0, 1.0f, {0, 0, 480, 800}},
        // Fractions of a pixel are cut off before comparing.
        ProfileCase{{480.7f, 800.9f}, {480, 800}, 0, 800.9f / 800, {0.08f, 0, 480.54f, 800.9f}},
        ProfileCase{{720, 1280}, {720, 1280}, 1, 1.0f, {0, 0, 720, 1280}},
        ProfileCase{{1080, 1920}, {720, 1280}, 1, 1.5f, {0, 0, 1080, 1920}},
        // Slightly taller than the design: thin bars at top and bottom.
        ProfileCase{{480, 854}, {720, 1280}, 1, 480.0f / 720, {0, 0.33f, 480, 853.33f}},
        // Landscape is not the small profile: wide bars left and right.
        ProfileCase{{800, 480}, {720, 1280}, 1, 0.375f, {265, 0, 270, 480}}),
    [](const auto& info) {
        // A width such as 480.7 contains a point, which gtest does not accept in a test name, so
        // the text goes through caseName first.
        return caseName(testing::PrintToString(info.param.frame.width) + "x" +
                        testing::PrintToString(info.param.frame.height));
    });

TEST(Launch, FirstSceneIsTheSplashWithoutTransition) {
    AppHarness app;
    app.launch();
    app.engine().tick();
    EXPECT_NE(app.screen<FirstScene>(), nullptr);
}

TEST(Launch, LanguageComesFromLocalNum) {
    struct Case {
        bool stored;
        int localNum;
        int language;
    };
    // Without a stored value the language is 0. Stored 0 and 1 are taken as they are, while 7 and
    // -1 lie outside the two languages and fall back to 0.
    for (const Case& c : {Case{false, 0, 0}, Case{true, 1, 1}, Case{true, 0, 0}, Case{true, 7, 0},
                          Case{true, -1, 0}}) {
        AppHarness app;
        if (c.stored) {
            // The value has to be in the store before launch(), which is where the language is
            // chosen.
            EXPECT_TRUE(app.engine().store().setInteger("localNum", c.localNum));
        }
        app.launch();
        EXPECT_EQ(g_language, c.language) << "localNum " << c.localNum << " stored " << c.stored;
        // Only a stored value that was replaced must leave a message, here 7 and -1. The case with
        // nothing stored is left out, since a missing key is no bad value.
        if (c.stored && c.localNum != c.language) {
            EXPECT_TRUE(app.engine().logged("is not a language")) << c.localNum;
        }
    }
}

// A parent's start language wins over the one stored last, which it leaves alone.
TEST(Launch, TheHostsStartLanguageWinsOverLocalNum) {
    struct Case {
        const char* setting;
        int localNum;
        int language;
    };
    // Each row would come out differently if the wrong source won: "en" meets a stored 0 and "ko"
    // a stored 1. "fr" is no start language, so the stored 1 stands, and that 1 also differs from
    // the default 0.
    for (const Case& c : {Case{"en", 0, 1}, Case{"ko", 1, 0}, Case{"", 1, 1}, Case{"fr", 1, 1}}) {
        HarnessOptions options;
        options.hostSettings[dabble::kStartLanguageSetting] = c.setting;
        AppHarness app(options);
        ASSERT_TRUE(app.engine().store().setInteger("localNum", c.localNum));
        app.launch();
        EXPECT_EQ(g_language, c.language) << c.setting << " over " << c.localNum;
        // The default of -1 is stored by no case, so a key that was lost or removed would fail
        // here too.
        EXPECT_EQ(app.engine().store().integer("localNum", -1), c.localNum);
    }
}

TEST(Launch, SplashResetsTheSelectionButNotTheGalleryFlag) {
    AppHarness app;
    // All values are set away from 0 before the launch, so each one that reads 0 afterwards was
    // really reset.
    g_selectedThemeNum = 1;
    g_selectedPicNum = 7;
    g_selectedGalleryPicNum = 3;
    g_selectedMenu0Num = 2;
    g_selectedMenu1Num = 29;
    g_selectedMenu2Num = 6;
    g_isFromGallery = true;
    app.launch();

    EXPECT_EQ(g_selectedThemeNum, 0);
    EXPECT_EQ(g_selectedPicNum, 0);
    EXPECT_EQ(g_selectedGalleryPicNum, 0);
    EXPECT_EQ(g_selectedMenu0Num, 0);
    EXPECT_EQ(g_selectedMenu1Num, 0);
    EXPECT_EQ(g_selectedMenu2Num, 0);
    EXPECT_TRUE(g_isFromGallery);
}

// --- background and foreground

TEST(Lifecycle, BackgroundPausesTheEngineAndTheMusicThatPlays) {
    AppHarness app;
    ASSERT_NE(app.advanceToMenu(), nullptr);
    app.advance(1.0);  // the title music starts 0.5 s into the menu
    ASSERT_TRUE(app.engine().audio().isMusicPlaying());
    // Empties the record of calls, so the counts below cover only the way to the background and
    // back.
    app.engine().audio().clear();

    // The two lifecycle calls are made by hand here, because the paused state between them is
    // checked as well.
    app.app().applicationDidEnterBackground();
    EXPECT_TRUE(app.engine().director().isPaused());
    EXPECT_FALSE(app.engine().audio().isMusicPlaying());
    EXPECT_EQ(countCalls(app.engine().audio(), Kind::PauseMusic), 1);

    app.app().applicationWillEnterForeground();
    EXPECT_FALSE(app.engine().director().isPaused());
    EXPECT_TRUE(app.engine().audio().isMusicPlaying());
    EXPECT_EQ(app.engine().audio().currentMusic(), "scene_bgm1.mp3");
    EXPECT_EQ(countCalls(app.engine().audio(), Kind::ResumeMusic), 1);
}

TEST(Lifecycle, ForegroundResumesNoMusicWhenNonePlayed) {
    AppHarness app;
    app.launch();
    app.advance(0.5);  // the splash plays no music
    // This covers both ways, to the background and back, as the director that is no longer paused
    // shows. Coming back must not send a resume when there was nothing to pause.
    app.background(2.0);
    EXPECT_FALSE(app.engine().director().isPaused());
    EXPECT_FALSE(app.engine().audio().isMusicPlaying());
    EXPECT_EQ(countCalls(app.engine().audio(), Kind::ResumeMusic), 0);
}

TEST(Lifecycle, MusicStoppedBeforeTheBackgroundStaysStopped) {
    AppHarness app;
    ASSERT_NE(app.advanceToMenu(), nullptr);
    app.advance(1.0);
    // Unlike the splash above, a track has already played here. Its having played once must not be
    // enough to start it again on return; what counts is whether it was playing when the app left.
    app.engine().audio().stopMusic();
    app.background(1.0);
    EXPECT_FALSE(app.engine().audio().isMusicPlaying());
}

TEST(Lifecycle, BackgroundPurgesTexturesNobodyUses) {
    AppHarness app;
    app.launch();
    easel::TextureCache& textures = app.engine().context().textures();
    textures.addImage("btnHome.png");  // loaded, then held by nothing
    // Shows that the texture was cached to begin with; otherwise the null below could come from a
    // failed load and prove nothing about the purge.
    ASSERT_NE(textures.find("btnHome.png"), nullptr);
    app.app().applicationDidEnterBackground();
    EXPECT_EQ(textures.find("btnHome.png"), nullptr);
    app.app().applicationWillEnterForeground();
}

}  // namespace
