// Each action and ease against its formula, stepped by hand to chosen progress values.
#include <gtest/gtest.h>

#include <cmath>

#include "easel/action.h"
#include "easel/sprite.h"

namespace {

using namespace easel;

// Starts the action on the node and steps it to progress t of its duration.
void stepTo(Action& action, Node& node, double t) {
    // The first step captures the start and counts no time, so step(0) spends it here and the next
    // step lands exactly on t. For a 2 second move and t = 0.25 that next step is 0.5 s.
    action.bind(&node);
    action.step(0);
    action.step(action.duration() * t);
}

Ptr<Node> nodeAt(Vec2 p) {
    Ptr<Node> n = Node::create();
    n->setPosition(p);
    return n;
}

void expectAt(const Node& n, Vec2 expected) {
    EXPECT_NEAR(n.x(), expected.x, 1e-3f);
    EXPECT_NEAR(n.y(), expected.y, 1e-3f);
}

TEST(Actions, MovesFollowTheirFormulas) {
    Ptr<Node> n = nodeAt({10, 20});
    stepTo(*MoveTo::create(2, {110, 220}), *n, 0.25);
    expectAt(*n, {35, 70});

    n = nodeAt({10, 20});
    stepTo(*MoveBy::create(2, {100, -40}), *n, 0.5);
    expectAt(*n, {60, 0});

    // Two jumps of height 50: the top of the first at a quarter, the ground at the half.
    n = nodeAt({0, 0});
    // The offset grows evenly and the arcs are added to y: at 0.25 y is 10·0.25 + 50 = 52.5, at
    // 0.5 the arc is back to 0 and 10·0.5 = 5 remains. A step takes the time since the last one,
    // not a total, so the later calls add 0.25 and 0.5.
    Ptr<JumpBy> jump = JumpBy::create(1, {100, 10}, 50, 2);
    stepTo(*jump, *n, 0.25);
    expectAt(*n, {25, 52.5f});
    jump->step(0.25);
    expectAt(*n, {50, 5});
    jump->step(0.5);
    expectAt(*n, {100, 10});
    EXPECT_TRUE(jump->isDone());
}

TEST(Actions, BezierByAddsTheCurveToTheStartPosition) {
    // The members come in the order end, first control, second control, all relative to the start.
    // At 0.5, x = 0.375·0 + 0.375·100 + 0.125·100 = 50 and y = 0.375·100 + 0.375·100 + 0 = 75.
    const BezierConfig config{{100, 0}, {0, 100}, {100, 100}};
    Ptr<Node> n = nodeAt({5, 7});
    Ptr<BezierBy> bezier = BezierBy::create(1, config);
    stepTo(*bezier, *n, 0.5);
    // B(0.5) = 0.375·c1 + 0.375·c2 + 0.125·e
    expectAt(*n, {5 + 50, 7 + 75});
    EXPECT_EQ(bezier->startPosition(), Vec2(5, 7));
    bezier->step(0.5);
    expectAt(*n, {105, 7});

    // The start is taken at the first step, not at creation or run.
    n = nodeAt({0, 0});
    bezier = BezierBy::create(1, config);
    bezier->bind(n.get());
    // Moving the node between bind and the first step tells the two apart: a start taken at bind
    // would end at (100, 0) rather than (1100, 1000).
    n->setPosition(1000, 1000);
    bezier->step(0);
    bezier->step(1);
    expectAt(*n, {1100, 1000});
}

// The extension point the app's turning Bezier move uses: a subclass sees the position before
// and after each base step.
class HeadingBezier : public BezierBy {
  public:
    static Ptr<HeadingBezier> create(double d, const BezierConfig& c) {
        return Ptr<HeadingBezier>(new HeadingBezier(d, c));
    }
    // The position is read before the base call because that call overwrites it; the difference is
    // the movement of this step. The progress t arrives already reshaped when an ease drives the
    // action.
    void update(float t) override {
        const Vec2 before = target_->position();
        BezierBy::update(t);
        steps.push_back(target_->position() - before);
    }
    std::vector<Vec2> steps;

  private:
    using BezierBy::BezierBy;
};

TEST(Actions, BezierSubclassExtendsEveryStepEvenUnderAnEase) {
    Ptr<Node> n = nodeAt({0, 0});
    // End offset (0, 0) with both controls at (0, 30) makes a loop up and back: halfway y =
    // 0.375·30 + 0.375·30 = 22.5. The ease at rate 2 maps 0.5 to 0.5, so the steps are 0, +22.5
    // and −22.5. The ease drives this very object, so its steps can be read through move.
    Ptr<HeadingBezier> move = HeadingBezier::create(1, {{0, 0}, {0, 30}, {0, 30}});
    Ptr<Ease> eased = EaseInOut(move, 2);
    eased->bind(n.get());
    eased->step(0);
    eased->step(0.5);
    eased->step(0.5);
    ASSERT_EQ(move->steps.size(), 3u);
    EXPECT_EQ(move->steps[0], Vec2(0, 0));  // the first step stands still
    EXPECT_GT(move->steps[1].y, 0);         // up the loop…
    EXPECT_LT(move->steps[2].y, 0);         // …and back down to the start
    expectAt(*n, {0, 0});
}

TEST(Actions, TransformAndAppearanceActionsInterpolateFromTheirStart) {
    Ptr<Node> n = Node::create();
    stepTo(*ScaleTo::create(1, 3, 0.5f), *n, 0.5);
    EXPECT_FLOAT_EQ(n->scaleX(), 2);
    EXPECT_FLOAT_EQ(n->scaleY(), 0.75f);

    n = Node::create();
    n->setRotation(30);
    stepTo(*RotateBy::create(1, 90), *n, 0.5);
    EXPECT_FLOAT_EQ(n->rotation(), 75);

    n = Node::create();
    stepTo(*SkewTo::create(1, 30, -20), *n, 0.5);
    EXPECT_FLOAT_EQ(n->skewX(), 15);
    EXPECT_FLOAT_EQ(n->skewY(), -10);

    n = Node::create();
    // Channels start from white, 255: red is 255 − 100 = 155, green 255 − 50 = 205, and blue, at
    // 127.5, must round to 128 rather than be cut to 127.
    stepTo(*TintTo::create(1, 55, 155, 0), *n, 0.5);
    EXPECT_EQ(n->color(), (Color3B{155, 205, 128}));

    n = Node::create();
    n->setOpacity(200);
    stepTo(*FadeTo::create(1, 100), *n, 0.25);
    EXPECT_EQ(n->opacity(), 175);

    n = Node::create();
    n->setOpacity(0);
    stepTo(*FadeIn::create(1), *n, 0.5);
    EXPECT_EQ(n->opacity(), 128);

    n = Node::create();
    n->setOpacity(100);
    Ptr<FadeOut> out = FadeOut::create(1);
    stepTo(*out, *n, 0.5);
    EXPECT_EQ(n->opacity(), 50);
    out->step(0.5);
    EXPECT_EQ(n->opacity(), 0);
}

TEST(Actions, RotateToTurnsTheShorterWayAndEndsOnTheAngle) {
    struct Case {
        float from, to, halfway;
    };
    // The halfway values follow the shorter turn: 350 to 10 is +20, passing 360, which equals 0; 0
    // to 270 is −90, so −45. For 90 to −90 both ways are 180 long, and the expected 180 fixes the
    // rising one. A start of 720 counts as 0, giving 22.5.
    for (const Case c : {Case{350, 10, 0}, Case{10, 350, 0}, Case{0, 270, -45}, Case{90, -90, 180},
                         Case{720, 45, 22.5f}}) {
        Ptr<Node> n = Node::create();
        n->setRotation(c.from);
        Ptr<RotateTo> rotate = RotateTo::create(1, c.to);
        stepTo(*rotate, *n, 0.5);
        // fmod keeps the sign of its first argument, so adding 360 and reducing again brings the
        // difference into 0 to 360. A tiny negative error then shows up just under 360, which is
        // why both ends of the range are accepted.
        const float heading =
            std::fmod(std::fmod(n->rotation() - c.halfway, 360.0f) + 360.0f, 360.0f);
        EXPECT_TRUE(heading < 1e-3f || heading > 360 - 1e-3f)
            << c.from << " → " << c.to << " halfway at " << n->rotation();
        rotate->step(0.5);
        EXPECT_FLOAT_EQ(n->rotation(), c.to);
    }
}

TEST(Eases, FunctionsFollowTheirFormulas) {
    EXPECT_FLOAT_EQ(easeIn(0.5f, 2), 0.25f);
    EXPECT_FLOAT_EQ(easeIn(0.5f, 3), 0.125f);
    // easeOut raises to 1/rate, so √0.25 = 0.5. easeInOut joins two mirrored halves: 0.5·(2·0.25)²
    // = 0.125 at 0.25, and 1 − 0.125 = 0.875 at 0.75.
    EXPECT_FLOAT_EQ(easeOut(0.25f, 2), 0.5f);
    EXPECT_FLOAT_EQ(easeInOut(0.25f, 2), 0.125f);
    EXPECT_FLOAT_EQ(easeInOut(0.75f, 2), 0.875f);
    EXPECT_FLOAT_EQ(easeInOut(0.5f, 3), 0.5f);
    for (EaseFunction f : {easeIn, easeOut, easeInOut}) {
        EXPECT_FLOAT_EQ(f(0, 2.5f), 0);
        EXPECT_FLOAT_EQ(f(1, 2.5f), 1);
    }
    // Elastic, period 0.3: settles on 1 where the sine crosses zero, overshoots at its crest.
    EXPECT_FLOAT_EQ(easeElasticOut(0, 0.3f), 0);
    EXPECT_FLOAT_EQ(easeElasticOut(1, 0.3f), 1);
    // The curve is 1 + 2^(−10t)·sin(2π(t − p/4)/p). With p = 0.3 the sine is 0 at 0.075 and again
    // one period later at 0.375; at 0.15 it is 1, and at 0.3 it is −1, which leaves 1 − 2^(−3).
    EXPECT_NEAR(easeElasticOut(0.075f, 0.3f), 1, 1e-5f);
    EXPECT_NEAR(easeElasticOut(0.375f, 0.3f), 1, 1e-5f);
    EXPECT_NEAR(easeElasticOut(0.15f, 0.3f), 1 + std::pow(2.0f, -1.5f), 1e-5f);
    EXPECT_NEAR(easeElasticOut(0.3f, 0.3f), 1 - 0.125f, 1e-5f);
}

TEST(Eases, WrapperReshapesTheInnerActionsProgress) {
    Ptr<Node> n = nodeAt({0, 0});
    stepTo(*EaseIn(MoveTo::create(1, {100, 0}), 2), *n, 0.5);
    expectAt(*n, {25, 0});

    n = nodeAt({0, 0});
    stepTo(*EaseOut(MoveTo::create(1, {100, 0}), 2), *n, 0.25);
    expectAt(*n, {50, 0});

    n = nodeAt({0, 0});
    stepTo(*EaseInOut(MoveBy::create(1, {100, 0}), 2), *n, 0.75);
    expectAt(*n, {87.5f, 0});

    // Elastic overshoots past the target, then ends on it.
    n = Node::create();
    Ptr<Ease> elastic = EaseElasticOut(RotateTo::create(1.5, -15));
    // Here the ease passes on progress above 1, so the inner action must carry on past −15 and not
    // clamp. The 1.5 s step that follows runs over the end, where progress stops at 1.
    stepTo(*elastic, *n, 0.1);
    EXPECT_LT(n->rotation(), -15);
    elastic->step(1.5);
    EXPECT_FLOAT_EQ(n->rotation(), -15);

    // A clone is fresh and eased the same way.
    Ptr<Action> copy = EaseIn(MoveTo::create(1, {100, 0}), 2)->clone();
    n = nodeAt({0, 0});
    stepTo(*copy, *n, 0.5);
    expectAt(*n, {25, 0});
}

TEST(Eases, AnEasedSpawnMovesEveryMemberAlongTheEasedClock) {
    Ptr<Node> n = Node::create();
    int calls = 0;
    // The members last 1, 0.5 and 0 s, and the longest sets the duration. At 0.25 s the scale is 1
    // + 0.25·2 = 1.5, and the skew, halfway through its 0.5 s, is 20. The call-back must not fire
    // again when the group is stepped on after it.
    Ptr<Ease> eased = EaseIn(Spawn::create({ScaleTo::create(1, 3), SkewTo::create(0.5, 0, 40),
                                            CallFunc::create([&] { ++calls; })}),
                             2);
    EXPECT_DOUBLE_EQ(eased->duration(), 1);
    stepTo(*eased, *n, 0.5);  // eased progress 0.25: a quarter second into the group
    EXPECT_FLOAT_EQ(n->scale(), 1.5f);
    EXPECT_FLOAT_EQ(n->skewY(), 20);
    EXPECT_EQ(calls, 1);
    eased->step(0.5);
    EXPECT_TRUE(eased->isDone());
    EXPECT_FLOAT_EQ(n->scale(), 3);
    EXPECT_FLOAT_EQ(n->skewY(), 40);
    EXPECT_EQ(calls, 1);
}

TEST(Actions, CallFuncsPassTheNodeAndTheirData) {
    Ptr<Node> n = Node::create();
    int plain = 0;
    Node* seen = nullptr;
    void* data = nullptr;
    int payload = 7;
    Ptr<Action> a = CallFunc::create([&] { ++plain; });
    Ptr<Action> b = CallFunc::createWithNode([&](Node* node) { seen = node; });
    Ptr<Action> c = CallFunc::createWithData([&](Node*, void* d) { data = d; }, &payload);
    for (Action* action : {a.get(), b.get(), c.get()}) {
        action->bind(n.get());
        EXPECT_EQ(action->step(0.25), 0.25);  // instants hand back all the time
        EXPECT_TRUE(action->isDone());
        action->step(0.25);  // and run only once
    }
    EXPECT_EQ(plain, 1);
    EXPECT_EQ(seen, n.get());
    EXPECT_EQ(data, &payload);
}

TEST(Actions, PlaceSetsThePositionAtOnce) {
    Ptr<Node> n = Node::create();
    Ptr<Action> place = Place::create({3, 4});
    place->bind(n.get());
    place->step(0);
    expectAt(*n, {3, 4});
}

TEST(Actions, AnimateShowsEachFrameInTurnAndKeepsTheLast) {
    Ptr<Texture> sheet = Texture::create(30, 10, std::vector<uint8_t>(30 * 10 * 4, 255));
    std::vector<Ptr<SpriteFrame>> frames;
    for (int i = 0; i < 3; ++i) {
        Ptr<SpriteFrame> f = make<SpriteFrame>();
        f->texture = sheet;
        f->rect = Rect(float(i) * 10, 0, 10, 10);
        f->originalSize = {10, 10};
        frames.push_back(f);
    }
    // The sprite begins with the whole 30 by 10 sheet, so the 10 by 10 size checked at the end has
    // to come from the frames.
    Ptr<Sprite> sprite = Sprite::create(sheet, Rect(0, 0, 30, 10));
    Ptr<Animate> animate = Animate::create(Animation::create(frames, 0.1f));
    EXPECT_NEAR(animate->duration(), 0.3, 1e-6);
    animate->bind(sprite.get());
    animate->step(0);
    EXPECT_EQ(sprite->textureRect().origin.x, 0);
    // The times reached are 0.15, 0.25 and 0.35 s, clear of the frame borders at 0.1 and 0.2,
    // where rounding could pick either frame. The last one runs past the 0.3 s end.
    animate->step(0.15);
    EXPECT_EQ(sprite->textureRect().origin.x, 10);
    animate->step(0.1);
    EXPECT_EQ(sprite->textureRect().origin.x, 20);
    animate->step(0.1);
    EXPECT_TRUE(animate->isDone());
    EXPECT_EQ(sprite->textureRect().origin.x, 20);
    EXPECT_EQ(sprite->contentSize(), Size(10, 10));
}

TEST(Actions, CompositesReportTheirDurations) {
    Ptr<Action> seq =
        Sequence::create({DelayTime::create(0.8), FadeOut::create(0.5), CallFunc::create(nullptr)});
    // A sequence adds its members, 0.8 + 0.5 + 0 for the instant; the spawn below takes its
    // longest, 1.2.
    EXPECT_NEAR(seq->duration(), 1.3, 1e-9);
    Ptr<Action> spawn = Spawn::create({DelayTime::create(0.3), MoveBy::create(1.2, {1, 1})});
    EXPECT_NEAR(spawn->duration(), 1.2, 1e-9);
    EXPECT_NEAR(Repeat::create(DelayTime::create(0.25), 4)->duration(), 1.0, 1e-9);
    EXPECT_TRUE(std::isinf(RepeatForever::create(DelayTime::create(1))->duration()));
}

}  // namespace
