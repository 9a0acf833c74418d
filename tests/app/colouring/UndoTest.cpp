// Undo and redo on the colouring screen as a child meets them: a table of steps played through
// touches, undone and redone one by one with the canvas and the decorations checked exactly; the
// two-finger tap; a request during a stroke; the memory a visit's history holds.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "DecorationFixture.h"
#include "colouring/History.h"

namespace {

using dabble::PictureHistory;
using dabble::test::DecorationTest;
using easel::Vec2;

const Vec2 kHandle{31, 1057};

// Everything a step can change that a child sees: the canvas and the placed decorations.
struct Decoration {
    std::string image;
    Vec2 position;
    float scaleX, scaleY;
    int opacity;
    bool operator==(const Decoration&) const = default;
};
struct PictureState {
    std::vector<uint8_t> canvas;
    std::vector<Decoration> accessories, bubbles;
};

std::vector<Decoration> decorationsOf(const dabble::DecorationList& list) {
    std::vector<Decoration> out;
    for (int j = 0; j < list.count(); ++j) {
        const easel::Sprite* s = list.at(j);
        out.push_back(
            {dabble::test::textureName(s), s->position(), s->scaleX(), s->scaleY(), s->opacity()});
    }
    return out;
}

class Undo : public DecorationTest {
  protected:
    PictureState state() {
        DrawingScene& s = scene();
        EXPECT_TRUE(holdsInvariants(s.accLayer(), s.accDecorations()));
        EXPECT_TRUE(holdsInvariants(s.bubbleLayer(), s.bubbleDecorations()));
        return {std::as_const(*s.canvas()).target().pixels(), decorationsOf(s.accDecorations()),
                decorationsOf(s.bubbleDecorations())};
    }
    // Compares without printing millions of bytes.
    static void expectSame(const PictureState& seen, const PictureState& wanted,
                           const std::string& when) {
        EXPECT_TRUE(seen.canvas == wanted.canvas) << "canvas " << when;
        EXPECT_EQ(seen.accessories, wanted.accessories) << "accessories " << when;
        EXPECT_EQ(seen.bubbles, wanted.bubbles) << "bubbles " << when;
    }
    // Lets every animation end and the sparkles bake, so that states compare as they rest.
    void rest() { h().advance(1.5); }

    const PictureHistory& history() { return scene().history(); }

    void twoFingerTap(Vec2 first, Vec2 second) {
        down(first, 0);
        down(second, 1);
        up(first, 0);
        up(second, 1);
    }
};

std::ostream& operator<<(std::ostream& out, const Decoration& d) {
    return out << d.image << " at (" << d.position.x << ", " << d.position.y << ") scale "
               << d.scaleX << "×" << d.scaleY << " opacity " << d.opacity;
}

TEST_F(Undo, EveryKindOfStepIsUndoneAndRedoneExactly) {
    startInStep(Step::Crayon);
    struct Row {
        const char* name;
        std::function<void()> play;
    };
    const std::vector<Row> steps{
        {"a crayon stroke",
         [&] {
             dragThrough({{100, 700}, {150, 700}, {300, 720}, {600, 760}});
         }},
        {"a twinkle stroke with its sparkles",
         [&] {
             chooseStep(Step::Twinkle);
             dragThrough({{100, 900}, {140, 900}, {400, 960}, {620, 1000}});
         }},
        {"a reveal stroke",
         [&] {
             chooseStep(Step::Reveal);
             dragThrough({{120, 500}, {160, 500}, {500, 560}});
         }},
        {"an erased band",
         [&] {
             dragThrough({kHandle, {31, 760}, {31, 740}});
         }},
        {"a sticker placed",
         [&] {
             chooseStep(Step::Accessory);
             tap({360, 600});
         }},
        {"a second sticker placed",
         [&] {
             tap({200, 400});
         }},
        {"a sticker moved",
         [&] {
             dragThrough({{360, 600}, {400, 650}, {420, 680}});
         }},
        {"a bubble placed",
         [&] {
             chooseStep(Step::Bubble);
             tap({300, 900});
         }},
        {"a second bubble placed",
         [&] {
             tap({500, 420});
         }},
        {"a bubble popped",
         [&] {
             tap({300, 900});
         }},
        {"a sticker dragged off",
         [&] {
             chooseStep(Step::Accessory);
             dragThrough({{420, 680}, {420, 1000}, {420, 1190}});
         }},
        {"a band that sweeps a sticker and a bubble",
         [&] {
             dragThrough({kHandle, {31, 600}, {31, 420}, {31, 400}});
         }},
    };

    rest();
    std::vector<PictureState> states{state()};
    for (const Row& row : steps) {
        row.play();
        rest();
        states.push_back(state());
        const PictureState& before = states[states.size() - 2];
        EXPECT_FALSE(states.back().canvas == before.canvas &&
                     states.back().accessories == before.accessories &&
                     states.back().bubbles == before.bubbles)
            << row.name << " changed nothing";
        EXPECT_EQ(history().undoableSteps(), int(states.size() - 1)) << row.name;
    }

    for (size_t i = steps.size(); i > 0; --i) {
        scene().undo();
        expectSame(state(), states[i - 1], std::string("after undoing ") + steps[i - 1].name);
    }
    EXPECT_EQ(history().undoableSteps(), 0);
    scene().undo();  // nothing left: nothing changes
    expectSame(state(), states.front(), "after one undo too many");

    for (size_t i = 0; i < steps.size(); ++i) {
        scene().redo();
        expectSame(state(), states[i + 1], std::string("after redoing ") + steps[i].name);
    }
    scene().redo();
    expectSame(state(), states.back(), "after one redo too many");

    // A new step after undoing drops what was undone.
    scene().undo();
    scene().undo();
    tap({600, 300});
    EXPECT_EQ(history().redoableSteps(), 0);
    EXPECT_EQ(history().undoableSteps(), int(steps.size()) - 1);
    scene().undo();
    rest();
    expectSame(state(), states[steps.size() - 2], "after undoing the step that replaced two");
}

TEST_F(Undo, TouchesThatChangeNothingAreNoStep) {
    startInStep(Step::Accessory);
    tap({400, 100});  // the accessory step again on the menu bar
    tap({700, 700});  // outside the placement area
    chooseStep(Step::Eraser);
    dragThrough({{300, 700}, {400, 700}});  // the eraser on white paper
    EXPECT_EQ(history().undoableSteps(), 0);
}

TEST_F(Undo, AnUndoAskedForDuringAStrokeWaitsForItsEnd) {
    startInStep(Step::Crayon);
    dragThrough({{100, 700}, {150, 700}, {600, 700}});
    rest();
    const PictureState afterFirst = state();
    down({100, 900});
    move({150, 900});
    move({600, 950});
    scene().undo();
    EXPECT_EQ(history().undoableSteps(), 1) << "nothing is undone while the finger is down";
    move({650, 1000});
    up({650, 1000});
    // The stroke became a step and was then undone: the first stroke stands alone, the second
    // can come back.
    rest();
    expectSame(state(), afterFirst, "after the stroke ended");
    EXPECT_EQ(history().redoableSteps(), 1);
}

TEST_F(Undo, SparklesNotYetBakedGoWithTheStrokeThatThrewThem) {
    startInStep(Step::Twinkle);
    rest();
    const PictureState blank = state();
    dragThrough({{100, 900}, {140, 900}, {400, 960}, {620, 1000}});
    ASSERT_GT(scene().sparkleLayer()->childCount(), 0u);
    scene().undo();  // before the bake
    EXPECT_EQ(scene().sparkleLayer()->childCount(), 0u);
    rest();
    expectSame(state(), blank, "after undoing the stroke before its bake");
    scene().redo();
    const PictureState redone = state();
    EXPECT_FALSE(redone.canvas == blank.canvas);
    rest();
    expectSame(state(), redone, "a while after the redo");

    // Asked for during the next twinkle stroke, the undo takes that stroke and its sparkles.
    down({100, 500});
    move({140, 500});
    move({600, 560});
    scene().undo();
    up({600, 560});
    EXPECT_EQ(scene().sparkleLayer()->childCount(), 0u);
    rest();
    expectSame(state(), redone, "after undoing the second stroke as it ended");
}

TEST_F(Undo, ATwoFingerTapOnThePictureUndoesAndKeepsNothingOfItsOwn) {
    startInStep(Step::Accessory);
    tap({360, 600});
    rest();
    const PictureState oneSticker = state();
    tap({200, 400});
    rest();
    // The first finger places a sticker as it goes down; the tap takes it away again and undoes
    // the sticker before it.
    twoFingerTap({500, 800}, {540, 820});
    rest();
    EXPECT_EQ(state().accessories.size(), oneSticker.accessories.size());
    scene().undo();
    rest();
    EXPECT_TRUE(state().accessories.empty());
    scene().redo();
    rest();
    expectSame(state(), oneSticker, "after redoing the first sticker");
}

TEST_F(Undo, OnlyAQuickStillTwoFingerTapOnThePictureUndoes) {
    enum Kind { Down, Move, Up, Wait };
    struct Event {
        Kind kind;
        int finger;
        Vec2 at;
    };
    const struct {
        const char* name;
        std::vector<Event> events;
        bool undoes;
    } cases[] = {
        {"second finger lifted first",
         {{Down, 0, {300, 700}}, {Down, 1, {340, 700}}, {Up, 1, {340, 700}}, {Up, 0, {300, 700}}},
         true},
        {"9 px of travel",
         {{Down, 0, {300, 700}},
          {Down, 1, {340, 700}},
          {Move, 1, {349, 700}},
          {Up, 1, {349, 700}},
          {Up, 0, {300, 700}}},
         true},
        {"10 px of travel",
         {{Down, 0, {300, 700}},
          {Down, 1, {340, 700}},
          {Move, 1, {350, 700}},
          {Up, 1, {350, 700}},
          {Up, 0, {300, 700}}},
         false},
        {"slower than 0.3 s",
         {{Down, 0, {300, 700}},
          {Down, 1, {340, 700}},
          {Wait, 0, {}},
          {Up, 0, {300, 700}},
          {Up, 1, {340, 700}}},
         false},
        {"a finger on the menu bar",
         {{Down, 0, {300, 700}}, {Down, 1, {340, 60}}, {Up, 0, {300, 700}}, {Up, 1, {340, 60}}},
         false},
        {"three fingers",
         {{Down, 0, {300, 700}},
          {Down, 1, {340, 700}},
          {Down, 2, {380, 700}},
          {Up, 0, {300, 700}},
          {Up, 1, {340, 700}},
          {Up, 2, {380, 700}}},
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // In the eraser step a finger leaves no mark on white paper, so only the undo shows.
        startInStep(Step::Accessory);
        tap({360, 600});
        chooseStep(Step::Eraser);
        rest();
        for (const Event& e : c.events) {
            if (e.kind == Down) down(e.at, e.finger);
            if (e.kind == Move) move(e.at, e.finger);
            if (e.kind == Up) up(e.at, e.finger);
            if (e.kind == Wait) h().advance(0.3);
        }
        rest();
        EXPECT_EQ(scene().accDecorations().count(), c.undoes ? 0 : 1);
    }
}

// Twenty strokes that each repaint the whole canvas, at the largest frame, stay within the
// budget without losing a step; an ordinary stroke costs a tiny part of one.
TEST_F(Undo, TwentyFullScreenStepsFitTheMemoryBudget) {
    startInStep(Step::Crayon, {1080, 1920});
    const int width = scene().canvas()->pixelWidth(), height = scene().canvas()->pixelHeight();
    const size_t canvasBytes = size_t(width) * size_t(height) * 4;
    size_t before = history().memoryBytes();

    dragThrough({{100, 700}, {150, 700}, {500, 720}});
    const size_t ordinary = history().memoryBytes() - before;
    EXPECT_LT(ordinary, canvasBytes / 100) << "an ordinary stroke keeps only its box";
    scene().undo();

    for (int k = 0; k < 20; ++k) {
        scene().pickPaintColor(k);
        // A zigzag over every row band of the canvas, from edge to edge.
        std::vector<Vec2> path{{-20, float(height - 250)}};
        for (float y = float(height - 250); y > 150; y -= 16) {
            path.push_back({float(width + 20), y});
            path.push_back({float(width + 20), y - 8});
            path.push_back({-20, y - 8});
            path.push_back({-20, y - 16});
        }
        dragThrough(path);
    }
    EXPECT_EQ(history().undoableSteps(), 20);
    EXPECT_LE(history().memoryBytes(), PictureHistory::kMemoryBudget) << "with the newest raw";
    scene().history().finishPacking();
    EXPECT_LE(history().memoryBytes(), PictureHistory::kMemoryBudget);
    std::printf(
        "history of a %dx%d canvas: ordinary stroke %zu bytes; 20 full-screen steps %zu "
        "bytes with the %zu-byte shadow\n",
        width, height, ordinary, history().memoryBytes() - before, before);
}

// Given the canvas's version, the history compares pixels only once the version has moved, and
// forgets it when it writes the canvas itself: after an undo, paint that restores the undone
// stroke under the version the history saw before is recorded again, not taken for no change.
TEST(PictureHistory, AKnownCanvasVersionSkipsTheComparisonUntilTheHistoryWritesTheCanvas) {
    easel::RenderTarget canvas(8, 8);
    const auto paint = [&canvas] { canvas.row(3)[4 * 5] = 200; };
    PictureHistory history;
    history.start(canvas, {}, 1);

    paint();
    EXPECT_FALSE(history.record(canvas, {}, 1)) << "same version: the pixels are not compared";
    EXPECT_TRUE(history.record(canvas, {}, 2));
    ASSERT_TRUE(history.undo(canvas));
    EXPECT_EQ(canvas.row(3)[4 * 5], 0);

    paint();
    EXPECT_TRUE(history.record(canvas, {}, 2)) << "the undo wrote the canvas under version 2";
    EXPECT_EQ(history.undoableSteps(), 1);
    EXPECT_FALSE(history.record(canvas, {}, std::nullopt)) << "no version: compared, unchanged";
}

}  // namespace
