// The key-value stores: text semantics shared by the SQLite and memory backends, durability of
// flushed writes and groups across a SIGKILL, and a corrupt database moved aside.
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <filesystem>
#include <map>

#include "ForkedChild.h"
#include "KvRows.h"
#include "TempDir.h"
#include "easel/log.h"
#include "easel/store.h"

namespace easel {
namespace {

using test::ForkedChild;
using test::TempDir;

// Every row of the kv table, read with SQLite directly as an outside tool would.
test::KvRows rowsOf(const std::string& path) {
    test::KvRows rows;
    // Starts null because sqlite3_close accepts null, and a failed open may still hand back a
    // handle that needs closing; the close below therefore runs on both paths.
    sqlite3* db = nullptr;
    // Read-only mode does not create a missing file, so a path that cannot be opened gives empty
    // rows.
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK)
        rows = test::kvRowsOf(db);
    sqlite3_close(db);
    return rows;
}

using Rows = test::KvRows;

// --- semantics shared by both backends

class StoreSemantics : public ::testing::TestWithParam<bool> {
  protected:
    void SetUp() override {
        // The parameter picks the backend: true opens a SQLite file, false keeps the values in
        // memory.
        store_ = GetParam() ? openSqliteStore(dir_.file("store.sqlite"), log_) : makeMemoryStore();
    }
    KeyValueStore& store() { return *store_; }

    // Members are destroyed in reverse order, so the store closes while its log and directory
    // still exist.
    TempDir dir_;
    Log log_;
    std::unique_ptr<KeyValueStore> store_;
};

TEST_P(StoreSemantics, MissingKeysYieldTheDefaultGiven) {
    EXPECT_EQ(store().integer("nothing"), 0);
    EXPECT_EQ(store().integer("nothing", 7), 7);
    EXPECT_EQ(store().floating("nothing"), 0.0f);
    EXPECT_EQ(store().floating("nothing", 2.5f), 2.5f);
    EXPECT_EQ(store().string("nothing"), "");
    EXPECT_EQ(store().string("nothing", "fallback"), "fallback");
}

TEST_P(StoreSemantics, ValuesAreTextReadBackThroughAnyGetter) {
    EXPECT_TRUE(store().setInteger("number_key0", -42));
    EXPECT_EQ(store().string("number_key0"), "-42");
    EXPECT_EQ(store().integer("number_key0", 5), -42);

    EXPECT_TRUE(store().setString("name_key0", "12abc"));
    EXPECT_EQ(store().integer("name_key0", 5), 12);  // leading digits, as atoi reads
    EXPECT_TRUE(store().setString("word", "abc"));
    EXPECT_EQ(store().integer("word", 5), 0);  // present but not a number: 0, not the default
    EXPECT_TRUE(store().setString("huge", "99999999999"));
    EXPECT_EQ(store().integer("huge"), INT_MAX);

    EXPECT_TRUE(store().setFloat("posX0_0", 100.0f));
    EXPECT_EQ(store().string("posX0_0"), "100");
    EXPECT_TRUE(store().setString("empty", ""));
    EXPECT_EQ(store().string("empty", "fallback"), "");  // an empty value is still a value
}

TEST_P(StoreSemantics, StringsAreKeptVerbatim) {
    const std::string values[] = {"안녕 acc5_1.png", "it's \"quoted\"", "'); DROP TABLE kv; --",
                                  std::string("nul\0inside", 10), std::string(10000, 'x')};
    for (const std::string& value : values) {
        EXPECT_TRUE(store().setString("text", value));
        EXPECT_EQ(store().string("text"), value);
    }
    EXPECT_TRUE(store().setString("a'; --", "odd key"));
    EXPECT_EQ(store().string("a'; --"), "odd key");
}

TEST_P(StoreSemantics, FloatsReadBackToTheSameFloat) {
    for (const float value :
         {0.1f, -123.456f, 333.33334f, 1e-7f, FLT_MIN, FLT_MAX, 16777217.0f, FLT_TRUE_MIN, -0.0f}) {
        EXPECT_TRUE(store().setFloat("f", value));
        EXPECT_EQ(store().floating("f"), value) << store().string("f");
    }
}

TEST_P(StoreSemantics, AbandonedGroupRestoresEveryValueItChanged) {
    EXPECT_TRUE(store().setInteger("before", 1));
    EXPECT_TRUE(store().setInteger("changed", 10));
    {
        KeyValueStore::Transaction group(store());
        EXPECT_TRUE(store().setInteger("changed", 20));
        EXPECT_TRUE(store().setString("added", "x"));
        EXPECT_TRUE(store().flush());  // deferred to the group's end
    }
    EXPECT_EQ(store().integer("before"), 1);
    EXPECT_EQ(store().integer("changed"), 10);
    EXPECT_EQ(store().string("added", "missing"), "missing");

    {
        KeyValueStore::Transaction group(store());
        EXPECT_TRUE(store().setInteger("changed", 30));
        EXPECT_TRUE(group.commit());
    }
    EXPECT_EQ(store().integer("changed"), 30);
}

TEST_P(StoreSemantics, AbandonedInnerGroupUndoesOnlyItsOwnWrites) {
    KeyValueStore::Transaction outer(store());
    EXPECT_TRUE(store().setInteger("outer", 1));
    {
        KeyValueStore::Transaction inner(store());
        EXPECT_TRUE(store().setInteger("inner", 2));
        EXPECT_TRUE(store().setInteger("outer", 3));
    }
    EXPECT_EQ(store().integer("outer"), 1);
    EXPECT_EQ(store().integer("inner", -1), -1);
    EXPECT_TRUE(outer.commit());
    EXPECT_EQ(store().integer("outer"), 1);
}

INSTANTIATE_TEST_SUITE_P(Backends, StoreSemantics, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Sqlite" : "Memory"; });

// --- the SQLite file

class SqliteStoreFile : public ::testing::Test {
  protected:
    void SetUp() override { log_.addSink(capture_); }
    std::string path() const { return dir_.file("store.sqlite"); }

    TempDir dir_;
    Log log_;
    // Initialised with the fixture, so it is ready when SetUp attaches it to the log, before a
    // test body opens a store.
    std::shared_ptr<CaptureLogSink> capture_ = std::make_shared<CaptureLogSink>();
};

TEST_F(SqliteStoreFile, KeepsTheKvTableLayoutThatOutsideToolsRead) {
    {
        auto store = openSqliteStore(path(), log_);
        EXPECT_TRUE(store->setInteger("soundLevel", 1));
        EXPECT_TRUE(store->setFloat("posY0_0", 200.5f));
        EXPECT_TRUE(store->flush());
        EXPECT_TRUE(store->setString("unflushed", "held until the store closes"));
    }
    EXPECT_EQ(rowsOf(path()), (Rows{{"soundLevel", "1"},
                                    {"posY0_0", "200.5"},
                                    {"unflushed", "held until the store closes"}}));
    auto reopened = openSqliteStore(path(), log_);
    EXPECT_EQ(reopened->integer("soundLevel"), 1);
    EXPECT_TRUE(capture_->lines().empty());
}

TEST_F(SqliteStoreFile, KilledProcessLeavesExactlyTheFlushedValues) {
    ForkedChild child([&](const auto& ready) {
        Log quiet;
        auto store = openSqliteStore(path(), quiet);
        EXPECT_TRUE(store->setInteger("savedCount", 1));
        EXPECT_TRUE(store->setString("name_key0", "0"));
        EXPECT_TRUE(store->flush());
        EXPECT_TRUE(store->setInteger("savedCount", 2));
        EXPECT_TRUE(store->setString("name_key1", "1"));
        ready();
    });
    ASSERT_TRUE(child.waitReady());
    ASSERT_TRUE(child.kill());
    EXPECT_EQ(rowsOf(path()), (Rows{{"savedCount", "1"}, {"name_key0", "0"}}));
}

TEST_F(SqliteStoreFile, KilledProcessLeavesAGroupWholeOrNotAtAll) {
    for (const bool commitGroup : {false, true}) {
        SCOPED_TRACE(commitGroup ? "killed after the commit" : "killed inside the group");
        std::filesystem::remove_all(dir_.path() + "/");
        std::filesystem::create_directories(dir_.path());
        ForkedChild child([&](const auto& ready) {
            Log quiet;
            auto store = openSqliteStore(path(), quiet);
            EXPECT_TRUE(
                store->setInteger("soundLevel", 1));  // not flushed: the group commits it first
            KeyValueStore::Transaction save(*store);
            EXPECT_TRUE(store->setInteger("name_num", 1));
            EXPECT_TRUE(store->flush());  // no effect inside a group
            EXPECT_TRUE(store->setString("name_key0", "0"));
            if (commitGroup) {
                EXPECT_TRUE(save.commit());
            }
            ready();
        });
        ASSERT_TRUE(child.waitReady());
        ASSERT_TRUE(child.kill());
        if (commitGroup)
            EXPECT_EQ(rowsOf(path()),
                      (Rows{{"soundLevel", "1"}, {"name_num", "1"}, {"name_key0", "0"}}));
        else
            EXPECT_EQ(rowsOf(path()), (Rows{{"soundLevel", "1"}}));
    }
}

// A store file that is a symbolic link would make SQLite keep its journals beside the link's
// target, outside the data directory: the link is moved aside like a damaged file, its target
// is left as it was, and a fresh store starts in place.
TEST_F(SqliteStoreFile, AStoreThatIsALinkIsMovedAsideAndItsTargetNeverTouched) {
    TempDir elsewhere;
    const std::string target = elsewhere.file("their.sqlite");
    {
        auto store = openSqliteStore(target, log_);
        EXPECT_TRUE(store->setInteger("theirs", 1));
    }
    const std::vector<std::string> targetFiles = test::listDir(elsewhere.path());
    std::filesystem::create_symlink(target, path());

    auto store = openSqliteStore(path(), log_);
    EXPECT_TRUE(store->isPersistent());
    EXPECT_EQ(store->integer("theirs", -1), -1);
    EXPECT_TRUE(store->setInteger("ours", 2));
    EXPECT_TRUE(store->flush());
    store.reset();
    EXPECT_FALSE(std::filesystem::is_symlink(path()));
    EXPECT_EQ(rowsOf(path()), (Rows{{"ours", "2"}}));
    EXPECT_EQ(test::listDir(elsewhere.path()), targetFiles);
    EXPECT_EQ(rowsOf(target), (Rows{{"theirs", "1"}}));
    EXPECT_TRUE(capture_->contains("it is a symbolic link"));
}

// Another program holding the write lock: no write waits longer than the bound, each fails and
// says so, and writes land again once the lock is released.
TEST_F(SqliteStoreFile, ALockedStoreRefusesWithinTheBoundAndRecovers) {
    {
        auto store = openSqliteStore(path(), log_);
        EXPECT_TRUE(store->setInteger("savedCount", 1));
    }
    auto store = openSqliteStore(path(), log_);
    ForkedChild holder([&](const auto& ready) {
        sqlite3* db = nullptr;
        sqlite3_open(path().c_str(), &db);
        sqlite3_exec(db, "BEGIN IMMEDIATE; INSERT INTO kv VALUES('x', 'y');", nullptr, nullptr,
                     nullptr);
        ready();
    });
    ASSERT_TRUE(holder.waitReady());
    std::string why;
    EXPECT_FALSE(store->canWrite(why));
    EXPECT_NE(why, "");
    capture_->clear();
    {
        KeyValueStore::Transaction group(*store);
        EXPECT_FALSE(group.began());
        for (int i = 0; i < 50; ++i) EXPECT_FALSE(store->setInteger(std::to_string(i), i));
        EXPECT_FALSE(group.commit());
    }
    // One wait for the whole refused group, not one for each of its fifty writes: the writes
    // are refused without asking SQLite again.
    EXPECT_EQ(capture_->count("BEGIN IMMEDIATE failed"), 1);
    EXPECT_EQ(capture_->count("could not begin"), 1);
    EXPECT_EQ(capture_->count("writing"), 0);
    ASSERT_TRUE(holder.kill());
    EXPECT_TRUE(store->canWrite(why));
    EXPECT_TRUE(store->setInteger("savedCount", 2));
    EXPECT_TRUE(store->flush());
    EXPECT_EQ(rowsOf(path()), (Rows{{"savedCount", "2"}}));
}

TEST_F(SqliteStoreFile, UnusableFileIsMovedAsideAndAFreshStoreStarts) {
    struct Case {
        const char* name;
        std::string bytes;
    };
    std::string damaged;
    {
        // A real database whose pages after the header are overwritten.
        TempDir other;
        const std::string source = other.file("store.sqlite");
        auto store = openSqliteStore(source, log_);
        for (int i = 0; i < 500; ++i)
            EXPECT_TRUE(store->setString("key" + std::to_string(i), std::string(100, 'v')));
        store.reset();
        damaged = test::readBytes(source);
        for (size_t i = 4096 + 100; i < damaged.size(); i += 7) damaged[i] = char(0xA5);
    }
    const Case cases[] = {
        {"not a database", std::string(3000, 'g')},
        {"damaged pages", damaged},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string file = dir.file("store.sqlite");
        test::writeBytes(file, c.bytes);
        capture_->clear();

        auto store = openSqliteStore(file, log_);
        EXPECT_TRUE(store->setInteger("soundLevel", 1));
        EXPECT_TRUE(store->flush());
        EXPECT_EQ(rowsOf(file), (Rows{{"soundLevel", "1"}}));

        const auto names = test::listDir(dir.path());
        const auto aside = std::find_if(names.begin(), names.end(), [](const std::string& n) {
            return n.starts_with("store.sqlite.corrupt-") && n.size() == 36;
        });
        ASSERT_NE(aside, names.end());
        EXPECT_EQ(test::readBytes(dir.file(*aside)), c.bytes);
        EXPECT_EQ(capture_->count("moved it aside to " + dir.file(*aside)), 1);
    }
}

TEST_F(SqliteStoreFile, DatabaseHeldByAnotherProcessIsLeftInPlace) {
    {
        auto store = openSqliteStore(path(), log_);
        EXPECT_TRUE(store->setInteger("savedCount", 4));
    }
    ForkedChild holder([&](const auto& ready) {
        sqlite3* db = nullptr;
        sqlite3_open(path().c_str(), &db);
        sqlite3_exec(db, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;", nullptr, nullptr,
                     nullptr);
        ready();
    });
    ASSERT_TRUE(holder.waitReady());
    auto store = openSqliteStore(path(), log_);
    EXPECT_FALSE(store->setInteger("savedCount", 5));  // refused, held for this run only
    EXPECT_EQ(store->integer("savedCount"), 5);
    EXPECT_TRUE(capture_->contains("nothing written this run will be kept"));
    std::string why;
    EXPECT_FALSE(store->canWrite(why));
    EXPECT_NE(why, "");
    EXPECT_FALSE(capture_->contains("moved it aside"));
    ASSERT_TRUE(holder.kill());
    EXPECT_EQ(test::listDir(dir_.path()).front(), "store.sqlite");
    EXPECT_EQ(openSqliteStore(path(), log_)->integer("savedCount"), 4);
}

TEST_F(SqliteStoreFile, UnopenableLocationFallsBackToMemoryAndSaysSo) {
    auto store = openSqliteStore(dir_.file("missing-dir/store.sqlite"), log_);
    EXPECT_FALSE(store->setInteger("soundLevel", 1));  // refused, held for this run only
    EXPECT_FALSE(store->flush());
    EXPECT_EQ(store->integer("soundLevel"), 1);
    EXPECT_TRUE(capture_->contains("nothing written this run will be kept"));
}

// A journal companion that is not a file stops SQLite from opening; the sound store beside it
// keeps its place and its values, and only the companion is moved aside.
TEST_F(SqliteStoreFile, ACompanionThatIsNotAFileIsMovedAsideAndTheStoreKept) {
    {
        auto store = openSqliteStore(path(), log_);
        EXPECT_TRUE(store->setInteger("soundLevel", 1));
    }
    std::filesystem::create_directory(path() + "-wal");
    auto store = openSqliteStore(path(), log_);
    EXPECT_EQ(store->integer("soundLevel"), 1);
    EXPECT_TRUE(store->isPersistent());
    EXPECT_TRUE(capture_->contains("store.sqlite-wal is not a file"));
    EXPECT_FALSE(capture_->contains("is unusable"));
    EXPECT_TRUE(store->setInteger("soundLevel", 0));
    store.reset();
    EXPECT_EQ(rowsOf(path()), (Rows{{"soundLevel", "0"}}));
}

// In a directory the run may read but not write, the stored values are still there for the
// run (the language, the pages); every write says it did not land, changes live in memory for
// the run, and the file is left as it was.
TEST_F(SqliteStoreFile, AReadOnlyDirectoryKeepsTheStoredValuesForTheRun) {
    {
        auto store = openSqliteStore(path(), log_);
        EXPECT_TRUE(store->setInteger("soundLevel", 1));
    }
    ::chmod(dir_.path().c_str(), 0555);
    // Root writes anywhere, so the store is opened by a child that gave up root.
    const pid_t child = ::fork();
    if (child == 0) {
        if (::getuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(9);
        Log log;
        auto store = openSqliteStore(path(), log);
        bool ok = store->integer("soundLevel") == 1 && !store->isPersistent();
        std::string why;
        ok = ok && !store->setInteger("soundLevel", 0) && !store->canWrite(why) && !why.empty();
        ok = ok && store->integer("soundLevel") == 0;
        ::_exit(ok ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ::chmod(dir_.path().c_str(), 0755);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(test::listDir(dir_.path()), std::vector<std::string>{"store.sqlite"});
    EXPECT_EQ(rowsOf(path()), (Rows{{"soundLevel", "1"}}));
}

}  // namespace
}  // namespace easel
