// dabble --headless as a script drives it: exit status, the timed log, screenshots, touches,
// the background and the store across runs.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <regex>
#include <thread>

#include "DemoScript.h"
#include "RunDabble.h"
#include "easel/directory_lock.h"

namespace dabble::player::test {
namespace {

// The virtual time of the first log line containing text, or -1.
double timeOf(const std::string& log, const std::string& text) {
    // A log line opens with its time in brackets, so substr(1) drops the bracket and stod reads up
    // to the closing one: "[2.450] scene: MenuScene" gives 2.45. A line that contains the text but
    // has no such time makes stod throw.
    for (const auto& line : linesOf(log))
        if (line.find(text) != std::string::npos) return std::stod(line.substr(1));
    // Minus one lies below any time of a run, so a lower bound such as EXPECT_GE(timeOf(...), 0)
    // also asserts that the line was logged at all.
    return -1;
}

// Each test has its own scratch directory, but the runs within one test share its data directory.
// What one run stores is there for the next, so a test that wants a fresh start between runs has
// to remove dir_ / "data" itself.
class HeadlessRun : public ::testing::Test {
  protected:
    RunResult run(const std::string& script, std::vector<std::string> more = {}) {
        writeFile(dir_ / "script.txt", script);
        std::vector<std::string> args = {"--headless",  "--script",     dir_ / "script.txt",
                                         "--out",       dir_ / "shots", "--data-dir",
                                         dir_ / "data", "--assets",     DABBLE_TEST_ASSETS};
        // The extra arguments come after the standard ones. The test of the store kept in memory
        // passes a second --data-dir this way and relies on the later one counting.
        args.insert(args.end(), more.begin(), more.end());
        return runDabble(args);
    }
    ScratchDir dir_{"headless"};
};

TEST_F(HeadlessRun, PlaysTheSplashIntoTheMenuWithTimedLogAndScreenshots) {
    // The waits add up to 0.5, 1.35 and 3.0 s, which are the virtual times of the three
    // screenshots. The wait of 100 s stands behind quit to show that nothing after quit is played.
    const auto result =
        run("wait 0.5\n"
            "shot launch.png\n"
            "wait 0.85  # the launch picture has faded out, the logo is not there yet\n"
            "shot backdrop.png\n"
            "wait 1.65  # the menu is running by 3 s\n"
            "shot menu.png\n"
            "quit\n"
            "wait 100\n");
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    const std::regex timed(R"(^\[\d+\.\d{3}\] .+)");
    for (const auto& line : linesOf(result.out)) EXPECT_TRUE(std::regex_match(line, timed)) << line;
    // The splash has to be present and within the first 20 ms, a little more than one tick of a
    // sixtieth of a second.
    const double splash = timeOf(result.out, "scene: FirstScene");
    EXPECT_GE(splash, 0);
    EXPECT_LE(splash, 0.02) << "the splash runs from the first tick";
    const double menu = timeOf(result.out, "scene: MenuScene");
    EXPECT_GE(menu, 2.4);
    EXPECT_LE(menu, 3.0);
    EXPECT_LT(timeOf(result.out, "runner: "), 3.1) << "quit ends the script";
    EXPECT_NE(result.out.find("shot: " + (dir_ / "shots/menu.png")), std::string::npos);

    const Picture launch = readPicture(dir_ / "shots/launch.png");
    const Picture backdrop = readPicture(dir_ / "shots/backdrop.png");
    const Picture menuShot = readPicture(dir_ / "shots/menu.png");
    // The pictures have to be readable before any pixel of them is looked at below, hence an
    // assertion that ends the test.
    ASSERT_TRUE(launch.ok() && backdrop.ok() && menuShot.ok());
    EXPECT_EQ(backdrop.image.width, 720);
    EXPECT_EQ(backdrop.image.height, 1280);
    const easel::Color4B white{255, 255, 255, 255};
    // The four corners and the centre stand for the whole picture: a leftover of the launch
    // picture or an early logo over any of them would show here.
    for (const auto& [x, y] : {std::pair{0, 0}, {719, 0}, {360, 640}, {0, 1279}, {719, 1279}})
        EXPECT_EQ(backdrop.at(x, y), white) << "the white backdrop at " << x << "," << y;
    EXPECT_NE(launch.at(360, 100), white) << "the launch picture covers the backdrop";
    EXPECT_NE(menuShot.image.rgba, launch.image.rgba);
    EXPECT_TRUE(std::filesystem::exists(dir_ / "data/store.sqlite"));
    EXPECT_EQ(result.out.find("http: "), std::string::npos) << "no event server, no question";
}

TEST_F(HeadlessRun, SeveralFingersAreDownAtOnceEachByItsNumber) {
    const auto result =
        run("down 100 400\n"
            "down 600 400 1\n"
            "move 610 400 2  # finger 2 never went down\n"
            "up 600 400 1\n"
            "up 600 400 1    # finger 1 is up already\n"
            "down 120 400    # finger 0 again, still down\n"
            "quit\n");
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_NE(result.out.find("runner: line 3: finger 2 is not down, skipped"), std::string::npos)
        << result.out;
    EXPECT_NE(result.out.find("runner: line 5: finger 1 is not down, skipped"), std::string::npos);
    EXPECT_NE(result.out.find("runner: line 6: finger 0 was still down, lifted it first"),
              std::string::npos);
    EXPECT_EQ(result.out.find("runner: line 2:"), std::string::npos)
        << "a second finger goes down beside the first";
}

TEST_F(HeadlessRun, LogsToAFileWhenAsked) {
    const auto result = run("wait 3\n", {"--log", dir_ / "run.log"});
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    // The log goes to the file instead of standard output, not to both.
    EXPECT_EQ(result.out, "");
    EXPECT_GT(timeOf(readFile(dir_ / "run.log"), "scene: MenuScene"), 0);
}

// Every tick is timed, the input before it included, and the summary closes the run.
TEST_F(HeadlessRun, FrameStatsCountEveryTickAndSayWhenTheSlowestCame) {
    // The wait of 1 s, the drag of 0.5 s and the last wait of 0.5 s make 2 s, which is 120 ticks
    // at 60 a second. The tap takes no virtual time and adds no tick.
    const auto result =
        run("wait 1\ntap 360 640\ndrag 100 600 300 600 0.5\nwait 0.5\n", {"--frame-stats"});
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    const std::regex summary(
        R"(frame stats: 120 ticks, median \d+\.\d\d ms, 99th percentile \d+\.\d\d ms, )"
        R"(slowest (\d+\.\d\d) ms at (\d+\.\d{3}) s; after the first tick )");
    std::smatch found;
    ASSERT_TRUE(std::regex_search(result.out, found, summary)) << result.out;
    EXPECT_GT(std::stod(found[1]), 0);
    const double at = std::stod(found[2]);
    EXPECT_GT(at, 0);
    // The log prints the time with three decimals, so a tick at the very end of the 2 s may come
    // out rounded up; the extra millisecond allows for that.
    EXPECT_LE(at, 2.0 + 1e-3) << "a tick of the run";
    EXPECT_EQ(run("wait 0.5\n").out.find("frame stats"), std::string::npos) << "only when asked";
}

TEST_F(HeadlessRun, MalformedLineStopsBeforeAnythingRuns) {
    const auto result = run("wait 1\n# comment\ntap 10\nshot never.png\n");
    EXPECT_EQ(result.exitStatus, 2);
    EXPECT_NE(result.err.find("line 3"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("tap X Y"), std::string::npos) << result.err;
    EXPECT_EQ(result.out.find("scene:"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir_ / "shots/never.png"));
}

TEST_F(HeadlessRun, MissingFilesFailWithTheirName) {
    // A directory or a device is no script either: none runs as an empty one.
    std::filesystem::create_directories(dir_ / "a-directory");
    // The three paths fail in different ways: the first does not exist, the second is a directory,
    // and the last can be opened but gives an error when read from its start. Checking only that
    // the file opens would let the last one pass as an empty script.
    for (const std::string& script :
         {dir_ / "absent.txt", dir_ / "a-directory", std::string("/proc/self/mem")}) {
        const auto noScript = runDabble({"--headless", "--script", script});
        EXPECT_EQ(noScript.exitStatus, 1) << script;
        EXPECT_NE(noScript.err.find("cannot read the script " + script), std::string::npos)
            << noScript.err;
        EXPECT_EQ(noScript.out.find("scene:"), std::string::npos) << script;
    }

    writeFile(dir_ / "script.txt", "wait 1\n");
    const auto noAssets = runDabble({"--headless", "--script", dir_ / "script.txt", "--data-dir",
                                     dir_ / "data", "--assets", dir_ / "no-pack"});
    EXPECT_NE(noAssets.exitStatus, 0);
    EXPECT_NE(noAssets.err.find("no-pack"), std::string::npos) << noAssets.err;
}

TEST_F(HeadlessRun, BackgroundDuringTheSplashDelaysTheMenu) {
    // Time in the background does not count for the splash. The menu comes no earlier than 2.4 s
    // in an undisturbed run, so with 2 s of background in between it is due no earlier than 4.4 s.
    const auto result = run("wait 1\nbackground 2\nwait 3\n");
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_GT(timeOf(result.out, "player: entered background"), 0);
    EXPECT_GE(timeOf(result.out, "scene: MenuScene"), 4.4);
}

TEST_F(HeadlessRun, LanguageChosenByTapSurvivesIntoTheNextRun) {
    // The language button of the menu at 720 × 1280, then the information button.
    const auto first = run("wait 3.5\ntap 602 1160\nwait 1.5\n");
    ASSERT_EQ(first.exitStatus, 0) << first.err;
    // timeOf finds the first such line, so the bound just below the tap at 3.5 s also says that
    // the music was not stopped before the tap.
    EXPECT_GT(timeOf(first.out, "backMusic stop"), 3.4);

    // This run uses the data directory of the first and never touches the language button, so the
    // choice has to come from the store. The 1 at the end of the expected line is the argument
    // handed to the host.
    const auto second = run("wait 3.5\ntap 70 70\nwait 0.5\n");
    ASSERT_EQ(second.exitStatus, 0) << second.err;
    EXPECT_GT(timeOf(second.out, "host: JniOpeningSound (I)V 1"), 3.4) << second.out;
}

// The demo's way into the colouring scene, up to its first screenshot there.
std::string scriptToColouring() {
    // The cut falls just behind the newline of the first line that ends in colouring.png, so a
    // caller can append its own commands directly. The path follows the demo script, and a change
    // to the demo's way there changes these tests too.
    const std::string demo = demoScript({720, 1280});
    const std::string last = "colouring.png\n";
    return demo.substr(0, demo.find(last) + last.size());
}

// Closing saves a changed picture to its gallery as the camera does, once, and nothing else.
TEST_F(HeadlessRun, CloseSavesAChangedPictureAndNothingElse) {
    const std::string rub = "drag 200 600 500 650 0.5\nwait 0.5\n";
    const std::string camera = "tap 522 70\nwait 1\n";
    // The counts include the save made at closing. In the fourth case the camera saves number 0
    // and closing saves number 1, so two lines are expected. In the last case the second finger
    // takes the rub back, and the picture counts as unchanged.
    const struct {
        const char* name;
        std::string play;
        int saves;          // "takeScreenShot()" lines in all
        bool savedOnClose;  // the closing line
    } cases[] = {
        {"a rubbed picture", rub, 1, true},
        {"an untouched picture", "", 0, false},
        {"a picture saved by the camera since", rub + camera, 1, false},
        {"a picture changed after its save", rub + camera + rub, 2, true},
        {"a rub undone by two fingers",
         rub + "down 300 500 0\ndown 340 500 1\nup 300 500 0\nup 340 500 1\n", 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Without a fresh data directory the gallery numbers would go on from the case before, and
        // the number expected below, c.saves - 1, would not match.
        std::filesystem::remove_all(dir_ / "data");
        const auto result = run(scriptToColouring() + c.play + "close\nwait 5\nshot never.png\n");
        ASSERT_EQ(result.exitStatus, 0) << result.err;
        int saves = 0;
        for (const auto& line : linesOf(result.out))
            if (line.find("takeScreenShot() [num]") != std::string::npos) ++saves;
        EXPECT_EQ(saves, c.saves);
        const double closing = timeOf(result.out, "closing: the changed picture was saved");
        EXPECT_EQ(closing >= 0, c.savedOnClose) << result.out;
        if (c.savedOnClose) {
            // With two saves this looks for number 1, the later one. Both times are read from the
            // same three printed decimals, so comparing them for equality is exact.
            EXPECT_EQ(timeOf(result.out, "takeScreenShot() [num] : " + std::to_string(c.saves - 1)),
                      closing)
                << "the last save is the closing one";
            // The order matters: a picture saved after the store was flushed might not have its
            // entry on disk when the process ends.
            EXPECT_LT(result.out.find("closing: the changed picture was saved"),
                      result.out.find("player: store flushed, exiting"));
        }
        EXPECT_FALSE(std::filesystem::exists(dir_ / "shots/never.png")) << "the run ends at close";
    }
}

// The share of a screenshot's pixels that are nearly white (the save's flash covers them all).
double nearlyWhiteShare(const Picture& shot) {
    size_t white = 0;
    const auto& px = shot.image.rgba;
    // A pixel is four bytes, and the fourth, its alpha, is not looked at. The limit of 235 instead
    // of 255 lets a flash that has begun to fade still count as white.
    for (size_t i = 0; i + 3 < px.size(); i += 4)
        white += px[i] >= 235 && px[i + 1] >= 235 && px[i + 2] >= 235;
    return double(white) / double(px.size() / 4);
}

// Counts lines, not occurrences within a line. The text is matched literally: "takeScreenShot()
// [num]" does not match the "takeScreenShot1() [num]" lines, so the two can be counted apart.
size_t countLines(const std::string& log, const std::string& text) {
    size_t n = 0;
    for (const auto& line : linesOf(log)) n += line.find(text) != std::string::npos;
    return n;
}

const std::string kRub = "drag 200 600 500 650 0.5\nwait 0.5\n";
// There is no wait after the tap, so the command that follows comes at the same virtual time,
// while the save is still under way. A wait added here would let the save land first and the tests
// below would no longer meet that moment.
const std::string kCamera = "tap 522 70\n";

// The save runs on a worker while the runner waits between ticks: the screen at the touch shows
// no flash yet, the very next tick does, and a press meanwhile is swallowed without a sound.
TEST_F(HeadlessRun, TheCameraSaveIsDeliveredOnTheNextTickAndASecondPressMeanwhileDoesNothing) {
    // The first screenshot and the second press both come before any tick has passed since the
    // first press. The wait of 0.016 s is then the single tick on which the save is delivered, and
    // the second screenshot shows its result.
    const auto result = run(scriptToColouring() + kRub + kCamera + "shot at-touch.png\n" + kCamera +
                            "wait 0.016\nshot next-tick.png\nwait 1\nquit\n");
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    // One sound for two presses: the second press is dropped before it plays its effect, and not
    // merely before it saves.
    EXPECT_EQ(countLines(result.out, "audio: effect btn_camera.mp3"), 1u) << result.out;
    EXPECT_EQ(countLines(result.out, "takeScreenShot1() [num]"), 1u);
    EXPECT_EQ(countLines(result.out, "save done: gallery number 0"), 1u);
    // The worker's lines carry the touch's time, in their order, and nothing comes between them.
    const auto lines = linesOf(result.out);
    const auto first = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
        return line.find("takeScreenShot1() [num] : 0") != std::string::npos;
    });
    ASSERT_NE(first, lines.end());
    const double touch = timeOf(result.out, "audio: effect btn_camera.mp3");
    EXPECT_EQ(timeOf(result.out, "save done: gallery number 0"), touch);
    const std::vector<std::string> saveLines = {
        "takeScreenShot1() [num] : 0", "SaveACC!~~~~~",          "num :0",
        "save g_selectedPicNum  :  1", "saveBubble() [num] : 0", "takeScreenShot() [num] : 0",
        "save done: gallery number 0"};
    ASSERT_GE(size_t(lines.end() - first), saveLines.size());
    // The "] " in front ties each text to the start of its message, right behind the time.
    // Checking consecutive lines from first on is what shows that no other line comes between
    // them.
    for (size_t i = 0; i < saveLines.size(); ++i)
        EXPECT_NE(first[long(i)].find("] " + saveLines[i]), std::string::npos) << first[long(i)];

    const Picture atTouch = readPicture(dir_ / "shots/at-touch.png");
    const Picture nextTick = readPicture(dir_ / "shots/next-tick.png");
    ASSERT_TRUE(atTouch.ok() && nextTick.ok());
    EXPECT_LT(nearlyWhiteShare(atTouch), 0.9) << "no flash before the save is delivered";
    EXPECT_GT(nearlyWhiteShare(nextTick), 0.99) << "the flash starts on the tick after the touch";
}

// Leaving the screen, going to the background or closing right after the camera: the save under
// way lands exactly once, and the closing save finds nothing left to keep.
TEST_F(HeadlessRun, LeavingWhileASaveIsUnderWayLandsItExactlyOnce) {
    // Each way of leaving follows the camera tap directly. The third member is a line that must
    // come after the save is done, to show that the leaving waited for it.
    const struct {
        const char* name;
        std::string leave;
        const char* after;  // a line that comes after the save
    } cases[] = {
        {"back button", "tap 70 70\nwait 2\n", "scene: DrawingListScene"},
        {"background", "background 1\nwait 1\n", "player: entered background"},
        {"close", "close\n", "player: store flushed, exiting"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(dir_ / "data");
        const auto result = run(scriptToColouring() + kRub + kCamera + c.leave);
        ASSERT_EQ(result.exitStatus, 0) << result.err;
        EXPECT_EQ(countLines(result.out, "takeScreenShot() [num]"), 1u) << result.out;
        EXPECT_EQ(countLines(result.out, "save done: gallery number"), 1u);
        // The camera's save already holds the last change, so closing must not save the same
        // picture a second time.
        EXPECT_EQ(countLines(result.out, "closing:"), 0u);
        const size_t done = result.out.find("save done: gallery number 0");
        ASSERT_NE(done, std::string::npos);
        // The search starts at the end of the save and not at the start of the log, so a matching
        // line from earlier, such as a scene entered on the way to colouring, does not count.
        EXPECT_NE(result.out.find(c.after, done), std::string::npos) << result.out;
    }
}

// One running Dabble owns its data directory. While another holds it, a second run refuses at
// once, naming the holder, and changes nothing; --export only reads and runs beside it; once
// the first is gone, the directory is free again.
TEST_F(HeadlessRun, ASecondDabbleOnTheSameDataDirectoryRefusesAndChangesNothing) {
    ASSERT_EQ(run("wait 3\nquit\n").exitStatus, 0);  // a data directory with a store in it
    // Every file of the data directory but the lock, by name and a hash of its bytes.
    const auto snapshot = [&] {
        std::map<std::string, size_t> files;
        for (const auto& entry : std::filesystem::directory_iterator(dir_ / "data")) {
            const std::string name = entry.path().filename().string();
            // The lock file is left out because the test itself takes that lock between the two
            // snapshots.
            if (name != "dabble.lock")
                files[name] = std::hash<std::string>{}(readFile(entry.path().string()));
        }
        return files;
    };
    const auto before = snapshot();
    {
        // The block sets how long the lock is held: first gives it up at the closing brace, and
        // the run after the block needs it free.
        std::string holder, problem;
        auto first = easel::DirectoryLock::acquire(dir_ / "data/dabble.lock", "dabble --headless",
                                                   holder, problem);
        ASSERT_TRUE(first) << holder << problem;
        const auto second = run("wait 3\ntap 360 640\nquit\n");
        EXPECT_EQ(second.exitStatus, 1);
        EXPECT_NE(second.err.find("another Dabble is using the data directory"), std::string::npos)
            << second.err;
        // The lock is held by the test's own process, so the message has to carry this process's
        // number and the name passed to acquire.
        EXPECT_NE(second.err.find("process " + std::to_string(::getpid()) + " (dabble --headless"),
                  std::string::npos)
            << second.err;
        // The refusal comes before the first log line, so standard output stays empty.
        EXPECT_EQ(second.out, "");
        EXPECT_EQ(snapshot(), before);

        const auto exported = runDabble({"--export", dir_ / "export", "--data-dir", dir_ / "data"});
        EXPECT_EQ(exported.exitStatus, 0) << exported.err;
    }
    EXPECT_EQ(run("wait 0.1\nquit\n").exitStatus, 0);
}

TEST_F(HeadlessRun, StoreKeptInMemorySaysNothingIsSavedAtStartAndAtExit) {
    // /proc takes no new files, not even from root: the store cannot be created there.
    const auto result = run("wait 0.1\n", {"--data-dir", "/proc"});
    // A store that cannot be created does not fail the run: play goes on, and the loss is told in
    // the log instead.
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    // Time 0 means that the player is told before any play; a missing line would give -1. The
    // second message has a time above 0, as it belongs to the exit, and the usual line about a
    // flushed store must not appear since nothing was written.
    EXPECT_EQ(timeOf(result.out, "player: the store is kept in memory; nothing will be saved"), 0)
        << result.out;
    EXPECT_GT(timeOf(result.out, "player: nothing could be saved"), 0) << result.out;
    EXPECT_EQ(timeOf(result.out, "player: pictures cannot be saved this run: cannot open"), 0)
        << result.out;
    EXPECT_EQ(result.out.find("store flushed"), std::string::npos) << result.out;
}

TEST_F(HeadlessRun, AsksTheEventServerAndOpensTheEventPageItAnnounces) {
    httplib::Server server;
    // The handler counts on a thread of the server while the test reads the count on its own,
    // hence the atomic.
    std::atomic<int> questions{0};
    server.Post("/event/event.php",
                [&](const httplib::Request& request, httplib::Response& answer) {
                    if (request.get_param_value("app") == "ruvi") ++questions;
                    answer.set_content("1", "text/plain");
                });
    // Binding comes before the thread starts, so the port is known when the address for
    // --event-server is put together, and a port picked by the system cannot clash with one in
    // use.
    const int port = server.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port, 0);
    std::thread serving([&] { server.listen_after_bind(); });
    const std::string address = "http://127.0.0.1:" + std::to_string(port);

    const auto result = run("wait 4\n", {"--event-server", address});
    // The server is stopped and its thread joined before the first assertion on the result. An
    // assertion that left the test with the thread still joinable would end the whole test
    // program.
    server.stop();
    serving.join();
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(questions.load(), 1);
    const double asked = timeOf(result.out, "http: POST " + address + "/event/event.php?app=ruvi");
    EXPECT_GT(asked, 2.4) << result.out;
    const double opened =
        timeOf(result.out, "host: EventView (Ljava/lang/String;)V " + address +
                               "/event/eventpage.php?appId=dedizazarido&lang=ko&os=android");
    EXPECT_GE(opened, asked);
    // These are virtual times: the clock stands still while the runner waits, so even a slow
    // answer leaves the page's opening within a few ticks of the question.
    EXPECT_LT(opened, asked + 0.1) << "the runner waits for the answer instead of racing past it";
}

// A server that accepts the question and never answers holds the run no longer than the
// question's own time-out, then the menu goes on as with no event.
TEST_F(HeadlessRun, ASilentEventServerHoldsTheRunOnlyUntilTheQuestionTimesOut) {
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    // The port stays 0 from the initialisation, which lets the system pick a free one; getsockname
    // then writes it back into address. Nothing ever calls accept, yet the system completes the
    // connection from the listen queue, so the client connects, sends its question and waits for
    // an answer in vain.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), size), 0);
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size);
    ::listen(listener, 4);
    const std::string origin = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port));

    // The log's times are virtual and would not show a run that hangs, so this one is measured in
    // real time. The limit of 15 s covers the whole run, the question's time-out included.
    const auto start = std::chrono::steady_clock::now();
    const auto result = run("wait 4\n", {"--event-server", origin});
    const auto took = std::chrono::steady_clock::now() - start;
    ::close(listener);
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_NE(result.out.find("event notice: no answer"), std::string::npos) << result.out;
    EXPECT_LT(took, std::chrono::seconds(15));
}

}  // namespace
}  // namespace dabble::player::test
