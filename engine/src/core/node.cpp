// Node: geometry, hierarchy in drawing order, running actions, transforms and the visit that
// draws a subtree.
#include "easel/node.h"

#include <algorithm>
#include <cmath>

#include "easel/action.h"
#include "easel/renderer.h"

namespace easel {

namespace {

// Tells one run of an action from a later run of the same object, so a director snapshot taken
// before a restart does not step the new run early.
uint64_t nextRunSerial() {
    static uint64_t serial = 0;
    return ++serial;
}

}  // namespace

Ptr<Node> Node::create() {
    return Ptr<Node>(new Node());
}

Node::Node() = default;

// Actions and children may be held elsewhere and outlive this node, so their pointers back to it
// are cleared; started actions are stopped first.
Node::~Node() {
    for (const Ptr<Action>& a : actions_) {
        if (a->hasStarted()) a->stop();
        a->runner_ = nullptr;
    }
    for (const Ptr<Node>& child : children_) child->parent_ = nullptr;
}

// --- geometry

void Node::setPosition(Vec2 p) {
    position_ = p;
}
void Node::setAnchorPoint(Vec2 a) {
    anchor_ = a;
}
void Node::setContentSize(Size s) {
    size_ = s;
}
void Node::setScale(float sx, float sy) {
    scaleX_ = sx;
    scaleY_ = sy;
}
void Node::setRotation(float degrees) {
    rotation_ = degrees;
}
void Node::setSkewX(float degrees) {
    skewX_ = degrees;
}
void Node::setSkewY(float degrees) {
    skewY_ = degrees;
}

// --- hierarchy

// Without a tag argument the child keeps the tag it was given with setTag.
void Node::addChild(Ptr<Node> child) {
    addChild(std::move(child), 0);
}
void Node::addChild(Ptr<Node> child, int z) {
    // Copied, not moved: child->tag_ is read in the same call, and a move could empty child before
    // that read.
    if (child) addChild(child, z, child->tag_);
}

void Node::addChild(Ptr<Node> child, int z, int tag) {
    if (!child || child.get() == this) return;
    // A node has one parent: adding it elsewhere moves it (its actions keep running).
    if (child->parent_) child->parent_->detachChild(child.get(), Cleanup::No);
    child->tag_ = tag;
    child->parent_ = this;
    // added_ keeps the order of adding, while arrival_ is renewed by each insertChild;
    // reorderChild therefore leaves added_ alone.
    child->added_ = nextArrival_;
    Node* added = child.get();
    insertChild(std::move(child), z);
    if (running_) added->onEnter();
}

void Node::insertChild(Ptr<Node> child, int z) {
    child->z_ = z;
    child->arrival_ = nextArrival_++;
    // upper_bound places the child after those of equal z, which keeps children_ sorted: adding z
    // 0 to 0, 0, 5 inserts at index 2.
    const auto at = std::upper_bound(children_.begin(), children_.end(), z,
                                     [](int zValue, const Ptr<Node>& n) { return zValue < n->z_; });
    children_.insert(at, std::move(child));
}

// The list is in drawing order, so the first match need not be the oldest; among equal tags the
// one with the lowest added_ wins.
Node* Node::childByTag(int tag) const {
    Node* earliest = nullptr;
    for (const Ptr<Node>& child : children_)
        if (child->tag_ == tag && (!earliest || child->added_ < earliest->added_))
            earliest = child.get();
    return earliest;
}

// Even at an unchanged z the child moves behind its equals, to be drawn last among them. It stays
// attached, so onEnter and onExit do not run.
void Node::reorderChild(Node* child, int z) {
    const auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) return;
    Ptr<Node> held = *it;
    children_.erase(it);
    insertChild(std::move(held), z);
}

void Node::detachChild(Node* child, Cleanup cleanup) {
    const auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) return;
    Ptr<Node> held = *it;  // keeps the child alive through its exit
    if (held->running_) held->onExit();
    if (cleanup == Cleanup::Yes) held->cleanup();
    held->parent_ = nullptr;
    // onExit may have changed the children; look again before erasing.
    const auto at = std::find(children_.begin(), children_.end(), child);
    if (at != children_.end()) children_.erase(at);
}

void Node::removeChild(Node* child, Cleanup cleanup) {
    if (child) detachChild(child, cleanup);
}

void Node::removeChildByTag(int tag, Cleanup cleanup) {
    removeChild(childByTag(tag), cleanup);
}

void Node::removeAllChildren(Cleanup cleanup) {
    // Moved out first, so a hook that adds or removes children works on the node's emptied list
    // and cannot upset this loop.
    std::vector<Ptr<Node>> leaving = std::move(children_);
    children_.clear();
    for (const Ptr<Node>& child : leaving) {
        if (child->running_) child->onExit();
        if (cleanup == Cleanup::Yes) child->cleanup();
        child->parent_ = nullptr;
    }
}

void Node::removeFromParent(Cleanup cleanup) {
    if (parent_) parent_->removeChild(this, cleanup);
}

// --- actions

Action* Node::runAction(Ptr<Action> action) {
    if (!action) return nullptr;
    if (action->runner_ == this) {
        stopAction(action.get());
    } else if (action->runner_) {
        action = action->clone();
    }
    action->bind(this);
    action->runner_ = this;
    action->runSerial_ = nextRunSerial();
    Action* raw = action.get();
    actions_.push_back(std::move(action));
    return raw;
}

void Node::stopAllActions() {
    // An action that a stop hook runs here lands in the emptied list and is not stopped by this
    // loop.
    std::vector<Ptr<Action>> stopping = std::move(actions_);
    actions_.clear();
    for (const Ptr<Action>& a : stopping) {
        a->runner_ = nullptr;
        if (a->hasStarted()) a->stop();
    }
}

void Node::stopAction(Action* action) {
    const auto it = std::find(actions_.begin(), actions_.end(), action);
    if (it == actions_.end()) return;
    Ptr<Action> held = *it;
    actions_.erase(it);
    // Cleared before stop, so a stop hook that runs the action again does not find it still marked
    // as running here.
    held->runner_ = nullptr;
    if (held->hasStarted()) held->stop();
}

void Node::stopActionByTag(int tag) {
    // Gathered first because stopAction erases from actions_; one that an earlier stop already
    // took out is simply not found.
    std::vector<Action*> tagged;
    for (const Ptr<Action>& a : actions_)
        if (a->tag() == tag) tagged.push_back(a.get());
    for (Action* a : tagged) stopAction(a);
}

Action* Node::actionByTag(int tag) const {
    for (const Ptr<Action>& a : actions_)
        if (a->tag() == tag) return a.get();
    return nullptr;
}

size_t Node::runningActionCount() const {
    return actions_.size();
}

void Node::cleanup() {
    stopAllActions();
    unscheduleUpdate();
    // Copy: a clean-up hook of a child may change this list.
    const std::vector<Ptr<Node>> children = children_;
    for (const Ptr<Node>& child : children) child->cleanup();
}

// --- transforms

Affine Node::nodeToParentTransform() const {
    // position · rotation and scale · skew · (−anchor), applied right to left.
    const float radians = degreesToRadians(rotation_);
    // At 90 degrees, unscaled, the x axis (1, 0) turns to (0, −1).
    const float cosR = std::cos(radians), sinR = std::sin(radians);
    // Positive rotation turns clockwise in a y-up space.
    const Affine rotateScale{cosR * scaleX_, -sinR * scaleX_, sinR * scaleY_, cosR * scaleY_, 0, 0};
    Affine m = Affine::translation(position_) * rotateScale;
    if (skewX_ != 0 || skewY_ != 0) {
        const Affine skew{
            1, std::tan(degreesToRadians(skewY_)), std::tan(degreesToRadians(skewX_)), 1, 0, 0};
        m = m * skew;
    }
    // The anchor shift acts first, so scale, skew and rotation work about the anchor, which lands
    // on position_.
    return m.translated(-anchorPointInPoints());
}

Affine Node::nodeToWorldTransform() const {
    Affine m = nodeToParentTransform();
    // Each ancestor goes on the left, as its transform acts after the child's. The product is
    // worked out anew on each call, so the cost grows with depth.
    for (const Node* p = parent_; p; p = p->parent_) m = p->nodeToParentTransform() * m;
    return m;
}

Vec2 Node::convertToNodeSpace(Vec2 world) const {
    return worldToNodeTransform().apply(world);
}
Vec2 Node::convertToWorldSpace(Vec2 local) const {
    return nodeToWorldTransform().apply(local);
}

// --- life cycle

void Node::onEnter() {
    // Set before the children enter: a child added by a hook is then entered by addChild, as the
    // copy below does not hold it.
    running_ = true;
    // The copy lets hooks change the list, and the parent check skips children that an earlier
    // hook removed.
    const std::vector<Ptr<Node>> children = children_;
    for (const Ptr<Node>& child : children)
        if (child->parent_ == this) child->onEnter();
}

void Node::onExit() {
    running_ = false;
    const std::vector<Ptr<Node>> children = children_;
    for (const Ptr<Node>& child : children)
        if (child->parent_ == this) child->onExit();
}

void Node::update(float) {}
void Node::scheduleUpdate() {
    updateScheduled_ = true;
}
void Node::unscheduleUpdate() {
    updateScheduled_ = false;
}

// --- drawing

void Node::visit(Renderer& renderer) {
    visit(renderer, renderer.viewTransform());
}

void Node::visit(Renderer& renderer, const Affine& parentToTarget) {
    // Returning here skips the children too, so hiding a node hides its subtree.
    if (!visible_) return;
    const Affine toTarget = parentToTarget * nodeToParentTransform();
    // Relies on children_ being sorted by z: with −1, 0 and 2 the order is −1, this node, 0, 2.
    size_t i = 0;
    for (; i < children_.size() && children_[i]->z_ < 0; ++i)
        children_[i]->visit(renderer, toTarget);
    draw(renderer, toTarget);
    for (; i < children_.size(); ++i) children_[i]->visit(renderer, toTarget);
}

void Node::draw(Renderer&, const Affine&) {}

std::string Node::describe() const {
    return tag_ == kNoTag ? "Node" : "Node#" + std::to_string(tag_);
}

}  // namespace easel
