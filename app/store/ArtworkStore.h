// The artwork store: the saved-picture list of each theme, its decorations and its image files,
// kept in the persisted key-value store and the writable directory.
//
// A saved picture is never lost, and a failure is never reported as a save or a delete:
// - a save takes the store's write lock first, then chooses its gallery number above every
//   number the list names and every saved image on disk, writes both images as one group,
//   stages its keys and commits; it is done only once the commit has landed. A save that fails
//   before its commit removes its own images; one whose commit failed leaves them, since the
//   commit may yet have reached the disk, and the next start brings such a pair back;
// - a delete commits its key rewrites first and removes the two image files only after that,
//   and only when no remaining entry names them;
// - at start, the temporaries of writes cut short are removed and every complete pair of saved
//   images that no entry names comes back into its theme's list (recoverAtStart).
// Names read back from the store are formed into paths only when they are plain decimal gallery
// numbers, and decoration image names only when they are bare asset names; anything else is
// logged and skipped, so a damaged store can never steer a path. A stored count is cut where the
// entries really end, so the cost of every operation follows the real entries, never a number.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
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

// The steps of a save, in the order the store does them. Each is reported once it is done, so
// that whoever asked for the save can tell it in its own words between the store's own lines.
enum class SaveStep {
    NumberChosen,             // the gallery number is chosen; both images are written next
    ImagesWritten,            // both images are on disk; the entry's keys are staged next
    DecorationCounterStaged,  // the decoration counter is staged
    PictureNumberStaged,      // the entry's picture number is staged
    AccessoriesStaged,        // the accessories are staged; the bubbles come next
    EntryStaged,              // every key of the entry is staged; the commit comes next
};

// What a save under way has settled, as its steps report it.
struct SaveProgress {
    int theme = 0;
    int galleryNumber = 0;
    int recordIndex = 0;  // the new entry's
    int pictureNumber = 0;
};

// Called on the thread that runs the save, once per step.
using SaveStepListener = std::function<void(SaveStep, const SaveProgress&)>;

// One picture to append to its theme's list. Both images come encoded as PNG: the canvas image
// ("rtx%d.png": backdrop, colour layer and paint flattened) and the screen image ("img%d.png":
// the screen as displayed). The store writes them as one group (each synced under a temporary
// name, then both renamed and the directory synced once) before it stages the entry; an empty
// image (a capture that could not be encoded) fails the save.
struct SaveRequest {
    int theme = 0;
    int pictureNumber = 0;
    std::vector<Decoration> accessories;
    std::vector<Decoration> bubbles;
    std::vector<uint8_t> canvasPng;
    std::vector<uint8_t> screenPng;
    SaveStepListener onStep;  // may be empty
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

    // Appends a picture to its theme's list; returns its gallery number once the entry has been
    // committed, or nothing, with one log line, when it was not (the list is then as it was).
    [[nodiscard]] std::optional<int> save(const SaveRequest& request);
    // Removes the entry at a record index and then its two image files; true once the removal
    // has been committed. False, with one log line and nothing changed, for an index outside the
    // list or a store that refused.
    [[nodiscard]] bool remove(int theme, int recordIndex);
    // The same, only while the entry at that index is still the one named: a deletion stays
    // bound to the picture the child confirmed. False, with a log line, for any other entry.
    [[nodiscard]] bool remove(int theme, int recordIndex, const std::string& expectedName);

    // What a start does before any screen: removes the temporaries of writes cut short and
    // brings every complete, unlisted pair of saved images back into its theme's list, in number
    // order and without decorations (the screen image still shows them). A lone image is left as
    // it is. `pictureOf` names the picture a recovered pair shows (from its screen image's path),
    // 0 when it cannot tell. Returns how many pictures came back.
    int recoverAtStart(const std::function<int(int theme, const std::string& screenImagePath)>&
                           pictureOf = nullptr);
    // Why pictures cannot be kept now (the store or the directory refuses writes), or nothing.
    [[nodiscard]] std::optional<std::string> whyPicturesCannotBeKept();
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
    // Stores the page and flushes; false, with a log line, for a page outside 0 … count / 4 or
    // a store that refused.
    [[nodiscard]] bool setGalleryPage(int theme, int page);
    // The entries of one page, reading only their own keys.
    [[nodiscard]] GalleryPage page(int theme, int page);

  private:
    struct Entry {
        std::string name;
        std::string picture;
    };

    [[nodiscard]] bool writeImages(const SaveRequest& request, const std::string& canvasFile,
                                   const std::string& screenFile);
    [[nodiscard]] bool stageSavedEntry(const SaveRequest& request, const SaveProgress& progress);
    [[nodiscard]] bool stageEntries(int theme, const std::vector<Entry>& entries);
    [[nodiscard]] std::vector<Entry> readEntries(int theme);
    [[nodiscard]] int entryCount(int theme);
    // `count` is the theme's entry count, as entryCount() gives it.
    [[nodiscard]] std::optional<int> nextGalleryNumber(int theme, int count);
    // Lists again the complete pairs of saved images on disk (by gallery number) that no entry
    // names.
    int recoverUnlisted(int theme, std::set<int> pairs,
                        const std::function<int(int, const std::string&)>& pictureOf);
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
