// Sprite frames and the sheets they come from.
#include "easel/sprite_frame.h"

#include "easel/files.h"
#include "easel/log.h"
#include "render/plist.h"

namespace easel {
namespace {

// What one entry of a sheet's "frames" dictionary describes.
struct FrameEntry {
    Rect rect;
    bool rotated = false;
    Vec2 offset;
    std::optional<Size> originalSize;
};

// Format 0: plain numbers for every value.
std::optional<FrameEntry> readFormat0(const PlistDict& d) {
    if (!d.has("x") || !d.has("width")) return std::nullopt;
    FrameEntry e;
    e.rect = {d.number("x", 0), d.number("y", 0), d.number("width", 0), d.number("height", 0)};
    e.offset = {d.number("offsetX", 0), d.number("offsetY", 0)};
    if (d.has("originalWidth")) {
        e.originalSize = Size{d.number("originalWidth", 0), d.number("originalHeight", 0)};
    }
    return e;
}

// Formats 1 and 2: "frame", "offset", "rotated", "sourceSize".
std::optional<FrameEntry> readFormat2(const PlistDict& d) {
    const std::optional<Rect> rect = parsePlistRect(d.string("frame"));
    if (!rect) return std::nullopt;
    FrameEntry e;
    e.rect = *rect;
    e.rotated = d.boolean("rotated", false);
    e.offset = parsePlistPoint(d.string("offset")).value_or(Vec2{});
    e.originalSize = parsePlistSize(d.string("sourceSize"));
    return e;
}

// Format 3: "textureRect", "textureRotated", "spriteOffset", "spriteSourceSize".
std::optional<FrameEntry> readFormat3(const PlistDict& d) {
    const std::optional<Rect> rect = parsePlistRect(d.string("textureRect"));
    if (!rect) return std::nullopt;
    FrameEntry e;
    e.rect = *rect;
    e.rotated = d.boolean("textureRotated", false);
    e.offset = parsePlistPoint(d.string("spriteOffset")).value_or(Vec2{});
    e.originalSize = parsePlistSize(d.string("spriteSourceSize"));
    return e;
}

std::optional<FrameEntry> readFrameEntry(const PlistDict& d, int format) {
    if (format == 0) return readFormat0(d);
    if (format == 3) return readFormat3(d);
    return readFormat2(d);
}

// The pixels a frame occupies in its texture: its upright size, turned when stored rotated.
bool fitsTexture(const FrameEntry& e, const Texture& texture) {
    if (texture.isPlaceholder()) return true;  // nothing to check against; draws nothing anyway
    const float w = e.rotated ? e.rect.height() : e.rect.width();
    const float h = e.rotated ? e.rect.width() : e.rect.height();
    return e.rect.minX() >= 0 && e.rect.minY() >= 0 && w > 0 && h > 0 &&
           e.rect.minX() + w <= float(texture.width()) &&
           e.rect.minY() + h <= float(texture.height());
}

std::string baseName(const std::string& path) {
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The sheet's texture: named in its metadata, else the sheet's own name with ".png".
std::string textureNameOf(const PlistDict& metadata, const std::string& plistName) {
    std::string name = metadata.string("textureFileName");
    if (name.empty()) name = metadata.string("realTextureFileName");
    if (!name.empty()) return baseName(name);
    const size_t dot = plistName.rfind('.');
    return (dot == std::string::npos ? plistName : plistName.substr(0, dot)) + ".png";
}

}  // namespace

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plistName) {
    if (auto it = loadedSheets_.find(plistName); it != loadedSheets_.end()) return it->second;
    loadedSheets_[plistName] = false;

    const std::optional<std::vector<uint8_t>> bytes = files_.readAsset(plistName);
    if (!bytes) {
        log_.print("missing asset: %s", plistName.c_str());
        return false;
    }
    pugi::xml_document doc;
    std::string error;
    if (!parsePlist(*bytes, doc, &error)) {
        log_.print("missing asset: %s (bad sprite sheet: %s)", plistName.c_str(), error.c_str());
        return false;
    }
    const PlistDict root = plistRoot(doc);
    const PlistDict frames = root.dict("frames");
    if (!frames.isValid()) {
        log_.print("missing asset: %s (bad sprite sheet: no frames)", plistName.c_str());
        return false;
    }
    const PlistDict metadata = root.dict("metadata");
    const int format = metadata.integer("format", 2);
    Ptr<Texture> texture = textures_.addImage(textureNameOf(metadata, plistName));

    frames.forEach([&](const char* name, pugi::xml_node value) {
        const std::optional<FrameEntry> entry = readFrameEntry(PlistDict(value), format);
        if (!entry || !fitsTexture(*entry, *texture)) {
            log_.print("sprite sheet %s: frame %s skipped (bad rectangle)", plistName.c_str(),
                       name);
            return;
        }
        Ptr<SpriteFrame> frame = make<SpriteFrame>();
        frame->texture = texture;
        frame->rect = entry->rect;
        frame->rotated = entry->rotated;
        frame->offset = entry->offset;
        frame->originalSize = entry->originalSize.value_or(entry->rect.size);
        addFrame(name, std::move(frame));
    });
    loadedSheets_[plistName] = true;
    return true;
}

SpriteFrame* SpriteFrameCache::frame(const std::string& name) {
    if (auto it = frames_.find(name); it != frames_.end()) return it->second.get();
    if (reportedMissing_.insert(name).second) log_.print("missing asset: frame %s", name.c_str());
    return nullptr;
}

void SpriteFrameCache::addFrame(const std::string& name, Ptr<SpriteFrame> frame) {
    if (frame) frames_[name] = std::move(frame);
}

void SpriteFrameCache::removeAll() {
    frames_.clear();
    loadedSheets_.clear();
    reportedMissing_.clear();
}

}  // namespace easel
