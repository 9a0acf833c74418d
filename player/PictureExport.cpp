// Copies the saved pictures' screen images out of the data directory.
#include "PictureExport.h"

#include <cstdio>
#include <filesystem>

#include "easel/files.h"
#include "easel/log.h"
#include "easel/store.h"
#include "store/ArtworkStore.h"

namespace dabble::player {

namespace fs = std::filesystem;

namespace {

constexpr const char* kThemeWords[] = {"dancing", "fairy"};
constexpr int kThemes = 2;

// Copies one picture unless its name is taken; false (and the log says why) when it could not.
enum class Copied { Written, Kept, Failed };

Copied copyPicture(const std::string& from, const fs::path& to, easel::Log& log) {
    std::error_code ec;
    if (fs::exists(to, ec)) return Copied::Kept;
    // copy_options::none refuses to replace a file that appeared meanwhile.
    if (!fs::copy_file(from, to, fs::copy_options::none, ec)) {
        if (fs::exists(to)) return Copied::Kept;
        log.print("export: cannot write %s: %s", to.c_str(), ec.message().c_str());
        return Copied::Failed;
    }
    return Copied::Written;
}

}  // namespace

std::string exportFileName(int theme, int galleryNumber) {
    char name[64];
    std::snprintf(name, sizeof name, "%s-%04d.png", kThemeWords[theme == 1 ? 1 : 0], galleryNumber);
    return name;
}

ExportResult exportPictures(const std::string& dataDir, const std::string& outDir,
                            easel::Log& log) {
    ExportResult result;
    auto store = easel::readSqliteSnapshot((fs::path(dataDir) / "store.sqlite").string(), log);
    if (!store) {
        result.error = "no saved pictures can be read in " + dataDir;
        return result;
    }
    std::error_code ec;
    fs::create_directories(outDir, ec);
    if (!fs::is_directory(outDir, ec)) {
        result.error = "cannot create the export directory " + outDir;
        return result;
    }
    easel::FileSystem files(log, {}, dataDir);
    ArtworkStore artwork(*store, files, log);
    for (int theme = 0; theme < kThemes; ++theme) {
        const GalleryListing listing = artwork.list(theme);
        for (size_t i = 0; i < listing.names.size(); ++i) {
            const std::string& from = listing.screenImagePaths[i];
            if (from.empty() || !fs::is_regular_file(from, ec)) {
                log.print("export: %s picture %s has no screen image", kThemeWords[theme],
                          listing.names[i].c_str());
                ++result.skipped;
                continue;
            }
            const int gallery = std::atoi(listing.names[i].c_str());
            switch (copyPicture(from, fs::path(outDir) / exportFileName(theme, gallery), log)) {
                case Copied::Written:
                    ++result.written;
                    break;
                case Copied::Kept:
                    ++result.kept;
                    break;
                case Copied::Failed:
                    ++result.skipped;
                    break;
            }
        }
    }
    return result;
}

}  // namespace dabble::player
