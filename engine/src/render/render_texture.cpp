// Render textures: off-screen targets shown as nodes and saved as pictures.
#include "easel/render_texture.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "easel/context.h"
#include "easel/log.h"
#include "easel/png.h"
#include "easel/texture.h"
#include "render/premultiply.h"

namespace easel {
namespace {

uint8_t toByte(float v) {
    return uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

std::vector<uint8_t> encodeTargetPixels(const uint8_t* pixels, int width, int height) {
    if (width == 0 || height == 0) return {};
    return encodePng(pixels, width, height, PngChannels::Rgb, RowOrder::BottomFirst);
}

// Encodes and writes; safe on any thread (the file service and the log are).
bool encodeAndWrite(FileSystem& files, Log& log, const std::string& fileName, const uint8_t* pixels,
                    int width, int height) {
    const std::vector<uint8_t> png = encodeTargetPixels(pixels, width, height);
    if (png.empty()) {
        log.print("RenderTexture: cannot encode %s", fileName.c_str());
        return false;
    }
    if (!files.writeFileAtomically(fileName, png)) {
        log.print("RenderTexture: cannot save %s", fileName.c_str());
        return false;
    }
    return true;
}

// After a save, on the main thread: a cached texture of the old file must not be shown again.
void forgetCachedPicture(const std::string& fileName) {
    Context& context = ctx();
    if (FileSystem::isBareName(fileName)) {
        context.textures().remove(context.files().writablePath() + fileName);
    }
}

}  // namespace

// --- PendingSave

PendingSave::PendingSave(std::string fileName, std::future<bool> written)
    : fileName_(std::move(fileName)), writing_(std::move(written)) {}

PendingSave& PendingSave::operator=(PendingSave&& other) noexcept {
    if (this != &other) {
        finish();
        fileName_ = std::move(other.fileName_);
        writing_ = std::move(other.writing_);
        finished_ = std::exchange(other.finished_, true);
        written_ = other.written_;
    }
    return *this;
}

PendingSave::~PendingSave() {
    finish();
}

bool PendingSave::finish() {
    if (finished_ || !writing_.valid()) return written_;
    finished_ = true;
    written_ = writing_.get();
    if (written_) forgetCachedPicture(fileName_);
    return written_;
}

// --- RenderTexture

Ptr<RenderTexture> RenderTexture::create(int width, int height) {
    return Ptr<RenderTexture>(new RenderTexture(std::max(width, 0), std::max(height, 0)));
}

// A new target is already transparent black.
RenderTexture::RenderTexture(int width, int height) : target_(width, height) {
    setContentSize({float(width), float(height)});
}

void RenderTexture::clear(Color4F color) {
    if (target_.pixels().empty()) return;
    ++version_;
    const uint8_t a = toByte(color.a);
    target_.clear(Color4B{premultiplyChannel(toByte(color.r), a),
                          premultiplyChannel(toByte(color.g), a),
                          premultiplyChannel(toByte(color.b), a), a});
}

void RenderTexture::begin() {
    ctx().director().renderer().pushTarget(target_, Affine::identity());
    ++beginDepth_;
    ++version_;
}

void RenderTexture::end() {
    if (beginDepth_ == 0) {
        ctx().log().print("RenderTexture: end() without begin()");
        return;
    }
    --beginDepth_;
    ++version_;
    ctx().director().renderer().popTarget();
}

RenderTexture::DrawScope::DrawScope(RenderTexture& canvas)
    : canvas_(&canvas), renderer_(ctx().director().renderer()) {
    canvas.begin();
}

RenderTexture::DrawScope::DrawScope(DrawScope&& other) noexcept
    : canvas_(std::exchange(other.canvas_, nullptr)), renderer_(other.renderer_) {}

RenderTexture::DrawScope::~DrawScope() {
    if (canvas_) canvas_->end();
}

std::vector<uint8_t> RenderTexture::encodePng() const {
    return encodeTargetPixels(target_.pixels().data(), target_.width(), target_.height());
}

bool RenderTexture::saveToFile(const std::string& fileName) {
    Context& context = ctx();
    const bool written = encodeAndWrite(context.files(), context.log(), fileName,
                                        target_.pixels().data(), target_.width(), target_.height());
    if (written) forgetCachedPicture(fileName);
    return written;
}

PendingSave RenderTexture::saveToFileAsync(const std::string& fileName) {
    Context& context = ctx();
    auto save = [&files = context.files(), &log = context.log(), fileName,
                 pixels = target_.pixels(), w = target_.width(), h = target_.height()] {
        return encodeAndWrite(files, log, fileName, pixels.data(), w, h);
    };
    return PendingSave(fileName, std::async(std::launch::async, std::move(save)));
}

bool RenderTexture::saveToFiles(
    std::initializer_list<std::pair<RenderTexture*, std::string>> saves) {
    Context& context = ctx();
    // Nothing can draw into the targets before this returns, so the encoders read them in place.
    std::vector<std::future<std::vector<uint8_t>>> encodings;
    for (const auto& [texture, name] : saves) {
        if (!texture) {
            context.log().print("RenderTexture: nothing to save as %s", name.c_str());
            return false;
        }
        const RenderTarget& target = texture->target_;
        encodings.push_back(std::async(std::launch::async, [&target] {
            return encodeTargetPixels(target.pixels().data(), target.width(), target.height());
        }));
    }
    std::vector<std::vector<uint8_t>> pngs;
    for (auto& encoding : encodings) pngs.push_back(encoding.get());
    std::vector<FileSystem::FileBytes> files;
    for (const auto& [texture, name] : saves) {
        if (pngs[files.size()].empty()) {
            context.log().print("RenderTexture: cannot encode %s", name.c_str());
            return false;
        }
        files.push_back({name, pngs[files.size()]});
    }
    // Written together, so that a crash can hardly leave one image of a pair without the other.
    if (!context.files().writeFilesAtomically(files)) {
        context.log().print("RenderTexture: cannot save %s", files.front().name.c_str());
        return false;
    }
    for (const auto& [texture, name] : saves) forgetCachedPicture(name);
    return true;
}

Ptr<Texture> RenderTexture::snapshot() const {
    return Texture::create(target_.width(), target_.height(), target_.pixels(),
                           /*flippedVertically=*/true);
}

void RenderTexture::refreshImage() {
    if (!image_) {
        // Made on first show: a target only drawn into and saved never needs the copy.
        image_ = Texture::create(target_.width(), target_.height(), {}, /*flippedVertically=*/true);
        image_->setName("render texture");
    }
    if (imageVersion_ != version_) {
        // Only the rows drawn into since the last copy; the image remembers where it changed,
        // so a frame redraws only that part of what shows it.
        image_->updateBox(std::as_const(target_).pixels(), target_.takeChanged());
        imageVersion_ = version_;
    }
}

void RenderTexture::draw(Renderer& renderer, const Affine& nodeToTarget) {
    // A target cannot show itself while it is being drawn into (a whole scene captured into a
    // render texture that is part of it).
    if (renderer.currentTarget() == &target_ || target_.width() == 0 || target_.height() == 0) {
        return;
    }
    const float w = float(target_.width()), h = float(target_.height());
    const Vec2 centreOffset = anchorPointInPoints() - Vec2{w / 2, h / 2};
    refreshImage();
    QuadDraw quad;
    quad.texture = image_.get();
    quad.texRect = {0, 0, w, h};
    quad.size = {w, h};
    quad.transform = nodeToTarget * Affine::translation(centreOffset);
    const unsigned o = opacity();
    quad.color = {uint8_t((color().r * o + 127) / 255), uint8_t((color().g * o + 127) / 255),
                  uint8_t((color().b * o + 127) / 255), uint8_t(o)};
    quad.blend = blendFunc();
    renderer.drawQuad(quad);
}

std::string RenderTexture::describe() const {
    return format("RenderTexture %dx%d at (%g, %g)", target_.width(), target_.height(), double(x()),
                  double(y()));
}

}  // namespace easel
