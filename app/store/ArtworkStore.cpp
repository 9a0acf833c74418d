#include "store/ArtworkStore.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>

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

bool stageDecorationList(easel::KeyValueStore& store, const DecorationKeys& k, int theme, int p,
                         const std::vector<Decoration>& list) {
    if (!store.setInteger(k.count(theme, p), int(list.size()))) return false;
    for (int j = 0; j < int(list.size()); ++j) {
        if (!store.setString(k.name(theme, p, j), list[j].name) ||
            !store.setFloat(k.x(theme, p, j), list[j].position.x) ||
            !store.setFloat(k.y(theme, p, j), list[j].position.y))
            return false;
    }
    return true;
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

// The gallery numbers of a theme whose canvas image and screen image are both among the names.
std::set<int> completePairsAmong(int theme, const std::vector<std::string>& fileNames) {
    std::map<int, int> kinds;  // bit 0: the canvas image, bit 1: the screen image
    for (const std::string& file : fileNames) {
        if (const auto saved = keys::savedFileName(theme, file))
            kinds[saved->galleryNumber] |= saved->isCanvasImage ? 1 : 2;
    }
    std::set<int> pairs;
    for (const auto& [n, found] : kinds)
        if (found == 3) pairs.insert(pairs.end(), n);
    return pairs;
}

void tell(const SaveRequest& request, SaveStep step, const SaveProgress& progress) {
    if (request.onStep) request.onStep(step, progress);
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
    // The write lock first: the gallery number chosen below is then one no other process can
    // take before this save commits.
    easel::KeyValueStore::Transaction transaction(store_);
    if (!transaction.began()) {
        log_.print("save failed: the store cannot be written now; nothing was saved");
        return std::nullopt;
    }
    // Read once: nothing changes the list's length before this save stages its entry.
    const int count = entryCount(theme);
    const std::optional<int> next = nextGalleryNumber(theme, count);
    if (!next) return std::nullopt;
    const int n = *next;
    const std::string name = std::to_string(n);

    const std::string canvasFile = keys::canvasImageFile(theme, name);
    const std::string screenFile = keys::screenImageFile(theme, name);

    SaveProgress progress{.theme = theme,
                          .galleryNumber = n,
                          .recordIndex = count,
                          .pictureNumber = request.pictureNumber};
    tell(request, SaveStep::NumberChosen, progress);
    if (!writeImages(request, canvasFile, screenFile)) {
        log_.print("save failed: the images %s and %s could not be written; nothing was saved",
                   canvasFile.c_str(), screenFile.c_str());
        removeImageFiles(theme, name);  // nothing names them: the number is above every other
        return std::nullopt;
    }
    if (!stageSavedEntry(request, progress)) {
        log_.print(
            "save failed: the store refused the entry of gallery number %d; nothing was "
            "saved",
            n);
        removeImageFiles(theme, name);
        return std::nullopt;
    }
    if (!transaction.commit()) {
        // The images stay: a commit that failed may still have reached the disk, and a pair that
        // no entry names comes back into the list at the next start.
        log_.print(
            "save failed: the entry of gallery number %d could not be committed; it is "
            "not reported saved",
            n);
        return std::nullopt;
    }
    log_.print("save done: gallery number %d", n);
    return n;
}

// Both images as one group, so that a crash can hardly leave one without the other.
bool ArtworkStore::writeImages(const SaveRequest& request, const std::string& canvasFile,
                               const std::string& screenFile) {
    if (request.canvasPng.empty() || request.screenPng.empty()) {
        log_.print("save: the captures could not be encoded");
        return false;
    }
    const easel::FileSystem::FileBytes both[] = {{canvasFile, request.canvasPng},
                                                 {screenFile, request.screenPng}};
    return files_.writeFilesAtomically(both);
}

// The key writes of one save, in the order the app has always made them: the decoration record,
// then the picture number and the name of the new entry under the same record index. The
// decorations are read back under the gallery number n, so they are stored there whatever the
// decoration counter held; a counter out of step is logged and brought back in step.
bool ArtworkStore::stageSavedEntry(const SaveRequest& request, const SaveProgress& progress) {
    const int theme = request.theme;
    const int n = progress.galleryNumber;
    const int i = progress.recordIndex;
    if (const int stored = store_.integer(keys::simplePlus(theme), 0); stored != n) {
        log_.print("store: %s holds %d, not the gallery counter's %d; using %d",
                   keys::simplePlus(theme).c_str(), stored, n, n);
    }
    tell(request, SaveStep::ImagesWritten, progress);
    if (!store_.setInteger(keys::simplePlus(theme), n + 1)) return false;
    tell(request, SaveStep::DecorationCounterStaged, progress);
    if (!store_.setInteger(keys::entryPicture(theme, i), request.pictureNumber)) return false;
    tell(request, SaveStep::PictureNumberStaged, progress);
    if (!stageDecorationList(store_, kAccessoryKeys, theme, n, request.accessories)) return false;
    tell(request, SaveStep::AccessoriesStaged, progress);
    if (!stageDecorationList(store_, kBubbleKeys, theme, n, request.bubbles)) return false;

    if (!store_.setInteger(keys::galleryPlus(theme), n + 1) ||
        !store_.setInteger(keys::entryCount(theme), i + 1) ||
        !store_.setString(keys::entryName(theme, i), std::to_string(n)))
        return false;
    tell(request, SaveStep::EntryStaged, progress);
    return true;
}

// --- deleting

bool ArtworkStore::remove(int theme, int d) {
    return removeChecked(theme, d, nullptr);
}

bool ArtworkStore::remove(int theme, int d, const std::string& expectedName) {
    return removeChecked(theme, d, &expectedName);
}

bool ArtworkStore::removeChecked(int theme, int d, const std::string* expectedName) {
    easel::KeyValueStore::Transaction transaction(store_);
    if (!transaction.began()) {
        log_.print("delete failed: the store cannot be written now; nothing was deleted");
        return false;
    }
    std::vector<Entry> entries = readEntries(theme);
    const int count = int(entries.size());
    if (d < 0 || d >= count) {
        log_.print("delete: no entry %d in a list of %d; nothing was deleted", d, count);
        return false;
    }
    const std::string doomed = entries[size_t(d)].name;
    log_.print("delete: gallery number %s", doomed.c_str());
    if (expectedName && doomed != *expectedName) {
        log_.print("delete: entry %d is \"%s\", not the confirmed \"%s\"; nothing was deleted", d,
                   doomed.c_str(), expectedName->c_str());
        return false;
    }
    entries.erase(entries.begin() + d);
    if (!stageEntries(theme, entries) || !transaction.commit()) {
        log_.print(
            "delete failed: the removal of gallery number %s could not be committed; "
            "nothing was deleted",
            doomed.c_str());
        return false;
    }
    // After the commit: a crash here leaves at worst two unlisted files, which the next start
    // brings back, never an entry without its images. Files that another entry still names
    // (a damaged store can list one number twice) are that entry's and stay.
    const bool stillNamed = std::any_of(entries.begin(), entries.end(),
                                        [&](const Entry& e) { return e.name == doomed; });
    if (stillNamed)
        log_.print("delete: gallery number %s is still named by another entry; its files are kept",
                   doomed.c_str());
    else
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

// The whole list, read as a delete rewrites it: names and picture numbers as stored text.
std::vector<ArtworkStore::Entry> ArtworkStore::readEntries(int theme) {
    std::vector<Entry> entries(size_t(entryCount(theme)));
    for (int i = 0; i < int(entries.size()); ++i) {
        entries[size_t(i)].name = store_.string(keys::entryName(theme, i), "");
        entries[size_t(i)].picture = store_.string(keys::entryPicture(theme, i), "");
    }
    return entries;
}

// Writes a list over the stored one from index 0, then its count; the keys past the new end
// keep their old values and are never read.
bool ArtworkStore::stageEntries(int theme, const std::vector<Entry>& entries) {
    for (int i = 0; i < int(entries.size()); ++i) {
        if (!store_.setString(keys::entryPicture(theme, i), entries[size_t(i)].picture))
            return false;
    }
    if (!store_.setInteger(keys::entryCount(theme), int(entries.size()))) return false;
    for (int i = 0; i < int(entries.size()); ++i) {
        if (!store_.setString(keys::entryName(theme, i), entries[size_t(i)].name)) return false;
    }
    return true;
}

// --- recovering at start

int ArtworkStore::recoverAtStart(
    const std::function<int(int theme, const std::string& screenImagePath)>& pictureOf) {
    files_.removeUnfinishedWrites();
    const std::vector<std::string> fileNames = files_.writableFileNames();  // both themes' files
    int recovered = 0;
    for (const int theme : {0, 1})
        recovered += recoverUnlisted(theme, completePairsAmong(theme, fileNames), pictureOf);
    return recovered;
}

int ArtworkStore::recoverUnlisted(int theme, std::set<int> pairs,
                                  const std::function<int(int, const std::string&)>& pictureOf) {
    if (pairs.empty()) return 0;

    easel::KeyValueStore::Transaction transaction(store_);
    if (!transaction.began()) return 0;  // the store has said why
    std::vector<Entry> entries = readEntries(theme);
    for (const Entry& e : entries)
        if (keys::isGalleryNumber(e.name)) pairs.erase(leadingInteger(e.name));
    if (pairs.empty()) return 0;

    // Gallery numbers increase with the record index: the recovered ones join in number order.
    const auto numberOf = [](const Entry& e) {
        return keys::isGalleryNumber(e.name) ? int64_t(leadingInteger(e.name)) : INT64_MAX;
    };
    for (const int n : pairs) {
        const std::string name = std::to_string(n);
        const std::string screen = pathInWritableDir(keys::screenImageFile(theme, name));
        const int picture = pictureOf ? pictureOf(theme, screen) : 0;
        // n captured by name: clang 14 cannot capture a structured binding.
        const auto at = std::find_if(entries.begin(), entries.end(),
                                     [&, n = n](const Entry& e) { return numberOf(e) > n; });
        entries.insert(at, Entry{name, std::to_string(picture)});
    }
    const int next = std::max(*pairs.rbegin() + 1, store_.integer(keys::galleryPlus(theme)));
    if (!stageEntries(theme, entries) || !store_.setInteger(keys::galleryPlus(theme), next) ||
        !store_.setInteger(keys::simplePlus(theme), next) || !transaction.commit()) {
        log_.print("store: %d saved pictures of theme %d found on disk could not be listed again",
                   int(pairs.size()), theme);
        return 0;
    }
    log_.print("store: recovered %d saved pictures of theme %d from their image files",
               int(pairs.size()), theme);
    return int(pairs.size());
}

std::optional<std::string> ArtworkStore::whyPicturesCannotBeKept() {
    std::string why;
    if (!store_.canWrite(why) || !files_.canWrite(why)) return why;
    return std::nullopt;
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
// and deletes rewrite the list as one run from index 0, so entries present form a prefix. Its
// end is found by probing 0, 1, 3, 7, … up to the stored count and halving the last step, so a
// count that outside damage raised far past the entries is cut where they end even when a key
// under the stored count's last index exists, and a page of a list of a thousand costs a few
// dozen lookups, not two thousand.
int ArtworkStore::entryCount(int theme) {
    const int stored =
        storedIntegerInRange(store_, log_, keys::entryCount(theme), 0, kMaxGalleryNumber + 1);
    const auto present = [&](int i) {
        return store_.contains(keys::entryName(theme, i)) &&
               store_.contains(keys::entryPicture(theme, i));
    };
    int count = 0;        // entries below count exist
    int absent = stored;  // entry `absent` is missing, or absent is the stored count
    for (int64_t probe = 0; probe < stored; probe = probe * 2 + 1) {
        if (!present(int(probe))) {
            absent = int(probe);
            break;
        }
        count = int(probe) + 1;
    }
    if (absent == stored && count < stored && present(stored - 1)) count = stored;
    while (count < absent && count < stored) {
        const int mid = count + (absent - count) / 2;
        if (present(mid)) {
            count = mid + 1;
        } else {
            absent = mid;
        }
    }
    if (count != stored)
        log_.print("store: %s says %d entries but only %d exist; using %d",
                   keys::entryCount(theme).c_str(), stored, count, count);
    return count;
}

// One above every gallery number in use: the stored counter, the numbers the list names and the
// numbers of the saved images on disk, so that no save ever overwrites a picture's files, not
// after a store was moved aside, nor when the counter fell behind the list. When every number is
// taken the save is refused.
std::optional<int> ArtworkStore::nextGalleryNumber(int theme, int count) {
    const int stored = store_.integer(keys::galleryPlus(theme), 0);
    int64_t next = stored >= 0 && stored <= kMaxGalleryNumber ? stored : 0;
    for (int i = 0; i < count; ++i) {
        const std::string name = store_.string(keys::entryName(theme, i), "");
        if (keys::isGalleryNumber(name)) next = std::max<int64_t>(next, leadingInteger(name) + 1);
    }
    for (const std::string& file : files_.writableFileNames()) {
        if (const auto saved = keys::savedFileName(theme, file))
            next = std::max<int64_t>(next, saved->galleryNumber + int64_t(1));
    }
    if (next > kMaxGalleryNumber) {
        log_.print("save failed: %s holds %d and every gallery number is taken; nothing was saved",
                   keys::galleryPlus(theme).c_str(), stored);
        return std::nullopt;
    }
    if (next != stored)
        log_.print("store: %s holds %d but gallery numbers up to %d are in use; using %d",
                   keys::galleryPlus(theme).c_str(), stored, int(next - 1), int(next));
    return int(next);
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

bool ArtworkStore::setGalleryPage(int theme, int page) {
    const int last = lastPage(theme);
    if (page < 0 || page > last) {
        log_.print("gallery: page %d is outside 0 … %d; not stored", page, last);
        return false;
    }
    if (store_.setInteger(keys::galleryPage(theme), page) && store_.flush()) return true;
    log_.print("gallery: page %d could not be stored", page);
    return false;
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
