// The road of a new picture from the menu to colouring, tapped as the headless demo taps it:
// view pixels at 720 × 1280, y down.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "AppHarness.h"
#include "TestImages.h"
#include "colouring/DrawingScene.h"
#include "menu/MenuScene.h"
#include "picturelist/DrawingListScene.h"
#include "shell/Globals.h"
#include "tracing/DrawingLineScene.h"

namespace {

using dabble::test::AppHarness;
using dabble::test::HarnessOptions;
using dabble::test::TestImages;

// Plays the road on the given asset directories.
void playTheRoad(std::vector<std::string> assetDirs) {
    HarnessOptions options;
    options.assetDirs = std::move(assetDirs);
    AppHarness app(options);
    ASSERT_NE(app.advanceToMenu(), nullptr);
    dabble::test::Harness& engine = app.engine();

    engine.tap({206, 884});  // the dancing theme
    ASSERT_NE(app.advanceUntilScreen<DrawingListScene>(2.0), nullptr);
    EXPECT_EQ(g_selectedThemeNum, 0);

    engine.tap({360, 670});  // the large picture in the middle
    DrawingLineScene* tracing = app.advanceUntilScreen<DrawingLineScene>(2.0);
    ASSERT_NE(tracing, nullptr);
    EXPECT_EQ(g_selectedPicNum, 0);
    EXPECT_FALSE(g_isFromGallery);

    // Rows 28 pixels apart, left and right in turn, between the buttons and the box.
    for (int row = 0; row < 26 && !tracing->isDone(); ++row) {
        const float y = 240 + 28.0f * row;
        const float from = row % 2 == 0 ? 24 : 696, to = 720 - from;
        engine.drag({{from, y}, {to, y}}, 0.4);
    }
    ASSERT_TRUE(tracing->isDone());
    EXPECT_GT(DrawingLineScene::getPercentageTransparent(*tracing->canvas()), 25);

    app.advance(1.5);
    engine.tap({360, 1110});  // the open box
    ASSERT_NE(app.advanceUntilScreen<DrawingScene>(2.0), nullptr);

    engine.tap({70, 70});  // back to the list, which remembers the chosen picture
    DrawingListScene* list = app.advanceUntilScreen<DrawingListScene>(2.0);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->curPic(), 0);
}

TEST(TracingJourney, MenuToPictureListToTracingUntilTheOpenBoxLeadsOn) {
    TestImages images;
    dabble::test::addPictureListImages(images);
    dabble::test::addTracingImages(images);
    images.add("0_0_outline.png", 600, 800);
    playTheRoad({images.dir()});
}

// The same taps on the generated asset pack, whose image sizes decide the control boxes.
TEST(TracingJourney, TheSameRoadWorksOnTheGeneratedAssetPack) {
    const char* pack = std::getenv("DABBLE_ASSETS");
    if (!pack || !std::filesystem::exists(std::filesystem::path(pack) / "circle32.png")) {
        GTEST_SKIP() << "no generated asset pack in DABBLE_ASSETS";
    }
    playTheRoad({pack});
}

}  // namespace
