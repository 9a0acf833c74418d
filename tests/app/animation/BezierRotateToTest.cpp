// The turning Bezier move: where it puts its node and which way it turns it, stepped by hand
// through its progress and run by the director.
#include <gtest/gtest.h>

#include <cmath>

#include "Harness.h"
#include "animation/BezierRotateTo.h"
#include "easel/action.h"

namespace {

using dabble::test::Harness;
using easel::BezierConfig;
using easel::Ptr;
using easel::Vec2;

// A straight line to `end`: the control points at its thirds.
BezierConfig straightTo(Vec2 end) {
    return {end, {end.x / 3, end.y / 3}, {2 * end.x / 3, 2 * end.y / 3}};
}

// The relative curve position at progress t.
Vec2 curveAt(const BezierConfig& c, float t) {
    const float u = 1 - t;
    const float k1 = 3 * t * u * u, k2 = 3 * t * t * u, k3 = t * t * t;
    return {k1 * c.controlPoint1.x + k2 * c.controlPoint2.x + k3 * c.endPosition.x,
            k1 * c.controlPoint1.y + k2 * c.controlPoint2.y + k3 * c.endPosition.y};
}

// The rotation that points a node's top along a move from `from` to `to`.
float facing(Vec2 from, Vec2 to) {
    return float(std::atan2(double(from.y) - to.y, double(to.x) - from.x) * 180 / M_PI) + 90;
}

class BezierRotate : public ::testing::Test {
  protected:
    BezierRotate() {
        node_ = easel::Node::create();
        node_->setPosition(start_);
        node_->setRotation(33);
    }
    // Binds the action to the node as its first step would.
    void begin(easel::IntervalAction& action) {
        action.bind(node_.get());
        action.startWithTarget(node_.get());
    }

    Harness harness_;
    Vec2 start_{100, 200};
    Ptr<easel::Node> node_;
};

TEST_F(BezierRotate, TurnsTheNodesTopTowardsEachStepsTravel) {
    struct Case {
        const char* what;
        Vec2 end;
        float rotation;
    };
    const Case cases[] = {
        {"up", {0, 10}, 0},      {"right", {10, 0}, 90},         {"down", {0, -10}, 180},
        {"left", {-10, 0}, 270}, {"up and right", {10, 10}, 45},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        node_->setPosition(start_);
        Ptr<BezierRotateTo> move = BezierRotateTo::create(1, straightTo(c.end));
        begin(*move);
        move->update(0);
        move->update(1);
        EXPECT_FLOAT_EQ(node_->x(), start_.x + c.end.x);
        EXPECT_FLOAT_EQ(node_->y(), start_.y + c.end.y);
        EXPECT_NEAR(node_->rotation(), c.rotation, 1e-4);
    }
}

TEST_F(BezierRotate, AStepThatDoesNotMoveGivesNinetyOverwritingTheOldRotation) {
    Ptr<BezierRotateTo> move = BezierRotateTo::create(1, straightTo({0, 50}));
    begin(*move);
    move->update(0);
    EXPECT_EQ(node_->position(), start_);
    EXPECT_FLOAT_EQ(node_->rotation(), 90);
    move->update(0.5f);
    move->update(0.5f);
    EXPECT_FLOAT_EQ(node_->rotation(), 90);
}

TEST_F(BezierRotate, TheFirstStepOfARunningFlightFacesRight) {
    harness_.runScene(easel::Scene::create());
    harness_.runningScene()->addChild(node_);
    node_->runAction(BezierRotateTo::create(1, straightTo({0, 50})));
    harness_.tick();
    EXPECT_EQ(node_->position(), start_);
    EXPECT_FLOAT_EQ(node_->rotation(), 90);
    harness_.tick();
    EXPECT_GT(node_->y(), start_.y);
    EXPECT_NEAR(node_->rotation(), 0, 1e-3);
}

TEST_F(BezierRotate, AClosedLoopEndsAtItsStartFacingItsLastApproach) {
    const BezierConfig loop{{0, 0}, {200, 150}, {200, -150}};
    Ptr<BezierRotateTo> move = BezierRotateTo::create(1, loop);
    begin(*move);
    move->update(0.99f);
    move->update(1);
    EXPECT_NEAR(node_->x(), start_.x, 1e-3);
    EXPECT_NEAR(node_->y(), start_.y, 1e-3);
    // It comes home from the lower right, moving up and to the left: a turn between −90 and 0
    // (atan2 keeps the angle within −90 … 270).
    const float expected = facing(start_ + curveAt(loop, 0.99f), start_);
    EXPECT_NEAR(node_->rotation(), expected, 1e-3);
    EXPECT_GT(node_->rotation(), -90);
    EXPECT_LT(node_->rotation(), 0);
}

TEST_F(BezierRotate, UnderAnEaseItTurnsWithTheEasedPositions) {
    const BezierConfig loop{{0, 0}, {200, 150}, {200, -150}};
    Ptr<easel::Ease> eased = easel::EaseInOut(BezierRotateTo::create(3, loop), 2);
    begin(*eased);
    float previous = 0;
    for (float t : {0.1f, 0.3f, 0.45f, 0.6f, 0.8f, 0.95f}) {
        SCOPED_TRACE(t);
        eased->update(previous);
        eased->update(t);
        const Vec2 from = start_ + curveAt(loop, easel::easeInOut(previous, 2));
        const Vec2 to = start_ + curveAt(loop, easel::easeInOut(t, 2));
        EXPECT_NEAR(node_->x(), to.x, 1e-3);
        EXPECT_NEAR(node_->y(), to.y, 1e-3);
        EXPECT_NEAR(node_->rotation(), facing(from, to), 1e-2);
        previous = t;
    }
}

TEST_F(BezierRotate, ACopyOrAReverseIsAPlainMoveThatDoesNotTurn) {
    Ptr<BezierRotateTo> move = BezierRotateTo::create(1, {{30, 40}, {0, 90}, {60, 10}});
    Ptr<easel::Action> copy = move->clone();
    Ptr<easel::BezierBy> reverse = move->reverse();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(dynamic_cast<BezierRotateTo*>(copy.get()), nullptr);
    EXPECT_EQ(dynamic_cast<BezierRotateTo*>(reverse.get()), nullptr);

    auto plainCopy = easel::ptrCast<easel::BezierBy>(copy);
    ASSERT_NE(plainCopy, nullptr);
    begin(*plainCopy);
    plainCopy->update(0.4f);
    plainCopy->update(1);
    EXPECT_FLOAT_EQ(node_->x(), start_.x + 30);
    EXPECT_FLOAT_EQ(node_->y(), start_.y + 40);
    EXPECT_FLOAT_EQ(node_->rotation(), 33);

    // Back along the same curve: halfway it stands where the forward move stands halfway.
    begin(*reverse);
    reverse->update(0.5f);
    const Vec2 half = start_ + curveAt(move->config(), 0.5f);
    EXPECT_NEAR(node_->x(), half.x, 1e-3);
    EXPECT_NEAR(node_->y(), half.y, 1e-3);
    reverse->update(1);
    EXPECT_NEAR(node_->x(), start_.x, 1e-3);
    EXPECT_NEAR(node_->y(), start_.y, 1e-3);
    EXPECT_FLOAT_EQ(node_->rotation(), 33);
}

}  // namespace
