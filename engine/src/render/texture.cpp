// Textures and the texture cache.
#include "easel/texture.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <utility>

#include "easel/files.h"
#include "easel/log.h"
#include "render/image_decoding.h"

namespace easel {

namespace {
// How many updates back changedSince can answer for; each updateBox takes one place, and the
// oldest goes first.
constexpr size_t kRememberedChanges = 16;
}

// --- asset sets

std::string assetSetDirectory(float scale) {
    char name[32];
    // %g drops trailing zeros, so 2 gives "2x" and 1.5 gives "1.5x"; assetSetScale accepts just
    // this spelling.
    std::snprintf(name, sizeof name, "%gx", double(scale));
    return name;
}

// The number must fill everything before the "x" and be above 1: "2x" gives 2, while "x", "2ax"
// and "1x" give nothing. Scale 1 is the base set, which lies in the asset directory itself.
std::optional<float> assetSetScale(std::string_view directoryName) {
    if (directoryName.size() < 2 || directoryName.back() != 'x') return std::nullopt;
    float scale = 0;
    const char* end = directoryName.data() + directoryName.size() - 1;
    const auto [stop, error] = std::from_chars(directoryName.data(), end, scale);
    if (error != std::errc() || stop != end || !std::isfinite(scale) || scale <= 1)
        return std::nullopt;
    // One spelling per scale, so that a set is never found twice ("1.50x" beside "1.5x").
    if (assetSetDirectory(scale) != directoryName) return std::nullopt;
    return scale;
}

Size pointSizeOf(Size texels, float scale) {
    if (scale == 1) return texels;
    // Points are whole numbers: 101 texels at scale 2 are 50.5 points, rounded to 51.
    return {std::round(texels.width / scale), std::round(texels.height / scale)};
}

// --- textures

void Texture::setContentScale(float scale) {
    // Zero, negative and NaN scales all fail the test and become 1, so pointSizeOf never divides
    // by zero.
    contentScale_ = scale > 0 ? scale : 1;
    points_ = pointSizeOf({float(width_), float(height_)}, contentScale_);
}

// Taken from the rounded point size, not from contentScale_, so that the full width in points maps
// to exactly the full width in texels: 101 texels shown as 51 points give about 1.98, not 2.
Vec2 Texture::texelsPerPoint() const {
    if (points_.isEmpty()) return {1, 1};
    return {float(width_) / points_.width, float(height_) / points_.height};
}

// source is a whole image of this texture's size, not just the box; only the box's part of each
// row is copied from it.
void Texture::updateBox(const std::vector<uint8_t>& source, const PixelBox& box) {
    const PixelBox inside = box.intersected({0, 0, width_, height_});
    if (!inside.isEmpty() && source.size() == pixels_.size()) {
        const size_t rowBytes = size_t(width_) * 4, boxBytes = size_t(inside.x1 - inside.x0) * 4;
        for (int y = inside.y0; y < inside.y1; ++y) {
            const size_t at = size_t(y) * rowBytes + size_t(inside.x0) * 4;
            std::memcpy(pixels_.data() + at, source.data() + at, boxBytes);
        }
    }
    // A current shown_ is widened instead of scanned again. It may then be larger than what shows,
    // since zeroing texels does not shrink it, but it leaves out none. The test must come before
    // generation_ moves on.
    if (shownAt_ == generation_) {
        shown_ = shown_.joined(inside);
        shownAt_ = generation_ + 1;
    }
    ++generation_;
    // Each step of generation_ gets an entry, even an empty one, because changedSince finds its
    // boxes by counting back from the end.
    if (changes_.size() == kRememberedChanges) changes_.erase(changes_.begin());
    changes_.push_back(inside.isEmpty() ? PixelBox{} : inside);
}

// An empty box means nothing changed; nullopt means the answer is not known and the whole texture
// must count as changed. At generation 20, asking about 17 joins the last three boxes, while
// asking about 3 needs 17 of them, more than are remembered. A generation ahead of the current one
// is refused first, as the subtraction would wrap.
std::optional<PixelBox> Texture::changedSince(uint64_t generation) const {
    if (generation > generation_) return std::nullopt;
    const uint64_t count = generation_ - generation;
    if (count > changes_.size()) return std::nullopt;
    PixelBox changed;
    for (size_t i = changes_.size() - size_t(count); i < changes_.size(); ++i)
        changed = changed.joined(changes_[i]);
    return changed;
}

namespace {

// Where a row's first and last texels that are not all zero lie, as [first, end); empty for a
// row of nothing but zeros. Two texels to a test.
std::pair<int, int> shownColumns(const uint8_t* row, int width) {
    const auto zeroAt = [row](int x, int count) {
        uint64_t bytes = 0;
        std::memcpy(&bytes, row + size_t(x) * 4, size_t(count) * 4);
        return bytes == 0;
    };
    // Pairs skip quickly, then single steps find the exact texel. In a row of 5 with only texel 3
    // set, the pairs stop at 2 and the single step reaches 3; from the right, texel 4 is dropped,
    // giving [3, 4).
    int first = 0;
    for (; first + 2 <= width && zeroAt(first, 2); first += 2) {
    }
    while (first < width && zeroAt(first, 1)) ++first;
    if (first == width) return {0, 0};
    int end = width;
    for (; end - 2 > first && zeroAt(end - 2, 2); end -= 2) {
    }
    while (zeroAt(end - 1, 1)) --end;  // stops at first, which is not zero
    return {first, end};
}

}  // namespace

// All four bytes of a texel count, so one with zero alpha but some colour is still included. The
// rows are scanned only when shown_ belongs to another generation.
PixelBox Texture::shownTexels() const {
    if (shownAt_ == generation_) return shown_;
    PixelBox shown;
    const size_t rowBytes = size_t(width_) * 4;
    for (int y = 0; y < height_; ++y) {
        const auto [first, end] = shownColumns(pixels_.data() + y * rowBytes, width_);
        if (first < end) shown = shown.joined({first, y, end, y + 1});
    }
    shown_ = shown;
    shownAt_ = generation_;
    return shown;
}

Ptr<Texture> Texture::create(int width, int height, std::vector<uint8_t> pixels,
                             bool flippedVertically) {
    Ptr<Texture> texture(new Texture());
    // Without a positive size the result is the same empty texture that createPlaceholder makes.
    if (width <= 0 || height <= 0) return texture;
    texture->width_ = width;
    texture->height_ = height;
    texture->points_ = {float(width), float(height)};
    texture->flipped_ = flippedVertically;
    texture->pixels_ = std::move(pixels);
    // A short buffer would let every sampler read past its end; pad it with transparent black.
    texture->pixels_.resize(size_t(width) * height * 4, 0);
    return texture;
}

Ptr<Texture> Texture::createPlaceholder() {
    return Ptr<Texture>(new Texture());
}

// --- choosing the set

const std::vector<float>& TextureCache::setScales() const {
    // The directories are listed once and the result kept. Scale 1 is not in it; preferredScales
    // adds that.
    if (setScales_) return *setScales_;
    std::vector<float> scales;
    for (const std::string& dir : files_.assetDirs()) {
        std::error_code ec;
        for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end;
             it.increment(ec)) {
            if (!it->is_directory(ec)) continue;
            const std::optional<float> scale = assetSetScale(it->path().filename().string());
            if (scale && std::find(scales.begin(), scales.end(), *scale) == scales.end())
                scales.push_back(*scale);
        }
    }
    std::sort(scales.begin(), scales.end());
    setScales_ = std::move(scales);
    return *setScales_;
}

// Sets at or above the device scale first, least first: drawn smaller they stay sharp. Then the
// others, greatest first: the least blur left.
std::vector<float> TextureCache::preferredScales() const {
    // With sets 1.5, 2 and 3 and a device scale of 2, the order is 2, 3, 1.5, 1.
    std::vector<float> all = setScales();
    all.push_back(1);
    std::sort(all.begin(), all.end());
    std::vector<float> order;
    for (float scale : all)
        if (scale >= deviceScale_) order.push_back(scale);
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        if (*it < deviceScale_) order.push_back(*it);
    return order;
}

void TextureCache::setDeviceScale(float pixelsPerPoint) {
    if (!(pixelsPerPoint > 0) || pixelsPerPoint == deviceScale_) return;
    // Textures are dropped only if the first choice changes: with sets 2 and 3, going from 1.5 to
    // 2 keeps everything. Those still in use stay cached from their old set.
    const float before = preferredScales().front();
    deviceScale_ = pixelsPerPoint;
    if (preferredScales().front() != before) removeUnusedTextures();
}

// Looks in this one set only. The asset directories are tried in order, and a file that cannot be
// read lets the next directory have its turn.
std::optional<std::vector<uint8_t>> TextureCache::readInSet(const std::string& name,
                                                            float scale) const {
    if (scale == 1) return files_.readAsset(name);
    if (!FileSystem::isBareName(name)) return std::nullopt;
    const std::string set = assetSetDirectory(scale);
    for (const std::string& dir : files_.assetDirs()) {
        const std::filesystem::path path = std::filesystem::path(dir) / set / name;
        std::error_code ec;
        if (!std::filesystem::is_regular_file(path, ec)) continue;
        if (auto bytes = files_.readFile(path.string())) return bytes;
    }
    return std::nullopt;
}

TextureCache::ScaledFile TextureCache::readScaled(const std::string& nameOrPath) const {
    if (FileSystem::isBareName(nameOrPath) && !setScales().empty()) {
        for (float scale : preferredScales()) {
            if (scale == 1) {
                // The base set's turn: if it has the file, the loop ends and the read below
                // fetches it; if not, the less preferred sets are still tried.
                if (files_.fullPathForAsset(nameOrPath)) break;
                continue;
            }
            if (auto bytes = readInSet(nameOrPath, scale)) return {std::move(bytes), scale};
        }
    }
    // The base set, which also says what is missing or refused.
    return {files_.readAsset(nameOrPath), 1};
}

// --- loading

std::pair<TextureCache::Loaded, float> TextureCache::load(const std::string& nameOrPath) {
    if (auto it = ahead_.find(nameOrPath); it != ahead_.end()) {
        // get() waits for the worker if it is not done. A future gives its result once, so the
        // entry is erased right after.
        std::pair<Loaded, float> loaded{it->second.decoding.get(), it->second.scale};
        ahead_.erase(it);
        return loaded;
    }
    ScaledFile file = readScaled(nameOrPath);
    return {image_decoding::decode(std::move(file.bytes)), file.scale};
}

void TextureCache::decodeAhead(const std::vector<std::string>& namesOrPaths) {
    for (const std::string& name : namesOrPaths) {
        // ahead_ is checked as well, so a name listed twice is read and decoded once. The result
        // waits there until addImage claims it.
        if (textures_.count(name) > 0 || ahead_.count(name) > 0) continue;
        // Reading stays on this thread: the file service is not shared with the workers.
        ScaledFile file = readScaled(name);
        ahead_.emplace(name,
                       Ahead{image_decoding::decodeOnWorker(std::move(file.bytes)), file.scale});
    }
}

Ptr<Texture> TextureCache::addImage(const std::string& nameOrPath) {
    if (auto it = textures_.find(nameOrPath); it != textures_.end()) {
        it->second.lastUse = ++useCounter_;
        return it->second.texture;
    }

    // The placeholder is cached too, so a missing name is reported once, not on every use.
    auto [loaded, scale] = load(nameOrPath);
    Ptr<Texture> texture = image_decoding::textureOf(nameOrPath, std::move(loaded), log_);
    texture->setContentScale(scale);
    // The local reference makes the count at least 2 while insert trims, so a new texture cannot
    // be evicted by its own arrival.
    insert(nameOrPath, texture);
    return texture;
}

// Neither loads nor counts as a use, so looking a texture up here does not protect it from
// trimming.
Texture* TextureCache::find(const std::string& nameOrPath) const {
    auto it = textures_.find(nameOrPath);
    return it == textures_.end() ? nullptr : it->second.texture.get();
}

// A decoding under way for the name is dropped too: it may have read what the file held before.
void TextureCache::remove(const std::string& nameOrPath) {
    if (auto it = textures_.find(nameOrPath); it != textures_.end()) erase(it);
    ahead_.erase(nameOrPath);
}

void TextureCache::removeUnusedTextures() {
    ahead_.clear();  // decodings still under way finish unclaimed and are freed
    for (auto it = textures_.begin(); it != textures_.end();) {
        // Taken first, because erasing invalidates the iterator to the erased entry.
        const auto next = std::next(it);
        // A count of 1 is the cache's own reference. Unused placeholders go too, so a missing name
        // is looked for again at its next use.
        if (it->second.texture->referenceCount() == 1) erase(it);
        it = next;
    }
}

// --- the memory bound

void TextureCache::setMemoryLimit(size_t bytes) {
    memoryLimit_ = bytes;
    trimToLimit();
}

void TextureCache::insert(const std::string& nameOrPath, Ptr<Texture> texture) {
    // Goes through remove so that the bytes of an entry being replaced leave memoryUsed_ before
    // the new ones are added.
    remove(nameOrPath);
    const size_t bytes = texture->pixels().size();
    textures_[nameOrPath] = Entry{std::move(texture), bytes, ++useCounter_};
    memoryUsed_ += bytes;
    trimToLimit();
}

void TextureCache::erase(std::unordered_map<std::string, Entry>::iterator it) {
    // Subtracts the size stored by insert, so the total comes out even; it must be read before the
    // entry is gone.
    memoryUsed_ -= it->second.bytes;
    textures_.erase(it);
}

// Drops the least recently used texture that nothing else holds, one per round. With a limit of
// 100, 60 in use and unused ones of 40 (older) and 30, the 40 goes and 90 remain. The total may
// stay above the limit while textures are in use.
void TextureCache::trimToLimit() {
    while (memoryUsed_ > memoryLimit_) {
        auto oldest = textures_.end();
        for (auto it = textures_.begin(); it != textures_.end(); ++it) {
            const Entry& e = it->second;
            // Dropping an entry of no bytes would gain nothing and, for a placeholder, have its
            // missing name reported again.
            if (e.bytes == 0 || e.texture->referenceCount() > 1) continue;  // free, or in use
            if (oldest == textures_.end() || e.lastUse < oldest->second.lastUse) oldest = it;
        }
        if (oldest == textures_.end()) return;  // everything left is in use
        erase(oldest);
    }
}

}  // namespace easel
