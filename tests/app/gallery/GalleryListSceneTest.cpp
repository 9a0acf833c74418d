// The gallery list as a child meets it: pages of four saved pictures, the arrows and their
// disabled marker, page turns, the page kept per theme, both profiles' grids, the pictures shown
// in the thumbnails, and a thumbnail opening its picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "GalleryFixture.h"
#include "colouring/DrawingScene.h"
#include "easel/sprite.h"
#include "easel/transition.h"
#include "gallery/SelectGalleryScene.h"
#include "shell/Globals.h"
#include "store/ArtworkKeys.h"

namespace dabble::test {
namespace {

class GalleryList : public GalleryTest {};

class SmallGalleryList : public GalleryTest {
  protected:
    // The frame size is what selects the small profile; everything else is inherited unchanged
    // from the common fixture.
    SmallGalleryList() : GalleryTest(framedAt({480, 800})) {}
};

// Counts filled slots by adding each comparison as 0 or 1; a slot without a picture has a null
// thumbnail.
int thumbCount(const GalleryListScene& scene) {
    int n = 0;
    for (int slot = 0; slot < GalleryListScene::kThumbsPerPage; ++slot)
        n += scene.thumb(slot) != nullptr;
    return n;
}

// One stored page with what the list must show for it. A disabled arrow is recognised by two
// things together, its "_1" image and an opacity of 254 instead of 255.
struct PageCase {
    const char* name;
    int pictures;
    int page;
    int thumbs;
    const char* prevImage;
    uint8_t prevOpacity;
    const char* nextImage;
    uint8_t nextOpacity;
};

void PrintTo(const PageCase& c, std::ostream* os) {
    *os << c.name;
}

// With four slots to a page, five pictures leave record 4 alone on page 1, hence one thumbnail
// there. Exactly four fill page 0 and must not enable the next arrow. The last row stores page 1
// although four pictures need just page 0: the empty page is shown as stored, with the way back
// enabled.
constexpr PageCase kPageCases[] = {
    {"Empty", 0, 0, 0, "btnPrev_1.png", 254, "btnNext_1.png", 254},
    {"FiveFirstPage", 5, 0, 4, "btnPrev_1.png", 254, "btnNext.png", 255},
    {"FiveSecondPage", 5, 1, 1, "btnPrev.png", 255, "btnNext_1.png", 254},
    {"ExactlyFour", 4, 0, 4, "btnPrev_1.png", 254, "btnNext_1.png", 254},
    {"EmptyPageAfterDeletes", 4, 1, 0, "btnPrev.png", 255, "btnNext_1.png", 254},
};

class Pages : public GalleryTest, public ::testing::WithParamInterface<PageCase> {};

TEST_P(Pages, ShowThePagesPicturesAndMarkTheArrows) {
    const PageCase& c = GetParam();
    savePictures(0, c.pictures);
    EXPECT_TRUE(easel::ctx().store().setInteger(keys::galleryPage(0), c.page));
    GalleryListScene* scene = openList(0);
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->pageNum(), c.page);
    EXPECT_EQ(scene->picCount(), c.pictures);
    EXPECT_EQ(thumbCount(*scene), c.thumbs);
    EXPECT_EQ(textureName(scene->prevArrow()), c.prevImage);
    EXPECT_EQ(scene->prevArrow()->opacity(), c.prevOpacity);
    EXPECT_EQ(textureName(scene->nextArrow()), c.nextImage);
    EXPECT_EQ(scene->nextArrow()->opacity(), c.nextOpacity);
    // Slot k of page p shows record index 4p + k, slots 0 and 1 on top.
    for (int k = 0; k < c.thumbs; ++k)
        EXPECT_EQ(scene->thumb(k)->position(), scene->slotPosition(k)) << k;
    if (c.thumbs > 0) {
        // The grid centred: the left column's right edge at 339, the top row's top at 1110.
        EXPECT_EQ(scene->thumb(0)->position(), easel::Vec2(339 - 145, 1110 - 235));
    }
}

INSTANTIATE_TEST_SUITE_P(Counts, Pages, ::testing::ValuesIn(kPageCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GalleryList, DisabledArrowsAreSilentAndStayOnThePage) {
    GalleryListScene* scene = openList(0);
    ASSERT_NE(scene, nullptr);
    // With no pictures both arrows are disabled, so neither tap may play a sound, replace the
    // scene or store a page.
    tap({330, 64});
    tap({390, 64});
    app_.advance(1.0);
    EXPECT_TRUE(audio().effects().empty());
    EXPECT_EQ(list(), scene);
    // Reading the key as a string with a telling default distinguishes a key that was never
    // written from one that holds page 0.
    EXPECT_EQ(easel::ctx().store().string(keys::galleryPage(0), "unwritten"), "unwritten");
}

TEST_F(GalleryList, ArrowsTurnThePageForwardsAndBackAndStoreIt) {
    savePictures(0, 5);
    ASSERT_NE(openList(0), nullptr);
    tap({390, 64});
    EXPECT_EQ(audio().effects(), std::vector<std::string>{"motion_move_page.mp3"});
    // The new page is stored during the tap itself, before the transition runs; the next list
    // depends on it to know which page to show.
    EXPECT_EQ(easel::ctx().store().integer(keys::galleryPage(0), -1), 1);
    // The replacement scene becomes the running one at the next tick, so the page turn can be
    // observed only after it.
    app_.engine().tick();
    EXPECT_NE(dynamic_cast<easel::TransitionPageTurn*>(app_.engine().runningScene()), nullptr);
    // Both pages are the same class, so waiting for a list would be satisfied by the old one; this
    // waits for a different instance.
    GalleryListScene* second = app_.advanceUntilNewScreen<GalleryListScene>(1.0);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->pageNum(), 1);
    EXPECT_EQ(thumbCount(*second), 1);

    tap({330, 64});
    EXPECT_EQ(easel::ctx().store().integer(keys::galleryPage(0), -1), 0);
    GalleryListScene* first = app_.advanceUntilNewScreen<GalleryListScene>(1.0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->pageNum(), 0);
}

TEST_F(GalleryList, EachThemeKeepsItsOwnPageAcrossVisits) {
    savePictures(0, 9);
    savePictures(1, 6);
    EXPECT_TRUE(easel::ctx().store().setInteger(keys::galleryPage(0), 2));
    ASSERT_NE(openList(0), nullptr);
    tap({70, 1210});  // back to the theme selection
    ASSERT_NE(app_.advanceUntilScreen<SelectGalleryScene>(1.5), nullptr);
    tap({535, 650});
    GalleryListScene* fairy = app_.advanceUntilScreen<GalleryListScene>(1.5);
    ASSERT_NE(fairy, nullptr);
    EXPECT_EQ(fairy->pageNum(), 0);
    tap({70, 1210});
    ASSERT_NE(app_.advanceUntilScreen<SelectGalleryScene>(1.5), nullptr);
    tap({180, 650});
    GalleryListScene* dancing = app_.advanceUntilScreen<GalleryListScene>(1.5);
    ASSERT_NE(dancing, nullptr);
    EXPECT_EQ(dancing->pageNum(), 2);
    EXPECT_EQ(thumbCount(*dancing), 1);
}

struct StoredPage {
    const char* name;
    int stored;
    int shown;
};

void PrintTo(const StoredPage& c, std::ostream* os) {
    *os << c.name;
}

// All rows run against five pictures, whose last page is 1, so 7 and the largest int both come
// down to 1 and -3 comes up to 0. The largest int also guards the arithmetic: multiplied by four
// before being clamped, it would overflow.
constexpr StoredPage kOutOfRange[] = {
    {"PastTheLast", 7, 1}, {"Negative", -3, 0}, {"Huge", 2147483647, 1}};

class OutOfRangePage : public GalleryTest, public ::testing::WithParamInterface<StoredPage> {};

TEST_P(OutOfRangePage, IsShownClampedWithOneLogLineAndNeverWrittenBack) {
    savePictures(0, 5);
    EXPECT_TRUE(easel::ctx().store().setInteger(keys::galleryPage(0), GetParam().stored));
    GalleryListScene* scene = openList(0);
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->pageNum(), GetParam().shown);
    EXPECT_EQ(app_.engine().log().count("store: galleryPageNum holds"), 1);
    EXPECT_EQ(easel::ctx().store().integer(keys::galleryPage(0), 0), GetParam().stored);
    tap({70, 1210});
    app_.advance(1.0);
    EXPECT_EQ(easel::ctx().store().integer(keys::galleryPage(0), 0), GetParam().stored);
}

INSTANTIATE_TEST_SUITE_P(StoredValues, OutOfRangePage, ::testing::ValuesIn(kOutOfRange),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SmallGalleryList, UsesTheSmallFramesAndTruncatedSteps) {
    savePictures(0, 4);
    GalleryListScene* scene = openList(0);
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->colStep(), 221);  // int(332 · 0.667)
    EXPECT_EQ(scene->rowStep(), 306);
    // Centred: the left column's right edge at (480 − 221 + 189) / 2 = 224; card 189 × 306.
    EXPECT_EQ(scene->gridBaseX(), 224 - 94.5f);
    EXPECT_EQ(scene->gridBaseY(), 104 - 153);
    EXPECT_EQ(scene->thumb(3)->position(), easel::Vec2(224 - 94.5f + 221, 104 - 153 + 306));
    EXPECT_EQ(textureName(scene->thumb(0)), "emptyThumb_1.png");
    const auto& inside = scene->thumb(0)->children();
    ASSERT_EQ(inside.size(), 2u);
    EXPECT_EQ(textureName(inside.back().get()), "emptyFrame_1.png");
}

// The arrows answer only in the box they show (scaled by c): just beside the next arrow's image,
// inside its unscaled box where the bottom row of cards reaches, the page stays.
TEST_F(SmallGalleryList, TheArrowsAnswerInTheBoxTheyShow) {
    savePictures(0, 8);
    GalleryListScene* scene = openList(0);
    ASSERT_NE(scene, nullptr);
    const easel::Sprite* next = scene->nextArrow();
    ASSERT_EQ(next->opacity(), GalleryListScene::kEnabled);
    const float shownRight = next->x() + next->contentSize().width * next->scaleX();
    tap({shownRight + 10, next->y()});
    EXPECT_EQ(audio().effects(), std::vector<std::string>{});
    EXPECT_EQ(easel::ctx().store().string(keys::galleryPage(0), "unwritten"), "unwritten");

    tap({shownRight - 10, next->y()});
    EXPECT_EQ(audio().effects(), std::vector<std::string>{"motion_move_page.mp3"});
    EXPECT_EQ(easel::ctx().store().integer(keys::galleryPage(0), -1), 1);
}

// The back and delete buttons answer only in the box they show (scaled by c): the top cards'
// upper edges, inside the buttons' unscaled boxes and clear of their images, open the pictures.
TEST_F(SmallGalleryList, TheTopButtonsAnswerInTheBoxTheyShow) {
    savePictures(0, 4);
    for (const int slot : {0, 1}) {
        SCOPED_TRACE(slot);
        GalleryListScene* scene = openList(0);
        ASSERT_NE(scene, nullptr);
        const easel::Sprite* button = slot == 0 ? scene->backBtn() : scene->deleteBtn();
        const float shownRadius = button->contentSize().width * button->scaleX() / 2;
        const float beside = slot == 0 ? shownRadius + 2 : -shownRadius - 2;
        const easel::Sprite* card = scene->thumb(slot);
        const float cardTop = card->y() + card->contentSize().height / 2;
        g_selectedGalleryPicNum = -1;
        tap({button->x() + beside, cardTop - 4});
        EXPECT_FALSE(scene->isDeleteMode());
        EXPECT_EQ(g_selectedGalleryPicNum, slot);
        EXPECT_NE(app_.advanceUntilScreen<DrawingScene>(1.0), nullptr) << "the picture opens";
    }
}

// The middle of a thumbnail shows its own saved picture, not an empty frame.
TEST_F(GalleryList, ThumbnailsShowTheSavedPictures) {
    const std::vector<int> numbers = savePictures(0, 3);
    ASSERT_NE(openList(0), nullptr);
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        // The slot's centre is in scene coordinates while the pixel is read from the rendered
        // screen, so the point has to be converted first.
        const easel::Vec2 view = app_.engine().viewFromScene(slotCentre(k));
        const easel::Color4B seen = app_.engine().screenPixel(int(view.x), int(view.y));
        const easel::Color4B saved = pictureColour(numbers[size_t(k)]);
        // One step of tolerance per channel allows for rounding when the full-screen image is
        // drawn at thumbnail size. Neighbouring pictures differ by far more, for example red 40
        // against 63 for numbers 0 and 1.
        EXPECT_NEAR(seen.r, saved.r, 1);
        EXPECT_NEAR(seen.g, saved.g, 1);
        EXPECT_NEAR(seen.b, saved.b, 1);
    }
}

TEST_F(GalleryList, AMissingScreenImageShowsAnEmptyFrameThatStillOpens) {
    savePictures(0, 2);
    const std::string missing = app_.engine().dataDir() + "/img1.png";
    // The file goes while its record stays, and before the list is opened, so the list meets a
    // record whose image cannot be loaded.
    std::filesystem::remove(missing);
    GalleryListScene* scene = openList(0);
    ASSERT_NE(scene, nullptr);
    ASSERT_NE(scene->thumb(1), nullptr);
    EXPECT_EQ(app_.engine().log().count(missing), 2);  // "spriteName : …" and the missing file
    // One of the two lines counted above must be the missing asset itself; the total alone would
    // not show which messages were logged.
    EXPECT_EQ(app_.engine().log().count("missing asset: " + missing), 1);

    tap(slotCentre(1));
    EXPECT_EQ(g_selectedGalleryPicNum, 1);
    EXPECT_TRUE(g_isFromGallery);
}

// A thumbnail names its record index, which differs from its gallery number once an earlier
// picture is deleted; it grows out of the top-right corner, and the colouring scene continues the
// picture as it was saved: its picture number, canvas image and decorations.
TEST_F(GalleryList, AThumbnailReopensItsPictureByRecordIndex) {
    savePictures(0, 5);
    SaveRequest decorated;
    decorated.pictureNumber = 7;
    decorated.accessories = {{"acc3_1.png", {200, 500}}};
    decorated.bubbles = {{"bubble1.png", {400, 900}}};
    decorated.canvasPng = screenPng({30, 160, 90, 255});
    decorated.screenPng = decorated.canvasPng;
    ASSERT_EQ(artwork().save(decorated), 5);
    ASSERT_TRUE(artwork().remove(0, 0));
    EXPECT_TRUE(easel::ctx().store().setInteger(keys::galleryPage(0), 1));
    GalleryListScene* scene = openList(0);
    ASSERT_NE(scene, nullptr);
    ASSERT_EQ(thumbCount(*scene), 1);  // record index 4, gallery number 5
    g_selectedGalleryPicNum = -1;
    const easel::Ptr<easel::Sprite> card = scene->thumb(0);  // outlives the scene's release
    tap(slotCentre(0));
    EXPECT_EQ(g_selectedGalleryPicNum, 4);
    EXPECT_TRUE(g_isFromGallery);
    EXPECT_EQ(card->zOrder(), 200);
    app_.advance(0.52);
    EXPECT_FLOAT_EQ(card->scale(), 3);
    EXPECT_EQ(card->position(), easel::Vec2(720, 1280));

    DrawingScene* reopened = app_.advanceUntilScreen<DrawingScene>(1.0);
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(g_selectedPicNum, 7);
    EXPECT_EQ(reopened->reopenedGalleryNum(), 5);
    EXPECT_EQ(reopened->accDecorations().names(), std::vector<std::string>{"acc3_1.png"});
    EXPECT_EQ(reopened->bubbleDecorations().names(), std::vector<std::string>{"bubble1.png"});
    std::vector<uint8_t> px(4);
    reopened->canvas()->readPixels(360, 640, 1, 1, px.data());
    EXPECT_EQ((std::vector<uint8_t>{px[0], px[1], px[2], px[3]}),
              (std::vector<uint8_t>{30, 160, 90, 255}));

    // Its back button returns to the gallery, on the page it came from.
    app_.advance(1.0);
    tap({70, 1210});
    GalleryListScene* again = app_.advanceUntilScreen<GalleryListScene>(1.5);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->pageNum(), 1);
}

// --- the grid as the screen shows it

// The frame's size in view pixels.
easel::Vec2 viewSize(const Harness& screen) {
    const easel::Vec2 corner = screen.viewFromScene({deviceSize.width, 0});
    return {std::round(corner.x), std::round(corner.y)};
}

// The yellow frames' outer edges along the given view rows: the grid's margins, left and right,
// in view pixels; -1 each when no row shows a frame.
std::pair<int, int> frameMargins(Harness& screen, const std::vector<int>& rows) {
    const int width = int(viewSize(screen).x);
    int first = width, last = -1;
    for (const int y : rows) {
        for (int x = 0; x < width; ++x) {
            const easel::Color4B p = screen.screenPixel(x, y);
            if (p.r > 240 && p.g > 195 && p.g < 230 && p.b > 50 && p.b < 110) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
        }
    }
    if (last < 0) return {-1, -1};
    return {first, width - 1 - last};
}

// The view row through the top row of cards' middles.
std::vector<int> topRowMiddle(Harness& screen, const GalleryListScene& scene) {
    return {int(screen.viewFromScene({0, scene.thumb(0)->y()}).y)};
}

// Every view row.
std::vector<int> allRows(Harness& screen) {
    std::vector<int> rows(size_t(viewSize(screen).y));
    for (size_t y = 0; y < rows.size(); ++y) rows[y] = int(y);
    return rows;
}

// The three view columns at each side of the screen, top to bottom.
std::vector<easel::Color4B> screenSides(Harness& screen) {
    const int width = int(viewSize(screen).x);
    std::vector<easel::Color4B> sides;
    for (const int y : allRows(screen))
        for (const int x : {0, 1, 2, width - 3, width - 2, width - 1})
            sides.push_back(screen.screenPixel(x, y));
    return sides;
}

// The view rows just above the page arrows, across them.
std::vector<easel::Color4B> bandAboveArrows(Harness& screen, const GalleryListScene& scene) {
    const easel::Sprite* prev = scene.prevArrow();
    const easel::Sprite* next = scene.nextArrow();
    const float top = prev->y() + prev->contentSize().height * prev->scaleY() / 2;
    const float left = prev->x() - prev->contentSize().width * prev->scaleX();
    const float right = next->x() + next->contentSize().width * next->scaleX();
    std::vector<easel::Color4B> band;
    const easel::Vec2 from = screen.viewFromScene({left, top}),
                      to = screen.viewFromScene({right, top});
    for (int y = int(from.y) - 4; y < int(from.y) - 1; ++y)
        for (int x = int(from.x); x <= int(to.x); ++x) band.push_back(screen.screenPixel(x, y));
    return band;
}

class GridOnScreen : public GalleryTest, public ::testing::WithParamInterface<easel::Size> {
  protected:
    GridOnScreen() : GalleryTest(framedAt(GetParam())) {}
};

TEST_P(GridOnScreen, StandsCentred) {
    savePictures(0, 4);
    GalleryListScene* scene = openList(0);
    ASSERT_NE(scene, nullptr);
    const auto [left, right] = frameMargins(app_.engine(), topRowMiddle(app_.engine(), *scene));
    ASSERT_GT(left, 0);
    EXPECT_NEAR(left, right, 2);
}

// Tilted in delete mode, every card's frame stays on the screen, centred, and the rows just above
// the page arrows show the empty gallery's background, as they do untilted.
TEST_P(GridOnScreen, CardsStayOnTheScreenAndClearOfTheArrowsEvenTilted) {
    savePictures(0, 4);
    GalleryListScene* empty = openList(1);
    ASSERT_NE(empty, nullptr);
    const std::vector<easel::Color4B> background = bandAboveArrows(app_.engine(), *empty);
    GalleryListScene* scene = openList(0);
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(bandAboveArrows(app_.engine(), *scene), background);
    enterDeleteMode();
    EXPECT_EQ(bandAboveArrows(app_.engine(), *list()), background);
    const auto [left, right] = frameMargins(app_.engine(), allRows(app_.engine()));
    EXPECT_GT(left, 0);
    EXPECT_GT(right, 0);
    EXPECT_NEAR(left, right, 2);
}

// On the small screen the tilted cards, shadows and all, leave the screen's sides untouched.
TEST_F(SmallGalleryList, TiltedCardsLeaveTheSidesUntouched) {
    savePictures(0, 4);
    ASSERT_NE(openList(1), nullptr);
    const std::vector<easel::Color4B> background = screenSides(app_.engine());
    ASSERT_NE(openList(0), nullptr);
    enterDeleteMode();
    EXPECT_EQ(screenSides(app_.engine()), background);
}

INSTANTIATE_TEST_SUITE_P(EveryFrame, GridOnScreen,
                         ::testing::Values(easel::Size{720, 1280}, easel::Size{480, 800},
                                           easel::Size{1080, 1920}),
                         [](const auto& info) {
                             return "Frame" + std::to_string(int(info.param.width));
                         });

}  // namespace
}  // namespace dabble::test
