// The persisted key-value store on SQLite: one file, one table kv(key, value), WAL journal.
//
// Writes open a transaction lazily and flush() commits it, so a burst of writes costs one sync.
// A group (KeyValueStore::Transaction) first commits what is pending, then runs in its own
// transaction, so a crash leaves the store as it was before the group or after it, and a rollback
// can only undo the group's own writes. Nested groups are savepoints inside the outermost one.
//
// A failed write or commit is never passed over: the call says false, the log says why, and a
// commit that fails rolls back, so what this process reads afterwards is what the file holds.
// Locks are waited for at most KeyValueStore::kLongestWaitMs, and a group whose transaction
// could not begin refuses its writes at once instead of waiting again for each.
#include <sqlite3.h>
#include <sys/stat.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "easel/log.h"
#include "easel/store.h"
#include "platform/store_text.h"
#include "platform/utc_stamp.h"

namespace easel {
namespace {

constexpr int kBusyTimeoutMs = KeyValueStore::kLongestWaitMs;

struct StatementFinalizer {
    void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
};
using StatementPtr = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

StatementPtr prepare(sqlite3* db, const char* sql) {
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
    return StatementPtr(stmt);
}

// Resets the statement and drops its bindings when a use ends.
class StatementUse {
  public:
    explicit StatementUse(sqlite3_stmt* stmt) : stmt_(stmt) {}
    ~StatementUse() {
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }
    StatementUse(const StatementUse&) = delete;
    StatementUse& operator=(const StatementUse&) = delete;

  private:
    sqlite3_stmt* stmt_;
};

// Failures that say nothing about the file itself (another process holds it, the disk is full
// or failing, memory ran out): the file stays where it is and the next run tries again.
bool isTransient(int code) {
    switch (code & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
        case SQLITE_FULL:
        case SQLITE_IOERR:
        case SQLITE_NOMEM:
        case SQLITE_READONLY:
        case SQLITE_INTERRUPT:
            return true;
        default:
            return false;
    }
}

// Whether anything stands at the path: a file, a directory, or a link (even a dangling one).
bool fileExists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

bool isSymbolicLink(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// "store.sqlite.corrupt-YYYYMMDD-HHMMSS" (UTC), with a counter when that name is taken.
std::string asideName(const std::string& path) {
    const std::string base = path + ".corrupt-" + utcStamp("%Y%m%d-%H%M%S");
    std::string name = base;
    for (int n = 2; fileExists(name) || fileExists(name + "-wal"); ++n)
        name = base + "-" + std::to_string(n);
    return name;
}

// Moves the database and its WAL and shared-memory files aside; never deletes them.
void moveAside(const std::string& path, std::string reason, Log& log) {
    for (char& c : reason)
        if (c == '\n') c = ' ';
    if (!fileExists(path) && !fileExists(path + "-wal")) return;
    const std::string aside = asideName(path);
    bool moved = true;
    for (const char* suffix : {"", "-wal", "-shm"}) {
        const std::string from = path + suffix;
        if (fileExists(from) && std::rename(from.c_str(), (aside + suffix).c_str()) != 0)
            moved = false;
    }
    if (moved)
        log.print("store: %s is unusable (%s); moved it aside to %s and started a fresh store",
                  path.c_str(), reason.c_str(), aside.c_str());
    else
        log.print("store: %s is unusable (%s) and could not be fully moved aside to %s",
                  path.c_str(), reason.c_str(), aside.c_str());
}

class SqliteStore final : public TextStore {
  public:
    explicit SqliteStore(Log& log) : log_(log) {}
    ~SqliteStore() override {
        if (groupDepth_ > 0 && inTransaction()) execute("ROLLBACK");
        groupDepth_ = 0;
        (void)flush();  // a failure is logged; there is no one left to tell
        close();
    }

    // Opens and checks the database; on failure says why and leaves nothing open. The path is
    // never followed through a symbolic link: SQLite would keep its journal beside the target.
    bool open(const std::string& path, const SqliteOptions& options, std::string& why,
              bool& transient, int& code) {
        const int flags =
            SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_NOFOLLOW;
        if (sqlite3_open_v2(path.c_str(), &db_, flags, options.vfs) != SQLITE_OK)
            return fail(why, transient, code);
        sqlite3_extended_result_codes(db_, 1);
        sqlite3_busy_timeout(db_, kBusyTimeoutMs);
        // FULL makes every commit of the WAL survive a power loss, not just a crash.
        if (!tryExecute("PRAGMA journal_mode=WAL") || !tryExecute("PRAGMA synchronous=FULL") ||
            !tryExecute("CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY, value TEXT NOT NULL)"))
            return fail(why, transient, code);
        if (const std::string check = quickCheck(); check != "ok") {
            why = check.empty() ? sqlite3_errmsg(db_) : "integrity check: " + check;
            code = sqlite3_errcode(db_);
            transient = check.empty() && isTransient(code);
            close();
            return false;
        }
        select_ = prepare(db_, "SELECT value FROM kv WHERE key = ?1");
        upsert_ = prepare(db_,
                          "INSERT INTO kv(key, value) VALUES(?1, ?2) "
                          "ON CONFLICT(key) DO UPDATE SET value = excluded.value");
        if (!select_ || !upsert_) return fail(why, transient, code);
        return true;
    }

    bool commitPending() override {
        if (groupDepth_ > 0 || !inTransaction()) return true;
        if (execute("COMMIT")) return true;
        // A commit that failed may leave its transaction open; undone, the store is what the file
        // holds, and no later commit can carry these writes along by surprise.
        if (inTransaction()) execute("ROLLBACK");
        log_.print("store: the writes since the last commit were undone");
        return false;
    }

    bool probeWrite(std::string& why) override {
        why.clear();
        if (inTransaction()) return true;
        if (tryExecute("BEGIN IMMEDIATE")) {
            execute("ROLLBACK");
            return true;
        }
        why = sqlite3_errmsg(db_);
        return false;
    }

  protected:
    bool beginGroup() override {
        if (groupDepth_ > 0) {
            ++groupDepth_;
            return !groupRefused_ && execute(savepointSql("SAVEPOINT", groupDepth_ - 1));
        }
        // Pending writes land first, so a rollback of the group cannot take them along.
        groupRefused_ = !flush() || !execute("BEGIN IMMEDIATE");
        groupDepth_ = 1;
        if (groupRefused_) log_.print("store: a group of writes could not begin; it is refused");
        return !groupRefused_;
    }

    bool endGroup(bool commit) override {
        if (groupDepth_ == 0) return false;
        if (--groupDepth_ > 0) {
            if (groupRefused_) return false;
            if (!commit) execute(savepointSql("ROLLBACK TO", groupDepth_));
            return execute(savepointSql("RELEASE", groupDepth_)) && commit;
        }
        const bool refused = std::exchange(groupRefused_, false);
        if (refused) return false;
        if (commit) return flush();
        if (inTransaction()) execute("ROLLBACK");
        return false;
    }

  private:
    bool fail(std::string& why, bool& transient, int& code) {
        why = db_ ? sqlite3_errmsg(db_) : "out of memory";
        code = db_ ? sqlite3_errcode(db_) : SQLITE_NOMEM;
        transient = !db_ || isTransient(code);
        close();
        return false;
    }

    void close() {
        select_.reset();
        upsert_.reset();
        sqlite3_close(db_);
        db_ = nullptr;
    }

    bool inTransaction() const { return db_ && !sqlite3_get_autocommit(db_); }

    static std::string savepointSql(const char* verb, int depth) {
        return std::string(verb) + " g" + std::to_string(depth);
    }

    bool execute(const std::string& sql) {
        if (tryExecute(sql)) return true;
        log_.print("store: %s failed: %s", sql.c_str(), sqlite3_errmsg(db_));
        return false;
    }

    // Runs a statement without logging a failure, for the opening steps that report as a whole.
    bool tryExecute(const std::string& sql) {
        return sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    }

    // "ok", the first problem found, or "" when the check itself could not run.
    std::string quickCheck() {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db_, "PRAGMA quick_check(1)", -1, &stmt, nullptr) != SQLITE_OK)
            return {};
        std::string result;
        if (sqlite3_step(stmt) == SQLITE_ROW) {
            const auto* text = sqlite3_column_text(stmt, 0);
            result = text ? reinterpret_cast<const char*>(text) : "";
        }
        sqlite3_finalize(stmt);
        return result;
    }

    std::optional<std::string> readText(const std::string& key) override {
        sqlite3_stmt* stmt = select_.get();
        StatementUse use(stmt);
        sqlite3_bind_text(stmt, 1, key.data(), int(key.size()), SQLITE_STATIC);
        const int rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW) {
            const auto* text = static_cast<const char*>(sqlite3_column_blob(stmt, 0));
            return std::string(text ? text : "", size_t(sqlite3_column_bytes(stmt, 0)));
        }
        if (rc != SQLITE_DONE)
            log_.print("store: reading \"%s\" failed: %s", key.c_str(), sqlite3_errmsg(db_));
        return std::nullopt;
    }

    bool writeText(const std::string& key, const std::string& value) override {
        if (groupDepth_ > 0 && groupRefused_) return false;
        if (!inTransaction() && !execute("BEGIN IMMEDIATE")) return false;
        sqlite3_stmt* stmt = upsert_.get();
        StatementUse use(stmt);
        sqlite3_bind_text(stmt, 1, key.data(), int(key.size()), SQLITE_STATIC);
        sqlite3_bind_text(stmt, 2, value.data(), int(value.size()), SQLITE_STATIC);
        if (sqlite3_step(stmt) == SQLITE_DONE) return true;
        log_.print("store: writing \"%s\" failed: %s", key.c_str(), sqlite3_errmsg(db_));
        return false;
    }

    Log& log_;
    sqlite3* db_ = nullptr;
    StatementPtr select_, upsert_;
    int groupDepth_ = 0;
    bool groupRefused_ = false;  // the outermost group's transaction could not begin
};

// --- a store file that can be read but not written

// A "file:" URI for a path, with the query given: read-only and immutable opens need one.
std::string fileUri(const std::string& path, const char* query) {
    std::string uri = "file:";
    for (const unsigned char c : path) {
        if (c == '%' || c == '?' || c == '#' || c <= ' ' || c >= 0x7f) {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", c);
            uri += escaped;
        } else {
            uri += char(c);
        }
    }
    return uri + "?" + query;
}

// The database opened for reading only and checked, or null. Immutable skips the journal
// files, which a read-only directory does not let SQLite create; it is only used when no other
// process can be writing the file.
sqlite3* openForReading(const std::string& path, bool immutable) {
    if (!fileExists(path)) return nullptr;
    sqlite3* db = nullptr;
    const std::string uri = fileUri(path, immutable ? "mode=ro&immutable=1" : "mode=ro");
    const int flags =
        SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_NOFOLLOW;
    if (sqlite3_open_v2(uri.c_str(), &db, flags, nullptr) == SQLITE_OK) {
        sqlite3_stmt* check = nullptr;
        const bool ok =
            sqlite3_prepare_v2(db, "PRAGMA quick_check(1)", -1, &check, nullptr) == SQLITE_OK &&
            sqlite3_step(check) == SQLITE_ROW &&
            std::string(reinterpret_cast<const char*>(sqlite3_column_text(check, 0))) == "ok";
        sqlite3_finalize(check);
        if (ok) return db;
    }
    sqlite3_close(db);
    return nullptr;
}

// The values of a store file this run cannot write: read from the file, every change kept in
// memory on top of them for the run, and every write saying that it did not land.
class ReadOnlyStore final : public TextStore {
  public:
    ReadOnlyStore(sqlite3* db, Log& log, std::string why)
        : log_(log),
          db_(db),
          select_(prepare(db, "SELECT value FROM kv WHERE key = ?1")),
          why_(std::move(why)) {}
    ~ReadOnlyStore() override {
        select_.reset();
        sqlite3_close(db_);
    }
    bool commitPending() override { return !std::exchange(unflushed_, false); }
    [[nodiscard]] bool isPersistent() const override { return false; }
    bool probeWrite(std::string& why) override {
        why = why_;
        return false;
    }

  protected:
    bool beginGroup() override {
        changes_.beginGroup();
        return false;
    }
    bool endGroup(bool commit) override {
        changes_.endGroup(commit);
        return false;
    }

  private:
    std::optional<std::string> readText(const std::string& key) override {
        if (auto changed = changes_.find(key)) return changed;
        if (!select_) return std::nullopt;
        StatementUse use(select_.get());
        sqlite3_bind_text(select_.get(), 1, key.data(), int(key.size()), SQLITE_STATIC);
        const int rc = sqlite3_step(select_.get());
        if (rc == SQLITE_ROW) {
            const auto* text = static_cast<const char*>(sqlite3_column_blob(select_.get(), 0));
            return std::string(text ? text : "", size_t(sqlite3_column_bytes(select_.get(), 0)));
        }
        if (rc != SQLITE_DONE)
            log_.print("store: reading \"%s\" failed: %s", key.c_str(), sqlite3_errmsg(db_));
        return std::nullopt;
    }
    bool writeText(const std::string& key, const std::string& text) override {
        changes_.set(key, text);
        unflushed_ = true;
        return false;
    }

    Log& log_;
    sqlite3* db_;
    StatementPtr select_;
    std::string why_;
    GroupedValues changes_;
    bool unflushed_ = false;
};

// A journal file that is not a file (a directory, say) stops SQLite from opening a store that
// is itself sound. Only that companion is moved aside, never the store.
bool moveAsideBrokenCompanion(const std::string& path, Log& log) {
    if (!fileExists(path + "-wal") && !fileExists(path + "-shm")) return false;
    bool moved = false;
    for (const char* suffix : {"-wal", "-shm"}) {
        const std::string companion = path + suffix;
        struct stat st {};
        if (::lstat(companion.c_str(), &st) != 0 || S_ISREG(st.st_mode)) continue;
        const std::string aside = asideName(path) + suffix;
        if (std::rename(companion.c_str(), aside.c_str()) == 0) {
            log.print(
                "store: %s is not a file, so the store could not open; moved it aside to %s "
                "and kept the store",
                companion.c_str(), aside.c_str());
            moved = true;
        }
    }
    return moved;
}

// Failures under which another process may be writing the file.
bool isHeldElsewhere(int code) {
    return (code & 0xff) == SQLITE_BUSY || (code & 0xff) == SQLITE_LOCKED;
}

}  // namespace

// Opening, in order of preference: the file read and written; the file after moving aside a
// journal companion that is not a file; a fresh file after moving aside one that is itself
// unreadable, damaged or a symbolic link; the file's values read-only with every write refused,
// when the file is sound but cannot be written (a read-only directory, a full disk); values in
// memory alone, every write refused.
std::unique_ptr<KeyValueStore> openSqliteStore(const std::string& path, Log& log,
                                               const SqliteOptions& options) {
    // A link would make SQLite create and remove its journals beside the link's target, outside
    // the data directory: it is treated as a damaged store, and so is a companion that is one.
    if (isSymbolicLink(path)) moveAside(path, "it is a symbolic link", log);
    moveAsideBrokenCompanion(path, log);
    std::string why;
    int code = SQLITE_OK;
    for (int attempt = 0; attempt < 3; ++attempt) {
        auto store = std::make_unique<SqliteStore>(log);
        bool transient = false;
        if (store->open(path, options, why, transient, code)) return store;
        if (transient || attempt == 2) break;
        if (moveAsideBrokenCompanion(path, log)) continue;
        if (sqlite3* db = openForReading(path, true)) {
            sqlite3_close(db);  // the file itself is sound: it is only not writable here
            break;
        }
        moveAside(path, why, log);
    }
    if (!isHeldElsewhere(code)) {
        sqlite3* db = openForReading(path, false);
        if (!db) db = openForReading(path, true);
        if (db) {
            log.print(
                "store: cannot write %s (%s); reading its values, and nothing written this run "
                "will be kept",
                path.c_str(), why.c_str());
            return std::make_unique<ReadOnlyStore>(db, log, "cannot write " + path + ": " + why);
        }
    }
    log.print("store: cannot open %s (%s); nothing written this run will be kept", path.c_str(),
              why.c_str());
    return makeUnkeptStore("cannot open " + path + ": " + why);
}

std::unique_ptr<KeyValueStore> openSqliteStore(const std::string& path, Log& log) {
    return openSqliteStore(path, log, SqliteOptions{});
}

// A copy for tools that only look: as immutable when no write-ahead log is pending, so that no
// -wal or -shm file appears beside the file; through the log, read-only, when one is.
std::unique_ptr<KeyValueStore> readSqliteSnapshot(const std::string& path, Log& log) {
    struct stat wal {};
    const bool walPending = ::stat((path + "-wal").c_str(), &wal) == 0 && wal.st_size > 0;
    sqlite3* db = fileExists(path) ? openForReading(path, !walPending) : nullptr;
    if (!db) {
        log.print("store: cannot read %s", path.c_str());
        return nullptr;
    }
    auto copy = makeMemoryStore();
    StatementPtr rows = prepare(db, "SELECT key, value FROM kv");
    int step = rows ? SQLITE_ROW : SQLITE_ERROR;
    while (rows && (step = sqlite3_step(rows.get())) == SQLITE_ROW) {
        const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(rows.get(), 0));
        const auto* value = reinterpret_cast<const char*>(sqlite3_column_text(rows.get(), 1));
        if (key && value) (void)copy->setString(key, value);  // a memory store takes every write
    }
    if (step != SQLITE_DONE)
        log.print("store: reading %s failed: %s", path.c_str(), sqlite3_errmsg(db));
    rows.reset();
    sqlite3_close(db);
    return step == SQLITE_DONE ? std::move(copy) : nullptr;
}

}  // namespace easel
