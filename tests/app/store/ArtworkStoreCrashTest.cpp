// Kills a process that saves and deletes pictures at random moments, many times over, and checks
// after every kill that the store and its files are whole: every invariant of the saved-picture
// lists holds, and every picture whose save had returned is there with both images intact.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>

#include "ArtworkStoreFixture.h"
#include "store/ArtworkKeys.h"

namespace dabble::test {
namespace {

constexpr int kKills = 60;

// The child appends one line per finished operation; a line written before a kill survives it.
void journal(int fd, const std::string& line) {
    const std::string text = line + "\n";
    ASSERT_EQ(::write(fd, text.data(), text.size()), ssize_t(text.size()));
}

// Tells the parent about every finished operation, one byte each, so kills land mid-work.
[[noreturn]] void runWorkload(const std::string& dataDir, unsigned seed, int progressFd) {
    easel::Log log;
    easel::FileSystem files(log, {}, dataDir);
    auto kv = easel::openSqliteStore(dataDir + "/store.sqlite", log);
    ArtworkStore artwork(*kv, files, log);
    const int fd =
        ::open((dataDir + "/../journal.txt").c_str(), O_WRONLY | O_APPEND | O_CREAT, 0644);
    std::mt19937 rng(seed);
    for (;;) {
        const int theme = int(rng() % 2);
        const int count = kv->integer(keys::entryCount(theme), 0);
        if (count > 0 && rng() % 10 < 3) {
            const int d = int(rng() % count);
            const std::string name = kv->string(keys::entryName(theme, d), "");
            journal(fd, "d " + std::to_string(theme) + " " + name);  // intent: may or may not land
            EXPECT_TRUE(artwork.remove(theme, d));
            journal(fd, "D " + std::to_string(theme) + " " + name);
            (void)!::write(progressFd, "d", 1);
            continue;
        }
        SaveRequest r;
        r.theme = theme;
        r.pictureNumber = int(rng() % 10);
        for (int j = int(rng() % 4); j > 0; --j)
            r.accessories.push_back({"acc" + std::to_string(rng() % 30) + "_1.png",
                                     {float(rng() % 7200) / 10, float(rng() % 12800) / 10}});
        for (int j = int(rng() % 3); j > 0; --j)
            r.bubbles.push_back(
                {"bubble" + std::to_string(rng() % 3) + ".png", {float(rng() % 720), 640.5f}});
        r.canvasPng = intactPng();
        r.screenPng = r.canvasPng;
        if (const auto n = artwork.save(r))
            journal(fd, "S " + std::to_string(theme) + " " + std::to_string(*n) + " " +
                            std::to_string(r.accessories.size()) + " " +
                            std::to_string(r.bubbles.size()));
    }
}

struct Expected {
    std::set<std::string> present[2];  // saves that returned, minus deletes that were begun
    std::set<std::string> absent[2];   // deletes that returned
    std::map<std::string, std::pair<size_t, size_t>>
        decorations[2];  // name → accessory, bubble counts
};

Expected readJournal(const std::string& path) {
    Expected e;
    std::ifstream in(path);
    std::string op, name;
    int theme;
    while (in >> op >> theme >> name) {
        if (op == "S") {
            size_t a, b;
            in >> a >> b;
            e.present[theme].insert(name);
            e.decorations[theme][name] = {a, b};
        } else if (op == "d") {
            e.present[theme].erase(name);
        } else if (op == "D") {
            e.absent[theme].insert(name);
        }
    }
    return e;
}

class ArtworkStoreCrash : public ArtworkStoreTest {
  protected:
    // Every invariant of both themes' lists, and what the journal says must be there.
    void checkWhole(const Expected& expected, int previousCounters[2]) {
        for (int theme = 0; theme < 2; ++theme) {
            SCOPED_TRACE("theme " + std::to_string(theme));
            const int plus = kv_->integer(keys::galleryPlus(theme), 0);
            ASSERT_EQ(kv_->integer(keys::simplePlus(theme), 0), plus);
            ASSERT_GE(plus, previousCounters[theme]);
            previousCounters[theme] = plus;

            const GalleryListing listing = artwork_->list(theme);
            int last = -1;
            for (int i = 0; i < listing.count; ++i) {
                const std::string& name = listing.names[i];
                ASSERT_TRUE(keys::isGalleryNumber(name)) << "entry " << i << " '" << name << "'";
                ASSERT_FALSE(kv_->string(keys::entryPicture(theme, i), "").empty()) << i;
                const int n = std::stoi(name);
                ASSERT_GT(n, last);  // distinct and increasing with the record index
                ASSERT_LT(n, plus);
                last = n;
                ASSERT_TRUE(isIntactImage(dataDir_ + "/" + keys::canvasImageFile(theme, name)))
                    << name;
                ASSERT_TRUE(isIntactImage(listing.screenImagePaths[i])) << name;
                const auto it = expected.decorations[theme].find(name);
                if (it != expected.decorations[theme].end()) {
                    const SavedPicture entry = artwork_->read(theme, i);
                    ASSERT_EQ(entry.accessories.size(), it->second.first) << name;
                    ASSERT_EQ(entry.bubbles.size(), it->second.second) << name;
                }
            }
            const std::set<std::string> names(listing.names.begin(), listing.names.end());
            for (const std::string& name : expected.present[theme])
                ASSERT_TRUE(names.count(name)) << "saved picture " << name << " is gone";
            for (const std::string& name : expected.absent[theme])
                ASSERT_FALSE(names.count(name)) << "deleted picture " << name << " came back";
        }
    }
};

TEST_F(ArtworkStoreCrash, KilledAtRandomMomentsTheStoreStaysWhole) {
    kv_.reset();  // the child owns the store while it runs
    artwork_.reset();
    std::mt19937 rng(20261222);
    int counters[2] = {0, 0};
    int survived = 0, operations = 0;
    for (int kill = 0; kill < kKills; ++kill) {
        int progress[2];
        ASSERT_EQ(pipe(progress), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(progress[0]);
            runWorkload(dataDir_, unsigned(rng()), progress[1]);
        }
        ::close(progress[1]);
        // Let one to four operations finish, then kill somewhere inside the ones that follow.
        char done;
        for (int wait = 1 + int(rng() % 4); wait > 0 && ::read(progress[0], &done, 1) == 1; --wait)
            ++operations;
        usleep(useconds_t(rng() % 3000));
        ::kill(child, SIGKILL);
        ::close(progress[0]);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));

        reopen();
        checkWhole(readJournal(root_ + "/journal.txt"), counters);
        if (HasFatalFailure()) return;
        kv_.reset();
        artwork_.reset();
        ++survived;
    }
    std::printf("survived %d kills during %d finished operations; %d and %d saves numbered\n",
                survived, operations, counters[0], counters[1]);
    RecordProperty("kills_survived", survived);
    EXPECT_EQ(survived, kKills);
    EXPECT_GE(operations, kKills);  // every kill followed real work
}

}  // namespace
}  // namespace dabble::test
