// The generated pack as the screens show it, read back pixel by pixel from the drawn frame on
// both profiles: what a child would notice if an image did not fit its place.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "CaseNames.h"
#include "Harness.h"
#include "colouring/DrawingScene.h"
#include "easel/sprite.h"
#include "gallery/SelectGalleryScene.h"
#include "menu/MenuScene.h"
#include "picturelist/DrawingListScene.h"
#include "shell/DeviceProfile.h"
#include "shell/Globals.h"
#include "tracing/DrawingLineScene.h"

namespace {

using dabble::test::Harness;

bool havePack() {
    const char* dir = std::getenv("DABBLE_ASSETS");
    return dir && *dir;
}

struct ListCase {
    const char* name;
    easel::Size frame;
    int theme;
    int picture;  // the large picture shown
};

void PrintTo(const ListCase& c, std::ostream* os) {
    *os << c.name;
}

class PictureListCard : public testing::TestWithParam<ListCase> {
  protected:
    void SetUp() override {
        if (!havePack()) GTEST_SKIP() << "no generated pack in DABBLE_ASSETS";
        const ListCase& c = GetParam();
        harness_ = std::make_unique<Harness>(dabble::test::framedAt(c.frame));
        harness_->setDesignResolution(dabble::designSizeForFrame(c.frame));
        dabble::applyProfileRule();
        g_selectedThemeNum = c.theme;
        EXPECT_TRUE(
            harness_->store().setInteger(c.theme == 0 ? "dancePage" : "fairyPage", c.picture));
        harness_->runScene(DrawingListScene::scene());
        harness_->advance(1.0);
    }
    Harness& h() { return *harness_; }
    std::unique_ptr<Harness> harness_;
};

// Every screen pixel of the list is painted: the frame covers the screen except its window, and
// the white card and the picture fill the window. A pixel left at the clear colour (black) is a
// gap between them, as once showed in the card's bottom corners on the small profile.
TEST_P(PictureListCard, NoPixelShowsTheClearColour) {
    const easel::Size frame = GetParam().frame;
    int gaps = 0, firstX = -1, firstY = -1;
    for (int y = 0; y < int(frame.height); ++y)
        for (int x = 0; x < int(frame.width); ++x) {
            const easel::Color4B p = h().screenPixel(x, y);
            if (p.r < 24 && p.g < 24 && p.b < 24) {
                if (gaps++ == 0) firstX = x, firstY = y;
            }
        }
    EXPECT_EQ(gaps, 0) << "first dark pixel at (" << firstX << ", " << firstY << ")";
}

// The picture's yellow frame shows whole inside the card: along a column of the card, the
// frame's top and bottom edges are both on screen, with about the same white margin above and
// below them (the card's white reaches to the window's edge on both sides).
TEST_P(PictureListCard, PictureSitsWholeAndCentredInTheCard) {
    const easel::Size frame = GetParam().frame;
    // A quarter of the way across: inside the picture, clear of the drawer's tab in the middle.
    const int x = int(frame.width / 4);
    auto isYellow = [](easel::Color4B p) {
        return p.r > 240 && p.g > 195 && p.g < 230 && p.b > 50 && p.b < 110;
    };
    auto isWhite = [](easel::Color4B p) { return p.r > 250 && p.g > 250 && p.b > 250; };
    int top = -1, bottom = -1;
    for (int y = 0; y < int(frame.height); ++y)
        if (isYellow(h().screenPixel(x, y))) {
            if (top < 0) top = y;
            bottom = y;
        }
    ASSERT_GE(top, 0) << "no yellow frame on the middle column";
    // White rows next to the frame's edge, past its two smoothed rows.
    auto whiteFrom = [&](int y, int step) {
        int n = 0;
        for (y += 3 * step; y >= 0 && y < int(frame.height) && isWhite(h().screenPixel(x, y));
             y += step)
            ++n;
        return n;
    };
    const int whiteAbove = whiteFrom(top, -1), whiteBelow = whiteFrom(bottom, 1);
    const float unit = frame.width / 720;  // margins scale with the profile
    EXPECT_GT(whiteAbove, int(12 * unit)) << "top " << top;
    EXPECT_GT(whiteBelow, int(12 * unit)) << "bottom " << bottom << ": the feet are cut off";
    EXPECT_LE(std::abs(whiteAbove - whiteBelow), int(12 * unit))
        << "white above " << whiteAbove << ", below " << whiteBelow;
}

// The closed drawer's tab holds its whole arrow: the points just under the chevron's arms and
// inside its V show the tab's violet, not the drawer body's pale lilac. On the small profile the
// tab stays below the card, whose bottom edge shows at the tab's columns as beside them.
TEST_P(PictureListCard, TheClosedTabHoldsItsArrowAndLeavesTheCardWhole) {
    const auto* list = h().findNode<DrawingListScene>();
    ASSERT_NE(list, nullptr);
    const easel::Sprite* arrow = list->panelArrow();
    const easel::Affine toWorld = arrow->nodeToWorldTransform();
    auto isTab = [](easel::Color4B p) {
        return std::abs(p.r - 200) < 12 && std::abs(p.g - 170) < 12 && std::abs(p.b - 250) < 8;
    };
    // In the arrow image's own units (72 × 46, y down): under each arm's end, inside the V.
    for (const easel::Vec2 at : {easel::Vec2{12, 43}, easel::Vec2{60, 43}, easel::Vec2{36, 30}}) {
        const easel::Vec2 view = h().viewFromScene(toWorld.apply({at.x, 46 - at.y}));
        EXPECT_TRUE(isTab(h().screenPixel(int(view.x), int(view.y))))
            << "(" << at.x << ", " << at.y << ") of the arrow";
    }
    const easel::Size frame = GetParam().frame;
    if (frame.width != 480) return;
    // The card's lower edge lies in these rows; the tab's columns show it as the others do.
    for (int y = 600; y < 630; ++y)
        for (int x : {200, 240, 280})
            EXPECT_EQ(h().screenPixel(x, y), h().screenPixel(130, y)) << x << ", " << y;
}

INSTANTIATE_TEST_SUITE_P(BothProfiles, PictureListCard,
                         testing::Values(ListCase{"SmallDancingFirst", {480, 800}, 0, 0},
                                         ListCase{"SmallDancingThird", {480, 800}, 0, 2},
                                         ListCase{"SmallFairyLast", {480, 800}, 1, 9},
                                         ListCase{"LargeDancingFirst", {720, 1280}, 0, 0},
                                         ListCase{"LargeFairySeventh", {720, 1280}, 1, 6}),
                         dabble::test::byName);

}  // namespace

namespace {

// Every node of a screen as the layout sees it: what it is, where it stands, how large it is.
void describeTree(const easel::Node& node, std::string& out, int& fineSprites) {
    const easel::Vec2 at = node.position();
    const easel::Size size = node.contentSize();
    out += node.describe() + " at " + std::to_string(at.x) + "," + std::to_string(at.y) + " size " +
           std::to_string(size.width) + "x" + std::to_string(size.height) + "\n";
    if (const auto* sprite = dynamic_cast<const easel::Sprite*>(&node))
        fineSprites += sprite->texture() && sprite->texture()->contentScale() > 1;
    for (const auto& child : node.children()) describeTree(*child, out, fineSprites);
}

struct ScreenTree {
    std::string nodes;
    int fineSprites = 0;
};

ScreenTree screenAt(easel::Size frame, easel::Ptr<easel::Scene> (*make)()) {
    Harness harness(dabble::test::framedAt(frame));
    harness.setDesignResolution(dabble::designSizeForFrame(frame));
    dabble::applyProfileRule();
    harness.runScene(make());
    harness.advance(0.5);
    ScreenTree tree;
    describeTree(*harness.runningScene(), tree.nodes, tree.fineSprites);
    return tree;
}

}  // namespace

// At 1080 × 1920 the images come from the 1.5× set, yet every node of every screen stands where
// and measures what it does at 720 × 1280: positions, content sizes and so hit boxes.
TEST(FineSet, ScreensLayOutAlikeAt720And1080WithTheirImagesFromThe15Set) {
    if (!havePack()) GTEST_SKIP() << "no generated pack in DABBLE_ASSETS";
    for (auto make : {&MenuScene::scene, &DrawingListScene::scene, &DrawingLineScene::scene,
                      &DrawingScene::scene, &SelectGalleryScene::scene}) {
        const ScreenTree large = screenAt({720, 1280}, make);
        const ScreenTree fine = screenAt({1080, 1920}, make);
        EXPECT_EQ(large.fineSprites, 0);
        EXPECT_GT(fine.fineSprites, 3) << large.nodes;
        EXPECT_EQ(fine.nodes, large.nodes);
    }
}
