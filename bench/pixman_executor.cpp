// The pixman peer of the software renderer.
#include "pixman_executor.h"

#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "easel/texture.h"
#include "render/raster/quad_raster.h"

namespace bench {

namespace {

using easel::BlendFunc;
using easel::raster::DAffine;

bool pixmanOp(BlendFunc blend, pixman_op_t& op) {
    if (blend == BlendFunc::alphaPremultiplied())
        op = PIXMAN_OP_OVER;
    else if (blend == BlendFunc::eraser())
        op = PIXMAN_OP_OUT_REVERSE;
    else if (blend == BlendFunc::additive())
        op = PIXMAN_OP_ADD;
    else
        return false;
    return true;
}

// Our bytes are R, G, B, A in memory. Every operator used here treats red and blue alike, so the
// same bytes labelled a8r8g8b8 on both source and destination give the same result, and that is
// the format pixman's fast paths (SSE2 over, bilinear fetchers) are written for.
constexpr pixman_format_code_t kFormat = PIXMAN_a8r8g8b8;

// The target seen top row first (pixman's row order), through a negative stride.
pixman_image_t* destinationImage(easel::RenderTarget& target) {
    const int w = target.width(), h = target.height();
    return pixman_image_create_bits(kFormat, w, h, reinterpret_cast<uint32_t*>(target.row(h - 1)),
                                    -w * 4);
}

void draw(easel::RenderTarget& target, pixman_image_t* dst, const easel::QuadDraw& quad,
          pixman_op_t op, const std::optional<easel::PixelBox>& clip) {
    const easel::Texture& texture = *quad.texture;
    pixman_image_t* src = pixman_image_create_bits(
        kFormat, texture.width(), texture.height(),
        const_cast<uint32_t*>(reinterpret_cast<const uint32_t*>(texture.pixels().data())),
        texture.width() * 4);
    // Destination pixels of pixman (row 0 on top) → target pixels (y up) → texels.
    const DAffine topDown{1, 0, 0, -1, 0, double(target.height())};
    const DAffine toLocal = *DAffine::from(quad.transform).inverted();
    const DAffine m = easel::raster::localToTexels(quad) * toLocal * topDown;
    pixman_f_transform_t f;
    pixman_f_transform_init_identity(&f);
    f.m[0][0] = m.a, f.m[0][1] = m.c, f.m[0][2] = m.tx;
    f.m[1][0] = m.b, f.m[1][1] = m.d, f.m[1][2] = m.ty;
    pixman_transform_t t;
    pixman_transform_from_pixman_f_transform(&t, &f);
    pixman_image_set_transform(src, &t);
    pixman_image_set_filter(src, PIXMAN_FILTER_BILINEAR, nullptr, 0);
    // Aligned quads clamp to the edge as the software renderer does. A turned quad is one
    // transformed composite of its bounding box: outside the texture the source is transparent
    // (no repeat), which is what confines the composite to the quad.
    const bool turned = quad.transform.b != 0 || quad.transform.c != 0;
    pixman_image_set_repeat(src, turned ? PIXMAN_REPEAT_NONE : PIXMAN_REPEAT_PAD);

    pixman_image_t* mask = nullptr;
    if (quad.color.a != 255) {
        const pixman_color_t alpha{0, 0, 0, uint16_t(quad.color.a * 257)};
        mask = pixman_image_create_solid_fill(&alpha);
    }

    const float w = quad.size.width, h = quad.size.height;
    const easel::Vec2 corners[4] = {quad.transform.apply({0, 0}), quad.transform.apply({w, 0}),
                                    quad.transform.apply({w, h}), quad.transform.apply({0, h})};
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const auto& c : corners) {
        minX = std::min(minX, c.x), maxX = std::max(maxX, c.x);
        minY = std::min(minY, c.y), maxY = std::max(maxY, c.y);
    }
    // The pixels whose centres lie inside the box, in pixman's top-down rows, within the target.
    const float height = float(target.height());
    // A clip box (target rows, y up) narrows them further.
    const easel::PixelBox limit =
        clip.value_or(easel::PixelBox{0, 0, target.width(), target.height()});
    const int x0 = std::max({0, limit.x0, int(std::ceil(minX - 0.5f))});
    const int x1 = std::min({target.width(), limit.x1, int(std::ceil(maxX - 0.5f))});
    const int y0 = std::max({0, target.height() - limit.y1, int(std::ceil(height - maxY - 0.5f))});
    const int y1 = std::min(
        {target.height(), target.height() - limit.y0, int(std::ceil(height - minY - 0.5f))});
    if (x1 > x0 && y1 > y0)
        pixman_image_composite32(op, src, mask, dst, x0, y0, 0, 0, x0, y0, x1 - x0, y1 - y0);
    if (mask) pixman_image_unref(mask);
    pixman_image_unref(src);
}

}  // namespace

int executeWithPixman(const easel::DrawList& list) {
    std::vector<std::pair<easel::RenderTarget*, pixman_image_t*>> stack;
    std::optional<easel::PixelBox> clip;
    int skipped = 0;
    for (const easel::DrawCommand& command : list) {
        switch (command.kind) {
            case easel::DrawCommand::Kind::PushTarget:
                stack.emplace_back(command.target, destinationImage(*command.target));
                break;
            case easel::DrawCommand::Kind::PopTarget:
                pixman_image_unref(stack.back().second);
                stack.pop_back();
                break;
            case easel::DrawCommand::Kind::Quad: {
                const easel::QuadDraw& q = command.quad;
                pixman_op_t op;
                const bool tinted =
                    q.color.r != q.color.a || q.color.g != q.color.a || q.color.b != q.color.a;
                if (stack.empty() || !q.texture || !pixmanOp(q.blend, op) || tinted) {
                    ++skipped;
                    break;
                }
                draw(*stack.back().first, stack.back().second, q, op, clip);
                break;
            }
            case easel::DrawCommand::Kind::Clip:
                clip = command.clip;
                break;
        }
    }
    return skipped;
}

}  // namespace bench
