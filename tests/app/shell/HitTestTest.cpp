// The screens' hit-test kit: every rule's box from one node family, and its edges in and out.
#include <gtest/gtest.h>

#include "AppHarness.h"
#include "easel/node.h"
#include "shell/Globals.h"
#include "shell/HitTest.h"

namespace {

using dabble::HitRule;
using easel::Rect;
using easel::Vec2;

// The expected boxes are worked out by hand. For thumbnail the width is 100 × 2 = 200 and the left
// edge 200 − 0.25 × 200 + 10 = 160, with the parent's x, while the bottom is 300 − 0.5 × 20 + 1000
// = 1290, with the grandparent's y. For menu_item the parent's scale counts instead of the node's
// own: 100 × 3 = 300 wide, with the left edge at 200 × 0.5 − 0.25 × 300 + 10 = 35.
struct HitCase {
    const char* name;
    HitRule rule;
    bool orphan;  // the node stands alone, without parent and grandparent
    Rect box;
};

// The node: content 100 × 40, anchor (0.25, 0.5), at (200, 300), own scale (2, 0.5); its parent
// at (10, 20) with scale (3, 1); the grandparent at (7, 1000). s = 0.5, c = 0.6.
constexpr HitCase kCases[] = {
    {"content", dabble::kHitContent, false, {175, 280, 100, 40}},
    {"phone_scaled", dabble::kHitPhoneScaled, false, {187.5f, 290, 50, 20}},
    {"circle_scaled", dabble::kHitCircleScaled, false, {185, 288, 60, 24}},
    {"own_scale_in_parent", dabble::kHitOwnScaleInParent, false, {160, 310, 200, 20}},
    {"thumbnail", dabble::kHitThumbnail, false, {160, 1290, 200, 20}},
    {"menu_item", dabble::kHitMenuItem, false, {35, 150, 300, 40}},
    // Without ancestors nothing is added and the parent's scale counts as 1.
    {"orphan_own_scale_in_parent", dabble::kHitOwnScaleInParent, true, {150, 290, 200, 20}},
    {"orphan_thumbnail", dabble::kHitThumbnail, true, {150, 290, 200, 20}},
    {"orphan_menu_item", dabble::kHitMenuItem, true, {75, 130, 100, 40}},
};

class HitTest : public testing::TestWithParam<HitCase> {
  protected:
    void SetUp() override {
        // The globals outlive a test, so they are reset before the values are set and again in
        // TearDown; otherwise the scales 0.5 and 0.6 would leak into later tests of the same run.
        dabble::test::resetAppGlobals();
        g_phoneScale = 0.5f;
        g_phoneCircleBtnScale = 0.6f;
        node_->setContentSize({100, 40});
        node_->setAnchorPoint({0.25f, 0.5f});
        node_->setPosition(200, 300);
        node_->setScale(2, 0.5f);
        parent_->setPosition(10, 20);
        parent_->setScale(3, 1);
        grandparent_->setPosition(7, 1000);
        // An orphan is left unlinked, so the parent's position and scale, though set, must not
        // show in its box.
        if (GetParam().orphan) return;
        grandparent_->addChild(parent_);
        parent_->addChild(node_);
    }
    void TearDown() override { dabble::test::resetAppGlobals(); }

    easel::Ptr<easel::Node> grandparent_ = easel::Node::create();
    easel::Ptr<easel::Node> parent_ = easel::Node::create();
    easel::Ptr<easel::Node> node_ = easel::Node::create();
};

TEST_P(HitTest, BoxFollowsTheRuleAndItsEdgesCountAsInside) {
    const HitCase& c = GetParam();
    const Rect box = dabble::hitBox(*node_, c.rule);
    EXPECT_FLOAT_EQ(box.minX(), c.box.minX());
    EXPECT_FLOAT_EQ(box.minY(), c.box.minY());
    EXPECT_FLOAT_EQ(box.width(), c.box.width());
    EXPECT_FLOAT_EQ(box.height(), c.box.height());

    const float midX = c.box.minX() + c.box.width() / 2, midY = c.box.minY() + c.box.height() / 2;
    constexpr float kOut = 0.01f;
    for (Vec2 in : {Vec2{c.box.minX(), c.box.minY()}, Vec2{c.box.maxX(), c.box.maxY()},
                    Vec2{c.box.minX(), c.box.maxY()}, Vec2{c.box.maxX(), c.box.minY()}})
        EXPECT_TRUE(dabble::isHit(node_.get(), c.rule, in)) << in.x << ", " << in.y;
    // Each point leaves the box on one side only and sits at the middle of the other axis, so a
    // failure points to the wrong edge.
    for (Vec2 out : {Vec2{c.box.minX() - kOut, midY}, Vec2{c.box.maxX() + kOut, midY},
                     Vec2{midX, c.box.minY() - kOut}, Vec2{midX, c.box.maxY() + kOut}})
        EXPECT_FALSE(dabble::isHit(node_.get(), c.rule, out)) << out.x << ", " << out.y;
    // The point is the centre of the box, where the real node would be hit, so only the null node
    // can make this false.
    EXPECT_FALSE(dabble::isHit(nullptr, c.rule, Vec2{midX, midY}));
    EXPECT_FALSE(dabble::isHit(node_.get(), c.rule, easel::TouchSet{}));
}

INSTANTIATE_TEST_SUITE_P(Rules, HitTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<HitCase>& info) {
                             // gtest needs these names to be unique and free of spaces, so a new
                             // row must follow suit.
                             return std::string(info.param.name);
                         });

}  // namespace
