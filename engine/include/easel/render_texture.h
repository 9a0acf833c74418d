// RenderTexture: a node with an off-screen pixel target.
//
// Clear it, then draw nodes into it between begin() and end() (pairs nest): a node drawn there
// lands where its design-space position says, one target pixel per design point. Shown as a
// node, its image is centred on its position whatever its anchor. It can be read back in GL row
// order and saved as an RGB PNG in the writable directory (atomically).
#pragma once

#include <string>

#include "easel/node.h"
#include "easel/renderer.h"

namespace easel {

class Sprite;
class Texture;

class RenderTexture : public Node {
public:
    // width × height pixels, cleared to transparent black.
    static Ptr<RenderTexture> create(int width, int height);

    void clear(Color4F color);  // straight colour 0 … 1, stored premultiplied
    void begin();
    void end();

    [[nodiscard]] RenderTarget& target() { return target_; }
    [[nodiscard]] const RenderTarget& target() const { return target_; }
    [[nodiscard]] int pixelWidth() const { return target_.width(); }
    [[nodiscard]] int pixelHeight() const { return target_.height(); }
    // x, y, w, h in target pixels from the bottom-left; out gets w·h·4 bytes, bottom row first.
    void readPixels(int x, int y, int w, int h, uint8_t* out) const { target_.readPixels(x, y, w, h, out); }

    // Writes a bare file name of the writable directory; false (and a log line) on failure.
    bool saveToFile(const std::string& fileName);
    // A texture that shares nothing with the target: a snapshot of its pixels now.
    [[nodiscard]] Ptr<Texture> snapshot() const;

    void visit(Renderer& renderer, const Affine& parentToTarget) override;
    [[nodiscard]] std::string describe() const override;

protected:
    RenderTexture(int width, int height);

private:
    RenderTarget target_;
    int beginDepth_ = 0;
};

}  // namespace easel
