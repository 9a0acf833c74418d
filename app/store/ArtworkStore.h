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
// Writes both images of a save at once (for example encoded side by side); false when either
// could not be written.
using ImagePairWriter =
    std::function<bool(const std::string& canvasFile, const std::string& screenFile)>;

struct SaveRequest {
    int theme = 0;
    int pictureNumber = 0;
    std::vector<Decoration> accessories;
    std::vector<Decoration> bubbles;
    ImageWriter writeCanvasImage;  // "rtx%d.png": backdrop, colour layer and paint flattened
    ImageWriter writeScreenImage;  // "img%d.png": the screen as displayed
    // When set, writes both images before any key is staged, in place of the two writers above.
    ImagePairWriter writeBothImages;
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

// A theme's whole list.
struct GalleryListing {
    int count = 0;
    int page = 0;
    std::vector<std::string> names;             // entry names, record index order
    std::vector<std::string> screenImagePaths;  // full paths of "img%s.png", empty when unusable
};

// One page of a theme's list as the gallery shows it: at most four entries, read on their own,
// so that a page costs the same in a list of four pictures and in a list of a thousand.
struct GalleryPage {
    int count = 0;                   // entries in the whole list
    int page = 0;                    // the page read
    int firstIndex = 0;              // record index of the page's first slot (0 for an empty page)
    std::vector<std::string> names;  // entry names of the page, record index order
    std::vector<std::string> screenImagePaths;  // full paths of "img%s.png", empty when unusable
};

class ArtworkStore {
  public:
    ArtworkStore(easel::KeyValueStore& store, easel::FileSystem& files, easel::Log& log);
    // Over the current engine context's store, writable directory and log.
    static ArtworkStore ofContext();

    // Appends a picture to its theme's list; returns its gallery number, or nothing when an
    // image could not be written (the store is then left as it was).
    std::optional<int> save(const SaveRequest& request);
    // Removes the entry at a record index and its two image files; false for an index outside
    // the list.
    bool remove(int theme, int recordIndex);
    // The same, only while the entry at that index is still the one named: a deletion stays
    // bound to the picture the child confirmed. False, with a log line, for any other entry.
    bool remove(int theme, int recordIndex, const std::string& expectedName);
    // The entry at a record index with its decorations; an empty entry (no name, no canvas image)
    // for an index outside the list.
    [[nodiscard]] SavedPicture read(int theme, int recordIndex);
    // Every entry of a theme: for checks over the whole list, not for showing it.
    [[nodiscard]] GalleryListing list(int theme);

    // --- the gallery's view: pages of four
    static constexpr int kPicturesPerPage = 4;
    [[nodiscard]] int count(int theme);
    // The stored gallery page, clamped to 0 … count / 4 (the page after the last full one may be
    // empty once its pictures are deleted). A value outside is logged and left in the store.
    [[nodiscard]] int galleryPage(int theme);
    // Stores the page and flushes; a page outside 0 … count / 4 is refused with a log line.
    void setGalleryPage(int theme, int page);
    // The entries of one page, reading only their own keys.
    [[nodiscard]] GalleryPage page(int theme, int page);

  private:
    void stageSavedEntry(const SaveRequest& request, int galleryNumber);
    void stageDecorations(int theme, int n, const std::vector<Decoration>& accessories,
                          const std::vector<Decoration>& bubbles);
    [[nodiscard]] int entryCount(int theme);
    [[nodiscard]] std::optional<int> nextGalleryNumber(int theme);
    std::string pathInWritableDir(const std::string& fileName) const;
    std::string screenImagePathOf(int theme, int recordIndex, const std::string& name) const;
    bool removeChecked(int theme, int recordIndex, const std::string* expectedName);
    void removeImageFiles(int theme, const std::string& entryName);
    [[nodiscard]] int lastPage(int theme);

    easel::KeyValueStore& store_;
    easel::FileSystem& files_;
    easel::Log& log_;
};

}  // namespace dabble
