// Nodes and sprites: drawing order, tag lookup, removal, ownership and transforms.
#include <gtest/gtest.h>

#include <cmath>
#include <type_traits>

#include "CaseNames.h"
#include "Harness.h"
#include "easel/action.h"
#include "easel/node.h"
#include "easel/renderer.h"
#include "easel/sprite.h"

namespace {

using namespace easel;

// Counts live instances so tests can see when the tree lets go.
class CountedNode : public Node {
  public:
    CountedNode() { ++alive; }
    ~CountedNode() override { --alive; }
    // One count is shared by all instances and outlives a test, so a test that reads it sets it to
    // 0 first.
    static inline int alive = 0;
};

// Reads the tags in the order the parent stores its children, which is also the order they draw
// in.
std::vector<int> tagsInOrder(const Node& parent) {
    std::vector<int> tags;
    for (const Ptr<Node>& c : parent.children()) tags.push_back(c->tag());
    return tags;
}

Ptr<Node> nodeWithTag(int tag) {
    Ptr<Node> n = Node::create();
    n->setTag(tag);
    return n;
}

// Rotation and skew go through float trigonometry, so points are compared within a thousandth
// instead of exactly.
void expectNear(Vec2 actual, Vec2 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
}

TEST(Node, ChildrenDrawByZThenArrival) {
    Ptr<Node> parent = Node::create();
    parent->addChild(nodeWithTag(1), 0);
    parent->addChild(nodeWithTag(2), -1);
    parent->addChild(nodeWithTag(3), 0);
    parent->addChild(nodeWithTag(4), 2);
    parent->addChild(nodeWithTag(5), -1);
    // Grouped by z: 2 and 5 at -1, then 1 and 3 at 0, then 4 at 2. Within a group the earlier
    // arrival comes first.
    EXPECT_EQ(tagsInOrder(*parent), (std::vector<int>{2, 5, 1, 3, 4}));

    // A new z places the child after its new equals, as if it had just arrived.
    parent->reorderChild(parent->childByTag(1), 0);
    EXPECT_EQ(tagsInOrder(*parent), (std::vector<int>{2, 5, 3, 1, 4}));
    // Tag 4 leaves z 2 and lands behind 2 and 5, which already hold z -1, but still ahead of 3 and
    // 1 at z 0.
    parent->reorderChild(parent->childByTag(4), -1);
    EXPECT_EQ(tagsInOrder(*parent), (std::vector<int>{2, 5, 4, 3, 1}));
}

TEST(Node, AddChildKeepsATagSetBeforehandUnlessOneIsGiven) {
    Ptr<Node> parent = Node::create();
    Ptr<Node> child = nodeWithTag(7);
    parent->addChild(child, 3);
    EXPECT_EQ(child->tag(), 7);
    EXPECT_EQ(child->zOrder(), 3);
    // The third argument replaces the tag 8 set beforehand, so the child is found under 9 and no
    // longer under 8.
    parent->addChild(nodeWithTag(8), 0, 9);
    EXPECT_NE(parent->childByTag(9), nullptr);
    EXPECT_EQ(parent->childByTag(8), nullptr);
}

TEST(Node, TagLookupReturnsTheEarliestAddedEvenWhenItDrawsLater) {
    Ptr<Node> parent = Node::create();
    Ptr<Node> first = Node::create(), second = Node::create();
    parent->addChild(first, 5, 42);
    // The same tag at a lower z puts this child at the front of the list, so a lookup that took
    // the first match in drawing order would return the wrong node.
    parent->addChild(second, -5, 42);
    EXPECT_EQ(parent->childByTag(42), first.get());
    EXPECT_EQ(parent->children().front(), second);
    parent->reorderChild(first.get(), 5);  // a reorder is not a new arrival for lookup
    EXPECT_EQ(parent->childByTag(42), first.get());
    EXPECT_EQ(parent->childByTag(43), nullptr);
}

TEST(Node, NegativeZChildrenDrawBeforeTheParent) {
    // A recording renderer shows the order in which nodes reach drawQuad.
    struct OrderRenderer : Renderer {
        // Opacity serves as the name of a sprite here: each one gets its own value, and the quad's
        // alpha carries it to the renderer.
        std::vector<uint8_t> alphas;
        void pushTarget(RenderTarget&, const Affine&) override {}
        void popTarget() override {}
        RenderTarget* currentTarget() const override { return nullptr; }
        Affine viewTransform() const override { return {}; }
        void drawQuad(const QuadDraw& q) override { alphas.push_back(q.color.a); }
    };
    Ptr<Texture> texture = Texture::create(1, 1, {255, 255, 255, 255});
    auto spriteWithOpacity = [&](uint8_t o) {
        Ptr<Sprite> s = Sprite::create(texture);
        s->setOpacity(o);
        return s;
    };
    Ptr<Sprite> parent = spriteWithOpacity(100);
    parent->addChild(spriteWithOpacity(3), 1);
    parent->addChild(spriteWithOpacity(1), -2);
    parent->addChild(spriteWithOpacity(2), -1);
    Ptr<Sprite> hidden = spriteWithOpacity(9);
    hidden->setVisible(false);
    // Its parent is invisible, so this child must not draw although it is visible itself; neither
    // 9 nor 10 may turn up in the recording.
    hidden->addChild(spriteWithOpacity(10));
    parent->addChild(hidden, 5);

    OrderRenderer renderer;
    parent->visit(renderer);
    // Children at z -2 and -1 come first, then the parent with 100, then the child at z 1.
    EXPECT_EQ(renderer.alphas, (std::vector<uint8_t>{1, 2, 100, 3}));
}

TEST(Node, RemovalWithCleanupStopsActionsAndWithoutKeepsThem) {
    Ptr<Node> parent = Node::create();
    Ptr<Node> a = Node::create(), b = Node::create();
    parent->addChild(a, 0, 1);
    parent->addChild(b, 0, 2);
    Ptr<Node> grandchild = Node::create();
    // The grandchild shows that cleanup walks the whole subtree and does not stop at the removed
    // node.
    a->addChild(grandchild);
    a->runAction(MoveBy::create(1, {10, 0}));
    grandchild->runAction(MoveBy::create(1, {10, 0}));
    b->runAction(MoveBy::create(1, {10, 0}));
    parent->removeChild(a.get(), Cleanup::Yes);
    // Without cleanup the action stays attached to b, so a node taken out for a while can be added
    // back with its action still there. The local handles keep both nodes alive for the checks.
    parent->removeChildByTag(2, Cleanup::No);
    EXPECT_EQ(a->runningActionCount(), 0u);
    EXPECT_EQ(grandchild->runningActionCount(), 0u);
    EXPECT_EQ(b->runningActionCount(), 1u);
    EXPECT_EQ(a->parent(), nullptr);
    EXPECT_EQ(parent->childCount(), 0u);
}

TEST(Node, ParentOwnsChildrenAndRemoveAllReleasesThem) {
    CountedNode::alive = 0;
    Ptr<Node> parent = Node::create();
    for (int i = 0; i < 3; ++i) parent->addChild(make<CountedNode>());
    // This node has a second owner outside the tree, so it is the one that survives
    // removeAllChildren.
    Ptr<Node> kept = make<CountedNode>();
    parent->addChild(kept);
    EXPECT_EQ(CountedNode::alive, 4);
    parent->removeAllChildren();
    EXPECT_EQ(CountedNode::alive, 1);
    // The new child is handed over as a temporary, so kept is its only owner. Dropping the last
    // handle to kept therefore destroys two nodes and brings the count from 2 to 0.
    kept->addChild(make<CountedNode>());
    kept.reset();
    EXPECT_EQ(CountedNode::alive, 0);
}

// A handle converts to a base class only: a downcast must go through the checked ptrCast.
static_assert(std::is_convertible_v<Ptr<Sprite>, Ptr<Node>>);
// Checked while compiling: if a downcast ever became implicit, this file would no longer build.
static_assert(!std::is_convertible_v<Ptr<Node>, Ptr<Sprite>>);

TEST(Node, PtrCastChecksTheTypeOfADowncast) {
    Ptr<Node> sprite = Sprite::create(), plain = Node::create();
    EXPECT_EQ(ptrCast<Sprite>(sprite).get(), sprite.get());
    EXPECT_EQ(ptrCast<Sprite>(plain), nullptr);
    // The handle returned by the cast is a temporary that gives its reference back at the end of
    // its statement, so only the local handle is left.
    EXPECT_EQ(sprite->referenceCount(), 1);
}

TEST(Node, AddingToAnotherParentMovesTheChild) {
    Ptr<Node> p1 = Node::create(), p2 = Node::create();
    Ptr<Node> child = Node::create();
    p1->addChild(child);
    // A child has one parent at a time: adding it here also takes it out of p1, which would
    // otherwise still list a node whose parent is p2.
    p2->addChild(child);
    EXPECT_EQ(p1->childCount(), 0u);
    EXPECT_EQ(child->parent(), p2.get());
}

// --- transforms

struct TransformCase {
    // Passed through byName to label the case, so it has to be unique within the suite.
    const char* name;
    Vec2 position, anchor;
    Size size;
    float scaleX, scaleY, rotation, skewX, skewY;
    // The same point seen twice: local is measured from the node's own lower left corner,
    // expectedInParent in the parent's coordinates.
    Vec2 local, expectedInParent;
};

class NodeTransform : public testing::TestWithParam<TransformCase> {};

TEST_P(NodeTransform, MapsLocalPointsToTheParent) {
    const TransformCase& c = GetParam();
    Ptr<Node> n = Node::create();
    n->setPosition(c.position);
    n->setAnchorPoint(c.anchor);
    n->setContentSize(c.size);
    n->setScale(c.scaleX, c.scaleY);
    n->setRotation(c.rotation);
    n->setSkewX(c.skewX);
    n->setSkewY(c.skewY);
    expectNear(n->nodeToParentTransform().apply(c.local), c.expectedInParent);
    // The way back needs a transform that can be inverted. A new case must therefore not use a
    // scale of 0, nor skew both axes by 45 degrees, which flattens the node onto a line.
    expectNear(n->parentToNodeTransform().apply(c.expectedInParent), c.local);
}

// An expected point is found by taking the anchor offset from the local point, applying scale,
// rotation or skew, then adding the position. For "scaled" that is (40 - 20) · 2 + 100 = 140 and
// (20 - 10) · 3 + 50 = 80. For "skewAboutAnchor" the offset (0, 5) leans to (5, 5), and the
// position moves it to (10, 10).
INSTANTIATE_TEST_SUITE_P(
    Cases, NodeTransform,
    testing::Values(
        // The anchor point lands on the position.
        TransformCase{
            "anchorCentre", {100, 50}, {0.5f, 0.5f}, {40, 20}, 1, 1, 0, 0, 0, {20, 10}, {100, 50}},
        TransformCase{
            "anchorCorner", {100, 50}, {0.5f, 0.5f}, {40, 20}, 1, 1, 0, 0, 0, {0, 0}, {80, 40}},
        // Scale grows about the anchor.
        TransformCase{
            "scaled", {100, 50}, {0.5f, 0.5f}, {40, 20}, 2, 3, 0, 0, 0, {40, 20}, {140, 80}},
        // Positive rotation turns clockwise: a point to the right of the anchor ends below it.
        TransformCase{"rotated90", {0, 0}, {0, 0}, {10, 10}, 1, 1, 90, 0, 0, {10, 0}, {0, -10}},
        TransformCase{"rotatedAboutAnchor",
                      {50, 50},
                      {0.5f, 0.5f},
                      {20, 20},
                      1,
                      1,
                      90,
                      0,
                      0,
                      {20, 10},
                      {50, 40}},
        // A negative scale mirrors across the anchor.
        TransformCase{"mirroredX", {100, 0}, {0.5f, 0}, {40, 10}, -1, 1, 0, 0, 0, {0, 0}, {120, 0}},
        TransformCase{"mirroredY", {0, 100}, {0, 0.5f}, {10, 40}, 1, -1, 0, 0, 0, {0, 40}, {0, 80}},
        // skewX leans the top sideways by tan(angle)·y; skewY lifts the right side.
        TransformCase{"skewX45", {0, 0}, {0, 0}, {10, 10}, 1, 1, 0, 45, 0, {0, 10}, {10, 10}},
        TransformCase{"skewY45", {0, 0}, {0, 0}, {10, 10}, 1, 1, 0, 0, 45, {10, 0}, {10, 10}},
        TransformCase{
            "skewAboutAnchor", {5, 5}, {0.5f, 0.5f}, {10, 10}, 1, 1, 0, 45, 0, {5, 10}, {10, 10}}),
    dabble::test::byName);

TEST(Node, ChildCoordinatesStartAtTheParentsLowerLeftCorner) {
    Ptr<Node> parent = Node::create();
    parent->setContentSize({200, 100});
    parent->setAnchorPoint({0.5f, 0.5f});
    // The anchor is the centre, so the lower left corner lies at (300 - 100, 400 - 50) = (200,
    // 350), and that is where the child's origin has to land.
    parent->setPosition(300, 400);
    Ptr<Node> child = Node::create();
    child->setContentSize({200, 100});
    parent->addChild(child);
    // A child at (0, 0) with anchor (0, 0) covers its parent exactly.
    expectNear(child->convertToWorldSpace({0, 0}), {200, 350});
    expectNear(child->convertToWorldSpace({200, 100}), {400, 450});
    expectNear(child->convertToNodeSpace({400, 450}), {200, 100});
}

TEST(Sprite, ChildOfAnEmptySpriteIsPlacedFromTheSpritesPosition) {
    Ptr<Sprite> holder = Sprite::create();
    // The anchor is a fraction of the content size. With size 0 it shifts nothing, so the child
    // stands at (100 + 10, 200 + 20).
    holder->setAnchorPoint({0.5f, 0.5f});
    holder->setPosition(100, 200);
    Ptr<Node> child = Node::create();
    child->setPosition(10, 20);
    holder->addChild(child);
    expectNear(child->convertToWorldSpace({0, 0}), {110, 220});
}

TEST(Sprite, TextureRectangleSetsContentSizeAndDefaultsAreSet) {
    // Four bytes a pixel for 8 by 4 pixels; the vector's length has to match the size given.
    Ptr<Texture> texture = Texture::create(8, 4, std::vector<uint8_t>(8 * 4 * 4, 255));
    Ptr<Sprite> whole = Sprite::create(texture);
    EXPECT_EQ(whole->contentSize(), Size(8, 4));
    EXPECT_EQ(whole->blendFunc(), BlendFunc::alphaPremultiplied());
    EXPECT_EQ(whole->anchorPoint(), Vec2(0.5f, 0.5f));  // sprites are centred by default

    Ptr<Sprite> part = Sprite::create(texture, Rect(2, 0, 3, 2));
    EXPECT_EQ(part->contentSize(), Size(3, 2));
    part->setTextureRect(Rect(0, 0, 5, 4));
    EXPECT_EQ(part->contentSize(), Size(5, 4));
    // Another texture keeps the rectangle; an empty sprite takes the whole texture.
    part->setTexture(Texture::create(2, 2, std::vector<uint8_t>(16, 255)));
    // The rectangle is kept as it was and not cut to the new 2 by 2 texture, so code that swaps in
    // a texture of another size has to set the rectangle itself.
    EXPECT_EQ(part->textureRect(), Rect(0, 0, 5, 4));
    Ptr<Sprite> empty = Sprite::create();
    EXPECT_EQ(empty->contentSize(), Size(0, 0));
    empty->setTexture(texture);
    EXPECT_EQ(empty->contentSize(), Size(8, 4));
}

TEST(Sprite, DrawsOneQuadWithPremultipliedTintAndTheNodesTransform) {
    struct CaptureRenderer : Renderer {
        std::vector<QuadDraw> quads;
        void pushTarget(RenderTarget&, const Affine&) override {}
        void popTarget() override {}
        RenderTarget* currentTarget() const override { return nullptr; }
        // A view that doubles everything shows that the view is applied after the node's own
        // transform. In the reverse order the corner checked below would come out at (9, 8.5)
        // instead of (18, 17).
        Affine viewTransform() const override { return Affine::scaling(2, 2); }
        void drawQuad(const QuadDraw& q) override { quads.push_back(q); }
    };
    Ptr<Texture> texture = Texture::create(4, 4, std::vector<uint8_t>(64, 255));
    Ptr<Sprite> s = Sprite::create(texture, Rect(1, 1, 2, 3));
    s->setPosition(10, 10);
    s->setAnchorPoint({0.5f, 0.5f});
    s->setColor({200, 100, 51});
    s->setOpacity(128);
    s->setFlippedX(true);
    s->setBlendFunc(BlendFunc::additive());
    CaptureRenderer renderer;
    s->visit(renderer);
    ASSERT_EQ(renderer.quads.size(), 1u);
    const QuadDraw& q = renderer.quads[0];
    EXPECT_EQ(q.texture, texture.get());
    // The flip travels as a flag of its own; the texture rectangle reaches the renderer unchanged.
    EXPECT_EQ(q.texRect, Rect(1, 1, 2, 3));
    EXPECT_EQ(q.size, Size(2, 3));
    EXPECT_TRUE(q.flipX);
    EXPECT_EQ(q.color, (Color4B{100, 50, 26, 128}));  // 200·128/255 = 100.4, 51·128/255 = 25.6
    EXPECT_EQ(q.blend, BlendFunc::additive());
    expectNear(q.transform.apply({0, 0}), {18, 17});  // (10 − 1, 10 − 1.5) · 2

    Ptr<Sprite> blank = Sprite::create();
    blank->visit(renderer);
    // A sprite without a texture is visited but sends no quad, so the count stays where the first
    // sprite left it.
    EXPECT_EQ(renderer.quads.size(), 1u);
}

TEST(Sprite, MissingImageGivesAnEmptySpriteAndALogLine) {
    dabble::test::HarnessOptions options;
    options.assetDirs = {"/nonexistent-assets"};
    // The harness supplies the context that the image lookup and the log line go through, here
    // with an asset directory that does not exist.
    dabble::test::Harness h(options);
    Ptr<Sprite> s = Sprite::create("noSuchImage.png");
    // A missing image does not give null: callers get a usable sprite of size 0, and the failure
    // shows only in the log.
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->contentSize(), Size(0, 0));
    EXPECT_TRUE(h.logged("noSuchImage.png"));
}

}  // namespace
