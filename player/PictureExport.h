// `dabble --export DIR`: the child's saved pictures out of the app, for a parent to keep.
//
// Every saved picture of both themes is written as its screen image (the picture as the child
// saw it) into DIR under a readable name, "dancing-0003.png" or "fairy-0012.png" (theme and
// gallery number). A file already there is never overwritten. The store is read from a
// read-only snapshot and the saved files are only read: the data directory is left exactly as
// it was.
#pragma once

#include <string>

namespace easel {
class Log;
}

namespace dabble::player {

struct ExportResult {
    int written = 0;    // new files in the export directory
    int kept = 0;       // pictures whose file was already there, left alone
    int skipped = 0;    // not written: no usable screen image, or the copy failed (see the log)
    std::string error;  // set when nothing could be exported at all (no store, no directory)
    [[nodiscard]] bool ok() const { return error.empty(); }
};

// "dancing-0003.png" for theme 0, "fairy-0012.png" for theme 1.
std::string exportFileName(int theme, int galleryNumber);

// Problems with single pictures go to the log; the counts say what happened.
ExportResult exportPictures(const std::string& dataDir, const std::string& outDir, easel::Log& log);

}  // namespace dabble::player
