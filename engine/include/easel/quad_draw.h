// QuadDraw: the one thing a renderer draws, a textured or solid quad with its transform, colour
// and blend, and where in a target it can land.
#pragma once

#include "easel/types.h"

namespace easel {

class Texture;

// One textured (or solid, when texture is null) quad of the draw list.
struct QuadDraw {
    const Texture* texture = nullptr;
    Rect texRect;                 // texture pixels, origin at the image's top-left
    bool rotatedTexRect = false;  // the rectangle is stored turned 90° clockwise in the texture
    bool flipX = false, flipY = false;
    Size size;         // the quad covers (0, 0) … (size.width, size.height) in local units
    Affine transform;  // local units → target pixels (y up)
    Color4B color;     // premultiplied vertex colour
    BlendFunc blend;
};

// The target pixels whose centres a quad may cover, one pixel wider all round for rounding,
// within a width × height target; the whole target when its corners are not finite.
[[nodiscard]] PixelBox pixelBoundsOf(const QuadDraw& quad, int width, int height);
// The area of target pixels the quad's transform gives its size, clipped or not.
[[nodiscard]] double areaOf(const QuadDraw& quad);

}  // namespace easel
