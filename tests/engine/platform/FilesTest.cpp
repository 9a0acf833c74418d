// The file service: bare-name rules, the asset search path, the writable directory, confined
// removal and the atomic write under a SIGKILL.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include "ForkedChild.h"
#include "TempDir.h"
#include "easel/files.h"
#include "easel/log.h"

namespace easel {
namespace {

using test::TempDir;

// A view, not a copy: the text must outlive the span. A temporary string passed here lasts until
// the end of the full expression, which is enough for a single write call.
std::span<const uint8_t> bytesOf(const std::string& text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// Sets an environment variable for one scope and restores the old value afterwards.
class ScopedEnv {
  public:
    // The old value is copied before the change, since setenv may invalidate the pointer getenv
    // returned. A null value removes the variable. Only the pointer to the name is kept, so the
    // name must outlive the object, as a literal does.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

  private:
    const char* name_;
    // Empty means the variable was not set before, which differs from being set to an empty
    // string; the destructor unsets it in the first case and restores it in the second.
    std::optional<std::string> old_;
};

class Files : public ::testing::Test {
  protected:
    void SetUp() override {
        log_.addSink(capture_);
        // btnBack.png exists in both asset directories with different contents, so the bytes tell
        // which one was found. inKey.mp3 is only in the second, and secret.txt lies outside both
        // and outside the writable directory.
        std::filesystem::create_directories(root_.file("assets1"));
        std::filesystem::create_directories(root_.file("assets2"));
        test::writeBytes(root_.file("assets1/btnBack.png"), "first");
        test::writeBytes(root_.file("assets2/btnBack.png"), "second");
        test::writeBytes(root_.file("assets2/inKey.mp3"), "sound");
        test::writeBytes(root_.file("secret.txt"), "outside");
    }
    // The second asset directory ends in a slash and the first does not, so both spellings must
    // join with a name correctly. The writable directory is named here but not created.
    FileSystem files() {
        return FileSystem(log_, {root_.file("assets1"), root_.file("assets2/")},
                          root_.file("data/someapp"));
    }
    std::string writable() const { return root_.file("data/someapp") + "/"; }

    TempDir root_;
    Log log_;
    std::shared_ptr<CaptureLogSink> capture_ = std::make_shared<CaptureLogSink>();
};

TEST_F(Files, OnlyBareNamesAreNames) {
    for (const char* name : {"btnBack.png", "rtxF12.png", "a.b.c", ".hidden"})
        EXPECT_TRUE(FileSystem::isBareName(name)) << name;
    // Two dots in a row are refused even inside a name, as in x..png, and so are both kinds of
    // slash, at the end as well.
    for (const char* name :
         {"", "..", "../secret.txt", "a/b.png", "/etc/passwd", "a\\b.png", "x..png", "assets1/"})
        EXPECT_FALSE(FileSystem::isBareName(name)) << name;
    // The explicit length of 11 keeps the zero byte and what follows it. A C file call would stop
    // at a.png, so the check has to look at the whole string.
    EXPECT_FALSE(FileSystem::isBareName(std::string("a.png\0/../x", 11)));
}

TEST_F(Files, AssetsAreFoundInSearchOrder) {
    const FileSystem fs = files();
    EXPECT_EQ(fs.fullPathForAsset("btnBack.png"), root_.file("assets1/btnBack.png"));
    EXPECT_EQ(fs.fullPathForAsset("inKey.mp3"), root_.file("assets2/inKey.mp3"));
    EXPECT_EQ(fs.fullPathForAsset("missing.png"), std::nullopt);
    EXPECT_EQ(fs.fullPathForAsset("assets1"), std::nullopt);  // a directory is not an asset
    const auto bytes = fs.readAsset("btnBack.png");
    ASSERT_TRUE(bytes);
    EXPECT_EQ(std::string(bytes->begin(), bytes->end()), "first");
    EXPECT_TRUE(capture_->lines().empty());  // a missing asset is reported by whoever wanted it
}

TEST_F(Files, NamesThatLeaveTheirDirectoryAreRefusedWithALogLine) {
    const FileSystem fs = files();
    EXPECT_EQ(fs.fullPathForAsset("../secret.txt"), std::nullopt);
    EXPECT_EQ(fs.readAsset("../secret.txt"), std::nullopt);
    // From data/someapp two steps up is the root, so this path points to a file that really
    // exists; only the refusal keeps it from being read.
    EXPECT_EQ(fs.readAsset(writable() + "../../secret.txt"), std::nullopt);
    EXPECT_FALSE(fs.writeFileAtomically("../secret.txt", bytesOf("overwritten")));
    EXPECT_FALSE(fs.writeFileAtomically("sub/rtx0.png", bytesOf("x")));
    // One line for each of the five calls above: one look-up, two reads and two writes.
    EXPECT_EQ(capture_->count("refused"), 5);
    EXPECT_EQ(test::readBytes(root_.file("secret.txt")), "outside");
}

TEST_F(Files, WritableDirectoryIsCreatedOnFirstUse) {
    const FileSystem fs = files();
    EXPECT_FALSE(std::filesystem::exists(writable()));
    EXPECT_EQ(fs.writablePath(), writable());
    EXPECT_TRUE(std::filesystem::is_directory(writable()));

    // Under a plain file no directory can be made: said once, and writes fail without a crash.
    const FileSystem blocked(log_, {}, root_.file("secret.txt") + "/someapp");
    (void)blocked.writablePath();
    EXPECT_FALSE(blocked.writeFileAtomically("rtx0.png", bytesOf("x")));
    // Two calls needed the directory and both failed, but the reason is logged only once.
    EXPECT_EQ(capture_->count("cannot create the writable directory"), 1);
}

TEST_F(Files, DefaultWritableDirectoryFollowsXdgDataHome) {
    const ScopedEnv home("HOME", "/home/child");
    {
        // The trailing slash must not appear twice in the result.
        const ScopedEnv xdg("XDG_DATA_HOME", "/srv/data/");
        EXPECT_EQ(FileSystem::defaultWritableDir("someapp"), "/srv/data/someapp");
    }
    // An empty or relative value counts as if the variable were not set, so the fallback under
    // HOME is used.
    for (const char* ignored : {"", "relative/dir"}) {
        const ScopedEnv xdg("XDG_DATA_HOME", ignored);
        EXPECT_EQ(FileSystem::defaultWritableDir("someapp"), "/home/child/.local/share/someapp")
            << ignored;
    }
    const ScopedEnv xdg("XDG_DATA_HOME", nullptr);
    EXPECT_EQ(FileSystem::defaultWritableDir("someapp"), "/home/child/.local/share/someapp");
}

TEST_F(Files, AtomicWriteReplacesTheWholeFileAndLeavesNoTemporary) {
    const FileSystem fs = files();
    ASSERT_TRUE(fs.writeFileAtomically("rtx0.png", bytesOf("old picture")));
    // Both contents are 11 bytes long, so the size alone would not show the replacement. The zero
    // byte in the middle shows that the data is written by length and not as a C string.
    ASSERT_TRUE(fs.writeFileAtomically("rtx0.png", bytesOf(std::string("new\0picture", 11))));
    EXPECT_EQ(test::readBytes(writable() + "rtx0.png"), std::string("new\0picture", 11));
    EXPECT_EQ(test::listDir(writable()), std::vector<std::string>{"rtx0.png"});
    const auto bytes = fs.readAsset(writable() + "rtx0.png");  // saved pictures read by full path
    ASSERT_TRUE(bytes);
    EXPECT_EQ(bytes->size(), 11u);
}

TEST_F(Files, WriterKilledMidWayLeavesTheOldOrTheNewFileNeverAPartOne) {
    // 4 MiB each, so that a write lasts long enough to be caught half done, and each of a single
    // letter, so that a mixture of the two would match neither.
    const std::string first(4 << 20, 'A'), second(4 << 20, 'B');
    test::ForkedChild child([&](const auto&) {
        const FileSystem fs = files();
        // Even rounds write the As and odd rounds the Bs, without end; the child never calls ready
        // and stops only when killed.
        for (int i = 0;; ++i) fs.writeFileAtomically("img0.png", bytesOf(i % 2 ? second : first));
    });
    // Kill while a temporary file exists, i.e. while a write is under way.
    bool sawTemporary = false;
    // The bound ends the test if no temporary file is ever seen; the expectation after the kill
    // then reports it.
    for (int polls = 0; polls < 2'000'000 && !sawTemporary; ++polls)
        for (const std::string& name : test::listDir(writable()))
            if (name.starts_with(".img0.png.tmp-")) sawTemporary = true;
    // True only if SIGKILL ended the child, so a child that had already crashed or exited fails
    // here.
    ASSERT_TRUE(child.kill());
    EXPECT_TRUE(sawTemporary);
    const std::string path = writable() + "img0.png";
    // The kill may fall into the very first write, when there is no earlier file to keep; having
    // no file at all is then a correct outcome.
    if (std::filesystem::exists(path)) {
        const std::string left = test::readBytes(path);
        EXPECT_TRUE(left == first || left == second) << "a file of " << left.size() << " bytes";
    }
}

TEST_F(Files, RemovalIsConfinedToTheWritableDirectory) {
    const FileSystem fs = files();
    ASSERT_TRUE(fs.writeFileAtomically("img3.png", bytesOf("x")));
    std::filesystem::create_directories(writable() + "sub");
    test::writeBytes(writable() + "sub/img4.png", "y");

    for (const std::string& path : {root_.file("secret.txt"), writable() + "../../secret.txt",
                                    writable() + "sub/img4.png", std::string("img3.png")})
        EXPECT_FALSE(fs.removeFile(path)) << path;
    EXPECT_EQ(capture_->count("refused to remove"), 4);
    EXPECT_TRUE(std::filesystem::exists(root_.file("secret.txt")));
    EXPECT_TRUE(std::filesystem::exists(writable() + "sub/img4.png"));

    EXPECT_TRUE(fs.removeFile(writable() + "img3.png"));
    EXPECT_FALSE(std::filesystem::exists(writable() + "img3.png"));
    EXPECT_TRUE(fs.removeFile(writable() + "img3.png"));  // already gone
}

// Saved pictures are read back from a directory anyone could have put anything in: a FIFO must
// not block the gallery, a link to a device must not exhaust memory, and a file larger than any
// image is not read. Each is a missing image with one log line.
TEST_F(Files, OnlyRegularFilesOfAnImagesSizeAreRead) {
    FileSystem fs = files();
    const std::string dir = fs.writablePath();
    ASSERT_EQ(::mkfifo((dir + "img0.png").c_str(), 0644), 0);
    std::filesystem::create_symlink("/dev/zero", dir + "rtx0.png");
    {
        std::ofstream huge(dir + "img1.png", std::ios::binary);
        huge.seekp(std::streamoff(FileSystem::kLargestFileBytes));
        huge.put('x');
    }
    test::writeBytes(dir + "img2.png", "a picture");

    for (const char* name : {"img0.png", "rtx0.png", "img1.png"}) {
        EXPECT_FALSE(fs.readFile(dir + name)) << name;
        EXPECT_FALSE(fs.readAsset(dir + name)) << name;
    }
    EXPECT_EQ(capture_->count("is not a regular file"), 4);
    EXPECT_EQ(capture_->count("larger than any image"), 2);
    ASSERT_TRUE(fs.readFile(dir + "img2.png"));
    EXPECT_EQ(fs.readFile(dir + "img2.png")->size(), 9u);
}

// The faults a test can inject fail the step they name, the way the system call would.
TEST_F(Files, InjectedFaultsFailTheirStepAndNothingIsHalfWritten) {
    struct FailNth final : FileFaults {
        FileStep step;
        int left;
        FailNth(FileStep s, int n) : step(s), left(n) {}
        bool fails(FileStep asked) override { return asked == step && --left == 0; }
    };
    FileSystem fs = files();
    for (const FileStep step : {FileStep::write, FileStep::sync, FileStep::rename}) {
        fs.setFaults(std::make_shared<FailNth>(step, 1));
        EXPECT_FALSE(fs.writeFileAtomically("img5.png", bytesOf("new")));
    }
    EXPECT_EQ(capture_->count("cannot write"), 3);
    EXPECT_TRUE(fs.writableFileNames().empty());  // no temporary left, no file in place

    // The second sync is the directory's, after the rename: the file is in place, not durable.
    fs.setFaults(std::make_shared<FailNth>(FileStep::sync, 2));
    EXPECT_FALSE(fs.writeFileAtomically("img6.png", bytesOf("kept")));
    EXPECT_EQ(capture_->count("could not make it durable"), 1);
    fs.setFaults(std::make_shared<FailNth>(FileStep::remove, 1));
    EXPECT_FALSE(fs.removeFile(writable() + "img6.png"));
    EXPECT_EQ(capture_->count("cannot remove"), 1);
    fs.setFaults(nullptr);
    EXPECT_EQ(fs.writableFileNames(), std::vector<std::string>{"img6.png"});
}

}  // namespace
}  // namespace easel
