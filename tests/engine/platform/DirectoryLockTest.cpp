// The data directory's lock: one holder at a time, a refusal that names the holder and when it
// took the lock, and a lock that can be had again once its holder lets it go.
#include <gtest/gtest.h>

#include <unistd.h>

#include <regex>
#include <string>

#include "TempDir.h"
#include "easel/directory_lock.h"

namespace easel::test {
namespace {

TEST(DirectoryLock, ASecondHolderIsRefusedWithTheFirstOnesProcessOwnerAndUtcTime) {
    TempDir dir;
    const std::string lockFile = dir.file("dabble.lock");
    std::string holder, problem;
    std::optional<DirectoryLock> first =
        DirectoryLock::acquire(lockFile, "dabble --headless", holder, problem);
    ASSERT_TRUE(first) << problem;
    EXPECT_EQ(holder, "");

    EXPECT_FALSE(DirectoryLock::acquire(lockFile, "dabble in a window", holder, problem));
    EXPECT_EQ(problem, "");
    const std::regex named("process " + std::to_string(::getpid()) +
                           R"( \(dabble --headless, since \d{4}-\d\d-\d\d \d\d:\d\d:\d\d UTC\))");
    EXPECT_TRUE(std::regex_match(holder, named)) << holder;

    first.reset();
    EXPECT_TRUE(DirectoryLock::acquire(lockFile, "dabble in a window", holder, problem))
        << holder << problem;
}

TEST(DirectoryLock, ADirectoryThatCannotHoldTheFileIsAProblemNotAHolder) {
    std::string holder, problem;
    EXPECT_FALSE(DirectoryLock::acquire("/proc/dabble.lock", "dabble", holder, problem));
    EXPECT_EQ(holder, "");
    EXPECT_NE(problem.find("cannot open /proc/dabble.lock"), std::string::npos) << problem;
}

}  // namespace
}  // namespace easel::test
