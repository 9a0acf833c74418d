// The colouring how-to overlay as a child meets it: the how-to button dims the scene and puts ten
// wobbling marks over the controls; a mark shows its page and speaks it; pages 5 and 6 play their
// looping demonstrations; the button closes it all again.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "ShowFixture.h"
#include "easel/log.h"
#include "shell/Globals.h"

namespace {

using dabble::test::countEffect;
using dabble::test::ShowTest;
using dabble::test::textureName;
using easel::AudioCall;
using easel::Node;
using easel::Vec2;

// Marks and page centres on the large profile.
struct MarkAndPage {
    Vec2 mark, page;
};
constexpr std::array<MarkAndPage, 10> kMarks{{
    {{364, 1204}, {370, 1092}},
    {{38, 1062}, {268, 1074}},
    {{75, 150}, {175, 264}},
    {{171, 150}, {175, 264}},
    {{275, 150}, {282, 264}},
    {{408, 150}, {418, 333}},
    {{541, 150}, {542, 333}},
    {{665, 150}, {570, 265}},
    {{660, 1220}, {510, 1085}},
    {{530, 1220}, {490, 1102}},
}};

class HowTo : public ShowTest {
  protected:
    void open() {
        h().audio().clear();
        tap(kHowToButton);
    }
    Node& overlay() { return *scene().howToLayer(); }
    easel::Sprite& page() { return *scene().howToPage(); }
    // The ids of the effects stopped, in order.
    std::vector<easel::SoundId> stopped() {
        std::vector<easel::SoundId> ids;
        for (const AudioCall& c : h().audio().calls())
            if (c.kind == AudioCall::Kind::StopEffect) ids.push_back(c.id);
        return ids;
    }
    easel::SoundId idOfLast(const std::string& file) {
        easel::SoundId id = 0;
        for (const AudioCall& c : h().audio().calls())
            if (c.kind == AudioCall::Kind::PlayEffect && c.file == file) id = c.id;
        return id;
    }
    Node& demo(size_t i) { return *page().children().at(i); }
};

TEST_F(HowTo, OpeningDimsTheSceneAndWobblesTenMarks) {
    start(0, 4);
    open();
    DrawingScene& s = scene();
    EXPECT_TRUE(s.isHowToMode());
    EXPECT_EQ(countEffect(h().audio(), "inKey.mp3"), 1);
    EXPECT_EQ(stopped(), std::vector<easel::SoundId>{s.narrationEffectId()});
    // Dimmer, button copy, highlight (z 0), then the page and the ten marks (z 1).
    const auto& kids = overlay().children();
    ASSERT_EQ(kids.size(), 14u);
    Node& dimmer = *kids[0];
    EXPECT_EQ(textureName(&dimmer), "recBlack.png");
    EXPECT_EQ(dimmer.position(), (Vec2{360, 640}));
    EXPECT_EQ(textureName(kids[1].get()), "btnHowTo.png");
    EXPECT_EQ(textureName(kids[2].get()), "btnHow_1.png");
    EXPECT_EQ(kids[2]->position(), s.howToBtn()->position());
    EXPECT_EQ(kids[3].get(), s.howToPage());
    for (int i = 0; i < 10; ++i) {
        Node* mark = overlay().childByTag(i);
        ASSERT_NE(mark, nullptr);
        EXPECT_EQ(textureName(mark), "howToMark.png");
        EXPECT_EQ(mark->position(), kMarks[size_t(i)].mark) << i;
    }

    h().advance(0.2);
    EXPECT_NEAR(overlay().childByTag(7)->rotation(), 10, 1);
    EXPECT_NEAR(dimmer.opacity(), 32, 4);
    h().advance(0.4);
    EXPECT_NEAR(overlay().childByTag(7)->rotation(), -10, 1);
    EXPECT_EQ(dimmer.opacity(), 80);
    // The highlight blinks: a second up, a second down.
    EXPECT_NEAR(kids[2]->opacity(), 153, 10);
    h().advance(1.4);
    EXPECT_LT(kids[2]->opacity(), 12);
}

TEST_F(HowTo, EachMarkShowsItsPageAtItsPlaceAndSpeaksIt) {
    start(0, 4);
    open();
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        const easel::SoundId previous = scene().narrationEffectId();
        tap(kMarks[size_t(i)].mark);
        EXPECT_EQ(textureName(&page()), easel::format("howToColor%d.png", i));
        EXPECT_EQ(page().position(), kMarks[size_t(i)].page);
        const std::string narration = easel::format("read_color_howto%d.mp3", i);
        EXPECT_EQ(scene().narrationEffectId(), idOfLast(narration));
        EXPECT_NE(previous, scene().narrationEffectId());
        // The previous narration stops before the next one starts.
        EXPECT_EQ(stopped().back(), previous);
        h().advance(0.6);
        EXPECT_EQ(page().opacity(), 255);
    }
}

TEST_F(HowTo, InEnglishOnlyPageOneSitsThirtyFurtherRight) {
    start(1, 2, 1);
    open();
    for (int i : {0, 1, 2, 8}) {
        SCOPED_TRACE(i);
        tap(kMarks[size_t(i)].mark);
        EXPECT_EQ(textureName(&page()), easel::format("howToColor%d_en.png", i));
        const Vec2 shift{i == 1 ? 30.f : 0.f, 0};
        EXPECT_EQ(page().position(), kMarks[size_t(i)].page + shift);
        EXPECT_NE(idOfLast(easel::format("read_color_howto%d_en.mp3", i)), 0u);
    }
}

TEST_F(HowTo, TouchingAMarkAgainRestartsItsNarration) {
    start(0, 4);
    open();
    tap(kMarks[3].mark);
    const easel::SoundId first = scene().narrationEffectId();
    tap(kMarks[3].mark);
    EXPECT_EQ(countEffect(h().audio(), "read_color_howto3.mp3"), 2);
    EXPECT_EQ(stopped().back(), first);
    EXPECT_NE(scene().narrationEffectId(), first);
}

TEST_F(HowTo, PageFiveFadesInThenLoopsTheAccessoryDemoInStep) {
    start(0, 4);
    open();
    tap(kMarks[5].mark);
    h().advance(0.3);
    EXPECT_GT(page().opacity(), 80);
    EXPECT_LT(page().opacity(), 230);
    EXPECT_EQ(page().childCount(), 0u);
    h().advance(0.25);
    ASSERT_EQ(page().childCount(), 3u);
    // Drawing order: sticker and burst (z 0), then the hand (z 1).
    Node& sticker = demo(0);
    Node& burst = demo(1);
    Node& hand = demo(2);
    EXPECT_EQ(sticker.tag(), 5689);
    EXPECT_EQ(textureName(&sticker).rfind("acc", 0), 0u);
    EXPECT_EQ(textureName(&burst), "popAcc.png");
    EXPECT_EQ(textureName(&hand), "hand.png");
    EXPECT_EQ(hand.anchorPoint(), (Vec2{0.1f, 0.1f}));
    EXPECT_EQ(hand.position(), (Vec2{150, 80}));
    EXPECT_EQ(sticker.position(), (Vec2{50, 135}));

    // Two loops of 5.7 s later the hand still drags the sticker: both cross the page together,
    // first by 100, then by 180; the burst flares where the sticker vanishes.
    h().advance(2 * 5.7 + 3.0 - 0.05);
    EXPECT_GT(hand.x(), 60);
    EXPECT_LT(hand.x(), 140);
    EXPECT_NEAR(hand.x(), sticker.x(), 0.5);
    h().advance(1.35);
    EXPECT_GT(hand.x(), 160);
    EXPECT_LT(hand.x(), 320);
    EXPECT_NEAR(hand.x(), sticker.x(), 0.5);
    h().advance(0.4);  // 4.75 s into the loop
    EXPECT_GT(burst.scale(), 1.2f);
    EXPECT_EQ(sticker.opacity(), 0);
    h().advance(0.95);  // the loop restarts: all at their places
    EXPECT_NEAR(hand.x(), 150, 1);
    EXPECT_NEAR(sticker.x(), 50, 2);

    // Another page ends the demo at once.
    tap(kMarks[2].mark);
    EXPECT_EQ(page().childCount(), 0u);
    h().advance(1.0);
    EXPECT_EQ(page().childCount(), 0u);
}

TEST_F(HowTo, PageSixLoopsTheBubbleDemoInStep) {
    start(0, 4);
    open();
    tap(kMarks[6].mark);
    h().advance(0.55);
    ASSERT_EQ(page().childCount(), 3u);
    Node& first = *page().childByTag(5690);
    Node& second = *page().childByTag(5691);
    Node& hand = demo(2);
    EXPECT_EQ(first.position(), (Vec2{100, 135}));
    EXPECT_EQ(second.position(), (Vec2{230, 135}));
    EXPECT_EQ(textureName(&first).rfind("bubble", 0), 0u);
    // Two loops of 7.5 s on: the hand taps at x 230 as bubble 2 appears, …
    h().advance(2 * 7.5 + 3.3);
    EXPECT_NEAR(hand.x(), 230, 0.5);
    EXPECT_EQ(second.opacity(), 255);
    EXPECT_EQ(first.opacity(), 255);
    // … bubble 2 pops at 4.4 s while the hand is still there, …
    h().advance(1.3);
    EXPECT_EQ(second.opacity(), 0);
    EXPECT_NEAR(hand.x(), 230, 0.5);
    // … and bubble 1 pops at 5.8 s with the hand back at x 100.
    h().advance(1.3);
    EXPECT_NEAR(hand.x(), 100, 0.5);
    EXPECT_EQ(first.opacity(), 0);
}

TEST_F(HowTo, ClosingRemovesEverythingAndLeavesTheNarrationPlaying) {
    start(0, 4);
    open();
    tap(kMarks[6].mark);
    h().advance(1.0);
    const size_t stops = stopped().size();
    h().audio().clear();
    tap(kHowToButton);
    DrawingScene& s = scene();
    EXPECT_FALSE(s.isHowToMode());
    EXPECT_EQ(s.howToLayer()->childCount(), 0u);
    EXPECT_EQ(s.howToLayer()->runningActionCount(), 0u);
    EXPECT_TRUE(h().audio().calls().empty()) << "no sound and no narration stopped";
    EXPECT_GT(stops, 0u);
    // The next opening builds it anew.
    open();
    EXPECT_EQ(s.howToLayer()->childCount(), 14u);
    EXPECT_EQ(s.howToPage()->childCount(), 0u);
}

TEST_F(HowTo, WhileOpenOnlyTheMarksAndTheButtonAnswer) {
    start(0, 4);
    open();
    h().advance(0.6);
    DrawingScene& s = scene();
    const easel::Color4B before = s.canvas()->target().pixel(360, 580);
    h().audio().clear();
    // The play and camera buttons beside the marks that sit over them.
    for (Vec2 p : {Vec2{605, 1160}, Vec2{470, 1160}, kBackButton, Vec2{360, 1262}, Vec2{400, 60},
                   Vec2{214, 100}, kPicture})
        tap(p);
    h().advance(1.0);
    EXPECT_EQ(h().findNode<DrawingScene>(), &s);
    EXPECT_TRUE(h().audio().effects().empty());
    EXPECT_TRUE(s.isHowToMode());
    EXPECT_FALSE(s.isPlayMode());
    EXPECT_FALSE(s.isFlashing());
    EXPECT_EQ(s.step(), DrawingScene::Step::Reveal);
    EXPECT_EQ(s.canvas()->target().pixel(360, 580), before);
    EXPECT_EQ(textureName(&page()), "");
}

}  // namespace
