// Accessories and speech bubbles as a child meets them: stamping them on the picture, dragging
// accessories about and off, popping bubbles, the side eraser sweeping them, and both layer
// invariants through a long random session on both profiles.
#include <gtest/gtest.h>

#include <random>

#include "DecorationFixture.h"
#include "easel/log.h"
#include "shell/Globals.h"

namespace {

using dabble::DecorationList;
using dabble::test::countEffect;
using dabble::test::DecorationTest;
using dabble::test::textureName;
using easel::Vec2;

TEST_F(DecorationTest, DraggingTheMiddleAccessoryOffTheTopRenumbersTheOneAfterIt) {
    startInStep(Step::Accessory);
    const int chosen[] = {2, 7, 11};
    const Vec2 at[] = {{200, 600}, {360, 600}, {520, 600}};
    for (int k = 0; k < 3; ++k) {
        scene().chooseAcc(chosen[k]);
        tap(at[k]);
    }
    ASSERT_TRUE(holdsInvariants(scene().accLayer(), scene().accDecorations()));
    auto layer = placed(scene().accLayer());
    ASSERT_EQ(layer.size(), 3u);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(layer[k].image, easel::format("acc%d_1.png", chosen[k])) << k;
        EXPECT_EQ(layer[k].position, at[k]) << k;
    }
    EXPECT_EQ(countEffect(h().audio(), "btn_create_acc.mp3"), 3);

    dragThrough({{360, 600}, {360, 900}, {360, 1190}});
    layer = placed(scene().accLayer());
    ASSERT_EQ(layer.size(), 2u);
    EXPECT_EQ(layer[0].image, "acc2_1.png");
    EXPECT_EQ(layer[1].image, "acc11_1.png");
    EXPECT_EQ(layer[1].position, Vec2(520, 600));
    EXPECT_EQ(scene().accDecorations().name(1), "acc11_1.png");
    EXPECT_TRUE(holdsInvariants(scene().accLayer(), scene().accDecorations()));
    EXPECT_EQ(scene().draggedAcc(), DrawingScene::kNoDraggedAcc);
}

TEST_F(DecorationTest, AnAccessoryDraggedPastTheLeftMarginGoesAtOnceWithItsBurst) {
    startInStep(Step::Accessory);
    tap({200, 600});
    tap({450, 800});
    // Past the margin on the second move: gone there, the rest of the touch moves nothing.
    down({200, 600});
    move({100, 600});
    move({29, 610});
    EXPECT_EQ(scene().accDecorations().count(), 1);
    EXPECT_EQ(countEffect(h().audio(), "btn_remove_acc.mp3"), 1);
    EXPECT_EQ(scene().accPopSprite()->position(), Vec2(29, 610));
    EXPECT_EQ(scene().draggedAcc(), DrawingScene::kNoDraggedAcc);
    move({300, 700});
    up({300, 700});
    EXPECT_EQ(placed(scene().accLayer())[0].position, Vec2(450, 800));
    // The burst grows to 1.5 and fades out in 0.3 s.
    h().advance(0.35);
    EXPECT_FLOAT_EQ(scene().accPopSprite()->scale(), 1.5f);
    EXPECT_EQ(scene().accPopSprite()->opacity(), 0);

    // A drag that ends inside the area keeps the accessory where the finger left it.
    dragThrough({{450, 800}, {470, 820}, {480, 500}});
    ASSERT_EQ(scene().accDecorations().count(), 1);
    EXPECT_EQ(placed(scene().accLayer())[0].position, Vec2(480, 500));
    EXPECT_EQ(countEffect(h().audio(), "btn_remove_acc.mp3"), 1);
}

TEST_F(DecorationTest, EveryEdgeOfTheAreaRemovesADraggedAccessory) {
    startInStep(Step::Accessory);
    const struct {
        Vec2 to;
        bool removed;
    } cases[] = {{{360, 187}, true}, {{360, 189}, false}, {{360, 1185}, true}, {{360, 1183}, false},
                 {{691, 600}, true}, {{689, 600}, false}, {{29, 600}, true},   {{31, 600}, false}};
    for (const auto& c : cases) {
        tap({360, 600});
        ASSERT_EQ(scene().accDecorations().count(), 1);
        dragThrough({{360, 600}, c.to});
        EXPECT_EQ(scene().accDecorations().count(), c.removed ? 0 : 1) << c.to.x << ", " << c.to.y;
        scene().accDecorations().clear();
    }
}

TEST_F(DecorationTest, ATouchOnAPlacedAccessoryNeverPlacesAnother) {
    startInStep(Step::Accessory);
    tap({360, 600});
    tap({370, 610});
    tap({360, 600});
    EXPECT_EQ(scene().accDecorations().count(), 1);
    EXPECT_EQ(countEffect(h().audio(), "btn_create_acc.mp3"), 1);
}

TEST_F(DecorationTest, TheRaisedMenuRaisesTheBottomOfThePlacementArea) {
    for (const Step step : {Step::Accessory, Step::Bubble}) {
        SCOPED_TRACE(int(step));
        startInStep(step);
        DrawingScene& d = scene();
        const DecorationList& list =
            step == Step::Accessory ? d.accDecorations() : d.bubbleDecorations();
        tap({300, 200});  // on the raised menu, clear of its items
        EXPECT_EQ(list.count(), 0);
        tap({300, 700});  // above it: places, and the menu goes down
        EXPECT_EQ(list.count(), 1);
        h().advance(0.3);
        tap({300, 200});
        EXPECT_EQ(list.count(), 2);
    }
}

TEST_F(DecorationTest, TheSideMarginsAreStrictOnBothProfiles) {
    for (const easel::Size frame : {easel::Size{720, 1280}, easel::Size{480, 800}}) {
        SCOPED_TRACE(frame.width);
        startInStep(Step::Accessory, frame);
        h().advance(0.3);
        const float s = g_phoneScale, W = deviceSize.width;
        const float y = 500 * s;
        tap({300 * s, 900 * s});  // lowers the menu, places one
        h().advance(0.3);
        for (const float x : {30 * s, W - 30 * s}) tap({x, y});
        EXPECT_EQ(scene().accDecorations().count(), 1);
        for (const float x : {30 * s + 1, W - 30 * s - 1}) tap({x, y});
        EXPECT_EQ(scene().accDecorations().count(), 3);
        // The placed accessory is scaled by s.
        EXPECT_FLOAT_EQ(scene().accDecorations().at(1)->scale(), s);
    }
}

TEST_F(DecorationTest, ThePicturesOwnAccessoryIsNamedByThemeAndPicture) {
    startInStep(Step::Accessory);
    scene().chooseAcc(30);
    tap({360, 600});
    ASSERT_EQ(scene().accDecorations().count(), 1);
    EXPECT_EQ(scene().accDecorations().name(0), "accSS0_4.png");
    EXPECT_EQ(textureName(scene().accDecorations().at(0)), "accSS0_4.png");
    // It fades in over 0.4 s.
    EXPECT_LT(scene().accDecorations().at(0)->opacity(), 255);
    h().advance(0.4);
    EXPECT_EQ(scene().accDecorations().at(0)->opacity(), 255);
}

TEST_F(DecorationTest, TappingTheOnlyBubblePopsItAndTheNextOneTakesTagZero) {
    startInStep(Step::Bubble);
    scene().chooseBubble(2);
    tap({360, 700});
    h().advance(1.5);
    ASSERT_EQ(scene().bubbleDecorations().count(), 1);
    EXPECT_EQ(scene().bubbleDecorations().name(0), "bubble2.png");
    const easel::Ptr<easel::Sprite> placedBubble = scene().bubbleDecorations().at(0);
    const size_t sceneChildren = scene().childCount();

    tap({400, 730});
    EXPECT_EQ(scene().bubbleDecorations().count(), 0);
    EXPECT_EQ(scene().bubbleLayer()->childCount(), 0u);
    EXPECT_EQ(countEffect(h().audio(), "btn_remove_bubble.mp3"), 1);
    EXPECT_EQ(countEffect(h().audio(), "btn_create_acc.mp3"), 1) << "the tap placed nothing";
    EXPECT_EQ(placedBubble->referenceCount(), 1) << "only this test still holds the bubble";
    EXPECT_EQ(scene().childCount(), sceneChildren) << "the pop reuses its one sprite";
    // The pop plays where the bubble stood: frames 0, 1, 2, 2, 3 at 0.05 s, the last one kept.
    const easel::Sprite& pop = *scene().popSprite();
    EXPECT_EQ(pop.position(), Vec2(360, 700));
    h().advance(0.3);
    EXPECT_EQ(pop.textureRect(), (easel::Rect{120, 0, 40, 40}));

    tap({200, 500});
    ASSERT_EQ(scene().bubbleDecorations().count(), 1);
    EXPECT_EQ(scene().bubbleDecorations().at(0)->tag(), 0);
    EXPECT_EQ(scene().bubbleDecorations().at(0)->position(), Vec2(200, 500));
}

TEST_F(DecorationTest, TheSideEraserAtTheTopSweepsEverythingAboveTheTrack) {
    startInStep(Step::Accessory);
    // Clear of the top bar's buttons, which reach down to 1160.
    for (const Vec2 p : {Vec2{300, 1150}, Vec2{420, 1155}, Vec2{500, 600}}) tap(p);
    chooseStep(Step::Bubble);
    for (const Vec2 p : {Vec2{200, 1130}, Vec2{600, 1150}, Vec2{300, 700}}) tap(p);
    h().advance(1.5);

    // Each move looks at every tag once; the decoration that moved into a swept tag waits for
    // the next move.
    down(eraserHandle());
    move({31, 1270});
    EXPECT_EQ(scene().accDecorations().count(), 2);
    EXPECT_EQ(scene().bubbleDecorations().count(), 2);
    move({31, 1275});
    up({31, 1275});
    ASSERT_EQ(scene().accDecorations().count(), 1);
    ASSERT_EQ(scene().bubbleDecorations().count(), 1);
    EXPECT_EQ(scene().accDecorations().at(0)->position(), Vec2(500, 600));
    EXPECT_EQ(scene().bubbleDecorations().at(0)->position(), Vec2(300, 700));
    EXPECT_EQ(scene().sideEraserBtn()->y(), float(scene().eraserBarMaxY()));
    EXPECT_EQ(countEffect(h().audio(), "btn_remove_acc.mp3"), 2);
    // The burst and the pop show where the last of each went, 10 to the right.
    EXPECT_EQ(scene().accPopSprite()->position(), Vec2(430, 1155));
    EXPECT_EQ(scene().popSprite()->position(), Vec2(610, 1150));
}

TEST_F(DecorationTest, TheSideEraserBandTakesWhatLiesWithin30OfIt) {
    startInStep(Step::Accessory);
    for (const Vec2 p : {Vec2{300, 600}, Vec2{400, 600}, Vec2{500, 629}, Vec2{600, 631}}) tap(p);
    down(eraserHandle());
    move({31, 600});
    // Tag 0 went, the former tag 1 took its place unseen, the former tag 2 went.
    ASSERT_EQ(scene().accDecorations().count(), 2);
    EXPECT_EQ(scene().accDecorations().at(0)->position(), Vec2(400, 600));
    move({31, 601});
    up({31, 601});
    ASSERT_EQ(scene().accDecorations().count(), 1);
    EXPECT_EQ(scene().accDecorations().at(0)->position(), Vec2(600, 631));
    EXPECT_TRUE(holdsInvariants(scene().accLayer(), scene().accDecorations()));
}

TEST_F(DecorationTest, DecorationsStandOverThePictureAndUnderTheMenus) {
    startInStep(Step::Accessory);
    tap({360, 350});  // a blue sticker just above the raised panel's top edge (335)
    chooseStep(Step::Bubble);
    tap({420, 700});  // the panel goes down; a white bubble half over a second sticker
    chooseStep(Step::Accessory);
    tap({360, 700});
    chooseStep(Step::Accessory);  // the panel back up
    h().advance(1.5);
    ASSERT_EQ(scene().depth2Panel()->y(), float(scene().panelUpY()));
    auto pixel = [&](float x, float y) { return h().screenPixel(int(x), int(1280 - y)); };
    const easel::Color4B sticker{40, 160, 220, 255}, white{255, 255, 255, 255};
    EXPECT_EQ(pixel(360, 365), sticker) << "above the outline and the picture";
    EXPECT_EQ(pixel(360, 325), white) << "under the raised panel";
    EXPECT_EQ(pixel(340, 700), sticker);
    EXPECT_EQ(pixel(380, 700), white) << "bubbles over accessories";
}

TEST_F(DecorationTest, TutorialSwapsTakeRandomImagesAndPopsPlayOnThePage) {
    start();
    scene().howToMode();  // its page holds the demonstration sprites
    easel::Sprite* page = scene().howToPage();
    const struct {
        int tag;
        void (DrawingScene::*swap)();
        uint32_t random;
        const char* image;
        easel::Size size;
    } swaps[] = {{5689, &DrawingScene::changeAcc, 67, "acc7_1.png", {74, 60}},
                 {5690, &DrawingScene::changeBubble1, 5, "bubble2.png", {120, 100}},
                 {5691, &DrawingScene::changeBubble2, 3, "bubble0.png", {120, 100}}};
    for (const auto& swap : swaps) {
        easel::Ptr<easel::Sprite> demo = easel::Sprite::create("acc0_1.png");
        demo->setTextureRect({0, 0, 5, 5});
        page->addChild(demo, 0, swap.tag);
        h().random().script({swap.random});
        (scene().*swap.swap)();
        EXPECT_EQ(textureName(demo.get()), swap.image) << swap.tag;
        EXPECT_EQ(demo->contentSize(), swap.size) << swap.tag;
    }

    scene().popBubble1();
    scene().popBubble2();
    h().advance(0.3);
    ASSERT_EQ(page->childCount(), 5u);
    const easel::Node* pops[] = {page->children()[3].get(), page->children()[4].get()};
    EXPECT_EQ(pops[0]->position(), Vec2(100, 135));
    EXPECT_EQ(pops[1]->position(), Vec2(230, 135));
    for (const easel::Node* pop : pops) {
        EXPECT_EQ(textureName(pop), "aniPop.png");
        EXPECT_EQ(static_cast<const easel::Sprite*>(pop)->textureRect(),
                  (easel::Rect{120, 0, 40, 40}));
    }
}

// A long session of random touches: placing accessories and bubbles, dragging accessories about
// and off, popping bubbles and sweeping with the side eraser at random heights. Both layers keep
// their invariants after every touch.
class DecorationSession : public DecorationTest, public ::testing::WithParamInterface<int> {};

TEST_P(DecorationSession, KeepsBothInvariantsThroughTenThousandTouches) {
    const bool small = GetParam() == 0;
    startInStep(Step::Accessory, small ? easel::Size{480, 800} : easel::Size{720, 1280});
    const float s = g_phoneScale, W = deviceSize.width, H = deviceSize.height;
    std::mt19937 random(small ? 800 : 1280);
    auto anywhere = [&] {
        return Vec2{std::uniform_real_distribution<float>(0, W)(random),
                    std::uniform_real_distribution<float>(0, H)(random)};
    };
    // Touches begin only between the menu bar and the top bar, so that no step, button or
    // overlay takes the session elsewhere.
    auto touchable = [&](Vec2 p) { return p.y > 165 * s && p.y < H - 125 * s; };
    Step step = Step::Accessory;

    for (int op = 0; op < 10000; ++op) {
        DrawingScene& d = scene();
        const DecorationList& own =
            step == Step::Accessory ? d.accDecorations() : d.bubbleDecorations();
        const int choice = int(random() % 20);
        if (choice == 0) {
            step = step == Step::Accessory ? Step::Bubble : Step::Accessory;
            chooseStepOnProfile(step);
        } else if (choice < 9 || own.isEmpty()) {
            d.chooseAcc(int(random() % DrawingScene::kAccCount));
            d.chooseBubble(int(random() % DrawingScene::kBubbleCount));
            const Vec2 p = anywhere();
            if (touchable(p)) tap(p);
        } else if (choice < 17) {
            // A drag of an accessory, or a tap on a bubble, at a random placed one.
            const Vec2 at = own.at(int(random() % own.count()))->position();
            if (!touchable(at)) continue;
            if (step == Step::Bubble) {
                tap(at);
            } else {
                std::vector<Vec2> path{at};
                for (int k = int(random() % 3); k >= 0; --k) path.push_back(anywhere());
                dragThrough(path);
            }
        } else {
            std::vector<Vec2> path{eraserHandle()};
            for (int k = int(random() % 3); k >= 0; --k) path.push_back({31 * s, anywhere().y});
            dragThrough(path);
        }
        if (!holdsInvariants(d.accLayer(), d.accDecorations()) ||
            !holdsInvariants(d.bubbleLayer(), d.bubbleDecorations()))
            FAIL() << "after operation " << op;
    }
    // The session did what it set out to: many of each kind placed and removed.
    const easel::RecordingAudio& audio = h().audio();
    EXPECT_GT(countEffect(audio, "btn_create_acc.mp3"), 2000);
    EXPECT_GT(countEffect(audio, "btn_remove_acc.mp3"), 500);
    EXPECT_GT(countEffect(audio, "btn_remove_bubble.mp3"), 500);
}

INSTANTIATE_TEST_SUITE_P(Profiles, DecorationSession, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return info.param == 0 ? std::string("Small") : std::string("Large");
                         });

}  // namespace
