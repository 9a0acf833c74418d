// The read-only snapshot of a store file: it sees every committed value, including values still
// in the write-ahead log of a store that is open, and it changes nothing beside the file.
#include <gtest/gtest.h>

#include "TempDir.h"
#include "easel/log.h"
#include "easel/store.h"

namespace easel::test {
namespace {

TEST(StoreSnapshot, ReadsAClosedStoreWithoutCreatingAnyFile) {
    TempDir dir("dabble-snapshot");
    Log log;
    {
        auto store = openSqliteStore(dir.file("store.sqlite"), log);
        EXPECT_TRUE(store->setInteger("imgNameArray_num", 2));
        EXPECT_TRUE(store->setString("imgNameArray_key1", "7"));
        EXPECT_TRUE(store->flush());
    }
    // Taken after the block above has closed the store, so the listing and the bytes describe a
    // file at rest and a later difference can only come from the snapshot.
    const std::vector<std::string> before = listDir(dir.path());
    const std::string bytes = readBytes(dir.file("store.sqlite"));

    auto snapshot = readSqliteSnapshot(dir.file("store.sqlite"), log);
    ASSERT_NE(snapshot, nullptr);
    EXPECT_EQ(snapshot->integer("imgNameArray_num"), 2);
    EXPECT_EQ(snapshot->string("imgNameArray_key1"), "7");
    EXPECT_FALSE(snapshot->isPersistent());
    EXPECT_TRUE(snapshot->setString("imgNameArray_key1", "8"));  // stays in the copy
    // Released before the comparison, so that whatever closing the snapshot does is covered too,
    // along with the write of 8 made to it.
    snapshot.reset();

    EXPECT_EQ(listDir(dir.path()), before) << "no -wal or -shm file appears";
    EXPECT_EQ(readBytes(dir.file("store.sqlite")), bytes);
}

TEST(StoreSnapshot, SeesWritesStillInTheLogOfAnOpenStore) {
    TempDir dir("dabble-snapshot");
    Log log;
    auto store = openSqliteStore(dir.file("store.sqlite"), log);
    EXPECT_TRUE(store->setString("localNum", "1"));
    EXPECT_TRUE(store->flush());
    // The store stays open across this call and its value was flushed, thus committed, but may not
    // have moved from the log into the main file yet. A reader of the main file alone could miss
    // it.
    auto snapshot = readSqliteSnapshot(dir.file("store.sqlite"), log);
    ASSERT_NE(snapshot, nullptr);
    EXPECT_EQ(snapshot->integer("localNum"), 1);
}

TEST(StoreSnapshot, NothingToReadGivesNullAndALogLine) {
    TempDir dir("dabble-snapshot");
    Log log;
    auto capture = std::make_shared<CaptureLogSink>();
    log.addSink(capture);
    EXPECT_EQ(readSqliteSnapshot(dir.file("absent.sqlite"), log), nullptr);
    writeBytes(dir.file("garbage.sqlite"), "not a database at all, not even close to one");
    EXPECT_EQ(readSqliteSnapshot(dir.file("garbage.sqlite"), log), nullptr);
    // One line for each failed read: the absent file and the one that is no database.
    EXPECT_EQ(capture->count("store: "), 2);
    // The absent file was not created by trying to read it, and the garbage keeps its name,
    // whereas openSqliteStore moves an unusable file aside.
    EXPECT_EQ(listDir(dir.path()), std::vector<std::string>{"garbage.sqlite"});
}

}  // namespace
}  // namespace easel::test
