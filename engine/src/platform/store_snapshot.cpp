// A read-only copy of a store file, for tools that look at a store without touching it: every
// row read into a memory store, the file opened so that nothing in its directory changes.
#include <sqlite3.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "easel/log.h"
#include "easel/store.h"

namespace easel {

namespace {

// A path as an SQLite file: URI. Everything but unreserved characters and '/' is percent-encoded,
// so no character of the path can be read as a query parameter.
std::string fileUri(const std::string& path, const char* query) {
    std::string uri = "file:";
    for (unsigned char c : path) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            uri += char(c);
        } else {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", c);
            uri += escaped;
        }
    }
    return uri + "?" + query;
}

struct CloseDb {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
struct FinalizeStatement {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};

}  // namespace

std::unique_ptr<KeyValueStore> readSqliteSnapshot(const std::string& path, Log& log) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        log.print("store: no store file at %s", path.c_str());
        return nullptr;
    }
    // Writes still in the write-ahead log are read through it, read-only; without one, the file
    // is complete and is read as immutable, which creates no -wal or -shm file beside it.
    const bool hasWal = std::filesystem::file_size(path + "-wal", ec) > 0 && !ec;
    const std::string uri = fileUri(path, hasWal ? "mode=ro" : "immutable=1");
    sqlite3* raw = nullptr;
    const int opened =
        sqlite3_open_v2(uri.c_str(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    std::unique_ptr<sqlite3, CloseDb> db(raw);
    sqlite3_stmt* rawRows = nullptr;
    if (opened != SQLITE_OK || sqlite3_prepare_v2(db.get(), "SELECT key, value FROM kv", -1,
                                                  &rawRows, nullptr) != SQLITE_OK) {
        log.print("store: cannot read %s (%s)", path.c_str(),
                  db ? sqlite3_errmsg(db.get()) : "out of memory");
        return nullptr;
    }
    std::unique_ptr<sqlite3_stmt, FinalizeStatement> rows(rawRows);
    auto copy = makeMemoryStore();
    int step = SQLITE_ROW;
    while ((step = sqlite3_step(rows.get())) == SQLITE_ROW) {
        const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(rows.get(), 0));
        const auto* value = reinterpret_cast<const char*>(sqlite3_column_text(rows.get(), 1));
        if (key && value) copy->setString(key, value);
    }
    if (step != SQLITE_DONE) {
        log.print("store: reading %s failed: %s", path.c_str(), sqlite3_errmsg(db.get()));
        return nullptr;
    }
    return copy;
}

}  // namespace easel
