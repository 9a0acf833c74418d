/*
 * Builds sprites that come back already anchored, placed and scaled but without a parent: the
 * caller adds them to a node.
 */
#include "shell/Sprites.h"

#include "easel/context.h"
#include "easel/texture.h"

namespace dabble {

easel::Ptr<easel::Sprite> makeSprite(const std::string& image, easel::Vec2 position, float scale,
                                     easel::Vec2 anchor) {
    easel::Ptr<easel::Sprite> sprite = easel::Sprite::create(image);
    sprite->setAnchorPoint(anchor);
    sprite->setPosition(position);
    sprite->setScale(scale);
    return sprite;
}

easel::Ptr<easel::Sprite> makeHitArea(easel::Rect rect, easel::Vec2 position, float scale,
                                      easel::Vec2 anchor) {
    easel::Ptr<easel::Sprite> area =
        easel::Sprite::create(easel::ctx().textures().addImage(kHitAreaImage), rect);
    area->setAnchorPoint(anchor);
    area->setPosition(position);
    area->setScale(scale);
    // Opacity alone hides the area; its anchor, position and scale are set just as for a visible
    // sprite.
    area->setOpacity(0);
    return area;
}

}  // namespace dabble
