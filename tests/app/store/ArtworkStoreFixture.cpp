/*
 * Gives each test its own temporary directory with a SQLite-backed store and an artwork store
 * built on it, and removes it all afterwards. Tests act through the artwork store, then check the
 * result from outside it, through a second SQLite connection and the directory listing.
 */
#include "ArtworkStoreFixture.h"

#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "easel/png.h"

namespace dabble::test {

std::vector<uint8_t> intactPng() {
    return solidPng(kImageWidth, kImageHeight, {136, 255, 255, 255});
}

// A missing file, undecodable bytes or another size all give false. Pixels are not compared, so
// any 36 × 64 PNG passes.
bool isIntactImage(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    const auto image = easel::decodePng(bytes);
    return image && image->width == kImageWidth && image->height == kImageHeight;
}

void ArtworkStoreTest::SetUp() {
    root_ = makeTempDir("dabble-store");
    dataDir_ = root_ + "/data";
    // SQLite creates a missing database file but not a missing directory, so this comes before
    // reopen().
    std::filesystem::create_directories(dataDir_);
    log_.addSink(capture_);
    files_ = std::make_unique<easel::FileSystem>(log_, std::vector<std::string>{}, dataDir_);
    reopen();
}

void ArtworkStoreTest::TearDown() {
    artwork_.reset();
    kv_.reset();
    removeTree(root_);
}

// Both resets come first: assigning to kv_ directly would open the new store while the old one
// still held the file. Pointers taken from kv_ or artwork_ earlier dangle afterwards.
void ArtworkStoreTest::reopen() {
    artwork_.reset();
    kv_.reset();
    kv_ = easel::openSqliteStore(dataDir_ + "/store.sqlite", log_);
    artwork_ = std::make_unique<ArtworkStore>(*kv_, *files_, log_);
}

std::map<std::string, std::string> ArtworkStoreTest::table() {
    // The separate connection below sees only what has been committed to the file.
    EXPECT_TRUE(kv_->flush());
    std::map<std::string, std::string> rows;
    sqlite3* db = nullptr;
    EXPECT_EQ(
        sqlite3_open_v2((dataDir_ + "/store.sqlite").c_str(), &db, SQLITE_OPEN_READONLY, nullptr),
        SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, "SELECT key, value FROM kv", -1, &st, nullptr), SQLITE_OK);
    // A failed prepare leaves st null; the loop is then skipped and finalizing null does nothing.
    while (st && sqlite3_step(st) == SQLITE_ROW)
        rows[reinterpret_cast<const char*>(sqlite3_column_text(st, 0))] =
            reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
    sqlite3_finalize(st);
    sqlite3_close(db);
    return rows;
}

std::set<std::string> ArtworkStoreTest::pngFiles() const {
    std::set<std::string> names;
    // Only the last extension counts: ".rtx3.png.tmp-Ab12Cd" has ".tmp-Ab12Cd" and is left out.
    for (const auto& entry : std::filesystem::directory_iterator(dataDir_))
        if (entry.path().extension() == ".png") names.insert(entry.path().filename().string());
    return names;
}

SaveRequest ArtworkStoreTest::request(int theme, int picture, std::vector<Decoration> accessories,
                                      std::vector<Decoration> bubbles) {
    SaveRequest r;
    r.theme = theme;
    r.pictureNumber = picture;
    r.accessories = std::move(accessories);
    r.bubbles = std::move(bubbles);
    r.canvasPng = intactPng();
    r.screenPng = intactPng();
    return r;
}

}  // namespace dabble::test
