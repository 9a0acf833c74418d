// Takes the saved pictures out of the data directory: drawn afresh from their entries, or their
// screen images copied.
#include "PictureExport.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "colouring/SavedPictureArt.h"
#include "easel/context.h"
#include "easel/files.h"
#include "easel/log.h"
#include "easel/software_renderer.h"
#include "easel/store.h"
#include "store/ArtworkStore.h"

namespace dabble::player {

namespace fs = std::filesystem;

namespace {

// Walks the saved pictures of both themes, turns each into PNG bytes and hands it to a callback,
// which says what became of it. forEachSavedPicture opens a snapshot of the store, makes a drawing
// context current around it and only then asks for the ArtworkStore. pictureBytes either copies
// the screen image or draws the entry. exportPictures is the callback's file version: it writes
// through writeNewFile, whose empty reason on a false return means that the name was taken. A
// picture that fails is logged and counted, and the walk goes on. The words here are indexed by
// theme number.
constexpr const char* kThemeWords[] = {"dancing", "fairy"};
constexpr int kThemes = 2;

// A missing file, a directory or a read error gives nullopt; an empty file gives an empty vector.
std::optional<std::vector<uint8_t>> readBytes(const std::string& path) {
    std::error_code ec;
    if (path.empty() || !fs::is_regular_file(path, ec)) return std::nullopt;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return std::nullopt;
    std::vector<uint8_t> bytes;
    uint8_t chunk[65536];
    for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, file)) > 0;)
        bytes.insert(bytes.end(), chunk, chunk + n);
    // fread returns 0 both at the end and on an error, so ferror tells them apart, and it has to
    // be asked before the stream is closed.
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) return std::nullopt;
    return bytes;
}

// The PNG of one entry in the style asked for; nullopt with *why when there is nothing to use.
std::optional<std::vector<uint8_t>> pictureBytes(ArtworkStore& artwork, ExportStyle style,
                                                 int theme, int recordIndex,
                                                 const std::string& screenImagePath,
                                                 std::string* why) {
    // Here `why` is written without a null check, so callers have to pass a string.
    if (style == ExportStyle::AsShown) {
        auto bytes = readBytes(screenImagePath);
        if (!bytes) *why = "has no screen image";
        return bytes;
    }
    const SavedPicture entry = artwork.read(theme, recordIndex);
    easel::Ptr<easel::RenderTexture> drawn = drawSavedPicture(theme, entry, why);
    if (!drawn) return std::nullopt;
    return drawn->encodePng();
}

}  // namespace

std::unique_ptr<easel::Context> makeDrawingContext(const ExportRequest& request,
                                                   std::unique_ptr<easel::KeyValueStore> store,
                                                   easel::Log& log) {
    easel::ContextParts parts;
    parts.log =
        std::shared_ptr<easel::Log>(&log, [](easel::Log*) {});  // the caller's, outliving it
    parts.files = std::make_unique<easel::FileSystem>(
        log, std::vector<std::string>{request.assetDir}, request.dataDir);
    // With a null store the part is left as ContextParts sets it up.
    if (store) parts.store = std::move(store);
    parts.renderer = easel::makeSoftwareRenderer();
    auto context = std::make_unique<easel::Context>(std::move(parts));
    context->makeCurrent();
    return context;
}

// Any theme but 1 gets the first word. %04d pads but never cuts: theme 1 with 12 gives
// "fairy-0012.png", with 12345 "fairy-12345.png".
std::string exportFileName(int theme, int galleryNumber) {
    char name[64];
    std::snprintf(name, sizeof name, "%s-%04d.png", kThemeWords[theme == 1 ? 1 : 0], galleryNumber);
    return name;
}

bool writeNewFile(const std::string& path, const std::vector<uint8_t>& bytes, std::string* why,
                  easel::FileFaults* faults) {
    // A step the fault plan fails fails as the system call would, with EIO.
    const auto failed = [faults](easel::FileStep step) {
        if (!faults || !faults->fails(step)) return false;
        errno = EIO;
        return true;
    };
    // Written whole under a private name first, then linked to its own name, which fails rather
    // than replace a file: a reader never sees half a picture, and no file is ever overwritten.
    const std::string partial = path + ".part-" + std::to_string(getpid());
    // O_EXCL refuses a partial file that already exists. That sets a non-empty reason, so it
    // counts as a failure and not as a picture kept.
    const int fd = ::open(partial.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        *why = std::strerror(errno);
        return false;
    }
    size_t done = 0;
    while (done < bytes.size()) {
        if (failed(easel::FileStep::write)) break;
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        // A signal may interrupt the write before anything is written, so it is tried again. A
        // short write only advances `done`, and the next round sends the rest.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += size_t(n);
    }
    // The sync comes before the link, so that the final name appears only once the contents have
    // been flushed. An incomplete file is neither synced nor linked.
    const bool complete =
        done == bytes.size() && !failed(easel::FileStep::sync) && ::fsync(fd) == 0;
    // Saved at once, since close may change errno; linkErrno is saved before unlink for the same
    // reason.
    const int writeErrno = errno;
    ::close(fd);
    // link fails with EEXIST when the name is taken, where rename would replace the file. After a
    // successful link the unlink below removes just the partial name, and the data stays under the
    // final one.
    const bool linked =
        complete && !failed(easel::FileStep::rename) && ::link(partial.c_str(), path.c_str()) == 0;
    const int linkErrno = errno;
    ::unlink(partial.c_str());
    if (linked) return true;
    *why = !complete ? std::strerror(writeErrno) : std::strerror(linkErrno);
    // linkErrno means something only if the link was tried, hence the test of `complete`.
    if (complete && linkErrno == EEXIST) why->clear();  // taken: kept, not a failure
    return false;
}

ExportResult forEachSavedPicture(const ExportRequest& request, easel::Log& log,
                                 const std::function<Delivered(const ExportedPicture&)>& deliver) {
    ExportResult result;
    auto store =
        easel::readSqliteSnapshot((fs::path(request.dataDir) / "store.sqlite").string(), log);
    if (!store) {
        result.error = "no saved pictures can be read in " + request.dataDir;
        return result;
    }
    std::unique_ptr<easel::Context> context = makeDrawingContext(request, std::move(store), log);
    ArtworkStore artwork = ArtworkStore::ofContext();
    for (int theme = 0; theme < kThemes; ++theme) {
        const GalleryListing listing = artwork.list(theme);
        // The position in the listing picks the stored record and the screen image; the gallery
        // number in the file name is parsed from the listed name instead. The two need not agree.
        for (size_t i = 0; i < listing.names.size(); ++i) {
            std::string why;
            auto png = pictureBytes(artwork, request.style, theme, int(i),
                                    listing.screenImagePaths[i], &why);
            if (!png) {
                log.print("export: %s picture %s %s", kThemeWords[theme], listing.names[i].c_str(),
                          why.c_str());
                ++result.skipped;
                continue;
            }
            // atoi reads the leading digits and gives 0 when there are none.
            const int gallery = std::atoi(listing.names[i].c_str());
            switch (deliver({theme, gallery, exportFileName(theme, gallery), std::move(*png)})) {
                case Delivered::Written:
                    ++result.written;
                    break;
                case Delivered::Kept:
                    ++result.kept;
                    break;
                case Delivered::Failed:
                    ++result.skipped;
                    break;
            }
        }
    }
    return result;
}

ExportResult exportPictures(const ExportRequest& request, const std::string& outDir,
                            easel::Log& log) {
    // Checked before the directory is created, so an export without a store leaves no empty
    // directory behind.
    if (!fs::exists(fs::path(request.dataDir) / "store.sqlite")) {
        ExportResult none;
        none.error = "no saved pictures can be read in " + request.dataDir;
        return none;
    }
    std::error_code ec;
    fs::create_directories(outDir, ec);
    // The outcome of create_directories is not used: what counts is whether a directory is there
    // now, be it new or old.
    if (!fs::is_directory(outDir, ec)) {
        ExportResult none;
        none.error = "cannot create the export directory " + outDir;
        return none;
    }
    return forEachSavedPicture(request, log, [&](const ExportedPicture& picture) {
        const fs::path to = fs::path(outDir) / picture.name;
        // Saves writing a whole partial file for a picture already exported. A file that appears
        // after this check is still caught by the link in writeNewFile and also ends as Kept.
        if (fs::exists(to, ec)) return Delivered::Kept;
        std::string why;
        if (writeNewFile(to.string(), picture.png, &why, request.faults.get()))
            return Delivered::Written;
        if (why.empty()) return Delivered::Kept;
        log.print("export: cannot write %s: %s", to.c_str(), why.c_str());
        return Delivered::Failed;
    });
}

}  // namespace dabble::player
