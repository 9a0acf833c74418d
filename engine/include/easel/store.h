// The persisted key-value store: integers, floats and strings by key, every read with a default.
//
// Values are held as text: an integer written with setInteger reads back through string() as its
// decimal text; floats are written so that they read back to the same float. Writes between two
// flushes are held in one open transaction that flush() commits durably; reads see unflushed
// writes. A Transaction groups writes that must land together or not at all.
#pragma once

#include <memory>
#include <string>

namespace easel {

class Log;

class KeyValueStore {
  public:
    virtual ~KeyValueStore() = default;

    virtual int integer(const std::string& key, int def = 0) = 0;
    virtual float floating(const std::string& key, float def = 0.0f) = 0;
    virtual std::string string(const std::string& key, const std::string& def = "") = 0;
    // Whether the key holds a value (written, or read back from the file).
    virtual bool contains(const std::string& key) = 0;

    virtual void setInteger(const std::string& key, int value) = 0;
    virtual void setFloat(const std::string& key, float value) = 0;
    virtual void setString(const std::string& key, const std::string& value) = 0;

    // Commits every write made since the last flush. Inside a Transaction, flushing is deferred
    // to the transaction's commit.
    virtual void flush() = 0;

    // Whether flushed values outlive the process; false for a store held in memory (including
    // the fallback when the store file could not be opened), so callers can say nothing is kept.
    [[nodiscard]] virtual bool isPersistent() const { return true; }

    // Scope of writes that land together: commit() makes them durable at once; a scope left
    // without commit() rolls back every write made inside it. Writes made before the scope are
    // committed when it begins, so a rollback never takes them along. An inner scope undoes
    // only its own writes; the outermost one decides what reaches the disk.
    class Transaction {
      public:
        explicit Transaction(KeyValueStore& store) : store_(store) { store_.beginGroup(); }
        ~Transaction() {
            if (!done_) store_.endGroup(false);
        }
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;
        void commit() {
            if (!done_) store_.endGroup(true);
            done_ = true;
        }

      private:
        KeyValueStore& store_;
        bool done_ = false;
    };

  protected:
    virtual void beginGroup() = 0;
    virtual void endGroup(bool commit) = 0;
};

// SQLite in one file (table kv(key TEXT PRIMARY KEY, value TEXT NOT NULL)), WAL mode. A file that
// is itself unreadable or corrupt is moved aside as PATH.corrupt-YYYYMMDD-HHMMSS (UTC, never
// deleted) and a fresh store starts; a journal companion that is not a file is the only thing
// moved aside. A sound file that cannot be written is read, with changes kept in memory for the
// run; when the file is merely unavailable (held by another process) it is left alone and this
// run keeps its values in memory. Every case is logged.
std::unique_ptr<KeyValueStore> openSqliteStore(const std::string& path, Log& log);
// A copy of a store file's values in a memory store, for tools that only look: the file is
// opened read-only (as immutable when no write-ahead log is pending, so not even a -wal or -shm
// file appears beside it) and never changed. Null, with a log line, when it cannot be read.
std::unique_ptr<KeyValueStore> readSqliteSnapshot(const std::string& path, Log& log);
// Held in memory only: for tests that do not care about persistence.
std::unique_ptr<KeyValueStore> makeMemoryStore();

}  // namespace easel
