// Sprite: a node that draws a rectangle of a texture.
//
// Made from an image name (through the texture cache), from a texture with a rectangle, or from
// a named sprite frame; an empty sprite has no texture and draws nothing. Setting a texture
// rectangle makes it the content size. Rectangles are in the texture's design points (texels
// over its content scale, see texture.h), so a sprite measures the same whichever asset set its
// image came from; it draws the texels they stand for. A sprite is anchored at its centre unless
// told otherwise. The default blend is (ONE, ONE_MINUS_SRC_ALPHA) for premultiplied textures. A
// missing image gives an empty placeholder texture, never null.
#pragma once

#include <string>

#include "easel/node.h"
#include "easel/texture.h"

namespace easel {

class SpriteFrame;

class Sprite : public Node {
  public:
    static Ptr<Sprite> create();                          // empty
    static Ptr<Sprite> create(const std::string& image);  // whole image, through the cache
    static Ptr<Sprite> create(Ptr<Texture> texture);      // whole texture
    static Ptr<Sprite> create(Ptr<Texture> texture, Rect rectInPoints);
    static Ptr<Sprite> createWithFrame(const SpriteFrame& frame);
    static Ptr<Sprite> createWithFrameName(const std::string& frameName);

    [[nodiscard]] Texture* texture() const { return texture_.get(); }
    // Keeps the current texture rectangle (callers set the rectangle when the size changes),
    // except on a sprite that had none, which takes the whole texture.
    void setTexture(Ptr<Texture> texture);
    // The whole image, through the texture cache: rectangle and content size follow it.
    void setTexture(const std::string& image);
    // The rectangle in the texture's points, origin at the image's top-left; becomes the content
    // size.
    [[nodiscard]] Rect textureRect() const { return rect_; }
    void setTextureRect(Rect rectInPoints);
    void setSpriteFrame(const SpriteFrame& frame);

    [[nodiscard]] bool isFlippedX() const { return flipX_; }
    [[nodiscard]] bool isFlippedY() const { return flipY_; }
    void setFlippedX(bool f) { flipX_ = f; }
    void setFlippedY(bool f) { flipY_ = f; }

    void draw(Renderer& renderer, const Affine& nodeToTarget) override;
    [[nodiscard]] std::string describe() const override;

  protected:
    Sprite() { setAnchorPoint({0.5f, 0.5f}); }

  private:
    Ptr<Texture> texture_;
    Rect rect_;        // in points
    Rect texels_;      // what rect_ stands for in the texture
    Vec2 quadOrigin_;  // where the drawn rectangle sits in the content box (trimmed frames)
    bool rotatedFrame_ = false;  // the frame is stored turned 90° in its sheet
    bool flipX_ = false, flipY_ = false;
};

}  // namespace easel
