// Sprite frames: named rectangles of a texture, loaded from sprite-sheet definition files.
//
// The sheet format is the property-list XML that common sprite-sheet packers export (format 2 or
// 3: "frames" with "frame", "offset", "rotated", "sourceSize"; "metadata" with
// "textureFileName"). Documented in docs/formats.md.
#pragma once

#include <string>
#include <unordered_map>
#include <unordered_set>

#include "easel/ref.h"
#include "easel/texture.h"
#include "easel/types.h"

namespace easel {

class FileSystem;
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

class SpriteFrameCache {
  public:
    SpriteFrameCache(FileSystem& files, TextureCache& textures, Log& log)
        : files_(files), textures_(textures), log_(log) {}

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
    FileSystem& files_;
    TextureCache& textures_;
    Log& log_;
    std::unordered_map<std::string, Ptr<SpriteFrame>> frames_;
    std::unordered_map<std::string, bool> loadedSheets_;  // sheet name → loaded well
    std::unordered_set<std::string> reportedMissing_;     // frame names already logged
};

}  // namespace easel
