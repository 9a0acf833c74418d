// Textures: premultiplied RGBA8 images, and the cache that loads them by asset name.
//
// Texture rows are stored top row first, as images are read; a texture made from a render
// target is stored bottom row first, as GL leaves it, and says so (isFlippedVertically), so that
// sprites show both the right way up. A missing or undecodable image logs one line and yields an
// empty 0 × 0 placeholder texture; the cache never returns null. The cache bounds the memory of
// the textures it keeps: past its limit it drops the least recently used textures that nobody
// else holds, never one in use.
//
// Content scale: an asset directory may hold, besides its images, sets of the same images drawn
// for denser screens, each in a sub-directory named for its scale ("1.5x" holds images at 1.5
// texels a design point). The cache takes each image from the set that fits the screen best (see
// setDeviceScale); the texture says which (contentScale) and measures itself in design points, so
// a sprite of it has the same content size, positions and hit boxes whatever set it came from.
#pragma once

#include <cstdint>
#include <future>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "easel/png.h"
#include "easel/ref.h"
#include "easel/types.h"

namespace easel {

class FileSystem;
class Log;

// --- asset sets

// The sub-directory of an asset directory that holds the set of a scale: 1.5 → "1.5x".
[[nodiscard]] std::string assetSetDirectory(float scale);
// The scale a sub-directory's name stands for ("1.5x" → 1.5); nothing for any other name, and
// for scales of 1 or less (the base set is the asset directory itself).
[[nodiscard]] std::optional<float> assetSetScale(std::string_view directoryName);
// The size in design points of an image (or a sheet's frame) of that many texels from the set of
// a scale: each side over the scale, rounded; unchanged at scale 1. A set of scale k holds a
// w × h base image at round(k·w) × round(k·h) texels, which this maps back to exactly w × h for
// every k above 1.
[[nodiscard]] Size pointSizeOf(Size texels, float scale);

class Texture : public Ref {
  public:
    // pixels: width × height premultiplied RGBA8, rows as flippedVertically says.
    static Ptr<Texture> create(int width, int height, std::vector<uint8_t> pixels,
                               bool flippedVertically = false);
    static Ptr<Texture> createPlaceholder();

    // In texels.
    [[nodiscard]] int width() const { return width_; }
    [[nodiscard]] int height() const { return height_; }
    // In design points: the texel size over the content scale (see pointSizeOf).
    [[nodiscard]] Size size() const { return points_; }
    // Texels a design point of the set the image came from: 1 for the base set, for render
    // targets and for saved pictures.
    [[nodiscard]] float contentScale() const { return contentScale_; }
    void setContentScale(float scale);
    // Texels per design point along each axis, exactly texels over size(): what a sprite
    // multiplies its rectangle in points by to find the texels it draws.
    [[nodiscard]] Vec2 texelsPerPoint() const;
    [[nodiscard]] bool isPlaceholder() const { return width_ == 0 || height_ == 0; }
    [[nodiscard]] bool isFlippedVertically() const { return flipped_; }
    [[nodiscard]] const std::vector<uint8_t>& pixels() const { return pixels_; }
    // Counts as a change of every texel (see generation); change the pixels right away, not
    // later through a kept reference.
    [[nodiscard]] std::vector<uint8_t>& mutablePixels() {
        ++generation_;
        changes_.clear();  // where it changed is not known
        return pixels_;
    }
    // Copies the box's stored texels from a same-size source, as one change of the image whose
    // place is known (the box, in stored texels).
    void updateBox(const std::vector<uint8_t>& source, const PixelBox& box);
    // The stored texels that changed after the given generation, when every change since was
    // made by updateBox and is still remembered (the last few are); empty when none changed.
    [[nodiscard]] std::optional<PixelBox> changedSince(uint64_t generation) const;
    // Moves on each mutablePixels(), so caches of what the texture looked like know it changed.
    [[nodiscard]] uint64_t generation() const { return generation_; }
    // The stored texels' box outside which every texel is transparent black (all four bytes
    // zero), so that a quad samples nothing else at the pixels that cannot read the box. Worked
    // out on the first call after a change of unknown place; an updateBox change widens it by
    // the change's box.
    [[nodiscard]] PixelBox shownTexels() const;
    // Name it was loaded under, for logs.
    [[nodiscard]] const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }

  private:
    Texture() = default;
    int width_ = 0, height_ = 0;
    Size points_;
    float contentScale_ = 1;
    bool flipped_ = false;
    uint64_t generation_ = 0;
    // The boxes of the latest updateBox changes, oldest first; the last is generation_'s.
    std::vector<PixelBox> changes_;
    std::vector<uint8_t> pixels_;
    mutable PixelBox shown_;
    mutable std::optional<uint64_t> shownAt_;  // the generation shown_ is of
    std::string name_;
};

class TextureCache {
  public:
    TextureCache(FileSystem& files, Log& log) : files_(files), log_(log) {}

    // The screen's pixels per design point (the director's show-all scale). Each image is then
    // taken from the asset set that fits it best: the set of the least scale at or above it that
    // holds the image, else the greatest below it; the base set (scale 1) counts as one. Images
    // already cached and unused are dropped when the best set changes, so they load again from
    // it; textures in use stay as they are.
    void setDeviceScale(float pixelsPerPoint);
    [[nodiscard]] float deviceScale() const { return deviceScale_; }

    // A file by asset name from the set that fits the screen best, and that set's scale; a full
    // path (or a name no set holds) is read as the file service reads it, at scale 1.
    struct ScaledFile {
        std::optional<std::vector<uint8_t>> bytes;
        float scale = 1;
    };
    [[nodiscard]] ScaledFile readScaled(const std::string& nameOrPath) const;
    // The same file from the set of exactly this scale (1: the base set); nothing when that set
    // does not hold it.
    [[nodiscard]] std::optional<std::vector<uint8_t>> readInSet(const std::string& name,
                                                                float scale) const;

    // An asset name ("btnBack.png") or a full path directly inside the writable directory
    // ("…/rtx3.png"); any other path is refused by the file service. Always returns a texture:
    // the placeholder when the file is missing or bad, logged once as "missing asset: NAME"
    // (the placeholder is cached under the name, so later calls stay quiet).
    Ptr<Texture> addImage(const std::string& nameOrPath);
    // Starts decoding these images on worker threads, so that the addImage calls that follow
    // find them decoded, wait only for what is under way, and decode at once themselves what no
    // worker has started (a long queue never holds up the image asked for now). Names already
    // cached or already under way are skipped; files are read on this thread. Nothing is cached or
    // logged until addImage asks for a name, so a screen keeps and logs the same with or without
    // it. A file is read when it is named here; remove() drops its decoding, so that the next
    // addImage reads the file again. Decodings nobody asked for are dropped by
    // removeUnusedTextures().
    void decodeAhead(const std::vector<std::string>& namesOrPaths);
    [[nodiscard]] Texture* find(const std::string& nameOrPath) const;
    void remove(const std::string& nameOrPath);
    // Drops every texture nobody else holds (placeholders too: a missing name is looked for,
    // and reported, again after a purge).
    void removeUnusedTextures();
    [[nodiscard]] size_t size() const { return textures_.size(); }

    // Pixel memory the cache may keep; textures in use are kept whatever it costs.
    static constexpr size_t kDefaultMemoryLimit = size_t(256) << 20;
    void setMemoryLimit(size_t bytes);
    [[nodiscard]] size_t memoryLimit() const { return memoryLimit_; }
    // Pixel bytes of every texture the cache holds now.
    [[nodiscard]] size_t memoryUsed() const { return memoryUsed_; }

    // Pixels of an image, or why there are none: what a decoding hands back.
    struct Loaded {
        bool found = false;  // the file could be read
        std::optional<Image> image;
        std::string error;
    };

  private:
    struct Entry {
        Ptr<Texture> texture;
        size_t bytes = 0;
        uint64_t lastUse = 0;  // the cache's use counter when it was last asked for
    };
    void insert(const std::string& nameOrPath, Ptr<Texture> texture);
    void erase(std::unordered_map<std::string, Entry>::iterator it);
    // Drops least recently used textures nobody else holds until the limit is kept (or only
    // textures in use are left).
    void trimToLimit();

    // The image read and decoded: taken from decodeAhead when it is under way there, else now.
    std::pair<Loaded, float> load(const std::string& nameOrPath);
    // The scales of the sets beside the base set, found in the asset directories on first use,
    // ascending; and the order of preference among them and 1 for the device scale.
    const std::vector<float>& setScales() const;
    [[nodiscard]] std::vector<float> preferredScales() const;

    FileSystem& files_;
    Log& log_;
    std::unordered_map<std::string, Entry> textures_;
    struct Ahead {
        std::future<Loaded> decoding;
        float scale = 1;
    };
    std::unordered_map<std::string, Ahead> ahead_;
    float deviceScale_ = 1;
    mutable std::optional<std::vector<float>> setScales_;
    size_t memoryLimit_ = kDefaultMemoryLimit;
    size_t memoryUsed_ = 0;
    uint64_t useCounter_ = 0;
};

}  // namespace easel
