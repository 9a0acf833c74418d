// The artwork store and the stored settings on any store contents: the input is "key=value"
// lines. Listing, reading, deleting and saving must end quickly and leave a list whose count
// matches the entries that exist.
#include <easel/files.h>
#include <easel/log.h>
#include <easel/store.h>

#include <sstream>

#include "FuzzTarget.h"
#include "store/ArtworkKeys.h"
#include "store/ArtworkStore.h"
#include "store/StoredNumbers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static easel::Log log;
    // Saving writes no file: the writers below only say they did.
    static easel::FileSystem files(log, {}, "/nonexistent/dabble-fuzz");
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
        request.writeImages = [](const std::string&, const std::string&) { return true; };
        const int before = artwork.list(theme).count;
        if (artwork.save(request) && artwork.list(theme).count != before + 1) __builtin_trap();
    }
    return 0;
}
