// The persisted key-value store: integers, floats and strings by key, every read with a default.
//
// Values are held as text: an integer written with setInteger reads back through string() as its
// decimal text; floats are written so that they read back to the same float. Writes between two
// flushes are held in one open transaction that flush() commits durably; reads see unflushed
// writes. A Transaction groups writes that must land together or not at all.
//
// Every write and every commit says whether it landed, and callers must look: a store whose file
// is locked by another program, a full or failing disk, or a store that cannot keep anything at
// all refuses with false and one log line. No call waits longer than kLongestWaitMs for a lock,
// so a locked store never freezes the thread that draws the screen.
//
// A store may be used from more than one thread (a save commits on a worker): each call, and
// each Transaction for its whole life, holds the store's own lock, so another thread's calls
// wait for it rather than interleave.
#pragma once

#include <memory>
#include <mutex>
#include <string>

namespace easel {

class Log;

class KeyValueStore {
  public:
    virtual ~KeyValueStore() = default;

    // The longest a read, write or commit waits for another process's lock before it gives up.
    static constexpr int kLongestWaitMs = 100;

    int integer(const std::string& key, int def = 0) {
        const Guard guard(mutex_);
        return readInteger(key, def);
    }
    float floating(const std::string& key, float def = 0.0f) {
        const Guard guard(mutex_);
        return readFloat(key, def);
    }
    std::string string(const std::string& key, const std::string& def = "") {
        const Guard guard(mutex_);
        return readString(key, def);
    }
    // Whether the key holds a value (written, or read back from the file).
    bool contains(const std::string& key) {
        const Guard guard(mutex_);
        return holds(key);
    }

    // True when the write joined the open transaction; false, logged, when the store refused it
    // (the value is then not written, or, in a store that cannot keep anything, kept in memory
    // for this run only).
    [[nodiscard]] bool setInteger(const std::string& key, int value) {
        const Guard guard(mutex_);
        return writeInteger(key, value);
    }
    [[nodiscard]] bool setFloat(const std::string& key, float value) {
        const Guard guard(mutex_);
        return writeFloat(key, value);
    }
    [[nodiscard]] bool setString(const std::string& key, const std::string& value) {
        const Guard guard(mutex_);
        return writeString(key, value);
    }

    // Commits every write made since the last flush: true once they are durable, or when nothing
    // was pending. On false the pending writes are undone, logged, and the store is as it was at
    // the last commit. Inside a Transaction, flushing is deferred to the transaction's commit.
    [[nodiscard]] bool flush() {
        const Guard guard(mutex_);
        return commitPending();
    }

    // Whether flushed values outlive the process; false for a store held in memory (including
    // the fallback when the store file could not be opened), so callers can say nothing is kept.
    [[nodiscard]] virtual bool isPersistent() const { return true; }
    // Whether a write could be made durable now: false, with the reason, when the store cannot
    // take a write lock (another program holds one, the file or directory is read-only) or keeps
    // nothing. Asked once at start so that a parent can be told before a picture is lost.
    [[nodiscard]] bool canWrite(std::string& why) {
        const Guard guard(mutex_);
        return probeWrite(why);
    }

    // Scope of writes that land together: commit() makes them durable at once; a scope left
    // without commit() rolls back every write made inside it. Writes made before the scope are
    // committed when it begins, so a rollback never takes them along. An inner scope undoes
    // only its own writes; the outermost one decides what reaches the disk.
    //
    // The outermost scope takes the write lock when it begins, so what it reads inside is what
    // it commits over: no other process can write in between. When the lock cannot be had,
    // began() is false, every write inside is refused at once and commit() fails.
    class Transaction {
      public:
        explicit Transaction(KeyValueStore& store)
            : store_(store), held_(store.mutex_), began_(store_.beginGroup()) {}
        ~Transaction() {
            if (!done_) store_.endGroup(false);
        }
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;

        [[nodiscard]] bool began() const { return began_; }
        // True once the writes are durable (for an inner scope: kept for the outer one).
        [[nodiscard]] bool commit() {
            if (done_) return false;
            done_ = true;
            return store_.endGroup(true) && began_;
        }

      private:
        KeyValueStore& store_;
        std::unique_lock<std::recursive_mutex> held_;  // released after the group has ended
        bool began_;
        bool done_ = false;
    };

  protected:
    // What the public calls do, for each backend to supply; they run under the store's lock.
    virtual int readInteger(const std::string& key, int def) = 0;
    virtual float readFloat(const std::string& key, float def) = 0;
    virtual std::string readString(const std::string& key, const std::string& def) = 0;
    virtual bool holds(const std::string& key) = 0;
    virtual bool probeWrite(std::string& why) {
        why.clear();
        return true;
    }
    virtual bool writeInteger(const std::string& key, int value) = 0;
    virtual bool writeFloat(const std::string& key, float value) = 0;
    virtual bool writeString(const std::string& key, const std::string& value) = 0;
    virtual bool commitPending() = 0;
    // Opens a group; false when its transaction could not begin (the group then refuses writes).
    virtual bool beginGroup() = 0;
    // Closes the innermost group; with commit, true when its writes were kept.
    virtual bool endGroup(bool commit) = 0;

  private:
    using Guard = std::lock_guard<std::recursive_mutex>;
    std::recursive_mutex mutex_;
};

// SQLite in one file (table kv(key TEXT PRIMARY KEY, value TEXT NOT NULL)), WAL mode, never opened
// through a symbolic link. A file that is itself unreadable, corrupt or a link is moved aside as
// PATH.corrupt-YYYYMMDD-HHMMSS (UTC, never deleted) and a fresh store starts; a journal companion
// that is not a file is the only thing moved aside. A sound file that cannot be written is read,
// and every write is refused (canWrite() says why); when the file is merely unavailable (held by
// another process) it is left alone and this run refuses every write. Every case is logged.
std::unique_ptr<KeyValueStore> openSqliteStore(const std::string& path, Log& log);
// How a store file is opened: a SQLite VFS by name (tests use one that fails chosen writes and
// syncs), nothing by default.
struct SqliteOptions {
    const char* vfs = nullptr;
};
std::unique_ptr<KeyValueStore> openSqliteStore(const std::string& path, Log& log,
                                               const SqliteOptions& options);
// A copy of a store file's values in a memory store, for tools that only look: the file is
// opened read-only (as immutable when no write-ahead log is pending, so not even a -wal or -shm
// file appears beside it) and never changed. Null, with a log line, when it cannot be read.
std::unique_ptr<KeyValueStore> readSqliteSnapshot(const std::string& path, Log& log);
// Held in memory only: for tests that do not care about persistence. Writes are taken.
std::unique_ptr<KeyValueStore> makeMemoryStore();
// Held in memory for a run that cannot keep anything: values are kept for the run, but every
// write says it did not land, so nothing is reported saved; `why` is what canWrite() says.
std::unique_ptr<KeyValueStore> makeUnkeptStore(std::string why);

}  // namespace easel
