// The picture list as a child meets it: enter a theme, drag, swipe, tap arrows, open the drawer,
// turn its pages and choose a picture.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Harness.h"
#include "TestImages.h"
#include "easel/texture.h"
#include "menu/MenuScene.h"
#include "picturelist/DrawingListScene.h"
#include "shell/DeviceProfile.h"
#include "shell/Globals.h"
#include "tracing/DrawingLineScene.h"

namespace {

using dabble::test::countEffect;
using dabble::test::Harness;
using dabble::test::HarnessOptions;
using dabble::test::TestImages;
using dabble::test::textureName;
using easel::Vec2;

class PictureList : public ::testing::Test {
  protected:
    PictureList() { dabble::test::addPictureListImages(images_); }

    // A fresh engine with the list of the theme running, the given keys stored beforehand.
    void start(int theme, easel::Size frame = {720, 1280}) {
        harness_.reset();
        HarnessOptions options;
        options.frame = frame;
        options.assetDirs = {images_.dir()};
        harness_ = std::make_unique<Harness>(options);
        harness_->setDesignResolution(dabble::designSizeForFrame(frame));
        dabble::applyProfileRule();
        g_selectedThemeNum = theme;
        for (auto& [key, value] : stored_) EXPECT_TRUE(harness_->store().setInteger(key, value));
        harness_->runScene(DrawingListScene::scene());
        harness_->tick();
        harness_->audio().clear();
    }

    DrawingListScene& list() {
        auto* scene = harness_->findNode<DrawingListScene>();
        EXPECT_NE(scene, nullptr);
        return *scene;
    }
    Harness& h() { return *harness_; }

    // A touch that goes down, moves horizontally by dx in one step and lifts.
    void swipe(Vec2 from, float dx) {
        h().touchDown(h().viewFromScene(from));
        h().tick();
        h().touchMove(h().viewFromScene({from.x + dx, from.y}));
        h().tick();
        h().touchUp(h().viewFromScene({from.x + dx, from.y}));
        h().tick();
    }

    void openDrawer() {
        h().tapScene({360, 50});  // the drawer opener: the bottom 175 points
        h().advance(0.4);
        ASSERT_TRUE(list().isPanelOpen());
    }

    TestImages images_;
    std::vector<std::pair<std::string, int>> stored_;
    std::unique_ptr<Harness> harness_;
};

// The centre of the picture area, over the current large picture.
constexpr Vec2 kPictureCentre{360, 640};

TEST_F(PictureList, FirstEntryShowsPictureZeroWithDimmedLeftArrowAndFirstThumbPage) {
    start(0);
    EXPECT_EQ(list().curPic(), 0);
    EXPECT_EQ(list().picStrip()->x(), 0);
    EXPECT_EQ(list().arrowLeft()->opacity(), 50);
    EXPECT_EQ(list().arrowRight()->opacity(), 255);
    EXPECT_EQ(list().thumbPage(), 0);
    EXPECT_EQ(textureName(list().prevBtn()), "btnPrev_1.png");
    EXPECT_EQ(textureName(list().nextBtn()), "btnNext.png");
    EXPECT_FALSE(list().isPanelOpen());
    EXPECT_EQ(list().panel()->y(), 310 - 1280);
    EXPECT_TRUE(h().logged("deviceSize.width = 720.000000"));

    h().advance(0.6);
    EXPECT_TRUE(h().logged("page2"));
    EXPECT_EQ(h().audio().currentMusic(), "scene_bgm2.mp3");
}

TEST_F(PictureList, StoredFairyPageOpensOnThatPictureAndItsThumbPage) {
    stored_ = {{"fairyPage", 7}};
    start(1);
    EXPECT_EQ(list().curPic(), 7);
    EXPECT_EQ(list().picStrip()->x(), -7 * 615);
    EXPECT_EQ(list().thumbPage(), 1);
    EXPECT_EQ(list().thumbStrip()->x(), -720);
    EXPECT_EQ(list().arrowLeft()->opacity(), 255);
    EXPECT_EQ(list().arrowRight()->opacity(), 255);
    EXPECT_EQ(textureName(list().prevBtn()), "btnPrev.png");
    // Picture 6 of the fairy theme, like the first one, has its own large view.
    EXPECT_EQ(textureName(list().picStrip()->childByTag(6)), "1_6_real_full.png");
    EXPECT_EQ(textureName(list().picStrip()->childByTag(7)), "1_7_full.png");
    EXPECT_EQ(textureName(list().picStrip()->childByTag(0)), "1_0_real_full.png");
}

// A damaged store's page is clamped to the nearest picture, logged once, and the home button
// writes back the page on show, never the bad value.
TEST_F(PictureList, StoredPageOutsideTheTenPicturesIsClampedAndNeverWrittenBack) {
    constexpr struct {
        int stored, shown;
    } kCases[] = {{3500000, 9}, {-2147483647 - 1, 0}, {10, 9}, {-1, 0}};
    for (const auto& c : kCases) {
        stored_ = {{"dancePage", c.stored}};
        start(0);
        EXPECT_EQ(list().curPic(), c.shown) << c.stored;
        EXPECT_EQ(list().thumbPage(), c.shown / DrawingListScene::kThumbsPerPage) << c.stored;
        EXPECT_FLOAT_EQ(list().picStrip()->x(), float(-c.shown * list().picSpacing()));
        EXPECT_EQ(h().log().count("store: dancePage holds"), 1) << c.stored;
        h().tapScene({70, 1210});
        EXPECT_EQ(h().store().integer("dancePage", -1), c.shown) << c.stored;
    }
}

TEST_F(PictureList, RightArrowOnTheLastPictureDoesNothingAndLeftArrowStepsBack) {
    stored_ = {{"dancePage", 9}};
    start(0);
    EXPECT_EQ(list().arrowRight()->opacity(), 50);

    h().tapScene({676, 665});
    h().advance(0.4);
    EXPECT_EQ(list().curPic(), 9);
    EXPECT_TRUE(h().audio().effects().empty());

    h().tapScene({40, 665});  // left of the picture area, on the arrow only
    h().advance(0.4);
    EXPECT_EQ(list().curPic(), 8);
    EXPECT_EQ(h().audio().effects(), std::vector<std::string>{"motion_navi.mp3"});
    EXPECT_EQ(list().picStrip()->x(), -8 * 615);
    EXPECT_EQ(list().arrowRight()->opacity(), 255);
}

// The arrows reach into the picture area: a touch on one steps the strip and nothing more, even
// when the finger rests or trembles there while the strip slides under it.
TEST_F(PictureList, ArrowTouchInsideThePictureAreaNeverDragsOrChoosesAPicture) {
    struct Case {
        const char* what;
        Vec2 at;
        float tremble;
        int picAfter;
    };
    const Case cases[] = {
        {"left arrow held", {70, 665}, 0, 2},
        {"left arrow trembling", {70, 665}, 3, 2},
        {"right arrow held", {655, 665}, 0, 4},
        {"right arrow trembling", {655, 665}, -3, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        stored_ = {{"dancePage", 3}};
        start(0);
        h().touchDown(h().viewFromScene(c.at));
        h().advance(0.1);
        const Vec2 lift{c.at.x + c.tremble, c.at.y};
        if (c.tremble != 0) h().touchMove(h().viewFromScene(lift));
        h().advance(0.1);
        h().touchUp(h().viewFromScene(lift));
        h().advance(0.4);
        ASSERT_NE(h().findNode<DrawingListScene>(), nullptr);
        EXPECT_EQ(list().curPic(), c.picAfter);
        EXPECT_EQ(list().picStrip()->x(), -c.picAfter * 615);
        EXPECT_EQ(h().audio().effects(), std::vector<std::string>{"motion_navi.mp3"});
    }
}

TEST_F(PictureList, DrawerPagesTurnUntilTheLastPageWhereNextDoesNothing) {
    start(0);
    openDrawer();
    EXPECT_EQ(list().panel()->y(), 0);
    EXPECT_EQ(textureName(list().panelArrow()), "arrow3Down.png");

    const Vec2 next{420, 133}, prev{300, 133};
    h().tapScene(next);
    h().tapScene(next);
    h().advance(0.4);
    EXPECT_EQ(list().thumbPage(), 2);
    EXPECT_EQ(list().thumbStrip()->x(), -2 * 720);
    EXPECT_EQ(textureName(list().nextBtn()), "btnNext_1.png");
    EXPECT_EQ(countEffect(h().audio(), "motion_move_page.mp3"), 2);

    h().audio().clear();
    h().tapScene(next);
    h().advance(0.4);
    EXPECT_EQ(list().thumbPage(), 2);
    EXPECT_EQ(list().thumbStrip()->x(), -2 * 720);
    EXPECT_TRUE(h().audio().effects().empty());

    h().tapScene(prev);
    h().advance(0.4);
    EXPECT_EQ(list().thumbPage(), 1);
    EXPECT_EQ(textureName(list().prevBtn()), "btnPrev.png");
    EXPECT_EQ(textureName(list().nextBtn()), "btnNext.png");

    // The handle closes the drawer again; the opener only opens it.
    h().tapScene({360, 1181});
    h().advance(0.4);
    EXPECT_FALSE(list().isPanelOpen());
    EXPECT_EQ(list().panel()->y(), 310 - 1280);
    EXPECT_EQ(textureName(list().panelArrow()), "arrow3Up.png");
    EXPECT_EQ(countEffect(h().audio(), "motion_thumbnail.mp3"), 1);
}

TEST_F(PictureList, TenPointsOfTravelAreATapAndElevenAreASwipe) {
    struct Case {
        float dx;
        int picAfter;  // -1: the picture under the finger is chosen
    };
    for (const Case& c : {Case{10, -1}, Case{-10, -1}, Case{11, 2}, Case{-11, 4}}) {
        SCOPED_TRACE(c.dx);
        stored_ = {{"dancePage", 3}};
        start(0);
        swipe(kPictureCentre, c.dx);
        h().advance(0.6);
        if (c.picAfter < 0) {
            EXPECT_EQ(g_selectedPicNum, 3);
            EXPECT_EQ(countEffect(h().audio(), "btn_select_pic.mp3"), 1);
            EXPECT_NE(h().findNode<DrawingLineScene>(), nullptr);
        } else {
            EXPECT_EQ(list().curPic(), c.picAfter);
            EXPECT_EQ(list().picStrip()->x(), -c.picAfter * 615);
            EXPECT_EQ(countEffect(h().audio(), "motion_move_page.mp3"), 1);
            EXPECT_EQ(countEffect(h().audio(), "btn_select_pic.mp3"), 0);
        }
    }
}

TEST_F(PictureList, StripFollowsTheFingerAndSpringsBackPastTheEnds) {
    stored_ = {{"dancePage", 1}};
    start(0);
    // The drag starts on the picture area, beside the left arrow, and may leave it.
    h().touchDown(h().viewFromScene({80, 640}));
    h().tick();
    h().touchMove(h().viewFromScene({380, 640}));
    h().tick();
    EXPECT_EQ(list().picStrip()->x(), -615 + 300);
    h().touchMove(h().viewFromScene({715, 640}));
    h().tick();
    EXPECT_EQ(list().picStrip()->x(), -615 + 635);
    h().touchUp(h().viewFromScene({715, 640}));
    h().advance(0.3);
    EXPECT_EQ(list().curPic(), 0);
    EXPECT_EQ(list().picStrip()->x(), 0);
    EXPECT_EQ(list().arrowLeft()->opacity(), 50);
    EXPECT_EQ(countEffect(h().audio(), "motion_move_page.mp3"), 0);
}

TEST_F(PictureList, PicturesFollowTheFirstFingerOnly) {
    stored_ = {{"dancePage", 1}};
    start(0);
    h().down(0, h().viewFromScene({300, 640}));
    h().down(1, h().viewFromScene({500, 640}));  // also on the picture area: not heard
    h().tick();
    h().move(1, h().viewFromScene({100, 640}));
    h().tick();
    EXPECT_EQ(list().picStrip()->x(), -615);
    h().move(0, h().viewFromScene({320, 640}));
    h().tick();
    EXPECT_EQ(list().picStrip()->x(), -615 + 20);
    // The second finger lifting far to the left is no swipe and no tap.
    h().up(1, h().viewFromScene({100, 640}));
    h().advance(0.3);
    EXPECT_EQ(list().curPic(), 1);
    EXPECT_EQ(list().picStrip()->x(), -615 + 20);
    EXPECT_TRUE(h().audio().effects().empty());
    // The first finger's lift, 20 points right of where it began, swipes one picture back.
    h().up(0, h().viewFromScene({320, 640}));
    h().advance(1.0);
    EXPECT_EQ(list().curPic(), 0);
    EXPECT_EQ(list().picStrip()->x(), 0);
    EXPECT_EQ(countEffect(h().audio(), "motion_move_page.mp3"), 1);
}

TEST_F(PictureList, DragPastTheLastPictureSettlesOnPictureNine) {
    stored_ = {{"dancePage", 8}};
    start(0);
    swipe({660, 640}, -655);
    h().advance(0.3);
    EXPECT_EQ(list().curPic(), 9);
    EXPECT_EQ(list().picStrip()->x(), -9 * 615);
    EXPECT_EQ(list().arrowRight()->opacity(), 50);
}

TEST_F(PictureList, SmallProfileLaysTheThumbnailsOnItsOwnGrid) {
    start(0, {480, 800});
    ASSERT_EQ(g_whatDevice, 0);
    const easel::Node* strip = list().thumbStrip();
    EXPECT_EQ(strip->childByTag(0)->position(), Vec2(128, 544));
    EXPECT_EQ(strip->childByTag(1)->position(), Vec2(349, 544));
    EXPECT_EQ(strip->childByTag(2)->position(), Vec2(128, 276));
    EXPECT_EQ(strip->childByTag(3)->position(), Vec2(349, 276));
    EXPECT_EQ(strip->childByTag(4)->position(), Vec2(128 + 480, 544));
    EXPECT_EQ(strip->childByTag(9)->position(), Vec2(349 + 2 * 480, 544));
    EXPECT_EQ(list().picSpacing(), int(615 * 0.667f));

    openDrawer();
    h().tapScene({349, 276});
    EXPECT_EQ(g_selectedPicNum, 3);
}

TEST_F(PictureList, ChoosingAThumbnailClearsTheGalleryFlagStoresThePageAndStartsTracing) {
    start(0);
    g_isFromGallery = true;
    openDrawer();
    // Thumbnail 2 lies over the large picture 0 behind the drawer; only the thumbnail answers.
    h().tapScene({192, 445});
    EXPECT_EQ(g_selectedPicNum, 2);
    EXPECT_FALSE(g_isFromGallery);
    EXPECT_EQ(h().store().integer("dancePage", -1), 2);
    EXPECT_EQ(h().audio().effects(), std::vector<std::string>{"btn_select_pic.mp3"});

    h().tapScene(kPictureCentre);  // a touch during the fade changes nothing
    h().advance(0.6);
    EXPECT_EQ(g_selectedPicNum, 2);
    EXPECT_NE(h().findNode<DrawingLineScene>(), nullptr);
}

TEST_F(PictureList, HomeButtonRemembersTheCurrentPictureAndGoesToTheMenu) {
    start(0);
    h().tapScene({680, 665});
    h().tapScene({680, 665});
    h().advance(0.4);
    ASSERT_EQ(list().curPic(), 2);

    h().tapScene({70, 1210});
    EXPECT_EQ(h().store().integer("dancePage", -1), 2);
    EXPECT_EQ(countEffect(h().audio(), "inKey.mp3"), 1);
    h().advance(0.6);
    EXPECT_NE(h().findNode<MenuScene>(), nullptr);
}

}  // namespace
