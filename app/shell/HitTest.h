// The hit tests of every screen, as one rule with named variations.
//
// A touch is converted from view to scene coordinates (y up) and tested against a node's box:
// from position − size·anchor to position + size·(1 − anchor) on each axis, edges inside. The
// variants of the screens differ only in the factor applied to the content size and in which
// ancestors' positions are added to the node's own; a HitRule names both. Each screen's numbered
// test (`isTouchInside2`, …) is one call of isHit with its rule.
#pragma once

#include "easel/node.h"
#include "easel/scene.h"
#include "easel/types.h"

namespace dabble {

// What the content size is multiplied by. The node's own scale is never applied otherwise.
enum class HitSize {
    Content,            // the content size as it is
    PhoneScale,         // · s (g_phoneScale)
    CircleButtonScale,  // · c (g_phoneCircleBtnScale)
    OwnScale,           // · the node's own horizontal and vertical scale
    ParentScale,        // · the parent's horizontal and vertical scale
};

// Where the box stands.
enum class HitOrigin {
    Own,                    // the node's position
    PlusParent,             // the node's position plus its parent's
    ParentXGrandparentY,    // x plus the parent's x, y plus the grandparent's y
    PhoneScaledPlusParent,  // the node's position · s plus its parent's position
};

struct HitRule {
    HitSize size = HitSize::Content;
    HitOrigin origin = HitOrigin::Own;
};

// The rules the screens use, by what they apply.
inline constexpr HitRule kHitContent{};
inline constexpr HitRule kHitPhoneScaled{HitSize::PhoneScale};
inline constexpr HitRule kHitCircleScaled{HitSize::CircleButtonScale};
inline constexpr HitRule kHitOwnScale{HitSize::OwnScale};
// Own scale, standing in its parent: menu close area, picture list drawer and page buttons.
inline constexpr HitRule kHitOwnScaleInParent{HitSize::OwnScale, HitOrigin::PlusParent};
// Own scale, x from the parent strip and y from the drawer above it: thumbnails.
inline constexpr HitRule kHitThumbnail{HitSize::OwnScale, HitOrigin::ParentXGrandparentY};
// The parent's scale at the phone-scaled position in the parent: items of a second-level menu.
inline constexpr HitRule kHitMenuItem{HitSize::ParentScale, HitOrigin::PhoneScaledPlusParent};

// The box a rule gives a node, in scene coordinates as the rule reckons them.
[[nodiscard]] easel::Rect hitBox(const easel::Node& node, HitRule rule);
// The point lies in the node's box, edges included; false for a null node.
[[nodiscard]] bool isHit(const easel::Node* node, HitRule rule, easel::Vec2 scenePoint);
// The same for the scene location of the set's one touch; false for an empty set.
[[nodiscard]] bool isHit(const easel::Node* node, HitRule rule, const easel::TouchSet& touches);

// The scene location of the set's one touch, taken into the node's own space (its anchor, scale
// and rotation, and its ancestors'), lies in its content box, edges included: the test for a node
// drawn turned. False for a null node or an empty set.
[[nodiscard]] bool isHitAsDrawn(const easel::Node* node, const easel::TouchSet& touches);

}  // namespace dabble
