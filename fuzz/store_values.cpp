// The artwork store and the stored settings on any store contents: the input is "key=value"
// lines. Listing, reading, deleting and saving must end quickly and leave a list whose count
// matches the entries that exist; a save reported done has its images on disk.
#include <easel/files.h>
#include <easel/log.h>
#include <easel/png.h>
#include <easel/store.h>
#include <stdlib.h>

#include <filesystem>
#include <sstream>

#include "FuzzTarget.h"
#include "store/ArtworkKeys.h"
#include "store/ArtworkStore.h"
#include "store/StoredNumbers.h"

namespace {

// A writable directory of the target's own, emptied after every input so that each starts alike,
// and removed at exit. In memory where the system offers it: the fsyncs of every save then cost
// next to nothing, and the target runs some twenty times as many inputs a second as on a disk.
struct SavedFilesDir {
    std::string path;
    SavedFilesDir() {
        for (const std::filesystem::path& base :
             {std::filesystem::path("/dev/shm"), std::filesystem::temp_directory_path()}) {
            std::string name = (base / "dabble-fuzz-XXXXXX").string();
            if (::mkdtemp(name.data())) {
                path = name;
                return;
            }
        }
    }
    ~SavedFilesDir() {
        std::error_code ignored;
        if (!path.empty()) std::filesystem::remove_all(path, ignored);
    }
    void empty(const easel::FileSystem& files) const {
        for (const std::string& name : files.writableFileNames())
            (void)files.removeFile(files.writablePath() + name);
    }
};

std::vector<uint8_t> onePixelPng() {
    const uint8_t white[4] = {255, 255, 255, 255};
    return easel::encodePng(white, 1, 1, easel::PngChannels::Rgb);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static easel::Log log;
    static const SavedFilesDir dir;
    static easel::FileSystem files(log, {}, dir.path);
    static const std::vector<uint8_t> png = onePixelPng();
    auto store = easel::makeMemoryStore();
    std::istringstream in(dabble::fuzz::textOf(data, size));
    for (std::string line; std::getline(in, line);) {
        const size_t eq = line.find('=');
        // A memory store takes every write.
        if (eq != std::string::npos)
            (void)store->setString(line.substr(0, eq), line.substr(eq + 1));
    }
    (void)dabble::storedIntegerInRange(*store, log, "dancePage", 0, 9);
    (void)dabble::storedIntegerInRange(*store, log, "galleryPageNum", 0, 1 << 20);

    dabble::ArtworkStore artwork(*store, files, log);
    for (int theme : {0, 1}) {
        const dabble::GalleryListing listing = artwork.list(theme);
        if (listing.count < 0 || size_t(listing.count) != listing.names.size()) __builtin_trap();
        for (int i = 0; i < listing.count && i < 8; ++i) (void)artwork.read(theme, i);
        (void)artwork.read(theme, listing.count);
        if (listing.count > 0) (void)artwork.remove(theme, listing.count / 2);
        dabble::SaveRequest request;
        request.theme = theme;
        request.accessories = {{"acc1_1.png", {1, 2}}};
        request.canvasPng = png;
        request.screenPng = png;
        const int before = artwork.list(theme).count;
        if (const std::optional<int> n = artwork.save(request)) {
            const std::string name = std::to_string(*n);
            if (artwork.list(theme).count != before + 1 ||
                !files.readFile(files.writablePath() + dabble::keys::screenImageFile(theme, name)))
                __builtin_trap();
        }
    }
    dir.empty(files);
    return 0;
}
