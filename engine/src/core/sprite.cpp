// Sprite: the textured node. Drawing hands one quad to the renderer.
#include "easel/sprite.h"

#include "easel/context.h"
#include "easel/renderer.h"
#include "easel/sprite_frame.h"

namespace easel {

namespace {

// A null texture yields a default Rect, so callers need no check of their own.
Rect wholeTexture(const Texture* texture) {
    return texture ? Rect({0, 0}, texture->size()) : Rect();
}

// Scales x and width by k.x, y and height by k.y. With no texture there is no scale to apply, and
// at scale 1 points and texels coincide, so the rectangle passes through unchanged.
Rect texelsOf(Rect points, const Texture* texture) {
    if (!texture || texture->contentScale() == 1) return points;
    const Vec2 k = texture->texelsPerPoint();
    return {points.minX() * k.x, points.minY() * k.y, points.width() * k.x, points.height() * k.y};
}

// Adding 127 before the division rounds to the nearest value: channel 200 at alpha 128 gives 25727
// / 255 = 100, and alpha 255 returns the channel unchanged.
uint8_t premultiply(uint8_t channel, uint8_t alpha) {
    return uint8_t((unsigned(channel) * alpha + 127) / 255);
}

}  // namespace

// --- creation

Ptr<Sprite> Sprite::create() {
    return Ptr<Sprite>(new Sprite());
}

Ptr<Sprite> Sprite::create(const std::string& image) {
    Ptr<Sprite> sprite = create();
    sprite->setTexture(image);
    return sprite;
}

Ptr<Sprite> Sprite::create(Ptr<Texture> texture) {
    // Measured in its own statement because the next line moves the pointer away, and the order in
    // which arguments are evaluated is not fixed.
    const Rect whole = wholeTexture(texture.get());
    return create(std::move(texture), whole);
}

Ptr<Sprite> Sprite::create(Ptr<Texture> texture, Rect rectInPoints) {
    Ptr<Sprite> sprite = create();
    // The texture goes in first: setTextureRect reads its scale to work out the texels.
    sprite->texture_ = std::move(texture);
    sprite->setTextureRect(rectInPoints);
    return sprite;
}

Ptr<Sprite> Sprite::createWithFrame(const SpriteFrame& frame) {
    Ptr<Sprite> sprite = create();
    sprite->setSpriteFrame(frame);
    return sprite;
}

Ptr<Sprite> Sprite::createWithFrameName(const std::string& frameName) {
    // The cache logs a missing frame; the sprite stays empty rather than null.
    SpriteFrame* frame = ctx().spriteFrames().frame(frameName);
    return frame ? createWithFrame(*frame) : create();
}

// --- texture and rectangle

void Sprite::setTexture(Ptr<Texture> texture) {
    // A sprite that already has a non-empty rectangle keeps it, with its content size and quad
    // origin. Only the texels are worked out again, as the new texture may have another content
    // scale.
    const bool hadRect = !rect_.size.isEmpty();
    texture_ = std::move(texture);
    if (!hadRect)
        setTextureRect(wholeTexture(texture_.get()));
    else
        texels_ = texelsOf(rect_, texture_.get());
}

// Unlike the overload taking a Ptr, this one drops the earlier rectangle and shows the whole
// image.
void Sprite::setTexture(const std::string& image) {
    texture_ = ctx().textures().addImage(image);
    setTextureRect(wholeTexture(texture_.get()));
}

void Sprite::setTextureRect(Rect rectInPoints) {
    rect_ = rectInPoints;
    texels_ = texelsOf(rect_, texture_.get());
    // A plain rectangle is neither rotated nor trimmed, so what an earlier setSpriteFrame left
    // here must be reset.
    rotatedFrame_ = false;
    quadOrigin_ = {};
    setContentSize(rect_.size);
}

void Sprite::setSpriteFrame(const SpriteFrame& frame) {
    texture_ = frame.texture;
    texels_ = frame.rect;
    rotatedFrame_ = frame.rotated;
    // A trimmed frame keeps the untrimmed size as its content size and sits where the packer
    // cut it from, shifted by its centre offset. The sheet counts in texels; the untrimmed size
    // in points is rounded as an image's is, and the rest follows it.
    const Size fullTexels = frame.originalSize.isEmpty() ? frame.rect.size : frame.originalSize;
    const float scale = texture_ ? texture_->contentScale() : 1;
    const Size full = pointSizeOf(fullTexels, scale);
    // Texels per point are taken from the rounded size, not from scale, so the trimmed part stays
    // in proportion to it: if 101 texels round to 51 points, k.x is 101 / 51. The isEmpty test
    // avoids dividing by zero.
    const Vec2 k = scale == 1 || full.isEmpty()
                       ? Vec2{1, 1}
                       : Vec2{fullTexels.width / full.width, fullTexels.height / full.height};
    rect_ = {frame.rect.minX() / k.x, frame.rect.minY() / k.y, frame.rect.width() / k.x,
             frame.rect.height() / k.y};
    // Half the trimmed margin plus the offset: 60 texels cut from 100 with offset 5 start at 20 +
    // 5 = 25, or 12.5 points when k.x is 2.
    quadOrigin_ = {((fullTexels.width - frame.rect.width()) / 2 + frame.offset.x) / k.x,
                   ((fullTexels.height - frame.rect.height()) / 2 + frame.offset.y) / k.y};
    setContentSize(full);
}

// --- drawing

void Sprite::draw(Renderer& renderer, const Affine& nodeToTarget) {
    if (!texture_ || texture_->isPlaceholder() || rect_.size.isEmpty()) return;
    const Color3B tint = color();
    const uint8_t alpha = opacity();
    QuadDraw quad;
    quad.texture = texture_.get();
    quad.texRect = texels_;
    quad.rotatedTexRect = rotatedFrame_;
    quad.flipX = flipX_;
    quad.flipY = flipY_;
    // The quad covers the trimmed size in points, not the content size, while texRect is in
    // texels.
    quad.size = rect_.size;
    quad.transform = nodeToTarget.translated(quadOrigin_);
    // The tint is scaled by the opacity here, while alpha itself goes through as it is.
    quad.color = {premultiply(tint.r, alpha), premultiply(tint.g, alpha),
                  premultiply(tint.b, alpha), alpha};
    quad.blend = blendFunc();
    renderer.drawQuad(quad);
}

std::string Sprite::describe() const {
    // A missing texture and an unnamed one both read as plain "Sprite".
    const std::string name = texture_ ? texture_->name() : std::string();
    return name.empty() ? "Sprite" : "Sprite(" + name + ")";
}

}  // namespace easel
