// Kills through the app: the built-in demo (which saves pictures to an empty gallery through the
// artwork store, then turns gallery pages, reopens a picture and deletes one) is run headless
// on one data directory again and again and killed with SIGKILL at a seeded random point of
// each run. After every kill the store must be whole: SQLite's integrity check passes, no listed
// entry is half written or lacks an image file, the counters agree, every save the log reported
// done is still listed unless a delete was under way, and the gallery opens. DABBLE_KILLS sets
// the number of kills (200 by default).
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <string>
#include <thread>

#include "AppHarness.h"
#include "KvRows.h"
#include "RunDabble.h"
#include "easel/files.h"
#include "easel/log.h"
#include "easel/png.h"
#include "easel/store.h"
#include "gallery/GalleryListScene.h"
#include "shell/Globals.h"
#include "store/ArtworkKeys.h"
#include "store/ArtworkStore.h"

namespace dabble::player::test {
namespace {

using Rows = easel::test::KvRows;
using Clock = std::chrono::steady_clock;

int killCount() {
    const char* text = std::getenv("DABBLE_KILLS");
    return text ? std::atoi(text) : 200;
}

std::string asanOptions() {
    const char* inherited = std::getenv("ASAN_OPTIONS");
    return std::string("ASAN_OPTIONS=") + (inherited ? inherited : "") + ":detect_leaks=0";
}

// SQLite's own verdict on the file after recovering its journal, and every row; "" when whole.
std::string integrity(const std::string& path, Rows& rows) {
    sqlite3* db = nullptr;
    std::string verdict = "cannot open";
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr) == SQLITE_OK &&
            sqlite3_step(stmt) == SQLITE_ROW)
            verdict = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        sqlite3_finalize(stmt);
        rows = easel::test::kvRowsOf(db);
    }
    sqlite3_close(db);
    return verdict == "ok" ? "" : verdict;
}

std::string value(const Rows& rows, const std::string& key) {
    const auto it = rows.find(key);
    return it == rows.end() ? "" : it->second;
}

bool isWholePng(const std::string& path) {
    const std::string bytes = readFile(path);
    return easel::decodePng(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()))
        .has_value();
}

// The dancing gallery's invariants; the listed gallery numbers go to `listed`.
void expectWholeList(const Rows& rows, const std::string& dir, std::set<std::string>& listed,
                     const std::string& when) {
    const int count = std::atoi(value(rows, keys::entryCount(0)).c_str());
    const int counter = std::atoi(value(rows, keys::galleryPlus(0)).c_str());
    EXPECT_EQ(value(rows, keys::simplePlus(0)), value(rows, keys::galleryPlus(0))) << when;
    int previous = -1;
    for (int i = 0; i < count; ++i) {
        const std::string name = value(rows, keys::entryName(0, i));
        ASSERT_TRUE(keys::isGalleryNumber(name)) << when << ": entry " << i << " is half written";
        ASSERT_TRUE(rows.count(keys::entryPicture(0, i))) << when << ": entry " << i;
        const int n = std::atoi(name.c_str());
        EXPECT_GT(n, previous) << when;
        EXPECT_LT(n, counter) << when;
        previous = n;
        for (const std::string& file :
             {keys::canvasImageFile(0, name), keys::screenImageFile(0, name)})
            EXPECT_TRUE(isWholePng(dir + "/" + file)) << when << ": " << file;
        listed.insert(name);
    }
}

// The gallery opens on the store as the kill left it, without a fault in its log.
void expectGalleryOpens(const std::string& dataDir, const std::string& when) {
    dabble::test::HarnessOptions options;
    options.dataDir = dataDir;
    dabble::test::AppHarness app(options);
    ASSERT_TRUE(app.launch());
    g_selectedThemeNum = 0;
    app.engine().runScene(GalleryListScene::scene());
    app.advance(0.5);
    EXPECT_NE(app.screen<GalleryListScene>(), nullptr) << when;
    for (const std::string& line : app.engine().log().lines())
        for (const char* fault : {"missing asset", "failed", "cannot", "unusable", "corrupt"})
            EXPECT_EQ(line.find(fault), std::string::npos) << when << ": " << line;
}

// Once the next start has run: no temporary of a cut-short write is left, and every complete
// pair of saved images is listed. A lone image (a kill between a save's two writes) stays as it
// is, since nothing names it and no save overwrites it; `lone` counts them.
void expectNothingLeftOver(const std::string& dataDir, const std::string& when,
                           std::set<std::string>& lone) {
    Rows rows;
    ASSERT_EQ(integrity(dataDir + "/store.sqlite", rows), "") << when;
    for (const int theme : {0, 1}) {
        std::set<int> listed;
        const int count = std::atoi(value(rows, keys::entryCount(theme)).c_str());
        for (int i = 0; i < count; ++i)
            listed.insert(std::atoi(value(rows, keys::entryName(theme, i)).c_str()));
        std::map<int, int> images;  // gallery number: 1 canvas, 2 screen, 3 both
        for (const auto& entry : std::filesystem::directory_iterator(dataDir)) {
            const std::string file = entry.path().filename().string();
            EXPECT_EQ(file.find(".tmp-"), std::string::npos) << when << ": " << file;
            if (const auto saved = keys::savedFileName(theme, file))
                images[saved->galleryNumber] |= saved->isCanvasImage ? 1 : 2;
        }
        for (const auto& [n, kinds] : images) {
            if (kinds == 3)
                EXPECT_TRUE(listed.count(n)) << when << ": the pair " << n << " is not listed";
            else if (!listed.count(n))
                lone.insert(std::to_string(theme) + ":" + std::to_string(n));
        }
    }
}

// Deletes every picture of the dancing gallery through the artwork store.
void emptyGallery(const std::string& dataDir) {
    easel::Log log;
    easel::FileSystem files(log, {}, dataDir);
    auto store = easel::openSqliteStore(dataDir + "/store.sqlite", log);
    dabble::ArtworkStore artwork(*store, files, log);
    while (artwork.remove(0, 0)) {
    }
}

// The dancing gallery from the menu, delete mode, then the first picture deleted three times
// (720 × 1280 view points).
constexpr const char* kDeleteScript =
    "wait 3\ntap 360 1148\nwait 1.6\ntap 180 630\nwait 1.2\ntap 657 70\nwait 1.6\n"
    "tap 168 405\nwait 0.3\ntap 235 688\nwait 1.2\n"
    "tap 168 405\nwait 0.3\ntap 235 688\nwait 1.2\n"
    "tap 168 405\nwait 0.3\ntap 235 688\nwait 1.2\n";

// What one run's log says was done.
struct Reported {
    std::vector<std::string> saved, deleted;
    bool deleteUnderWay = false;  // a delete began and did not report: it may have landed
};

Reported reportedIn(const std::string& log) {
    Reported r;
    for (const std::string& line : linesOf(readFile(log))) {
        if (const size_t at = line.find("save done: gallery number "); at != std::string::npos) {
            r.saved.push_back(line.substr(at + 26));
        } else if (const size_t at = line.find("delete done: gallery number ");
                   at != std::string::npos) {
            r.deleted.push_back(line.substr(at + 28));
            r.deleteUnderWay = false;
        } else if (line.find("delete: gallery number ") != std::string::npos) {
            r.deleteUnderWay = true;
        }
    }
    return r;
}

// Even runs play the built-in demo into an emptied gallery, so they save five pictures first;
// odd runs delete pictures from the gallery the even run left.
TEST(KillThroughTheApp, EveryKillLeavesAWholeStoreAndEveryReportedSave) {
    ScratchDir dir("kills");
    const std::string data = dir / "data";
    writeFile(dir / "delete.txt", kDeleteScript);
    const std::vector<std::string> env = {asanOptions()};
    const auto args = [&](bool demo, const std::string& log) {
        std::vector<std::string> a{
            "--headless", "--data-dir",  data,    "--assets", DABBLE_TEST_ASSETS,
            "--out",      dir / "shots", "--log", log};
        if (!demo) a.insert(a.end(), {"--script", dir / "delete.txt"});
        return a;
    };
    // Whole runs of both kinds first: their log lengths bound the kill moments, which are
    // counted in log lines so that they fall at the same points of the run on any machine.
    const auto wholeRun = [&](bool demo) {
        const std::string log = dir / (demo ? "demo.log" : "delete.log");
        EXPECT_EQ(waitForExit(startDabble(args(demo, log), env, dir / "out", dir / "err")), 0)
            << readFile(dir / "err");
        return int(linesOf(readFile(log)).size());
    };
    const int demoLines = wholeRun(true), deleteLines = wholeRun(false);
    ASSERT_FALSE(HasFailure());

    std::mt19937 random(20261224);
    std::set<std::string> reportedSaved;
    int killed = 0, runs = 0, saves = 0, deletes = 0, unreportedDeletes = 0;
    std::set<std::string> lone;
    for (int k = 0; killed < killCount() && k < 3 * killCount(); ++k, ++runs) {
        const std::string when = "run " + std::to_string(k);
        const bool demo = k % 2 == 0;
        if (demo) {
            emptyGallery(data);
            reportedSaved.clear();
        }
        // The demo saves in its first fifty lines and then plays on, so every other demo kill
        // falls into the saving; the delete script deletes in the second half of its log. The
        // kill comes up to 3 ms after the chosen line, inside whatever follows it.
        const int from = demo ? 1 : deleteLines / 2;
        const int to =
            demo ? (k % 4 == 0 ? std::min(50, demoLines - 1) : demoLines - 1) : deleteLines - 1;
        const int line = std::uniform_int_distribution<int>(from, to)(random);
        const double after = std::uniform_real_distribution<double>(0, 0.003)(random);
        const std::string log = dir / ("run" + std::to_string(k) + ".log");
        const int pid = startDabble(args(demo, log), env, dir / "out", dir / "err");
        ASSERT_GT(pid, 0);
        const auto giveUp = Clock::now() + std::chrono::seconds(60);
        int status = 0;
        bool ended = false;  // the run ended by itself before its line: no kill
        while (!ended && int(linesOf(readFile(log)).size()) < line && Clock::now() < giveUp) {
            ended = ::waitpid(pid, &status, WNOHANG) == pid;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        if (!ended) {
            std::this_thread::sleep_for(std::chrono::duration<double>(after));
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
        }
        killed += WIFSIGNALED(status) ? 1 : 0;

        const Reported reported = reportedIn(log);
        reportedSaved.insert(reported.saved.begin(), reported.saved.end());
        for (const std::string& n : reported.deleted) reportedSaved.erase(n);
        saves += int(reported.saved.size());
        deletes += int(reported.deleted.size());

        Rows rows;
        ASSERT_EQ(integrity(data + "/store.sqlite", rows), "") << when;
        std::set<std::string> listed;
        expectWholeList(rows, data, listed, when);
        int missing = 0;
        for (auto it = reportedSaved.begin(); it != reportedSaved.end();) {
            if (listed.count(*it)) {
                ++it;
            } else {
                ++missing;
                it = reportedSaved.erase(it);  // taken by the delete under way
            }
        }
        EXPECT_LE(missing, reported.deleteUnderWay ? 1 : 0) << when << ": a reported save is gone";
        unreportedDeletes += missing;
        expectGalleryOpens(data, when);
        expectNothingLeftOver(data, when, lone);
        if (HasFailure()) break;
    }
    std::printf(
        "kills: %d kills in %d runs (whole runs log %d and %d lines), %d saves and %d "
        "deletes reported done, %d deletes landed without their report, %d lone images "
        "left by kills between a save's two writes; the store was whole after every kill\n",
        killed, runs, demoLines, deleteLines, saves, deletes, unreportedDeletes, int(lone.size()));
    EXPECT_EQ(killed, killCount());
    EXPECT_GT(saves, 0);
    EXPECT_GT(deletes, 0);
}

}  // namespace
}  // namespace dabble::player::test
