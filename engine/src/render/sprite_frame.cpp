// Sprite frames and the sheets they come from.
#include "easel/sprite_frame.h"

#include <cmath>

#include "easel/files.h"
#include "easel/log.h"
#include "render/plist.h"

namespace easel {
namespace {

// Frame rectangles whose numbers leave the range are unusable, however they would compare.
std::optional<Rect> inRange(std::optional<Rect> rect) {
    if (!rect) return std::nullopt;
    // Written as a negated <= so that NaN is refused too: it compares false with everything and
    // would slip past a plain > test.
    for (float v : {rect->minX(), rect->minY(), rect->width(), rect->height()})
        if (!(std::fabs(v) <= kMaxSheetCoordinate)) return std::nullopt;
    return rect;
}

// Format 0: plain numbers for every value.
SheetFrameEntry readFormat0(const PlistDict& d) {
    SheetFrameEntry e;
    // Without "x" or "width" the entry has no rectangle but still goes into the sheet, so that
    // addSpriteFramesWithFile can name it when skipping it.
    if (d.has("x") && d.has("width"))
        e.rect = inRange(
            Rect{d.number("x", 0), d.number("y", 0), d.number("width", 0), d.number("height", 0)});
    e.offset = {d.number("offsetX", 0), d.number("offsetY", 0)};
    if (d.has("originalWidth")) {
        e.originalSize = Size{d.number("originalWidth", 0), d.number("originalHeight", 0)};
    }
    return e;
}

// Formats 1 and 2 ("frame", "offset", "rotated", "sourceSize") and format 3 ("textureRect",
// "textureRotated", "spriteOffset", "spriteSourceSize").
SheetFrameEntry readFormat2Or3(const PlistDict& d, bool format3) {
    SheetFrameEntry e;
    e.rect = inRange(parsePlistRect(d.string(format3 ? "textureRect" : "frame")));
    e.rotated = d.boolean(format3 ? "textureRotated" : "rotated", false);
    e.offset = parsePlistPoint(d.string(format3 ? "spriteOffset" : "offset")).value_or(Vec2{});
    e.originalSize = parsePlistSize(d.string(format3 ? "spriteSourceSize" : "sourceSize"));
    return e;
}

SheetFrameEntry readFrameEntry(const PlistDict& d, int format) {
    if (format == 0) return readFormat0(d);
    // Any format but 0 and 3, an unknown number included, is read with the keys of formats 1 and
    // 2.
    return readFormat2Or3(d, format == 3);
}

std::string baseName(const std::string& path) {
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The sheet's texture: named in its metadata, else the sheet's own name with ".png".
std::string textureNameOf(const PlistDict& metadata, const std::string& plistName) {
    std::string name = metadata.string("textureFileName");
    if (name.empty()) name = metadata.string("realTextureFileName");
    // The directories have to go: TextureCache looks through the scaled sets for bare names only.
    if (!name.empty()) return baseName(name);
    // Just the last extension is replaced: "ui.v2.plist" gives "ui.v2.png".
    const size_t dot = plistName.rfind('.');
    return (dot == std::string::npos ? plistName : plistName.substr(0, dot)) + ".png";
}

}  // namespace

// Fails as a whole only when the plist does not parse or has no "frames" dictionary. A frame with
// an unusable rectangle stays in the list with an empty rect, for the caller to skip. error may be
// null.
std::optional<SpriteSheetDefinition> readSpriteSheet(std::span<const uint8_t> bytes,
                                                     const std::string& plistName,
                                                     std::string* error) {
    pugi::xml_document doc;
    if (!parsePlist(bytes, doc, error)) return std::nullopt;
    const PlistDict root = plistRoot(doc);
    const PlistDict frames = root.dict("frames");
    if (!frames.isValid()) {
        if (error) *error = "no frames";
        return std::nullopt;
    }
    const PlistDict metadata = root.dict("metadata");
    const int format = metadata.integer("format", 2);
    SpriteSheetDefinition sheet;
    sheet.textureName = textureNameOf(metadata, plistName);
    frames.forEach([&](const char* name, pugi::xml_node value) {
        SheetFrameEntry entry = readFrameEntry(PlistDict(value), format);
        entry.name = name;
        sheet.frames.push_back(std::move(entry));
    });
    return sheet;
}

// The rectangle holds the size of the upright frame, while a rotated one lies in the texture with
// its sides swapped. A rotated 30 × 10 frame at (0, 0) takes 10 × 30 texels, so it fits a texture
// 16 wide and 32 high.
bool frameFitsTexture(const SheetFrameEntry& e, int width, int height) {
    if (!e.rect) return false;
    const Rect& r = *e.rect;
    const float w = e.rotated ? r.height() : r.width();
    const float h = e.rotated ? r.width() : r.height();
    return r.minX() >= 0 && r.minY() >= 0 && w > 0 && h > 0 && r.minX() + w <= float(width) &&
           r.minY() + h <= float(height);
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plistName) {
    if (auto it = loadedSheets_.find(plistName); it != loadedSheets_.end()) return it->second;
    // Recorded as failed before any work, so every early return below leaves that answer behind:
    // later calls for the name return false without reading or logging again, until removeAll.
    loadedSheets_[plistName] = false;

    // A sheet counts in the texels of its texture, so the definition comes from the asset set
    // its texture comes from.
    TextureCache::ScaledFile file = textures_.readScaled(plistName);
    if (!file.bytes) {
        log_.print("missing asset: %s", plistName.c_str());
        return false;
    }
    std::string error;
    std::optional<SpriteSheetDefinition> sheet = readSpriteSheet(*file.bytes, plistName, &error);
    if (!sheet) {
        log_.print("missing asset: %s (bad sprite sheet: %s)", plistName.c_str(), error.c_str());
        return false;
    }
    Ptr<Texture> texture = textures_.addImage(sheet->textureName);
    // Rectangles count texels, so both files must share a scale: a frame at x 200 in the 2x sheet
    // lies at x 100 in the 1x texture.
    if (!texture->isPlaceholder() && texture->contentScale() != file.scale) {
        // The texture was cached from another set (or this set lacks it): its own set's frames.
        const auto bytes = textures_.readInSet(plistName, texture->contentScale());
        // An absent definition and a malformed one end alike here, so no error text is asked for.
        sheet = bytes ? readSpriteSheet(*bytes, plistName) : std::nullopt;
        if (!sheet) {
            log_.print("missing asset: %s (none for its texture at scale %g)", plistName.c_str(),
                       double(texture->contentScale()));
            return false;
        }
    }
    for (const SheetFrameEntry& entry : sheet->frames) {
        // A placeholder has nothing to check against and draws nothing anyway.
        const bool fits =
            entry.rect && (texture->isPlaceholder() ||
                           frameFitsTexture(entry, texture->width(), texture->height()));
        // One bad frame costs only itself; the sheet still counts as loaded, even if none of its
        // frames is left.
        if (!fits) {
            log_.print("sprite sheet %s: frame %s skipped (bad rectangle)", plistName.c_str(),
                       entry.name.c_str());
            continue;
        }
        Ptr<SpriteFrame> frame = make<SpriteFrame>();
        // The frame's reference to the texture raises its count above the cache's own, which keeps
        // the texture from being removed as unused or trimmed while the frame lives.
        frame->texture = texture;
        frame->rect = *entry.rect;
        frame->rotated = entry.rotated;
        frame->offset = entry.offset;
        // Without a source size the frame counts as untrimmed, its original size being that of its
        // rectangle.
        frame->originalSize = entry.originalSize.value_or(entry.rect->size);
        addFrame(entry.name, std::move(frame));
    }
    loadedSheets_[plistName] = true;
    return true;
}

// The pointer is borrowed from the cache: hold a Ptr to keep the frame beyond removeAll or a
// replacement. A missing name is logged the first time only, as insert reports whether the name
// was new.
SpriteFrame* SpriteFrameCache::frame(const std::string& name) {
    if (auto it = frames_.find(name); it != frames_.end()) return it->second.get();
    if (reportedMissing_.insert(name).second) log_.print("missing asset: frame %s", name.c_str());
    return nullptr;
}

// A later frame of the same name replaces the earlier one, whichever sheet it came from. Null is
// ignored, so a name found in frames_ has a frame.
void SpriteFrameCache::addFrame(const std::string& name, Ptr<SpriteFrame> frame) {
    if (frame) frames_[name] = std::move(frame);
}

// The three are cleared together: if loadedSheets_ outlived the frames, addSpriteFramesWithFile
// would report a sheet as loaded and not bring its frames back.
void SpriteFrameCache::removeAll() {
    frames_.clear();
    loadedSheets_.clear();
    reportedMissing_.clear();
}

}  // namespace easel
