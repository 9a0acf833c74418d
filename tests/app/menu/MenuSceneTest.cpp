// The main menu played as a child plays it: the title buttons with their narrations, press
// feedback and scene changes, the information screen, the language switch and the music.
#include <gtest/gtest.h>

#include <optional>

#include "AppHarness.h"
#include "CaseNames.h"
#include "easel/particles.h"
#include "easel/sprite.h"
#include "easel/transition.h"
#include "menu/MenuScene.h"
#include "shell/Globals.h"

namespace {

using dabble::test::AppHarness;
using dabble::test::byName;
using dabble::test::HarnessOptions;
using dabble::test::RecordingHost;
using Kind = easel::AudioCall::Kind;

// Screen names as describe() returns them, for comparing with screenName().
constexpr const char* kPictureList = "DrawingListScene";
constexpr const char* kGallerySelection = "SelectGalleryScene";

// Only the frame is set; the other options keep their defaults.
HarnessOptions frameOf(float width, float height) {
    HarnessOptions options;
    options.frame = {width, height};
    return options;
}

// Empty for a null node, for a node that is not a sprite and for a sprite without a texture. A
// missing node therefore fails a comparison with a file name instead of crashing the test.
std::string imageOf(const easel::Node* node) {
    auto* sprite = dynamic_cast<const easel::Sprite*>(node);
    return sprite && sprite->texture() ? sprite->texture()->name() : "";
}

// Empty when no layer is running, so it matches none of the screen names.
std::string screenName(AppHarness& app) {
    easel::Layer* layer = app.runningLayer();
    return layer ? layer->describe() : "";
}

// Audio calls as short words, to compare whole sequences: "play:x.mp3", "stop:3", "music:x.mp3".
std::vector<std::string> audioTrace(const easel::RecordingAudio& audio) {
    // Kinds without a case, such as volume changes, are left out, so they cannot disturb a
    // compared sequence.
    std::vector<std::string> trace;
    for (const easel::AudioCall& call : audio.calls()) {
        switch (call.kind) {
            case Kind::PlayEffect:
                trace.push_back("play:" + call.file);
                break;
            case Kind::StopEffect:
                // A stop carries only the sound's id, not its file; idOfEffect() gives the id to
                // expect.
                trace.push_back("stop:" + std::to_string(call.id));
                break;
            case Kind::PlayMusic:
                trace.push_back("music:" + call.file);
                break;
            case Kind::StopMusic:
                trace.push_back("stopMusic");
                break;
            default:
                break;
        }
    }
    return trace;
}

// Returns the id of the first time the file was played, or nothing if it was not. It reads the
// recorded calls, so it must be asked before the record is cleared.
std::optional<easel::SoundId> idOfEffect(const easel::RecordingAudio& audio,
                                         const std::string& file) {
    for (const easel::AudioCall& call : audio.calls())
        if (call.kind == Kind::PlayEffect && call.file == file) return call.id;
    return std::nullopt;
}

class MenuTest : public testing::Test {
  protected:
    explicit MenuTest(HarnessOptions options = {}) : app_(std::move(options)) {}

    // Every test starts on a settled menu with empty audio and host records, so what it finds
    // there was caused by its own touches. A failed assertion here keeps the test body from
    // running.
    void SetUp() override {
        menu_ = app_.advanceToMenu();
        ASSERT_NE(menu_, nullptr);
        app_.advance(0.6);  // the title music has started
        audio().clear();
        host().clear();
    }

    easel::RecordingAudio& audio() { return app_.engine().audio(); }
    RecordingHost& host() { return app_.engine().host(); }

    AppHarness app_;
    // Not owned, and of no more use once another menu replaces this one; a test that switches the
    // language has to fetch the new menu.
    MenuScene* menu_ = nullptr;
};

// --- the title buttons

struct TitleButtonCase {
    const char* name;
    easel::Vec2 touch;  // design points on the large profile
    int language;
    std::string narration;
    // The theme expected after the press. The gallery button has one too: it leaves theme 1
    // chosen.
    int theme;
    int buttonTag;
    std::string glow;
    // Where the glow's lower left corner stands within the button, as its anchor is (0, 0).
    easel::Vec2 glowOffset;
    std::string nextScreen;
};

void PrintTo(const TitleButtonCase& c, std::ostream* os) {
    *os << c.name;
}

class TitleButton : public MenuTest, public testing::WithParamInterface<TitleButtonCase> {};

TEST_P(TitleButton, NarratesSetsThemeGlowsAndLeaves0_4SecondsLater) {
    const TitleButtonCase& c = GetParam();
    // English cases reach their menu by the language button. The new menu then needs the same
    // settling as in SetUp: 0.6 s for its music and a cleared record.
    if (c.language == 1) {
        app_.tapDesign({602, 120});  // the language button
        menu_ = app_.advanceUntilNewScreen<MenuScene>(1.0);
        ASSERT_NE(menu_, nullptr);
        app_.advance(0.6);
        audio().clear();
    }
    // The opposite of the expected theme, so that a press which sets nothing is noticed.
    g_selectedThemeNum = 1 - c.theme;
    easel::Node* button = menu_->childByTag(c.buttonTag);
    ASSERT_NE(button, nullptr);
    // Taken before the press, so that one child more proves the glow was added and that the last
    // child is the glow.
    const size_t childrenBefore = button->childCount();

    app_.tapDesign(c.touch);
    EXPECT_EQ(audio().effects(), std::vector<std::string>{c.narration});
    EXPECT_EQ(g_selectedThemeNum, c.theme);
    ASSERT_EQ(button->childCount(), childrenBefore + 1);
    easel::Node* glow = button->children().back().get();
    EXPECT_EQ(imageOf(glow), c.glow);
    EXPECT_EQ(glow->position(), c.glowOffset);
    EXPECT_EQ(glow->anchorPoint(), easel::Vec2(0, 0));
    EXPECT_EQ(glow->blendFunc(), easel::BlendFunc::additive());
    EXPECT_EQ(glow->opacity(), 0);

    app_.advance(0.2);  // pressing in and glowing up
    // At 0.2 s the button has shrunk, but not below 0.95, while the glow has risen from 0 to more
    // than 60.
    EXPECT_LT(button->scale(), 1.0f);
    EXPECT_GT(button->scale(), 0.95f);
    EXPECT_GT(glow->opacity(), 60);
    app_.advance(0.15);  // about 0.35 s: back out, the glow fading
    EXPECT_LT(button->scale(), 1.0f);
    EXPECT_EQ(screenName(app_), "MenuScene");

    app_.advance(0.1);  // about 0.45 s: the fade has begun
    // While a fade runs, the transition itself is the running scene. The button and the glow are
    // read here for the last time, before the fade ends and the next screen takes over.
    auto* fade = dynamic_cast<easel::TransitionFade*>(app_.engine().runningScene());
    ASSERT_NE(fade, nullptr);
    EXPECT_DOUBLE_EQ(fade->duration(), 0.5);
    EXPECT_EQ(button->scale(), 1.0f);
    EXPECT_EQ(glow->opacity(), 0);

    // Slightly longer than the fade's 0.5 s, so the next screen stands alone when its name is
    // read.
    app_.advance(0.55);
    EXPECT_EQ(screenName(app_), c.nextScreen);
    // The gallery entry leaves the fairy theme chosen until the gallery asks.
    EXPECT_EQ(g_selectedThemeNum, c.theme);
}

// The Korean rows touch the middle of each area and the English rows a corner. Dancing spans x
// 104.7 to 306.7 and y 272 to 520, so (110, 275) is just inside its lower left; (625, 515) and
// (419, 191) lie near the upper right of the other two.
INSTANTIATE_TEST_SUITE_P(Buttons, TitleButton,
                         testing::Values(TitleButtonCase{"Dancing",
                                                         {205.7f, 396},
                                                         0,
                                                         "read_ruvis_ball.mp3",
                                                         0,
                                                         701,
                                                         "tltlebtn_sell.png",
                                                         {0, 5},
                                                         kPictureList},
                                         TitleButtonCase{"Fairy",
                                                         {530.5f, 396},
                                                         0,
                                                         "read_rirodire.mp3",
                                                         1,
                                                         702,
                                                         "tltlebtn_sell.png",
                                                         {0, 5},
                                                         kPictureList},
                                         TitleButtonCase{"Gallery",
                                                         {360, 132},
                                                         0,
                                                         "read_gallery.mp3",
                                                         1,
                                                         703,
                                                         "titlebtnG_sell.png",
                                                         {-3, -1},
                                                         kGallerySelection},
                                         TitleButtonCase{"DancingEnglish",
                                                         {110, 275},
                                                         1,
                                                         "read_ruvis_ball_en.mp3",
                                                         0,
                                                         701,
                                                         "tltlebtn_sell.png",
                                                         {0, 5},
                                                         kPictureList},
                                         TitleButtonCase{"FairyEnglish",
                                                         {625, 515},
                                                         1,
                                                         "read_rirodire_en.mp3",
                                                         1,
                                                         702,
                                                         "tltlebtn_sell.png",
                                                         {0, 5},
                                                         kPictureList},
                                         TitleButtonCase{"GalleryEnglish",
                                                         {419, 191},
                                                         1,
                                                         "read_gallery_en.mp3",
                                                         1,
                                                         703,
                                                         "titlebtnG_sell_en.png",
                                                         {-3, -1},
                                                         kGallerySelection}),
                         byName);

TEST_F(MenuTest, TouchesOutsideEveryRegionDoNothing) {
    // Just outside the dancing area, between the theme areas, above the gallery area.
    for (easel::Vec2 point : {easel::Vec2{103, 396}, easel::Vec2{360, 396}, easel::Vec2{360, 194},
                              easel::Vec2{205, 522}}) {
        // With dancing at x 104.7 to 306.7 and y 272 to 520, fairy from x 429.5 and the gallery up
        // to y 192, each point misses by between 2 and about 70 points.
        app_.tapDesign(point);
        app_.advance(0.1);
    }
    // Longer than the 0.4 s a press takes to leave the menu, so a change set off by the last point
    // would show too.
    app_.advance(0.5);
    EXPECT_TRUE(audio().effects().empty());
    EXPECT_TRUE(host().calls().empty());
    // The same pointer, not just the same type: a menu that had been rebuilt would fail here.
    EXPECT_EQ(app_.screen<MenuScene>(), menu_);
}

TEST_F(MenuTest, ANewNarrationCutsOffTheLastAndTheLastPressDecides) {
    app_.tapDesign({205.7f, 396});
    app_.advance(0.2);
    app_.tapDesign({530.5f, 396});
    const std::optional<easel::SoundId> dance = idOfEffect(audio(), "read_ruvis_ball.mp3");
    ASSERT_TRUE(dance);
    // The order matters: the first narration is stopped by its own id before the second one
    // starts.
    EXPECT_EQ(audioTrace(audio()), (std::vector<std::string>{"play:read_ruvis_ball.mp3",
                                                             "stop:" + std::to_string(*dance),
                                                             "play:read_rirodire.mp3"}));
    EXPECT_EQ(g_selectedThemeNum, 1);

    app_.advance(0.3);  // 0.5 s after the first press: only the second one is pending
    EXPECT_EQ(app_.screen<MenuScene>(), menu_);
    // This makes 0.45 s since the second press, so its own delay of 0.4 s has run out and the fade
    // is on.
    app_.advance(0.15);
    EXPECT_NE(dynamic_cast<easel::TransitionFade*>(app_.engine().runningScene()), nullptr);
    app_.advance(0.6);
    EXPECT_EQ(screenName(app_), kPictureList);
    EXPECT_EQ(g_selectedThemeNum, 1);
}

// --- the information screen

TEST_F(MenuTest, InformationScreenOpensWithNarrationAndOnlyItsCloseAreaAnswers) {
    app_.tapDesign({70, 1210});
    ASSERT_TRUE(menu_->isInfoOpen());
    ASSERT_EQ(host().calls().size(), 1u);
    EXPECT_EQ(host().calls()[0].method, "JniOpeningSound");
    // The argument is the language number, 0 for Korean; the English test below expects 1.
    EXPECT_EQ(host().calls()[0].args, std::vector<easel::HostArg>{0});
    EXPECT_EQ(audioTrace(audio()), std::vector<std::string>{"play:inKey.mp3"});

    easel::Node* info = menu_->childByTag(MenuScene::kInfoScreenTag);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(imageOf(info), "infoScreen.png");
    // Far above the title buttons at 2 and the theme areas at 3, so the screen is drawn over both.
    EXPECT_EQ(info->zOrder(), 200);
    // It starts invisible and is fully shown 0.6 s later, yet isInfoOpen() is already true right
    // after the tap.
    EXPECT_EQ(info->opacity(), 0);
    app_.advance(0.6);
    EXPECT_EQ(info->opacity(), 255);

    // Title buttons, the language button and the information button are covered.
    audio().clear();
    host().clear();
    // Each of these points answers on the bare menu. The checks after the loop would catch a
    // sound, a host call, a changed theme or language, or a new screen.
    for (easel::Vec2 point :
         {easel::Vec2{205.7f, 396}, easel::Vec2{530.5f, 396}, easel::Vec2{360, 132},
          easel::Vec2{602, 120}, easel::Vec2{70, 1210}}) {
        app_.tapDesign(point);
        app_.advance(0.1);
    }
    // Gives a scene change that was wrongly scheduled time to happen before the checks.
    app_.advance(0.5);
    EXPECT_TRUE(audio().calls().empty());
    EXPECT_TRUE(host().calls().empty());
    EXPECT_EQ(g_selectedThemeNum, 0);
    EXPECT_EQ(g_language, 0);
    EXPECT_EQ(app_.screen<MenuScene>(), menu_);
    EXPECT_TRUE(menu_->isInfoOpen());

    audio().clear();
    app_.tapDesign({632, 936});  // the middle of the close area
    EXPECT_FALSE(menu_->isInfoOpen());
    EXPECT_EQ(menu_->childByTag(MenuScene::kInfoScreenTag), nullptr);
    EXPECT_EQ(menu_->infoCloseArea(), nullptr);
    ASSERT_EQ(host().calls().size(), 1u);
    EXPECT_EQ(host().calls()[0].method, "JniStopSound");
    // Besides the closing sound at least one other call is expected, and back() below needs a
    // trace that is not empty.
    ASSERT_GE(audioTrace(audio()).size(), 2u);
    EXPECT_EQ(audioTrace(audio()).back(), "play:outKey.mp3");

    // Shows that the cover is gone: the dancing area, silent a moment ago, narrates again.
    app_.tapDesign({205.7f, 396});  // the menu answers again
    EXPECT_EQ(g_selectedThemeNum, 0);
    EXPECT_EQ(audio().effects().back(), "read_ruvis_ball.mp3");
}

TEST_F(MenuTest, OpeningTheInformationScreenKeepsTheChildInTheMenu) {
    app_.tapDesign({205.7f, 396});
    app_.advance(0.1);
    // Opened 0.1 s after the press, while its scene change is still 0.3 s away. The full second
    // that follows would carry the child off if opening did not cancel the change.
    app_.tapDesign({70, 1210});
    app_.advance(1.0);
    EXPECT_EQ(app_.screen<MenuScene>(), menu_);
    EXPECT_TRUE(menu_->isInfoOpen());
}

TEST_F(MenuTest, ClosingTheInformationScreenCutsOffItsKeySound) {
    app_.tapDesign({70, 1210});
    const std::optional<easel::SoundId> inKey = idOfEffect(audio(), "inKey.mp3");
    ASSERT_TRUE(inKey);
    // Cleared after the id was looked up, so the trace holds just what closing does: stop the
    // opening sound, then play the closing one.
    audio().clear();
    app_.tapDesign({632, 936});
    EXPECT_EQ(audioTrace(audio()),
              (std::vector<std::string>{"stop:" + std::to_string(*inKey), "play:outKey.mp3"}));
}

class SmallMenuTest : public MenuTest {
  protected:
    // Runs the same SetUp on a 480 by 800 frame, where the profile's scale is 0.667.
    SmallMenuTest() : MenuTest(frameOf(480, 800)) {}
};

TEST_F(SmallMenuTest, CloseAreaIsTheUnscaledSquareInScreenPoints) {
    struct Case {
        easel::Vec2 point;
        bool closes;
    };
    // The square runs from (390.9, 593.6) to (452.2, 655.0).
    const Case cases[] = {
        {{391.0f, 594.0f}, true},  {{452.1f, 654.9f}, true},  {{421.5f, 624.3f}, true},
        {{390.5f, 624.0f}, false}, {{452.6f, 624.0f}, false}, {{421.5f, 593.2f}, false},
        {{421.5f, 655.4f}, false}, {{261.0f, 395.0f}, false},  // the close area scaled again by s
    };
    for (const Case& c : cases) {
        // A touch that closed the screen makes the next case open it again, while a miss leaves it
        // open. The information button is at (46.7, 753.3) at this scale.
        if (!menu_->isInfoOpen()) app_.tapDesign({70 * 0.667f, 800 - 70 * 0.667f});
        ASSERT_TRUE(menu_->isInfoOpen());
        app_.tapDesign(c.point);
        EXPECT_EQ(!menu_->isInfoOpen(), c.closes) << c.point.x << ", " << c.point.y;
    }
}

// On this profile the button is back at rest after about 0.267 s, but the scene still changes only
// after 0.4 s.
TEST_F(SmallMenuTest, PressFeedbackIsQuickerButTheSceneChangeIsNot) {
    const float s = 0.667f;
    easel::Node* button = menu_->childByTag(701);
    ASSERT_NE(button, nullptr);
    app_.tapDesign({480 / 3.5f, 396 * s});
    app_.advance(0.1);
    // The button's resting scale here is 0.667, so the pressed range is from about 0.634 up to
    // that.
    EXPECT_LT(button->scale(), s);
    EXPECT_GT(button->scale(), 0.95f * s);
    app_.advance(0.2);  // in over 0.2001 s and out over 0.0667 s
    EXPECT_FLOAT_EQ(button->scale(), s);
    EXPECT_EQ(screenName(app_), "MenuScene");
    // This brings the time since the tap to 0.45 s, just past the delay of the scene change.
    app_.advance(0.15);
    EXPECT_NE(dynamic_cast<easel::TransitionFade*>(app_.engine().runningScene()), nullptr);
}

TEST_F(MenuTest, GalleryThemeSelectionLeadsHomeToANewMenu) {
    app_.tapDesign({360, 132});
    // Asks for any new layer, so that a wrong screen is caught by its name below rather than by a
    // time-out.
    easel::Layer* selection = app_.advanceUntilNewScreen<easel::Layer>(1.5);
    ASSERT_NE(selection, nullptr);
    EXPECT_EQ(selection->describe(), kGallerySelection);
    audio().clear();
    app_.tapDesign({70, 1210});
    EXPECT_EQ(audio().effects(), std::vector<std::string>{"outKey.mp3"});
    EXPECT_NE(app_.advanceUntilNewScreen<MenuScene>(1.0), nullptr);
}

TEST(MenuHost, WorksWithAHostThatLacksEveryMethod) {
    AppHarness app;
    // Taken away before the menu is reached, so the menu has to do without the host from its
    // creation on.
    app.engine().host().onlyMethods({});
    MenuScene* menu = app.advanceToMenu();
    ASSERT_NE(menu, nullptr);
    app.tapDesign({70, 1210});
    EXPECT_TRUE(menu->isInfoOpen());
    app.advance(0.6);
    app.tapDesign({632, 936});
    EXPECT_FALSE(menu->isInfoOpen());
    // The missing opening and stopping sounds must not leave the menu stuck: a title button still
    // leads on.
    app.tapDesign({205.7f, 396});
    app.advance(1.0);
    EXPECT_EQ(screenName(app), kPictureList);
}

TEST(MenuInfo, EnglishMenuAsksForTheEnglishNarrationAndScreen) {
    AppHarness app;
    // The language is stored before the app is taken to the menu, so the first menu is already the
    // English one.
    EXPECT_TRUE(app.engine().store().setInteger("localNum", 1));
    MenuScene* menu = app.advanceToMenu();
    ASSERT_NE(menu, nullptr);
    app.tapDesign({70, 1210});
    // Asserted first because back() on an empty list is undefined.
    ASSERT_FALSE(app.engine().host().calls().empty());
    EXPECT_EQ(app.engine().host().calls().back().args, std::vector<easel::HostArg>{1});
    EXPECT_EQ(imageOf(menu->childByTag(MenuScene::kInfoScreenTag)), "infoScreen_en.png");
}

// --- the language switch

TEST_F(MenuTest, LanguageSwitchStoresTheLanguageAndRebuildsTheMenuInIt) {
    app_.tapDesign({205.7f, 396});  // a narration to cut off; its scene change is dropped
    const std::optional<easel::SoundId> narration = idOfEffect(audio(), "read_ruvis_ball.mp3");
    ASSERT_TRUE(narration);
    // The id is kept above, so the record can be emptied and will then show only what the switch
    // itself does.
    audio().clear();

    app_.tapDesign({602, 120});
    // A single tick is enough for the fade to be running: the switch does not wait 0.4 s as the
    // title buttons do.
    app_.engine().tick();
    EXPECT_TRUE(app_.engine().logged("backMusic stop"));
    // The music stops first, then the narration by its id; no new effect is played for the switch.
    EXPECT_EQ(audioTrace(audio()),
              (std::vector<std::string>{"stopMusic", "stop:" + std::to_string(*narration)}));
    // The fallback of -1 tells a value that was never stored from either language.
    EXPECT_EQ(app_.engine().store().integer("localNum", -1), 1);
    EXPECT_EQ(g_language, 1);
    EXPECT_NE(dynamic_cast<easel::TransitionFade*>(app_.engine().runningScene()), nullptr);

    MenuScene* english = app_.advanceUntilNewScreen<MenuScene>(0.6);
    ASSERT_NE(english, nullptr);
    // The menu is built anew rather than given new images, so menu_ must not be used from here on.
    EXPECT_NE(english, menu_);
    EXPECT_EQ(imageOf(english->childByTag(701)), "ruvibtn1_en.png");
    EXPECT_EQ(imageOf(english->childByTag(702)), "ruvibtn2_en.png");
    EXPECT_EQ(imageOf(english->childByTag(703)), "ruvibtn3_en.png");
    EXPECT_EQ(imageOf(english->langBtn()), "languagebtn1_en.png");
    EXPECT_EQ(imageOf(english->children().front().get()), "ruvititleBG_en.png");
    app_.advance(0.5);  // the music comes back with the new menu
    EXPECT_TRUE(audio().isMusicPlaying());
    EXPECT_EQ(audio().currentMusic(), "scene_bgm1.mp3");
    // By now the dancing press made before the switch is more than 0.4 s old, so its scene change
    // would have shown.
    EXPECT_EQ(app_.screen<MenuScene>(), english);  // the dancing press led nowhere

    // A second press goes back from 1 to 0, and the plain image names return with it.
    app_.tapDesign({602, 120});
    EXPECT_EQ(app_.engine().store().integer("localNum", -1), 0);
    MenuScene* korean = app_.advanceUntilNewScreen<MenuScene>(0.6);
    ASSERT_NE(korean, nullptr);
    EXPECT_EQ(imageOf(korean->childByTag(701)), "ruvibtn1.png");
    EXPECT_EQ(imageOf(korean->langBtn()), "languagebtn1.png");
}

TEST(MenuLanguage, KoreanWithoutLocalNumAndEnglishAtTheNextLaunchAfterASwitch) {
    AppHarness app;
    ASSERT_NE(app.advanceToMenu(), nullptr);
    EXPECT_EQ(g_language, 0);
    app.tapDesign({602, 120});
    ASSERT_NE(app.advanceUntilNewScreen<MenuScene>(0.7), nullptr);

    // Launches again on the same store; g_language is checked before the menu appears, so it must
    // have been read at launch.
    app.relaunch();
    EXPECT_EQ(g_language, 1);
    MenuScene* menu = app.advanceToMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(imageOf(menu->childByTag(701)), "ruvibtn1_en.png");
}

// --- layout and music

TEST(MenuLayout, EachProfileAndLanguageStandsWhereTheProfileSays) {
    struct Case {
        const char* name;
        easel::Size frame;
        int language;
        // The expected values of a profile: s scales positions and most nodes, c is the scale of
        // the information button alone, and lift raises the background, to y = 425 on the small
        // screen.
        float s, c, lift;
    };
    // The two cases cross profile with language, so both kinds of image name and both sets of
    // numbers are covered in two runs.
    for (const Case& k : {Case{"small English", {480, 800}, 1, 0.667f, 0.6f, 25},
                          Case{"large Korean", {720, 1280}, 0, 1.0f, 1.0f, 0}}) {
        SCOPED_TRACE(k.name);
        AppHarness app(frameOf(k.frame.width, k.frame.height));
        EXPECT_TRUE(app.engine().store().setInteger("localNum", k.language));
        MenuScene* menu = app.advanceToMenu();
        ASSERT_NE(menu, nullptr);
        const float s = k.s, W = k.frame.width, H = k.frame.height;
        const std::string en = k.language == 1 ? "_en" : "";
        easel::Node* background = menu->children().front().get();
        easel::Node* stars = nullptr;
        // The stars are picked out by their type, as this test has no tag or accessor for them.
        for (const easel::Ptr<easel::Node>& child : menu->children())
            if (dynamic_cast<easel::ParticleSystem*>(child.get())) stars = child.get();
        ASSERT_NE(stars, nullptr);

        struct Expected {
            const easel::Node* node;
            std::string image;
            easel::Vec2 position;
            float scale;
            int z;
        };
        // In drawing order: z 0 in the order the nodes were made, then the buttons, then the
        // theme areas above them.
        const Expected expected[] = {
            {background, "ruvititleBG" + en + ".png", {W / 2, H / 2 + k.lift}, s, 0},
            {menu->galleryArea(), "redRectangle.png", {W / 2, 132 * s}, s, 0},
            {menu->infoBtn(), "btnInfo.png", {70 * s, H - 70 * s}, k.c, 0},
            {menu->langBtn(), "languagebtn1" + en + ".png", {602 * s, 120 * s}, s, 0},
            {stars, "", {W / 2, H / 2 + 200 * s}, s, 0},
            {menu->childByTag(701), "ruvibtn1" + en + ".png", {210 * s, 300 * s}, s, 2},
            {menu->childByTag(702), "ruvibtn2" + en + ".png", {548 * s, 300 * s}, s, 2},
            {menu->childByTag(703), "ruvibtn3" + en + ".png", {W / 2, 108 * s}, s, 2},
            {menu->danceArea(), "redRectangle.png", {W / 3.5f, 396 * s}, s, 3},
            {menu->fairyArea(), "redRectangle.png", {W - W / 3.8f, 396 * s}, s, 3},
        };
        // Catches a missing or extra node first, and keeps the index below within the children.
        ASSERT_EQ(menu->childCount(), std::size(expected));
        for (size_t i = 0; i < std::size(expected); ++i) {
            const Expected& e = expected[i];
            ASSERT_NE(e.node, nullptr) << i;
            // Compares the nodes themselves, since the child order decides what is drawn on top
            // when the z values are equal.
            EXPECT_EQ(menu->children()[i].get(), e.node) << "drawn out of order: " << i;
            EXPECT_EQ(imageOf(e.node), e.image) << i;
            // Positions such as 480 / 3.5 are computed in floats on both sides and may round
            // differently, hence the small tolerance.
            EXPECT_NEAR(e.node->x(), e.position.x, 1e-3) << i;
            EXPECT_NEAR(e.node->y(), e.position.y, 1e-3) << i;
            EXPECT_FLOAT_EQ(e.node->scale(), e.scale) << i;
            EXPECT_EQ(e.node->zOrder(), e.z) << i;
            // The particle system is left out: the expected centre anchor is a matter for the
            // sprites.
            if (e.node != stars) {
                EXPECT_EQ(e.node->anchorPoint(), easel::Vec2(0.5f, 0.5f)) << i;
            }
        }
        // Hit areas are invisible and keep the size of their rectangle.
        for (const easel::Sprite* area :
             {menu->danceArea(), menu->fairyArea(), menu->galleryArea()})
            EXPECT_EQ(area->opacity(), 0);
        // The same sizes are expected in both cases, though the areas' scale is 0.667 on the small
        // profile: the scale is kept apart from the content size.
        EXPECT_EQ(menu->danceArea()->contentSize(), easel::Size(202, 248));
        EXPECT_EQ(menu->fairyArea()->contentSize(), easel::Size(202, 248));
        EXPECT_EQ(menu->galleryArea()->contentSize(), easel::Size(120, 120));
    }
}

// Uses its own harness because MenuTest's SetUp has already let the music start.
TEST(MenuMusic, TitleMusicStartsHalfASecondIntoTheMenuAtLowVolume) {
    AppHarness app;
    app.launch();
    // The menu is made when the splash hands over, as the fade to it begins.
    for (int i = 0; i < 600 && !dynamic_cast<easel::TransitionFade*>(app.engine().runningScene());
         ++i)
        app.engine().tick();
    ASSERT_NE(dynamic_cast<easel::TransitionFade*>(app.engine().runningScene()), nullptr);
    easel::RecordingAudio& audio = app.engine().audio();
    // The volume is already low before any music plays, so the music does not begin loud.
    EXPECT_FLOAT_EQ(audio.musicVolume(), 0.2f);
    EXPECT_FALSE(audio.isMusicPlaying());

    // The checks at 0.45 s and 0.55 s enclose the half second, allowing for a tick of error on
    // either side.
    app.advance(0.45);
    EXPECT_FALSE(audio.isMusicPlaying());
    app.advance(0.1);
    EXPECT_TRUE(audio.isMusicPlaying());
    EXPECT_EQ(audio.currentMusic(), "scene_bgm1.mp3");
    for (const easel::AudioCall& call : audio.calls()) {
        // Every start of music is checked, so one that does not loop fails even if a later one
        // does.
        if (call.kind == Kind::PlayMusic) {
            EXPECT_TRUE(call.loop);
        }
    }
}

// The default harness names no event server. The menu notes that a single time, and the empty host
// record shows that no event page was opened.
TEST(MenuEvent, WithoutAnEventServerTheMenuLogsOnceAndAsksNothing) {
    AppHarness app;
    ASSERT_NE(app.advanceToMenu(), nullptr);
    EXPECT_EQ(app.engine().log().count("no event server set"), 1);
    EXPECT_TRUE(app.engine().host().calls().empty());
}

}  // namespace
