// The splash as a child sees it: the launch picture, the logo, then the menu, whatever the child
// does meanwhile, delayed only by time spent in the background.
#include <gtest/gtest.h>

#include "AppHarness.h"
#include "easel/sprite.h"
#include "menu/MenuScene.h"
#include "shell/FirstScene.h"
#include "shell/Globals.h"

namespace {

using dabble::test::AppHarness;
using dabble::test::HarnessOptions;

// The splash's sprites in drawing order: backdrop, launch picture, then the logo once added.
std::vector<easel::Sprite*> splashSprites(FirstScene& splash) {
    std::vector<easel::Sprite*> sprites;
    for (const easel::Ptr<easel::Node>& child : splash.children())
        if (auto* sprite = dynamic_cast<easel::Sprite*>(child.get())) sprites.push_back(sprite);
    return sprites;
}

std::string imageOf(const easel::Sprite* sprite) {
    return sprite && sprite->texture() ? sprite->texture()->name() : "";
}

TEST(Splash, TimelineFromLaunchPictureToLogoToMenu) {
    AppHarness app;
    app.launch();
    FirstScene* splash = app.advanceUntilScreen<FirstScene>(0.1);
    ASSERT_NE(splash, nullptr);

    std::vector<easel::Sprite*> sprites = splashSprites(*splash);
    ASSERT_EQ(sprites.size(), 2u);
    EXPECT_EQ(imageOf(sprites[0]), "recWhite.png");
    EXPECT_EQ(imageOf(sprites[1]), "Default1.png");
    easel::Sprite* launchPicture = sprites[1];

    app.advance(0.75);  // standing
    EXPECT_EQ(launchPicture->opacity(), 255);
    app.advance(0.3);  // about 1.05 s: half way through the fade out
    EXPECT_GT(launchPicture->opacity(), 60);
    EXPECT_LT(launchPicture->opacity(), 200);
    app.advance(0.3);  // about 1.35 s: gone, the logo not yet there
    EXPECT_EQ(launchPicture->opacity(), 0);
    EXPECT_EQ(splashSprites(*splash).size(), 2u);

    app.advance(0.15);  // about 1.5 s: the logo fades in
    sprites = splashSprites(*splash);
    ASSERT_EQ(sprites.size(), 3u);
    easel::Sprite* logo = sprites[2];
    EXPECT_EQ(imageOf(logo), "daloBi.png");
    EXPECT_LT(logo->opacity(), 128);

    app.advance(0.5);  // about 2.0 s: the logo stands
    EXPECT_EQ(logo->opacity(), 255);
    app.advance(0.3);  // about 2.3 s: still the splash
    EXPECT_EQ(app.screen<FirstScene>(), splash);

    app.advance(0.2);  // about 2.5 s: the fade to the menu has begun
    EXPECT_EQ(app.runningLayer(), nullptr);
    EXPECT_EQ(app.screen<MenuScene>(), nullptr);
    app.advance(0.45);  // the fade takes 0.5 s
    EXPECT_NE(app.screen<MenuScene>(), nullptr);
}

TEST(Splash, SpritesStandCentredAndScaleWithTheProfile) {
    struct Case {
        easel::Size frame;
        float artScale;
    };
    for (const Case& c : {Case{{720, 1280}, 1.0f}, Case{{480, 800}, 0.667f}}) {
        HarnessOptions options;
        options.frame = c.frame;
        AppHarness app(options);
        app.launch();
        app.advance(1.5);
        FirstScene* splash = app.screen<FirstScene>();
        ASSERT_NE(splash, nullptr);
        const std::vector<easel::Sprite*> sprites = splashSprites(*splash);
        ASSERT_EQ(sprites.size(), 3u);

        const easel::Vec2 centre{c.frame.width / 2, c.frame.height / 2};
        for (size_t i = 0; i < sprites.size(); ++i) {
            EXPECT_EQ(sprites[i]->position(), centre) << i;
            EXPECT_EQ(sprites[i]->anchorPoint(), easel::Vec2(0.5f, 0.5f)) << i;
        }
        EXPECT_EQ(sprites[0]->scale(), 1.0f);  // the white backdrop is never scaled
        EXPECT_EQ(sprites[1]->scale(), c.artScale);
        EXPECT_EQ(sprites[2]->scale(), c.artScale);
    }
}

TEST(Splash, BackgroundDelaysTheMenuByTheTimeAway) {
    AppHarness app;
    app.launch();
    app.advance(1.0);
    app.background(3.0);
    EXPECT_NE(app.screen<FirstScene>(), nullptr);
    app.advance(1.3);  // 2.3 s of running time
    EXPECT_NE(app.screen<FirstScene>(), nullptr);
    app.advance(0.7);  // 3.0 s of running time: past 2.4 s and the fade
    EXPECT_NE(app.screen<MenuScene>(), nullptr);
}

TEST(Splash, TouchesDuringTheSplashDoNothing) {
    AppHarness app;
    app.launch();
    app.advance(0.2);
    // Where the menu's buttons will be, and the middle of the screen.
    for (easel::Vec2 point :
         {easel::Vec2{205, 396}, easel::Vec2{530, 396}, easel::Vec2{360, 132},
          easel::Vec2{70, 1210}, easel::Vec2{602, 120}, easel::Vec2{360, 640}}) {
        app.tapDesign(point);
        app.advance(0.3);
    }
    EXPECT_NE(app.screen<FirstScene>(), nullptr);  // about 2.0 s
    EXPECT_TRUE(app.engine().audio().effects().empty());
    EXPECT_TRUE(app.engine().host().calls().empty());
    EXPECT_EQ(g_selectedThemeNum, 0);
    EXPECT_EQ(g_language, 0);

    app.advance(0.95);  // the menu arrives on time
    EXPECT_NE(app.screen<MenuScene>(), nullptr);
}

}  // namespace
