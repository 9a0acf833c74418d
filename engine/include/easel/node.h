// Node: the element of the scene graph.
//
// A node has a position, anchor point, content size, scale (per axis; negative mirrors),
// rotation and skew in degrees (positive turns clockwise), its own opacity and colour tint (they
// do not cascade to children), a blend function, visibility, a z-order and a tag. A parent owns
// its children; a node owns its running actions.
//
// Coordinates: a child's position is measured from the lower-left corner of its parent's content
// box, so a child at (0, 0) with anchor (0, 0) covers its parent exactly, and a child of an empty
// (0 × 0) node is placed relative to that node's position.
//
// Drawing order: children with negative z before the parent, the others after it; equal z in
// the order the children were added.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "easel/ref.h"
#include "easel/types.h"

namespace easel {

class Action;
class Renderer;

enum class Cleanup { No, Yes };

// Tag of a node or action that has none.
inline constexpr int kNoTag = -1;

class Node : public Ref {
  public:
    static Ptr<Node> create();
    ~Node() override;

    // --- geometry
    [[nodiscard]] Vec2 position() const { return position_; }
    void setPosition(Vec2 p);
    void setPosition(float x, float y) { setPosition({x, y}); }
    [[nodiscard]] float x() const { return position_.x; }
    [[nodiscard]] float y() const { return position_.y; }
    [[nodiscard]] Vec2 anchorPoint() const { return anchor_; }
    void setAnchorPoint(Vec2 a);
    [[nodiscard]] Vec2 anchorPointInPoints() const {
        return {anchor_.x * size_.width, anchor_.y * size_.height};
    }
    [[nodiscard]] Size contentSize() const { return size_; }
    virtual void setContentSize(Size s);

    // scale() is the horizontal scale; use scaleX()/scaleY() when they differ.
    [[nodiscard]] float scale() const { return scaleX_; }
    [[nodiscard]] float scaleX() const { return scaleX_; }
    [[nodiscard]] float scaleY() const { return scaleY_; }
    void setScale(float s) { setScale(s, s); }
    void setScale(float sx, float sy);
    void setScaleX(float sx) { setScale(sx, scaleY_); }
    void setScaleY(float sy) { setScale(scaleX_, sy); }

    [[nodiscard]] float rotation() const { return rotation_; }
    void setRotation(float degrees);
    [[nodiscard]] float skewX() const { return skewX_; }
    [[nodiscard]] float skewY() const { return skewY_; }
    void setSkewX(float degrees);
    void setSkewY(float degrees);

    // --- appearance
    [[nodiscard]] uint8_t opacity() const { return opacity_; }
    void setOpacity(uint8_t o) { opacity_ = o; }
    [[nodiscard]] Color3B color() const { return color_; }
    void setColor(Color3B c) { color_ = c; }
    [[nodiscard]] BlendFunc blendFunc() const { return blend_; }
    void setBlendFunc(BlendFunc b) { blend_ = b; }
    [[nodiscard]] bool isVisible() const { return visible_; }
    void setVisible(bool v) { visible_ = v; }

    // --- hierarchy
    [[nodiscard]] int zOrder() const { return z_; }
    [[nodiscard]] int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    [[nodiscard]] Node* parent() const { return parent_; }
    // Children in drawing order (z, then arrival).
    [[nodiscard]] const std::vector<Ptr<Node>>& children() const { return children_; }
    [[nodiscard]] size_t childCount() const { return children_.size(); }

    void addChild(Ptr<Node> child);  // z 0, keeping the tag set on the child (none by default)
    void addChild(Ptr<Node> child, int z);
    void addChild(Ptr<Node> child, int z, int tag);
    // The earliest-added child carrying the tag, or null.
    [[nodiscard]] Node* childByTag(int tag) const;
    // A new z keeps the child's place among its equals as if it had arrived now.
    void reorderChild(Node* child, int z);
    void removeChild(Node* child, Cleanup cleanup = Cleanup::Yes);
    void removeChildByTag(int tag, Cleanup cleanup = Cleanup::Yes);
    void removeAllChildren(Cleanup cleanup = Cleanup::Yes);
    void removeFromParent(Cleanup cleanup = Cleanup::Yes);

    // --- actions (owned by the node while they run)
    // Actions advance while the node is running; run on a node outside the running scene, an
    // action waits until the node joins it (and a node removed without clean-up keeps its
    // actions, paused, for when it comes back). Running an action that already runs here
    // restarts it; one that runs on another node runs here as a fresh copy.
    Action* runAction(Ptr<Action> action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);  // stops every action carrying the tag
    [[nodiscard]] Action* actionByTag(int tag) const;
    [[nodiscard]] size_t runningActionCount() const;

    // Stops the node's actions and those of all its descendants; done on removal with clean-up.
    void cleanup();

    // --- transforms
    // Maps this node's local points (origin at the lower-left of its content box) to its
    // parent's local points.
    [[nodiscard]] Affine nodeToParentTransform() const;
    [[nodiscard]] Affine parentToNodeTransform() const {
        return nodeToParentTransform().inverted();
    }
    // Up to the root of the tree the node stands in (the scene, when it runs).
    [[nodiscard]] Affine nodeToWorldTransform() const;
    [[nodiscard]] Affine worldToNodeTransform() const { return nodeToWorldTransform().inverted(); }
    [[nodiscard]] Vec2 convertToNodeSpace(Vec2 world) const;
    [[nodiscard]] Vec2 convertToWorldSpace(Vec2 local) const;

    // --- life cycle: a node is running while it belongs to the running scene's tree.
    [[nodiscard]] bool isRunning() const { return running_; }
    virtual void onEnter();
    virtual void onExit();

    // Called every tick while running, before the actions, when scheduleUpdate() was asked for.
    virtual void update(float dt);
    void scheduleUpdate();
    void unscheduleUpdate();
    [[nodiscard]] bool isUpdateScheduled() const { return updateScheduled_; }

    // --- drawing
    // Draws this node and its children with parentToTarget mapping the parent's local points to
    // the current target's pixels. visit(renderer) alone treats the node as a root: what a
    // render texture's begin/end pair draws lands where the node's own position says.
    void visit(Renderer& renderer);
    virtual void visit(Renderer& renderer, const Affine& parentToTarget);
    // Draws the node's own content (nothing for a plain node).
    virtual void draw(Renderer& renderer, const Affine& nodeToTarget);

    // Debug name shown in logs and test failures.
    [[nodiscard]] virtual std::string describe() const;

  protected:
    Node();

  private:
    // Puts the child at its place in drawing order: after every sibling of lower or equal z.
    void insertChild(Ptr<Node> child, int z);
    void detachChild(Node* child, Cleanup cleanup);

    Vec2 position_;
    Vec2 anchor_;
    Size size_;
    float scaleX_ = 1, scaleY_ = 1;
    float rotation_ = 0;
    float skewX_ = 0, skewY_ = 0;
    uint8_t opacity_ = 255;
    Color3B color_ = Color3B::white();
    BlendFunc blend_ = BlendFunc::alphaPremultiplied();
    bool visible_ = true;
    bool running_ = false;
    bool updateScheduled_ = false;

    int z_ = 0;
    int tag_ = kNoTag;
    uint64_t arrival_ = 0;  // order of arrival among siblings, for stable z sorting
    uint64_t added_ = 0;    // order of addChild among siblings (a reorder keeps it)
    Node* parent_ = nullptr;
    std::vector<Ptr<Node>> children_;   // kept in drawing order
    std::vector<Ptr<Action>> actions_;  // running, in the order they were started
    uint64_t nextArrival_ = 0;

    friend class Director;
};

}  // namespace easel
