// Sprite frames: named rectangles of a texture, loaded from sprite-sheet definition files.
//
// The sheet format is the property-list XML that common sprite-sheet packers export (format 2 or
// 3: "frames" with "frame", "offset", "rotated", "sourceSize"; "metadata" with
// "textureFileName"). Documented in docs/formats.md.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "easel/ref.h"
#include "easel/texture.h"
#include "easel/types.h"

namespace easel {

class Log;
class TextureCache;

class SpriteFrame : public Ref {
  public:
    Ptr<Texture> texture;
    Rect rect;  // in texture pixels, origin top-left (the stored, possibly turned, size is
                // rect.size swapped when rotated)
    bool rotated = false;  // stored turned 90° clockwise in the sheet
    Vec2 offset;           // centre offset of the trimmed image inside the original
    Size originalSize;     // untrimmed size
};

// One frame of a sheet as its file describes it.
struct SheetFrameEntry {
    std::string name;
    // In texture pixels; nothing when the file's rectangle is unreadable, or holds a number
    // beyond kMaxSheetCoordinate (no texture the engine loads is that large).
    std::optional<Rect> rect;
    bool rotated = false;
    Vec2 offset;
    std::optional<Size> originalSize;
};

// The largest coordinate a frame rectangle may name.
inline constexpr float kMaxSheetCoordinate = 65536;

// A sheet file read as the engine reads it: its texture's bare asset name (a path in the file is
// cut to its last part) and its frames in file order.
struct SpriteSheetDefinition {
    std::string textureName;
    std::vector<SheetFrameEntry> frames;
};

// Parses a sheet's bytes; nothing (with the reason) when they are not a sheet. plistName names
// the texture when the file does not.
std::optional<SpriteSheetDefinition> readSpriteSheet(std::span<const uint8_t> bytes,
                                                     const std::string& plistName,
                                                     std::string* error = nullptr);
// Whether a frame's pixels, turned when stored rotated, lie inside a texture of that size.
bool frameFitsTexture(const SheetFrameEntry& frame, int width, int height);

class SpriteFrameCache {
  public:
    // Sheets are read through the texture cache, from the asset set their texture comes from.
    SpriteFrameCache(TextureCache& textures, Log& log) : textures_(textures), log_(log) {}

    // Loads a sheet once; returns false (logged once) for a missing or malformed file. Frames
    // whose rectangle leaves the texture are skipped with a log line.
    bool addSpriteFramesWithFile(const std::string& plistName);
    // Null when no loaded sheet has the name (logged once per name as a missing asset).
    [[nodiscard]] SpriteFrame* frame(const std::string& name);
    void addFrame(const std::string& name, Ptr<SpriteFrame> frame);
    [[nodiscard]] size_t size() const { return frames_.size(); }
    // Forgets every frame and sheet, so sheets load again on the next request.
    void removeAll();

  private:
    TextureCache& textures_;
    Log& log_;
    std::unordered_map<std::string, Ptr<SpriteFrame>> frames_;
    std::unordered_map<std::string, bool> loadedSheets_;  // sheet name → loaded well
    std::unordered_set<std::string> reportedMissing_;     // frame names already logged
};

}  // namespace easel
