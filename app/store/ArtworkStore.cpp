#include "store/ArtworkStore.h"

#include <algorithm>

#include "easel/context.h"
#include "easel/files.h"
#include "easel/log.h"
#include "easel/store.h"
#include "store/ArtworkKeys.h"
#include "store/StoredNumbers.h"

namespace dabble {
namespace {

// The largest gallery number: its decimal text must stay a gallery number (nine digits at most).
constexpr int kMaxGalleryNumber = 999'999'999;
// More decorations than a screen could ever hold are certainly damage.
constexpr int kMaxDecorations = 10'000;
// Each theme has ten pictures, 0 … 9.
constexpr int kLastPictureNumber = 9;

// The four key families of one kind of decoration.
struct DecorationKeys {
    std::string (*count)(int theme, int n);
    std::string (*name)(int theme, int n, int j);
    std::string (*x)(int theme, int n, int j);
    std::string (*y)(int theme, int n, int j);
};

constexpr DecorationKeys kAccessoryKeys{keys::accessoryCount, keys::accessoryName, keys::accessoryX,
                                        keys::accessoryY};
constexpr DecorationKeys kBubbleKeys{keys::bubbleCount, keys::bubbleName, keys::bubbleX,
                                     keys::bubbleY};

void stageDecorationList(easel::KeyValueStore& store, const DecorationKeys& k, int theme, int p,
                         const std::vector<Decoration>& list) {
    store.setInteger(k.count(theme, p), int(list.size()));
    for (int j = 0; j < int(list.size()); ++j) {
        store.setString(k.name(theme, p, j), list[j].name);
        store.setFloat(k.x(theme, p, j), list[j].position.x);
        store.setFloat(k.y(theme, p, j), list[j].position.y);
    }
}

// Decoration names come back only as bare asset names; anything else is skipped. The stored
// count is bounded, and the list ends at the first decoration whose name was never written.
std::vector<Decoration> readDecorationList(easel::KeyValueStore& store, easel::Log& log,
                                           const DecorationKeys& k, int theme, int n) {
    const int count = storedIntegerInRange(store, log, k.count(theme, n), 0, kMaxDecorations);
    std::vector<Decoration> decorations;
    for (int j = 0; j < count; ++j) {
        if (!store.contains(k.name(theme, n, j))) {
            log.print("reopen: decoration %d of %d under %d is missing; the list ends there", j,
                      count, n);
            break;
        }
        Decoration d;
        d.name = store.string(k.name(theme, n, j), "");
        if (!easel::FileSystem::isBareName(d.name)) {
            log.print("reopen: decoration image \"%s\" is not an asset name; skipped",
                      d.name.c_str());
            continue;
        }
        d.position = {store.floating(k.x(theme, n, j), 0.0f),
                      store.floating(k.y(theme, n, j), 0.0f)};
        decorations.push_back(std::move(d));
    }
    return decorations;
}

}  // namespace

ArtworkStore::ArtworkStore(easel::KeyValueStore& store, easel::FileSystem& files, easel::Log& log)
    : store_(store), files_(files), log_(log) {}

ArtworkStore ArtworkStore::ofContext() {
    easel::Context& context = easel::ctx();
    return ArtworkStore(context.store(), context.files(), context.log());
}

// --- saving

std::optional<int> ArtworkStore::save(const SaveRequest& request) {
    const int theme = request.theme;
    const std::optional<int> next = nextGalleryNumber(theme);
    if (!next) return std::nullopt;
    const int n = *next;
    const std::string name = std::to_string(n);

    const std::string canvasFile = keys::canvasImageFile(theme, name);
    const std::string screenFile = keys::screenImageFile(theme, name);

    log_.print("takeScreenShot1() [num] : %d", n);
    if (request.writeBothImages) {
        if (!request.writeBothImages(canvasFile, screenFile)) {
            log_.print("save failed: the images %s and %s could not be written; nothing was saved",
                       canvasFile.c_str(), screenFile.c_str());
            return std::nullopt;
        }
    } else if (!request.writeCanvasImage(canvasFile)) {
        log_.print("save failed: the canvas image %s could not be written; nothing was saved",
                   canvasFile.c_str());
        return std::nullopt;
    }

    easel::KeyValueStore::Transaction transaction(store_);
    stageSavedEntry(request, n);
    log_.print("takeScreenShot() [num] : %d", n);
    if (!request.writeBothImages && !request.writeScreenImage(screenFile)) {
        // Leaving the transaction uncommitted keeps the list as it was; the orphan canvas image
        // is overwritten by the next save, which takes the same gallery number.
        log_.print("save failed: the screen image %s could not be written; nothing was saved",
                   screenFile.c_str());
        return std::nullopt;
    }
    transaction.commit();
    log_.print("save done: gallery number %d", n);
    return n;
}

// The key writes of one save, in the order the app has always made them: the decoration record,
// then the picture number and the name of the new entry under the same record index. The
// decorations are read back under the gallery number n, so they are stored there whatever the
// decoration counter held; a counter out of step is logged and brought back in step.
void ArtworkStore::stageSavedEntry(const SaveRequest& request, int n) {
    const int theme = request.theme;
    if (const int stored = store_.integer(keys::simplePlus(theme), 0); stored != n) {
        log_.print("store: %s holds %d, not the gallery counter's %d; using %d",
                   keys::simplePlus(theme).c_str(), stored, n, n);
    }
    log_.print("SaveACC!~~~~~");
    store_.setInteger(keys::simplePlus(theme), n + 1);
    const int i = entryCount(theme);
    if (theme == 0) log_.print("num :%d", n);
    store_.setInteger(keys::entryPicture(theme, i), request.pictureNumber);
    log_.print("save g_selectedPicNum  :  %d", request.pictureNumber);
    stageDecorations(theme, n, request.accessories, request.bubbles);

    store_.setInteger(keys::galleryPlus(theme), n + 1);
    store_.setInteger(keys::entryCount(theme), i + 1);
    store_.setString(keys::entryName(theme, i), std::to_string(n));
    if (theme == 1) log_.print("savePic() [num] : %d", i);
}

void ArtworkStore::stageDecorations(int theme, int p, const std::vector<Decoration>& accessories,
                                    const std::vector<Decoration>& bubbles) {
    stageDecorationList(store_, kAccessoryKeys, theme, p, accessories);
    log_.print("saveBubble() [num] : %d", p);
    stageDecorationList(store_, kBubbleKeys, theme, p, bubbles);
}

// --- deleting

bool ArtworkStore::remove(int theme, int d) {
    return removeChecked(theme, d, nullptr);
}

bool ArtworkStore::remove(int theme, int d, const std::string& expectedName) {
    return removeChecked(theme, d, &expectedName);
}

bool ArtworkStore::removeChecked(int theme, int d, const std::string* expectedName) {
    const int count = entryCount(theme);
    if (d < 0 || d >= count) {
        log_.print("delete: no entry %d in a list of %d; nothing was deleted", d, count);
        return false;
    }

    std::string doomed;
    {
        easel::KeyValueStore::Transaction transaction(store_);
        std::vector<std::string> names;
        for (int i = 0; i < count; ++i)
            names.push_back(store_.string(keys::entryName(theme, i), ""));
        log_.print("delete: gallery number %s", names[d].c_str());
        if (expectedName && names[d] != *expectedName) {
            log_.print("delete: entry %d is \"%s\", not the confirmed \"%s\"; nothing was deleted",
                       d, names[d].c_str(), expectedName->c_str());
            return false;
        }

        std::vector<std::string> pictures;
        for (int i = 0; i < count; ++i)
            pictures.push_back(store_.string(keys::entryPicture(theme, i), ""));
        pictures.erase(pictures.begin() + d);
        for (int i = 0; i < count - 1; ++i)
            store_.setString(keys::entryPicture(theme, i), pictures[i]);

        store_.setInteger(keys::entryCount(theme), count - 1);
        doomed = names[d];
        names.erase(names.begin() + d);
        for (int i = 0; i < count - 1; ++i) store_.setString(keys::entryName(theme, i), names[i]);
        transaction.commit();
    }
    // After the commit: a crash here leaves at worst two orphan files, never an entry without
    // its images.
    removeImageFiles(theme, doomed);
    log_.print("delete done: gallery number %s", doomed.c_str());
    return true;
}

void ArtworkStore::removeImageFiles(int theme, const std::string& name) {
    if (!keys::isGalleryNumber(name)) {
        log_.print("delete: entry name \"%s\" is not a gallery number; its files are left alone",
                   name.c_str());
        return;
    }
    files_.removeFile(pathInWritableDir(keys::canvasImageFile(theme, name)));
    files_.removeFile(pathInWritableDir(keys::screenImageFile(theme, name)));
}

// --- reading

SavedPicture ArtworkStore::read(int theme, int d) {
    SavedPicture entry;
    entry.recordIndex = d;
    if (d < 0 || d >= entryCount(theme)) {
        log_.print("reopen: no entry %d in the list; nothing to reopen", d);
        return entry;
    }
    entry.pictureNumber = leadingInteger(store_.string(keys::entryPicture(theme, d), ""));
    if (entry.pictureNumber < 0 || entry.pictureNumber > kLastPictureNumber) {
        log_.print("reopen: entry %d names picture %d, outside 0…%d; using 0", d,
                   entry.pictureNumber, kLastPictureNumber);
        entry.pictureNumber = 0;
    }
    entry.name = store_.string(keys::entryName(theme, d), "");
    entry.galleryNumber = leadingInteger(entry.name);
    if (keys::isGalleryNumber(entry.name)) {
        entry.canvasImagePath = pathInWritableDir(keys::canvasImageFile(theme, entry.name));
    } else {
        log_.print("reopen: entry name \"%s\" is not a gallery number; no canvas image",
                   entry.name.c_str());
    }
    entry.accessories =
        readDecorationList(store_, log_, kAccessoryKeys, theme, entry.galleryNumber);
    entry.bubbles = readDecorationList(store_, log_, kBubbleKeys, theme, entry.galleryNumber);
    return entry;
}

GalleryListing ArtworkStore::list(int theme) {
    GalleryListing listing;
    listing.count = entryCount(theme);
    listing.page = store_.integer(keys::galleryPage(theme), 0);
    for (int i = 0; i < listing.count; ++i) {
        std::string name = store_.string(keys::entryName(theme, i), "");
        listing.screenImagePaths.push_back(
            keys::isGalleryNumber(name) ? pathInWritableDir(keys::screenImageFile(theme, name))
                                        : "");
        listing.names.push_back(std::move(name));
    }
    return listing;
}

// --- bounds on what the store says

// The stored count, bounded, and cut where the entries end: an entry whose name or picture key
// is missing was never written, and nothing after it can be trusted to be either. Saves append
// and deletes rewrite the list as one run from index 0, so entries present form a prefix and
// its end is found by halving: a page of a list of a thousand costs a dozen lookups, not two
// thousand. (A gap that outside damage leaves in the middle reads as an entry without a name.)
int ArtworkStore::entryCount(int theme) {
    const int stored =
        storedIntegerInRange(store_, log_, keys::entryCount(theme), 0, kMaxGalleryNumber + 1);
    const auto present = [&](int i) {
        return store_.contains(keys::entryName(theme, i)) &&
               store_.contains(keys::entryPicture(theme, i));
    };
    if (stored == 0 || present(stored - 1)) return stored;
    int count = 0, absent = stored - 1;  // entry `absent` is missing; entries below count exist
    while (count < absent) {
        const int mid = count + (absent - count) / 2;
        if (present(mid)) {
            count = mid + 1;
        } else {
            absent = mid;
        }
    }
    log_.print("store: %s says %d entries but only %d exist; using %d",
               keys::entryCount(theme).c_str(), stored, count, count);
    return count;
}

// The stored counter when it is a usable gallery number. A counter outside that range (damage)
// starts again after the highest number the list holds, so no listed picture's files are ever
// overwritten; when even that is exhausted the save is refused.
std::optional<int> ArtworkStore::nextGalleryNumber(int theme) {
    const int stored = store_.integer(keys::galleryPlus(theme), 0);
    if (stored >= 0 && stored <= kMaxGalleryNumber) return stored;
    int next = 0;
    const int count = entryCount(theme);
    for (int i = 0; i < count; ++i) {
        const std::string name = store_.string(keys::entryName(theme, i), "");
        if (keys::isGalleryNumber(name)) next = std::max(next, leadingInteger(name) + 1);
    }
    if (next > kMaxGalleryNumber) {
        log_.print("save failed: %s holds %d and every gallery number is taken; nothing was saved",
                   keys::galleryPlus(theme).c_str(), stored);
        return std::nullopt;
    }
    log_.print("store: %s holds %d, outside 0…%d; using %d", keys::galleryPlus(theme).c_str(),
               stored, kMaxGalleryNumber, next);
    return next;
}

// --- pages

int ArtworkStore::count(int theme) {
    return entryCount(theme);
}

int ArtworkStore::lastPage(int theme) {
    return count(theme) / kPicturesPerPage;
}

int ArtworkStore::galleryPage(int theme) {
    return storedIntegerInRange(store_, log_, keys::galleryPage(theme), 0, lastPage(theme));
}

void ArtworkStore::setGalleryPage(int theme, int page) {
    const int last = lastPage(theme);
    if (page < 0 || page > last) {
        log_.print("gallery: page %d is outside 0 … %d; not stored", page, last);
        return;
    }
    store_.setInteger(keys::galleryPage(theme), page);
    store_.flush();
}

GalleryPage ArtworkStore::page(int theme, int page) {
    GalleryPage result;
    result.count = count(theme);
    result.page = page;
    const int64_t first = int64_t(page) * kPicturesPerPage;
    if (page < 0 || first >= result.count) return result;
    result.firstIndex = int(first);
    const int onPage = int(std::min<int64_t>(kPicturesPerPage, result.count - first));
    for (int i = result.firstIndex; i < result.firstIndex + onPage; ++i) {
        std::string name = store_.string(keys::entryName(theme, i), "");
        result.screenImagePaths.push_back(screenImagePathOf(theme, i, name));
        result.names.push_back(std::move(name));
    }
    return result;
}

std::string ArtworkStore::screenImagePathOf(int theme, int recordIndex,
                                            const std::string& name) const {
    if (!keys::isGalleryNumber(name)) {
        log_.print("gallery: entry %d has the name \"%s\", not a gallery number; no image",
                   recordIndex, name.c_str());
        return "";
    }
    return pathInWritableDir(keys::screenImageFile(theme, name));
}

std::string ArtworkStore::pathInWritableDir(const std::string& fileName) const {
    return files_.writablePath() + fileName;
}

}  // namespace dabble
