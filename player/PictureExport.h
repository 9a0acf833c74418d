// `dabble --export DIR`: the child's saved pictures out of the app, for a parent to keep.
//
// Every saved picture of both themes comes out under a readable name, "dancing-0003.png" or
// "fairy-0012.png" (theme and gallery number). By default each is drawn afresh from its stored
// entry, as the child coloured it and without the app's buttons, menus and sliders: the canvas
// image, the picture's outline and its decorations, at the frame size it was saved at
// (colouring/SavedPictureArt.h). `--as-shown` copies the saved screen images instead, the
// picture as the screen showed it. A file already there is never overwritten. The store is read
// from a read-only snapshot and the saved files are only read: the data directory is left
// exactly as it was.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace easel {
class Context;
class FileFaults;
class KeyValueStore;
class Log;
}  // namespace easel

namespace dabble::player {

enum class ExportStyle { Clean, AsShown };

struct ExportRequest {
    std::string dataDir;
    std::string assetDir;  // the outlines and decorations of a clean export
    ExportStyle style = ExportStyle::Clean;
    // When set, each exported file's writes, sync and link ask it whether they fail (tests).
    std::shared_ptr<easel::FileFaults> faults;
};

// One picture as it comes out: its file name and its PNG bytes.
struct ExportedPicture {
    int theme = 0;
    int galleryNumber = 0;
    std::string name;  // "dancing-0003.png"
    std::vector<uint8_t> png;
};

// What became of one picture handed on.
enum class Delivered { Written, Kept, Failed };

struct ExportResult {
    int written = 0;    // new files (or album pages)
    int kept = 0;       // pictures whose file was already there, left alone
    int skipped = 0;    // not written: nothing usable to draw from, or the write failed (logged)
    std::string error;  // set when nothing could be exported at all (no store, no directory)
    [[nodiscard]] bool ok() const { return error.empty(); }
};

// "dancing-0003.png" for theme 0, "fairy-0012.png" for theme 1.
std::string exportFileName(int theme, int galleryNumber);

// Hands every saved picture, theme 0 first, in list order, to `deliver`; problems with single
// pictures go to the log and the counts.
ExportResult forEachSavedPicture(const ExportRequest& request, easel::Log& log,
                                 const std::function<Delivered(const ExportedPicture&)>& deliver);

// Writes each picture as a PNG file into outDir, which is created when missing.
ExportResult exportPictures(const ExportRequest& request, const std::string& outDir,
                            easel::Log& log);

// An engine context, made current, for drawing pictures: the asset pack to read from, the data
// directory's files read-only, a store (a snapshot, or in memory when null) and the software
// renderer. Nothing of it writes anywhere. The log must outlive it.
std::unique_ptr<easel::Context> makeDrawingContext(const ExportRequest& request,
                                                   std::unique_ptr<easel::KeyValueStore> store,
                                                   easel::Log& log);

// Writes bytes to a new file; false when the name is taken (the file is left alone) or the write
// fails (*why says so). Never replaces a file, even one that appears meanwhile. `faults`, when
// given, is asked before each write, the sync and the link (as a rename), as FileSystem asks it.
bool writeNewFile(const std::string& path, const std::vector<uint8_t>& bytes, std::string* why,
                  easel::FileFaults* faults = nullptr);

}  // namespace dabble::player
