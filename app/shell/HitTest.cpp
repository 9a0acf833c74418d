/*
 * Reckons a node's touch box from its size, position and anchor by a HitRule, then asks whether a
 * scene point lies in it. Both isHit() forms end in hitBox(), which looks no further up than the
 * grandparent and ignores rotation; isHitAsDrawn() instead takes the touch through the node's full
 * transform.
 */
#include "shell/HitTest.h"

#include "shell/Globals.h"
#include "shell/TouchPoint.h"

namespace dabble {

namespace {

easel::Vec2 sizeFactor(const easel::Node& node, HitSize size) {
    switch (size) {
        case HitSize::Content:
            return {1, 1};
        case HitSize::PhoneScale:
            return {g_phoneScale, g_phoneScale};
        case HitSize::CircleButtonScale:
            return {g_phoneCircleBtnScale, g_phoneCircleBtnScale};
        case HitSize::OwnScale:
            return {node.scaleX(), node.scaleY()};
        // A node without a parent keeps its plain content size.
        case HitSize::ParentScale:
            if (const easel::Node* parent = node.parent())
                return {parent->scaleX(), parent->scaleY()};
            return {1, 1};
    }
    return {1, 1};
}

easel::Vec2 origin(const easel::Node& node, HitOrigin rule) {
    const easel::Vec2 own = node.position();
    const easel::Node* parent = node.parent();
    switch (rule) {
        case HitOrigin::Own:
            return own;
        case HitOrigin::PlusParent:
            return parent ? own + parent->position() : own;
        // x and y follow different ancestors, so a strip's own y and a drawer's own x have no
        // effect on the box.
        case HitOrigin::ParentXGrandparentY: {
            if (!parent) return own;
            const easel::Node* grandparent = parent->parent();
            return {own.x + parent->x(), own.y + (grandparent ? grandparent->y() : 0)};
        }
        case HitOrigin::PhoneScaledPlusParent: {
            // Only the node's own offset is scaled; the parent's position is added as it stands.
            const easel::Vec2 scaled = own * g_phoneScale;
            return parent ? scaled + parent->position() : scaled;
        }
    }
    return own;
}

}  // namespace

easel::Rect hitBox(const easel::Node& node, HitRule rule) {
    const easel::Vec2 factor = sizeFactor(node, rule.size);
    const easel::Size size{node.contentSize().width * factor.x,
                           node.contentSize().height * factor.y};
    const easel::Vec2 at = origin(node, rule.origin);
    const easel::Vec2 anchor = node.anchorPoint();
    // The anchor is the fraction of the size left of and below the position: 100 × 50 at (200,
    // 300) with anchor (0.5, 0.5) starts at (150, 275).
    return {at.x - size.width * anchor.x, at.y - size.height * anchor.y, size.width, size.height};
}

bool isHit(const easel::Node* node, HitRule rule, easel::Vec2 scenePoint) {
    return node && hitBox(*node, rule).contains(scenePoint);
}

bool isHit(const easel::Node* node, HitRule rule, const easel::TouchSet& touches) {
    // The empty set is ruled out first, so touchPoint() is only called with a touch to read.
    return !touches.empty() && isHit(node, rule, touchPoint(touches));
}

bool isHitAsDrawn(const easel::Node* node, const easel::TouchSet& touches) {
    if (!node || touches.empty()) return false;
    const easel::Vec2 local = node->convertToNodeSpace(touchPoint(touches));
    // The conversion has already undone scale and rotation, so the content size is used unscaled;
    // a factor here would count the scale twice.
    return easel::Rect{{0, 0}, node->contentSize()}.contains(local);
}

}  // namespace dabble
