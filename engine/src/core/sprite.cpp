// Sprite: the textured node. Drawing hands one quad to the renderer.
#include "easel/sprite.h"

#include "easel/context.h"
#include "easel/renderer.h"
#include "easel/sprite_frame.h"

namespace easel {

namespace {

// A null texture gives a default Rect, so callers can pass a null pointer on without checking it.
Rect wholeTexture(const Texture* texture) {
    return texture ? Rect(0, 0, float(texture->width()), float(texture->height())) : Rect();
}

// Adding 127 before dividing rounds to the nearest value: channel 100 at alpha 129 is (12900 +
// 127) / 255 = 51, where plain division would give 50. Alpha 255 leaves the channel unchanged.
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
    // Measured before the call because the texture is moved from there; arguments have no fixed
    // order, so the pointer could already be empty.
    const Rect whole = wholeTexture(texture.get());
    return create(std::move(texture), whole);
}

Ptr<Sprite> Sprite::create(Ptr<Texture> texture, Rect rectInPixels) {
    Ptr<Sprite> sprite = create();
    sprite->texture_ = std::move(texture);
    sprite->setTextureRect(rectInPixels);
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
    // A rectangle that is already set survives a change of texture; only an empty one grows to the
    // whole new texture. The overload taking an image name resets it every time.
    const bool hadRect = !rect_.size.isEmpty();
    texture_ = std::move(texture);
    if (!hadRect) setTextureRect(wholeTexture(texture_.get()));
}

void Sprite::setTexture(const std::string& image) {
    texture_ = ctx().textures().addImage(image);
    setTextureRect(wholeTexture(texture_.get()));
}

// Also clears the rotation and trim shift of an earlier frame, which would otherwise misplace the
// new rectangle.
void Sprite::setTextureRect(Rect rectInPixels) {
    rect_ = rectInPixels;
    rotatedFrame_ = false;
    quadOrigin_ = {};
    setContentSize(rect_.size);
}

void Sprite::setSpriteFrame(const SpriteFrame& frame) {
    texture_ = frame.texture;
    rect_ = frame.rect;
    rotatedFrame_ = frame.rotated;
    // A trimmed frame keeps the untrimmed size as its content size and sits where the packer
    // cut it from, shifted by its centre offset.
    const Size full = frame.originalSize.isEmpty() ? frame.rect.size : frame.originalSize;
    // For a 100x80 original trimmed to 60x40 with offset (5, -3), the origin is (20 + 5, 20 - 3) =
    // (25, 17).
    quadOrigin_ = {(full.width - rect_.size.width) / 2 + frame.offset.x,
                   (full.height - rect_.size.height) / 2 + frame.offset.y};
    setContentSize(full);
}

// --- drawing

void Sprite::draw(Renderer& renderer, const Affine& nodeToTarget) {
    if (!texture_ || texture_->isPlaceholder() || rect_.size.isEmpty()) return;
    const Color3B tint = color();
    const uint8_t alpha = opacity();
    QuadDraw quad;
    quad.texture = texture_.get();
    quad.texRect = rect_;
    quad.rotatedTexRect = rotatedFrame_;
    quad.flipX = flipX_;
    quad.flipY = flipY_;
    quad.size = rect_.size;
    // The quad covers only the trimmed rectangle, so it is shifted to its place inside the
    // untrimmed content size.
    quad.transform = nodeToTarget.translated(quadOrigin_);
    // Opacity scales the colour channels as well as filling alpha, so the blend function has to
    // suit premultiplied colour.
    quad.color = {premultiply(tint.r, alpha), premultiply(tint.g, alpha),
                  premultiply(tint.b, alpha), alpha};
    quad.blend = blendFunc();
    renderer.drawQuad(quad);
}

std::string Sprite::describe() const {
    const std::string name = texture_ ? texture_->name() : std::string();
    return name.empty() ? "Sprite" : "Sprite(" + name + ")";
}

}  // namespace easel
