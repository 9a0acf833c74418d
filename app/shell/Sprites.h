// Sprites placed in one call: an image at a position and scale, and the invisible touch areas
// cut from "redRectangle.png".
#pragma once

#include <string>

#include "easel/ref.h"
#include "easel/sprite.h"
#include "easel/types.h"

namespace dabble {

easel::Ptr<easel::Sprite> makeSprite(const std::string& image, easel::Vec2 position, float scale,
                                     easel::Vec2 anchor = {0.5f, 0.5f});

// The image invisible touch areas are cut from.
inline constexpr const char* kHitAreaImage = "redRectangle.png";

// An invisible touch area: the rectangle cut from "redRectangle.png", opacity 0.
easel::Ptr<easel::Sprite> makeHitArea(easel::Rect rect, easel::Vec2 position, float scale,
                                      easel::Vec2 anchor = {0.5f, 0.5f});

}  // namespace dabble
