#include "store/ArtworkStore.h"

#include <algorithm>
#include <cstdlib>

#include "easel/files.h"
#include "easel/log.h"
#include "easel/store.h"
#include "store/ArtworkKeys.h"

namespace dabble {
namespace {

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

// Decoration names come back only as bare asset names; anything else is skipped.
std::vector<Decoration> readDecorationList(easel::KeyValueStore& store, easel::Log& log,
                                           const DecorationKeys& k, int theme, int n) {
    const int count = store.integer(k.count(theme, n), 0);
    std::vector<Decoration> decorations;
    for (int j = 0; j < count; ++j) {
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

// --- saving

std::optional<int> ArtworkStore::save(const SaveRequest& request) {
    const int theme = request.theme;
    const int n = store_.integer(keys::galleryPlus(theme), 0);
    const std::string name = std::to_string(n);

    log_.print("takeScreenShot1() [num] : %d", n);
    if (!request.writeCanvasImage(keys::canvasImageFile(theme, name))) {
        log_.print("save failed: the canvas image %s could not be written; nothing was saved",
                   keys::canvasImageFile(theme, name).c_str());
        return std::nullopt;
    }

    easel::KeyValueStore::Transaction transaction(store_);
    const int p = store_.integer(keys::simplePlus(theme), 0);
    stageSavedEntry(request, p, n);
    log_.print("takeScreenShot() [num] : %d", n);
    if (!request.writeScreenImage(keys::screenImageFile(theme, name))) {
        // Leaving the transaction uncommitted keeps the list as it was; the orphan canvas image
        // is overwritten by the next save, which takes the same gallery number.
        log_.print("save failed: the screen image %s could not be written; nothing was saved",
                   keys::screenImageFile(theme, name).c_str());
        return std::nullopt;
    }
    transaction.commit();
    return n;
}

// The key writes of one save, in the order the app has always made them: the decoration record
// under p, the picture number and the name of the new entry under the same record index.
void ArtworkStore::stageSavedEntry(const SaveRequest& request, int p, int n) {
    const int theme = request.theme;
    log_.print("SaveACC!~~~~~");
    store_.setInteger(keys::simplePlus(theme), p + 1);
    const int i = store_.integer(keys::entryCount(theme), 0);
    if (theme == 0) log_.print("num :%d", p);
    store_.setInteger(keys::entryPicture(theme, i), request.pictureNumber);
    log_.print("save g_selectedPicNum  :  %d", request.pictureNumber);
    stageDecorations(theme, p, request.accessories, request.bubbles);

    store_.setInteger(keys::galleryPlus(theme), n + 1);
    const int k = store_.integer(keys::entryCount(theme), 0);
    store_.setInteger(keys::entryCount(theme), k + 1);
    store_.setString(keys::entryName(theme, k), std::to_string(n));
    if (theme == 1) log_.print("savePic() [num] : %d", k);
}

void ArtworkStore::stageDecorations(int theme, int p, const std::vector<Decoration>& accessories,
                                    const std::vector<Decoration>& bubbles) {
    stageDecorationList(store_, kAccessoryKeys, theme, p, accessories);
    log_.print("saveBubble() [num] : %d", p);
    stageDecorationList(store_, kBubbleKeys, theme, p, bubbles);
}

// --- deleting

bool ArtworkStore::remove(int theme, int d) {
    const int count = store_.integer(keys::entryCount(theme), 0);
    if (d < 0 || d >= count) {
        log_.print("delete: no entry %d in a list of %d; nothing was deleted", d, count);
        return false;
    }

    std::string doomed;
    {
        easel::KeyValueStore::Transaction transaction(store_);
        std::vector<std::string> pictures, names;
        for (int i = 0; i < count; ++i)
            pictures.push_back(store_.string(keys::entryPicture(theme, i), ""));
        pictures.erase(pictures.begin() + d);
        for (int i = 0; i < count - 1; ++i)
            store_.setString(keys::entryPicture(theme, i), pictures[i]);

        store_.setInteger(keys::entryCount(theme), count - 1);
        for (int i = 0; i < count; ++i)
            names.push_back(store_.string(keys::entryName(theme, i), ""));
        doomed = names[d];
        names.erase(names.begin() + d);
        for (int i = 0; i < count - 1; ++i) store_.setString(keys::entryName(theme, i), names[i]);
        transaction.commit();
    }
    // After the commit: a crash here leaves at worst two orphan files, never an entry without
    // its images.
    removeImageFiles(theme, doomed);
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
    entry.pictureNumber = std::atoi(store_.string(keys::entryPicture(theme, d), "").c_str());
    entry.name = store_.string(keys::entryName(theme, d), "");
    entry.galleryNumber = std::atoi(entry.name.c_str());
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
    listing.count = std::max(0, store_.integer(keys::entryCount(theme), 0));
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

std::string ArtworkStore::pathInWritableDir(const std::string& fileName) const {
    return files_.writablePath() + fileName;
}

}  // namespace dabble
