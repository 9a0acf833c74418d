// The artwork store: the saved-picture list of each theme, its decorations and its image files,
// kept in the persisted key-value store and the writable directory.
//
// Every save and every delete is one store transaction, so a crash at any moment leaves the
// state before or the state after, never a mix:
// - a save writes the canvas image under its final name (atomically), stages its key writes,
//   writes the screen image (atomically) and only then commits; a gallery number whose save never
//   committed is simply taken again by the next save, which overwrites its orphan files;
// - a delete commits its key rewrites at once and removes the two image files afterwards.
// Names read back from the store are formed into paths only when they are plain decimal gallery
// numbers, and decoration image names only when they are bare asset names; anything else is
// logged and skipped, so a damaged store can never steer a path. Counts are bounded and end at
// the first entry or decoration whose keys are missing, so a damaged count can never make a loop
// run for ever, and a counter that cannot advance refuses the save instead of overflowing.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "easel/types.h"

namespace easel {
class FileSystem;
class KeyValueStore;
class Log;
}  // namespace easel

namespace dabble {

// A placed accessory or speech bubble: its image name and its position on the screen.
struct Decoration {
    std::string name;
    easel::Vec2 position;
    bool operator==(const Decoration&) const = default;
};

// Writes one image of a save as a bare file name of the writable directory; false on failure.
using ImageWriter = std::function<bool(const std::string& fileName)>;

struct SaveRequest {
    int theme = 0;
    int pictureNumber = 0;
    std::vector<Decoration> accessories;
    std::vector<Decoration> bubbles;
    ImageWriter writeCanvasImage;  // "rtx%d.png": backdrop, colour layer and paint flattened
    ImageWriter writeScreenImage;  // "img%d.png": the screen as displayed
};

// One entry of a theme's list, read back for reopening.
struct SavedPicture {
    int recordIndex = 0;
    int pictureNumber = 0;        // the stored number, 0 when missing or outside 0 … 9
    int galleryNumber = 0;        // the entry's name as a number
    std::string name;             // the entry's name as stored (its gallery number as text)
    std::string canvasImagePath;  // full path of "rtx%s.png", empty when the name is unusable
    std::vector<Decoration> accessories;
    std::vector<Decoration> bubbles;
};

// A theme's list as the gallery shows it.
struct GalleryListing {
    int count = 0;
    int page = 0;
    std::vector<std::string> names;             // entry names, record index order
    std::vector<std::string> screenImagePaths;  // full paths of "img%s.png", empty when unusable
};

class ArtworkStore {
  public:
    ArtworkStore(easel::KeyValueStore& store, easel::FileSystem& files, easel::Log& log);

    // Appends a picture to its theme's list; returns its gallery number, or nothing when an
    // image could not be written (the store is then left as it was).
    std::optional<int> save(const SaveRequest& request);
    // Removes the entry at a record index and its two image files; false for an index outside
    // the list.
    bool remove(int theme, int recordIndex);
    // The entry at a record index with its decorations; an empty entry (no name, no canvas image)
    // for an index outside the list.
    [[nodiscard]] SavedPicture read(int theme, int recordIndex);
    [[nodiscard]] GalleryListing list(int theme);

  private:
    void stageSavedEntry(const SaveRequest& request, int decorationIndex, int galleryNumber);
    void stageDecorations(int theme, int n, const std::vector<Decoration>& accessories,
                          const std::vector<Decoration>& bubbles);
    [[nodiscard]] int entryCount(int theme);
    [[nodiscard]] std::optional<int> nextGalleryNumber(int theme);
    std::string pathInWritableDir(const std::string& fileName) const;
    void removeImageFiles(int theme, const std::string& entryName);

    easel::KeyValueStore& store_;
    easel::FileSystem& files_;
    easel::Log& log_;
};

}  // namespace dabble
