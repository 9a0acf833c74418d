// A full or failing disk at every step of a save and of a delete: each write, sync, rename and
// removal of the store and the writable directory is made to fail in turn, in both themes. After
// each, the store and the files must agree (every listed entry has both images, intact), no
// entry listed before is lost, nothing reported done is missing, the log says what failed, and
// the next save and delete work once the faults stop.
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "ArtworkStoreFixture.h"
#include "FaultInjection.h"
#include "easel/files.h"
#include "easel/log.h"
#include "easel/store.h"
#include "store/ArtworkStore.h"

namespace dabble::test {
namespace {

using easel::FileStep;

enum class Operation { save, remove };

struct FaultRun {
    std::string root = makeTempDir("dabble-faults");
    std::string data = root + "/data";
    easel::Log log;
    std::shared_ptr<easel::CaptureLogSink> capture = std::make_shared<easel::CaptureLogSink>();
    std::shared_ptr<FaultPlan> plan = std::make_shared<FaultPlan>();
    std::unique_ptr<easel::FileSystem> files;
    std::unique_ptr<easel::KeyValueStore> kv;
    std::unique_ptr<ArtworkStore> artwork;

    FaultRun() {
        std::filesystem::create_directories(data);
        log.addSink(capture);
        files = std::make_unique<easel::FileSystem>(log, std::vector<std::string>{}, data);
        files->setFaults(plan);
        open();
    }
    ~FaultRun() {
        artwork.reset();
        kv.reset();
        removeTree(root);
    }
    void open() {
        artwork.reset();
        kv.reset();
        kv = easel::openSqliteStore(data + "/store.sqlite", log, {faultyVfs(plan)});
        artwork = std::make_unique<ArtworkStore>(*kv, *files, log);
    }

    SaveRequest request(int theme, int picture) const {
        SaveRequest r;
        r.theme = theme;
        r.pictureNumber = picture;
        r.accessories = {{"acc4_1.png", {120, 340}}, {"acc9_1.png", {300.5f, 41}}};
        r.bubbles = {{"bubble2.png", {200, 900}}};
        r.canvasPng = intactPng();
        r.screenPng = r.canvasPng;
        return r;
    }

    // The listed entries' names, read afresh from the file the way the next launch reads it.
    std::vector<std::string> listedOnDisk(int theme) {
        easel::Log quiet;
        auto fresh = easel::openSqliteStore(data + "/store.sqlite", quiet);
        easel::FileSystem plain(quiet, {}, data);
        return ArtworkStore(*fresh, plain, quiet).list(theme).names;
    }

    // Every listed entry has both of its images, whole.
    void expectEveryEntryWhole(int theme) {
        for (const std::string& name : listedOnDisk(theme)) {
            for (const char* stem : {"rtx", "img"}) {
                const std::string file =
                    data + "/" + stem + (theme == 1 ? "F" : "") + name + ".png";
                EXPECT_TRUE(isIntactImage(file)) << file;
            }
        }
    }
};

// How many steps of a kind one clean run of the operation takes.
int stepsOf(int theme, Operation op, FileStep step) {
    FaultRun run;
    for (int picture : {1, 2, 3}) EXPECT_TRUE(run.artwork->save(run.request(theme, picture)));
    run.plan->clear();
    if (op == Operation::save) {
        EXPECT_TRUE(run.artwork->save(run.request(theme, 7)));
    } else {
        EXPECT_TRUE(run.artwork->remove(theme, 1));
    }
    return run.plan->seen(step);
}

const char* nameOf(FileStep step) {
    switch (step) {
        case FileStep::write:
            return "write";
        case FileStep::sync:
            return "sync";
        case FileStep::rename:
            return "rename";
        case FileStep::remove:
            return "remove";
    }
    return "?";
}

class StoreFaults : public ::testing::TestWithParam<std::tuple<int, Operation>> {};

TEST_P(StoreFaults, EveryFailingStepLeavesTheStoreAndFilesWholeAndTheNextTryWorks) {
    const auto [theme, op] = GetParam();
    for (const FileStep step :
         {FileStep::write, FileStep::sync, FileStep::rename, FileStep::remove}) {
        const int steps = stepsOf(theme, op, step);
        // A save writes, syncs and renames its images and commits; a delete commits, then removes.
        const bool used = step == FileStep::write || step == FileStep::sync ||
                          step == (op == Operation::save ? FileStep::rename : FileStep::remove);
        EXPECT_EQ(steps > 0, used) << nameOf(step) << " " << steps;
        // One more than the steps: the last case fails nothing and must succeed.
        for (int n = 1; n <= steps + 1; ++n) {
            SCOPED_TRACE(std::string(nameOf(step)) + " " + std::to_string(n) + " of " +
                         std::to_string(steps));
            FaultRun run;
            for (int picture : {1, 2, 3})
                ASSERT_TRUE(run.artwork->save(run.request(theme, picture)));
            const std::vector<std::string> before = run.listedOnDisk(theme);
            ASSERT_EQ(before.size(), 3u);

            run.plan->clear();
            run.plan->failNth(step, n);
            bool reported = false;
            std::optional<int> saved;
            if (op == Operation::save) {
                saved = run.artwork->save(run.request(theme, 7));
                reported = saved.has_value();
            } else {
                reported = run.artwork->remove(theme, 1);
            }
            const bool failed = run.plan->failures() > 0;
            run.plan->clear();
            EXPECT_EQ(failed, n <= steps);

            // What the disk holds now agrees with itself and with what was reported.
            run.expectEveryEntryWhole(theme);
            const std::vector<std::string> after = run.listedOnDisk(theme);
            const std::set<std::string> listed(after.begin(), after.end());
            for (size_t i = 0; i < before.size(); ++i) {
                if (op == Operation::remove && reported && i == 1) continue;
                EXPECT_TRUE(listed.count(before[i])) << "entry " << before[i] << " was lost";
            }
            if (saved) {
                EXPECT_TRUE(listed.count(std::to_string(*saved))) << "reported saved";
            }
            if (op == Operation::remove && reported) {
                EXPECT_FALSE(listed.count(before[1])) << "reported deleted";
            }
            if (!failed) {
                EXPECT_TRUE(reported);
            } else {
                EXPECT_TRUE(run.capture->contains("failed") || run.capture->contains("cannot"))
                    << "the log does not say what failed";
            }

            // Once the faults stop, the next save and delete work, on the same run.
            const std::optional<int> next = run.artwork->save(run.request(theme, 5));
            ASSERT_TRUE(next.has_value());
            EXPECT_TRUE(run.artwork->remove(theme, 0));
            run.expectEveryEntryWhole(theme);
            const std::vector<std::string> later = run.listedOnDisk(theme);
            EXPECT_EQ(std::count(later.begin(), later.end(), std::to_string(*next)), 1);

            // The next start leaves no temporary behind and lists every complete pair.
            run.open();
            (void)run.artwork->recoverAtStart();
            for (const auto& entry : std::filesystem::directory_iterator(run.data)) {
                const std::string file = entry.path().filename().string();
                EXPECT_EQ(file.find(".tmp-"), std::string::npos) << file;
            }
            run.expectEveryEntryWhole(theme);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(BothThemes, StoreFaults,
                         ::testing::Combine(::testing::Values(0, 1),
                                            ::testing::Values(Operation::save, Operation::remove)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param) == 0 ? "Dancing"
                                                                             : "Fairy") +
                                    (std::get<1>(info.param) == Operation::save ? "Save"
                                                                                : "Delete");
                         });

// A start whose recovery cannot commit (every write of the store fails): nothing is listed,
// the log says so, no image is touched, and the next start brings the pictures back.
TEST(StoreFaultsAtStart, ARecoveryThatCannotCommitListsNothingAndTheNextStartDoes) {
    FaultRun run;
    for (int picture : {1, 2}) ASSERT_TRUE(run.artwork->save(run.request(1, picture)));
    run.artwork.reset();
    run.kv.reset();
    for (const char* file : {"/store.sqlite", "/store.sqlite-wal", "/store.sqlite-shm"})
        std::filesystem::remove(run.data + file);
    run.open();

    run.plan->failEvery(FileStep::write);
    EXPECT_EQ(run.artwork->recoverAtStart(), 0);
    run.plan->clear();
    EXPECT_TRUE(
        run.capture->contains("2 saved pictures of theme 1 found on disk could not be "
                              "listed again"));
    EXPECT_TRUE(run.listedOnDisk(1).empty());
    for (const char* file : {"/rtxF0.png", "/imgF0.png", "/rtxF1.png", "/imgF1.png"})
        EXPECT_TRUE(isIntactImage(run.data + file)) << file;

    run.open();
    EXPECT_EQ(run.artwork->recoverAtStart(), 2);
    EXPECT_EQ(run.listedOnDisk(1), (std::vector<std::string>{"0", "1"}));
    run.expectEveryEntryWhole(1);
}

}  // namespace
}  // namespace dabble::test
