// RenderTexture: a node with an off-screen pixel target.
//
// Clear it, then draw nodes into it inside a draw scope (`auto scope = canvas.draw();`), which
// begins drawing at once and ends it when the scope closes, on every path; scopes nest, and so do
// the bare begin()/end() pairs the scope is made of. A node drawn there
// lands where its design-space position says, one target pixel per design point, origin at the
// bottom left. Shown as a node, its image is centred on its position whatever its anchor. It can
// be read back in GL row order and saved as an RGB PNG in the writable directory (atomically).
//
// Uses the current context: begin/end work on its director's renderer, saving on its file
// service and texture cache. Single-threaded, except that an asynchronous save encodes on a
// worker thread from its own copy of the pixels.
#pragma once

#include <future>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "easel/node.h"
#include "easel/renderer.h"

namespace easel {

class Sprite;
class Texture;

// A save being encoded and written on a worker thread. finish() waits for it on the main thread;
// the destructor finishes a save nobody finished, so no save is left running unseen. Finish it
// while the context that started it is current.
class PendingSave {
  public:
    PendingSave() = default;
    PendingSave(PendingSave&&) noexcept = default;
    PendingSave& operator=(PendingSave&& other) noexcept;
    ~PendingSave();

    // True when the file was written; false (and a log line) otherwise. Only the first call
    // writes; later calls return the same result.
    bool finish();

  private:
    friend class RenderTexture;
    PendingSave(std::string fileName, std::future<bool> written);

    std::string fileName_;
    std::future<bool> writing_;
    bool finished_ = false;
    bool written_ = false;
};

class RenderTexture : public Node {
  public:
    // Drawing into the target while it lives: begin() when made, end() when destroyed.
    class [[nodiscard]] DrawScope {
      public:
        DrawScope(DrawScope&& other) noexcept;
        DrawScope& operator=(DrawScope&&) = delete;
        DrawScope(const DrawScope&) = delete;
        DrawScope& operator=(const DrawScope&) = delete;
        ~DrawScope();
        // The renderer the target is current on: visit nodes with it.
        [[nodiscard]] Renderer& renderer() const { return renderer_; }

      private:
        friend class RenderTexture;
        explicit DrawScope(RenderTexture& canvas);
        RenderTexture* canvas_;
        Renderer& renderer_;
    };

    // width × height pixels, cleared to transparent black. The content size is the pixel size.
    static Ptr<RenderTexture> create(int width, int height);

    void clear(Color4F color);  // straight colour 0 … 1, stored premultiplied
    // Makes the target current on the context's renderer with one pixel per design point, until
    // the scope closes.
    [[nodiscard]] DrawScope draw() { return DrawScope(*this); }
    // The two halves of a draw scope, for callers that cannot keep a scope.
    void begin();
    void end();

    // Mutable access counts as a change of the image the node shows.
    [[nodiscard]] RenderTarget& target() {
        ++version_;
        target_.markChanged({0, 0, target_.width(), target_.height()});
        return target_;
    }
    [[nodiscard]] const RenderTarget& target() const { return target_; }
    // Moves whenever the pixels may have changed (clear, begin, end, mutable access): a caller
    // that kept a copy of them knows the copy is still true while the version stands.
    [[nodiscard]] uint64_t version() const { return version_; }
    [[nodiscard]] int pixelWidth() const { return target_.width(); }
    [[nodiscard]] int pixelHeight() const { return target_.height(); }
    // x, y, w, h in target pixels from the bottom-left; out gets w·h·4 bytes, bottom row first.
    void readPixels(int x, int y, int w, int h, uint8_t* out) const {
        target_.readPixels(x, y, w, h, out);
    }

    // The PNG the target saves as: RGB, top row first, the premultiplied colour with its alpha
    // dropped (what the target shows over black; the plain colour where it is opaque).
    [[nodiscard]] std::vector<uint8_t> encodePng() const;
    // Writes a bare file name of the writable directory; false (and a log line) on failure.
    // A cached texture of that file is dropped, so the next load sees the new picture.
    bool saveToFile(const std::string& fileName);
    // Copies the pixels now, then encodes and writes them on a worker thread.
    [[nodiscard]] PendingSave saveToFileAsync(const std::string& fileName);
    // Saves several targets that belong together: each is encoded on its own thread straight
    // from its pixels, then all are written at once (FileSystem::writeFilesAtomically), so that
    // a crash can hardly leave one file without the others. True when every file was written.
    static bool saveToFiles(std::initializer_list<std::pair<RenderTexture*, std::string>> saves);

    // A texture that shares nothing with the target: a snapshot of its pixels now.
    [[nodiscard]] Ptr<Texture> snapshot() const;

    // Draws the target's image centred on the node's position (never into the target itself).
    void draw(Renderer& renderer, const Affine& nodeToTarget) override;
    [[nodiscard]] std::string describe() const override;

  protected:
    RenderTexture(int width, int height);

  private:
    void refreshImage();

    RenderTarget target_;
    // What the node shows: a copy of the target's pixels, made on first show and refreshed when
    // the target may have changed (clear, begin, end, mutable access), so that a recorded draw
    // list stays valid after the frame.
    Ptr<Texture> image_;
    uint64_t version_ = 1, imageVersion_ = 0;
    int beginDepth_ = 0;
};

}  // namespace easel
