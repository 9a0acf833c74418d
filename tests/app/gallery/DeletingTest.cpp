// Deleting saved pictures in the gallery list: delete mode and its tilt, the confirmation, the
// drop, closing the gap, the next page's first picture sliding in, and the store update, which
// happens once for the entry confirmed whatever the child or the system does during the drop.
#include <gtest/gtest.h>

#include <algorithm>

#include "FaultInjection.h"
#include "GalleryFixture.h"
#include "colouring/DrawingScene.h"
#include "easel/sprite.h"
#include "gallery/SelectGalleryScene.h"
#include "shell/Globals.h"
#include "shell/HostSettings.h"
#include "store/ArtworkKeys.h"

namespace dabble::test {
namespace {

// The highest scene y of a node's content as drawn, turned or not.
float highestPoint(const easel::Node& node) {
    const easel::Size size = node.contentSize();
    float top = node.convertToWorldSpace({0, 0}).y;
    for (const easel::Vec2 corner : {easel::Vec2{size.width, 0}, easel::Vec2{0, size.height},
                                     easel::Vec2{size.width, size.height}})
        top = std::max(top, node.convertToWorldSpace(corner).y);
    return top;
}

class Deleting : public GalleryTest {
  protected:
    using GalleryTest::GalleryTest;
    // Gallery numbers 0 … count − 1 as stored names.
    static std::vector<std::string> namesWithout(int count, std::initializer_list<int> gone) {
        std::vector<std::string> names;
        for (int n = 0; n < count; ++n)
            if (std::find(gone.begin(), gone.end(), n) == gone.end())
                names.push_back(std::to_string(n));
        return names;
    }
    // The saved files of gallery numbers 0 … count − 1 but the gone ones.
    static std::set<std::string> filesWithout(int count, std::initializer_list<int> gone) {
        std::set<std::string> files;
        for (const std::string& n : namesWithout(count, gone)) {
            files.insert("rtx" + n + ".png");
            files.insert("img" + n + ".png");
        }
        return files;
    }
    void confirmDeleting(int slot) {
        tap(slotCentre(slot));
        ASSERT_TRUE(list()->isAlertShown());
        answerYes();
    }
};

TEST_F(Deleting, DeleteModeTiltsTheThumbnailsAndSwapsTheButton) {
    savePictures(0, 3);
    GalleryListScene* scene = openList(0);
    ASSERT_NE(scene, nullptr);
    tap(scene->deleteBtn()->position());
    EXPECT_EQ(audio().effects(), std::vector<std::string>{"outKey.mp3"});
    EXPECT_EQ(textureName(scene->deleteBtn()), "btnDone.png");
    app_.advance(1.6);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(scene->thumb(k)->rotation(), -15, 0.01) << k;

    audio().clear();
    tap(scene->deleteBtn()->position());
    EXPECT_FALSE(scene->isDeleteMode());
    EXPECT_EQ(audio().effects(), std::vector<std::string>{"inKey.mp3"});
    EXPECT_EQ(textureName(scene->deleteBtn()), "btnDelete.png");
    app_.advance(0.1);
    EXPECT_NE(scene->thumb(0)->rotation(), 0);
    app_.advance(0.12);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(scene->thumb(k)->rotation(), 0) << k;
}

// Page 0 of five: slots 1, 2, 3 move up, the fifth slides into slot 3 tilted, the count drops.
TEST_F(Deleting, FirstOfFiveClosesTheGapAndSlidesTheFifthIn) {
    savePictures(0, 5);
    GalleryListScene* scene = openList(0);
    ASSERT_NE(scene, nullptr);
    enterDeleteMode();
    easel::Sprite* doomed = scene->thumb(0);
    easel::Sprite* moving[] = {scene->thumb(1), scene->thumb(2), scene->thumb(3)};

    tap(slotCentre(0));
    ASSERT_TRUE(scene->isAlertShown());
    EXPECT_NE(scene->childByTag(GalleryListScene::kAlertTag), nullptr);
    audio().clear();
    answerYes();
    EXPECT_TRUE(audio().effects().empty());
    EXPECT_EQ(scene->childByTag(GalleryListScene::kAlertTag), nullptr);
    EXPECT_EQ(doomed->tag(), GalleryListScene::kDroppedTag);

    app_.advance(0.25);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(moving[i]->tag(), i);
        EXPECT_EQ(moving[i]->position(), scene->slotPosition(i));
    }
    easel::Sprite* arrived = scene->thumb(3);
    ASSERT_NE(arrived, nullptr);
    EXPECT_EQ(arrived->position(), scene->slotPosition(3));
    EXPECT_NEAR(arrived->rotation(), -15, 0.01);
    EXPECT_EQ(entryNames(0).size(), 5u);  // the store waits for the end of the drop

    app_.advance(0.3);
    EXPECT_LE(highestPoint(*doomed), 0.01f);  // the top row drops far enough to leave the screen
    EXPECT_EQ(scene->picCount(), 4);
    EXPECT_EQ(scene->nextArrow()->opacity(), 254);
    EXPECT_EQ(textureName(scene->nextArrow()), "btnNext_1.png");
    EXPECT_EQ(entryNames(0), namesWithout(5, {0}));
    EXPECT_EQ(savedFiles(), filesWithout(5, {0}));
    EXPECT_TRUE(app_.engine().logged("selectedPic : 0"));

    // The slid-in picture opens as record index 3 once delete mode is off.
    tap(scene->deleteBtn()->position());
    tap(slotCentre(3));
    EXPECT_EQ(g_selectedGalleryPicNum, 3);
}

// A delete whose commit fails (every write of the store fails, as on a full disk) deletes
// nothing: both files stay, the page comes back as the store holds it, and once the disk
// recovers the same delete goes through.
class FailingDisk : public Deleting {
  protected:
    static HarnessOptions withFaults(std::shared_ptr<FaultPlan> plan) {
        HarnessOptions options;
        options.faults = std::move(plan);
        return options;
    }
    FailingDisk() : Deleting(withFaults(faults_)) {}
    static inline std::shared_ptr<FaultPlan> faults_ = std::make_shared<FaultPlan>();
};

TEST_F(FailingDisk, ADeleteThatCannotCommitDeletesNothingAndTheNextOneDoes) {
    savePictures(0, 3);
    ASSERT_NE(openList(0), nullptr);
    enterDeleteMode();
    faults_->failEvery(easel::FileStep::write);
    confirmDeleting(1);
    app_.advance(0.6);
    faults_->clear();
    EXPECT_TRUE(app_.engine().logged("delete failed"));
    EXPECT_FALSE(app_.engine().logged("delete done"));
    EXPECT_EQ(entryNames(0), namesWithout(3, {}));
    EXPECT_EQ(savedFiles(), filesWithout(3, {}));

    app_.advance(0.1);
    GalleryListScene* again = list();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->picCount(), 3);
    ASSERT_NE(again->thumb(2), nullptr);
    enterDeleteMode();
    confirmDeleting(1);
    app_.advance(0.6);
    EXPECT_EQ(entryNames(0), namesWithout(3, {1}));
    EXPECT_EQ(savedFiles(), filesWithout(3, {1}));
}

TEST_F(Deleting, TheOnlyThumbnailOfTheLastPageLeavesAnEmptyPage) {
    savePictures(0, 5);
    EXPECT_TRUE(easel::ctx().store().setInteger(keys::galleryPage(0), 1));
    GalleryListScene* scene = openList(0);
    ASSERT_NE(scene, nullptr);
    enterDeleteMode();
    confirmDeleting(0);
    app_.advance(0.6);
    EXPECT_EQ(scene->thumb(0), nullptr);
    EXPECT_EQ(entryNames(0), namesWithout(5, {4}));
    EXPECT_EQ(easel::ctx().store().integer(keys::galleryPage(0), -1), 1);
    EXPECT_EQ(scene->prevArrow()->opacity(), 255);
}

TEST_F(Deleting, SlotThreeOfAFullLastPageMovesAndSlidesNothing) {
    savePictures(0, 4);
    GalleryListScene* scene = openList(0);
    ASSERT_NE(scene, nullptr);
    enterDeleteMode();
    confirmDeleting(3);
    app_.advance(0.6);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(scene->thumb(k)->position(), scene->slotPosition(k));
    EXPECT_EQ(scene->thumb(3), nullptr);
    EXPECT_EQ(entryNames(0), namesWithout(4, {3}));
    EXPECT_EQ(savedFiles(), filesWithout(4, {3}));
}

TEST_F(Deleting, AnsweringNoChangesNothing) {
    savePictures(0, 5);
    GalleryListScene* scene = openList(0);
    ASSERT_NE(scene, nullptr);
    enterDeleteMode();
    tap(slotCentre(2));
    ASSERT_TRUE(scene->isAlertShown());
    tap(slotCentre(0));  // anything but the answers is ignored
    EXPECT_TRUE(scene->isAlertShown());
    answerNo();
    app_.advance(1.0);
    EXPECT_FALSE(scene->isAlertShown());
    EXPECT_EQ(scene->childByTag(GalleryListScene::kAlertTag), nullptr);
    EXPECT_TRUE(scene->isDeleteMode());
    for (int k = 0; k < 4; ++k) EXPECT_EQ(scene->thumb(k)->position(), scene->slotPosition(k));
    EXPECT_EQ(entryNames(0), namesWithout(5, {}));
    EXPECT_EQ(savedFiles(), filesWithout(5, {}));
}

class SmallDeleting : public GalleryTest {
  protected:
    SmallDeleting() : GalleryTest(framedAt({480, 800})) {}
};

// On the small profile the answers' unscaled boxes would overlap; each answers in its own
// scaled box, so the left part of "no" never deletes.
TEST_F(SmallDeleting, TheLeftOfTheNoButtonAnswersNo) {
    const float s = 0.667f, sw = 0.625f;
    savePictures(0, 2);
    GalleryListScene* scene = openList(0);
    ASSERT_NE(scene, nullptr);
    enterDeleteMode();
    for (const float x : {250.0f, 300.0f}) {  // in "no" (from 365·s), left of 115·s + 247
        SCOPED_TRACE(x);
        tap(slotCentre(0));
        ASSERT_TRUE(scene->isAlertShown());
        tap({x, 522 * sw + 40});
        EXPECT_FALSE(scene->isAlertShown());
        app_.advance(0.6);
        EXPECT_EQ(entryNames(0).size(), 2u);
    }
    tap(slotCentre(0));
    tap({115 * s + 100, 522 * sw + 40});  // yes
    app_.advance(0.6);
    EXPECT_EQ(entryNames(0), std::vector<std::string>{"1"});
}

// A tilted card answers where it is drawn: beside its upright box, and not in the corner of
// that box the tilt has left.
TEST_F(SmallDeleting, ATiltedCardAnswersWhereItIsDrawn) {
    savePictures(0, 4);
    GalleryListScene* scene = openList(0);
    ASSERT_NE(scene, nullptr);
    enterDeleteMode();
    const easel::Sprite* card = scene->thumb(3);
    const easel::Size size = card->contentSize();
    const easel::Vec2 upright = scene->slotPosition(3);

    // The upright box's lower right corner: the tilt has raised the card's corner away from it.
    tap(upright + easel::Vec2{size.width / 2 - 3, -size.height / 2 + 3});
    EXPECT_FALSE(scene->isAlertShown());

    // Inside the drawn card near its lower right corner, right of the upright box.
    const easel::Vec2 drawn = card->convertToWorldSpace({size.width - 12, 12});
    ASSERT_GT(drawn.x, upright.x + size.width / 2);
    tap(drawn);
    EXPECT_TRUE(scene->isAlertShown());
    EXPECT_EQ(scene->selectedSlot(), 3);
}

TEST_F(Deleting, ADeletedGalleryNumberIsNeverHandedOutAgain) {
    savePictures(0, 3);
    ASSERT_NE(openList(0), nullptr);
    enterDeleteMode();
    confirmDeleting(2);
    app_.advance(0.6);
    EXPECT_EQ(savePictures(0, 1), std::vector<int>{3});
    EXPECT_EQ(entryNames(0), (std::vector<std::string>{"0", "1", "3"}));
    // The deleted picture's decoration record stays behind, unread.
    EXPECT_EQ(easel::ctx().store().string(keys::accessoryCount(0, 2), "missing"), "0");
}

// What may happen during the 0.5 s drop, each ending with exactly the confirmed entry removed.
enum class DuringTheDrop { SecondThumbnail, NextArrow, BackButton, Background, Quit };

struct DropCase {
    const char* name;
    DuringTheDrop what;
};

void PrintTo(const DropCase& c, std::ostream* os) {
    *os << c.name;
}

constexpr DropCase kDropCases[] = {
    {"SecondThumbnailIsIgnored", DuringTheDrop::SecondThumbnail},
    {"NextArrowDeletesFirst", DuringTheDrop::NextArrow},
    {"BackButtonDeletesFirst", DuringTheDrop::BackButton},
    {"BackgroundDeletesFirst", DuringTheDrop::Background},
    {"QuitDeletesFirst", DuringTheDrop::Quit},
};

class DuringADrop : public Deleting, public ::testing::WithParamInterface<DropCase> {};

TEST_P(DuringADrop, ExactlyTheConfirmedEntryIsDeletedOnce) {
    savePictures(0, 9);
    GalleryListScene* scene = openList(0);
    ASSERT_NE(scene, nullptr);
    enterDeleteMode();
    confirmDeleting(1);  // gallery number 1
    app_.advance(0.1);
    ASSERT_TRUE(scene->isDeletePending());

    switch (GetParam().what) {
        case DuringTheDrop::SecondThumbnail:
            tap(slotCentre(0));
            EXPECT_FALSE(scene->isAlertShown());
            break;
        case DuringTheDrop::NextArrow:
            tap({390, 64});
            EXPECT_EQ(entryNames(0), namesWithout(9, {1}));
            ASSERT_NE(app_.advanceUntilNewScreen<GalleryListScene>(1.0), nullptr);
            EXPECT_EQ(list()->pageNum(), 1);
            EXPECT_EQ(list()->picCount(), 8);
            break;
        case DuringTheDrop::BackButton:
            tap({70, 1210});
            EXPECT_EQ(entryNames(0), namesWithout(9, {1}));
            ASSERT_NE(app_.advanceUntilScreen<SelectGalleryScene>(1.5), nullptr);
            break;
        case DuringTheDrop::Background:
            app_.background(3.0);
            EXPECT_EQ(entryNames(0), namesWithout(9, {1}));
            break;
        case DuringTheDrop::Quit:
            ASSERT_TRUE(app_.relaunch());
            scene = nullptr;
            break;
    }
    app_.advance(1.0);
    if (scene && list() == scene) {
        // The thumbnail touched during the drop answers once the drop is over.
        tap(slotCentre(0));
        EXPECT_TRUE(scene->isAlertShown());
    }
    EXPECT_EQ(entryNames(0), namesWithout(9, {1}));
    EXPECT_EQ(savedFiles(), filesWithout(9, {1}));
    EXPECT_LE(app_.engine().log().count("selectedPic : 1"), 1);
    EXPECT_EQ(app_.engine().log().count("nothing was deleted"), 0);
}

// A parent may take deleting away: the gallery then shows no delete button, its corner is only
// background, and a thumbnail still opens its picture.
class DeletingTakenAway : public GalleryTest {
  protected:
    DeletingTakenAway() : GalleryTest(withoutDeleting()) {}
    static HarnessOptions withoutDeleting() {
        HarnessOptions options;
        options.hostSettings[kAllowDeleteSetting] = "false";
        return options;
    }
};

TEST_F(DeletingTakenAway, TheGalleryHasNoDeleteButtonAndItsCornerDeletesNothing) {
    savePictures(0, 3);
    GalleryListScene* scene = openList(0);
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->deleteBtn(), nullptr);
    for (const auto& child : scene->children())
        EXPECT_NE(textureName(child.get()), "btnDelete.png");

    tap({deviceSize.width - 63 * g_phoneScale, deviceSize.height - 70 * g_phoneScale});
    app_.advance(1.6);
    EXPECT_FALSE(scene->isDeleteMode());
    EXPECT_TRUE(audio().effects().empty());

    tap(slotCentre(1));
    EXPECT_FALSE(scene->isAlertShown());
    EXPECT_NE(app_.advanceUntilScreen<DrawingScene>(1.0), nullptr) << "the thumbnail opens";
    EXPECT_EQ(entryNames(0), (std::vector<std::string>{"0", "1", "2"}));
}

INSTANTIATE_TEST_SUITE_P(Cases, DuringADrop, ::testing::ValuesIn(kDropCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace dabble::test
