// The window mode under a virtual X server: it starts and shows the menu, a mouse click is a
// touch, losing the focus is a stay in the background, a resize keeps the show-all fit with bars,
// a close request from outside (the window manager's delete message) flushes the store and
// exits cleanly, a screen where little or nothing moves costs next to no processor time, and
// F11, kiosk mode with Ctrl+Alt+Q and the parents' settings file work as a parent expects.
#include <gtest/gtest.h>

// After GoogleTest: Xlib's macros (None, Bool, Status) would break its headers.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <thread>
#include <utility>

#include "DemoScript.h"
#include "RunDabble.h"
#include "Script.h"
#include "WaitFor.h"
#include "easel/directory_lock.h"

extern char** environ;

namespace dabble::player::test {
namespace {

using namespace std::chrono_literals;

// A private X server for the test, on the first free display it finds; `more` are further
// arguments for Xvfb.
class VirtualDisplay {
  public:
    explicit VirtualDisplay(std::vector<std::string> more = {}) {
        int fds[2];
        if (pipe(fds) != 0) return;
        std::vector<std::string> args = {XVFB_PROGRAM, "-displayfd", std::to_string(fds[1]),
                                         "-screen",    "0",          "1280x1024x24",
                                         "-nolisten",  "tcp"};
        args.insert(args.end(), more.begin(), more.end());
        std::vector<char*> argv;
        for (std::string& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, args[0].c_str(), nullptr, nullptr, argv.data(), environ) != 0)
            pid_ = -1;
        close(fds[1]);
        std::string number;
        char c;
        while (pid_ > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        if (!number.empty()) name_ = ":" + number;
    }
    ~VirtualDisplay() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        waitForExit(pid_);
    }
    [[nodiscard]] const std::string& name() const { return name_; }

  private:
    pid_t pid_ = -1;
    std::string name_;
};

std::string titleOf(Display* display, Window window) {
    char* title = nullptr;
    if (!XFetchName(display, window, &title) || !title) return "";
    std::string text = title;
    XFree(title);
    return text;
}

// The first window at or below `top` whose title passes `fits`, or 0.
Window findWindow(Display* display, Window top,
                  const std::function<bool(const std::string&)>& fits) {
    if (fits(titleOf(display, top))) return top;
    Window root, parent, *children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (XQueryTree(display, top, &root, &parent, &children, &count)) {
        for (unsigned i = 0; i < count && !found; ++i)
            found = findWindow(display, children[i], fits);
        if (children) XFree(children);
    }
    return found;
}

Window findWindowNamed(Display* display, Window top, const std::string& name) {
    return findWindow(display, top, [&](const std::string& title) { return title == name; });
}

// How many distinct colours a coarse grid over the window shows.
size_t coloursShown(Display* display, Window window) {
    XWindowAttributes attributes;
    XGetWindowAttributes(display, window, &attributes);
    XImage* image =
        XGetImage(display, window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
    if (!image) return 0;
    std::set<unsigned long> colours;
    for (int y = 0; y < attributes.height; y += 16)
        for (int x = 0; x < attributes.width; x += 16) colours.insert(XGetPixel(image, x, y));
    XDestroyImage(image);
    return colours.size();
}

// A left click at a window point through the X server's test extension, as a mouse would make it.
void clickAt(Display* display, Window window, int x, int y) {
    XWarpPointer(display, None, window, 0, 0, 0, 0, x, y);
    XSync(display, False);
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XSync(display, False);
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    XSync(display, False);
}

// Under the sanitizers, the X11, D-Bus and GL libraries that SDL loads keep a few allocations
// past exit (from code unloaded by then, so they cannot be suppressed by name). The window child
// skips the leak check; the headless tests check the player's own code for leaks.
std::string asanOptions() {
    const char* inherited = std::getenv("ASAN_OPTIONS");
    return std::string("ASAN_OPTIONS=") + (inherited ? inherited : "") + ":detect_leaks=0";
}

void pressKey(Display* display, KeySym key) {
    const KeyCode code = XKeysymToKeycode(display, key);
    XTestFakeKeyEvent(display, code, True, CurrentTime);
    XSync(display, False);
    XTestFakeKeyEvent(display, code, False, CurrentTime);
    XSync(display, False);
}

// Presses keys together (the first ones held as modifiers) and lets them go in reverse order.
void pressChord(Display* display, std::initializer_list<KeySym> keys) {
    for (KeySym key : keys) XTestFakeKeyEvent(display, XKeysymToKeycode(display, key), True, 0);
    XSync(display, False);
    for (auto key = std::rbegin(keys); key != std::rend(keys); ++key)
        XTestFakeKeyEvent(display, XKeysymToKeycode(display, *key), False, 0);
    XSync(display, False);
}

// The left button held along a line from one window point to another, a move every 16 ms.
void mouseDrag(Display* display, Window window, easel::Vec2 from, easel::Vec2 to, double seconds) {
    XWarpPointer(display, None, window, 0, 0, 0, 0, int(from.x), int(from.y));
    XSync(display, False);
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XSync(display, False);
    const int moves = std::max(1, int(seconds / 0.016));
    for (int m = 1; m <= moves; ++m) {
        std::this_thread::sleep_for(16ms);
        const easel::Vec2 at = from + (to - from) * (float(m) / float(moves));
        XWarpPointer(display, None, window, 0, 0, 0, 0, int(std::lround(at.x)),
                     int(std::lround(at.y)));
        XSync(display, False);
    }
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    XSync(display, False);
}

// Plays the touch script's mouse commands (finger 0) against the window in real time.
void playWithMouse(Display* display, Window window, const std::vector<ScriptCommand>& script) {
    using Kind = ScriptCommand::Kind;
    for (const ScriptCommand& command : script) {
        const int x = int(command.from.x), y = int(command.from.y);
        switch (command.kind) {
            case Kind::Wait:
                std::this_thread::sleep_for(std::chrono::duration<double>(command.seconds));
                break;
            case Kind::Tap:
                clickAt(display, window, x, y);
                break;
            case Kind::Drag:
                mouseDrag(display, window, command.from, command.to, command.seconds);
                break;
            case Kind::Down:
            case Kind::Move:
            case Kind::Up:
                XWarpPointer(display, None, window, 0, 0, 0, 0, x, y);
                if (command.kind != Kind::Move)
                    XTestFakeButtonEvent(display, 1, command.kind == Kind::Down, CurrentTime);
                XSync(display, False);
                break;
            default:
                break;
        }
    }
}

unsigned long pixelAt(Display* display, Window window, int x, int y) {
    XImage* image = XGetImage(display, window, x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image) return ~0ul;
    const unsigned long pixel = XGetPixel(image, 0, 0) & 0xFFFFFF;
    XDestroyImage(image);
    return pixel;
}

bool contains(const std::string& file, const std::string& text) {
    return readFile(file).find(text) != std::string::npos;
}

// Polls the window or the log ten times a second until the condition holds or time is up.
template <class Condition>
bool waitFor(Condition&& done, std::chrono::seconds limit) {
    return dabble::test::waitFor(std::forward<Condition>(done), limit, 100ms);
}

// The window manager's request to close a window, as its close button sends it.
void requestClose(Display* display, Window window) {
    XEvent close{};
    close.xclient.type = ClientMessage;
    close.xclient.window = window;
    close.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    close.xclient.format = 32;
    close.xclient.data.l[0] = long(XInternAtom(display, "WM_DELETE_WINDOW", False));
    close.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &close);
    XFlush(display);
}

// The exit status once the process has ended within the limit; nullopt (and it is killed) when
// it still runs.
std::optional<int> exitWithin(int pid, std::chrono::seconds limit) {
    int status = -1;
    const bool exited = waitFor(
        [&] {
            int raw = 0;
            if (waitpid(pid, &raw, WNOHANG) != pid) return false;
            status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
            return true;
        },
        limit);
    if (exited) return status;
    kill(pid, SIGKILL);
    waitForExit(pid);
    return std::nullopt;
}

// Whether the player's log in dir/run.log shows the menu within two minutes.
bool menuLogged(const ScratchDir& dir) {
    return waitFor([&] { return contains(dir / "run.log", "scene: MenuScene"); }, 120s);
}

// What a test says when the menu never showed in a window: the player's log and its errors.
std::string noMenu(const ScratchDir& dir) {
    return "no menu in the window; log:\n" + readFile(dir / "run.log") + readFile(dir / "err");
}

struct RunningWindow {
    int pid = -1;
    Window window = 0;
};

// The player in a window on a private X server of the test's own. A test starts the server
// (skipping when Xvfb cannot start here), connects to it, and starts the player in a scratch
// directory; the connection is closed and the server ended after the test.
class WindowPlayer : public ::testing::Test {
  protected:
    ~WindowPlayer() override {
        if (display_) XCloseDisplay(display_);
    }

    // `more` are further arguments for Xvfb; false when it did not start.
    [[nodiscard]] bool startServer(std::vector<std::string> more = {}) {
        server_.emplace(std::move(more));
        return !server_->name().empty();
    }

    [[nodiscard]] const std::string& serverName() const { return server_->name(); }

    // A connection to the server, null when none can be made.
    [[nodiscard]] Display* connect() {
        display_ = XOpenDisplay(server_->name().c_str());
        return display_;
    }

    // Starts the player at 480 x 800 on the server with `more` arguments, its log in dir/run.log,
    // its output in dir/out and dir/err and its parents' settings under dir/config; the pid.
    int startPlayer(const ScratchDir& dir, std::vector<std::string> more = {},
                    const char* audioDriver = "dummy") {
        std::vector<std::string> args = {"--frame",    "480x800",      "--data-dir",
                                         dir / "data", "--assets",     DABBLE_TEST_ASSETS,
                                         "--log",      dir / "run.log"};
        args.insert(args.end(), more.begin(), more.end());
        return startDabble(
            args,
            {"DISPLAY=" + server_->name(), std::string("SDL_AUDIODRIVER=") + audioDriver,
             "XDG_CONFIG_HOME=" + (dir / "config"), asanOptions()},
            dir / "out", dir / "err");
    }

    // The started player's window once it shows the menu; 0, with the player ended outright, when
    // the menu never comes.
    Window menuWindowOrEnd(int pid, const ScratchDir& dir) {
        const Window window =
            menuLogged(dir) ? findWindowNamed(display_, DefaultRootWindow(display_), "Dabble") : 0;
        if (!window) {
            kill(pid, SIGKILL);
            waitForExit(pid);
        }
        return window;
    }

    // The player started with `more` arguments until its menu shows; no window (and the player
    // ended) when none showed.
    RunningWindow startUntilMenu(const ScratchDir& dir, std::vector<std::string> more = {}) {
        RunningWindow running;
        running.pid = startPlayer(dir, std::move(more));
        if (running.pid > 0) running.window = menuWindowOrEnd(running.pid, dir);
        return running;
    }

    // Gives the window the keyboard focus.
    void focus(Window window) {
        XSetInputFocus(display_, window, RevertToPointerRoot, CurrentTime);
        XSync(display_, False);
    }

  private:
    std::optional<VirtualDisplay> server_;
    Display* display_ = nullptr;
};

// With no display at all SDL would fall back to a driver that shows nothing, and the player
// would run for ever without a window: it says so and exits instead.
TEST_F(WindowPlayer, WithoutAnyDisplayItExitsWithAMessage) {
    ScratchDir dir("no-display");
    const int pid =
        startDabble({"--data-dir", dir / "data", "--assets", DABBLE_TEST_ASSETS},
                    {"DISPLAY=", "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER=", "SDL_AUDIODRIVER=dummy",
                     asanOptions()},
                    dir / "out", dir / "err");
    ASSERT_GT(pid, 0);
    const std::optional<int> status = exitWithin(pid, 60s);
    ASSERT_TRUE(status) << "still running with no display";
    EXPECT_EQ(*status, 1);
    EXPECT_NE(readFile(dir / "err").find("try dabble --headless"), std::string::npos)
        << readFile(dir / "err");
}

TEST_F(WindowPlayer, PlaysTheMenuThroughClicksFocusResizeAndClose) {
    if (!startServer()) GTEST_SKIP() << "Xvfb did not start";
    Display* const display = connect();
    ASSERT_NE(display, nullptr);

    ScratchDir dir("window");
    const std::string log = dir / "run.log";
    const RunningWindow run = startUntilMenu(dir);
    ASSERT_TRUE(run.window) << noMenu(dir);
    const Window window = run.window;
    // The menu fades in over half a second.
    waitFor([&] { return coloursShown(display, window) > 4u; }, 30s);
    EXPECT_GT(coloursShown(display, window), 4u) << "the window shows a drawn menu";

    // A click on the language button (design (401.5, 80) on the small profile, so window point
    // (401, 720)) reaches the menu as a touch: it switches the language.
    clickAt(display, window, 401, 720);
    EXPECT_TRUE(waitFor([&] { return contains(log, "backMusic stop"); }, 60s))
        << "the mouse click did not reach the menu";

    // Losing the keyboard focus sends the app to the background, getting it back returns it.
    focus(PointerRoot);
    EXPECT_TRUE(waitFor([&] { return contains(log, "player: entered background"); }, 30s));
    focus(window);
    EXPECT_TRUE(waitFor([&] { return contains(log, "player: will enter foreground"); }, 30s));

    // A wider window keeps the whole 480 x 800 picture, centred between black bars.
    XResizeWindow(display, window, 600, 800);
    XSync(display, False);
    EXPECT_TRUE(waitFor([&] { return contains(log, "player: frame 600x800"); }, 30s));
    // The next frame after the resize draws the bars.
    waitFor(
        [&] {
            return pixelAt(display, window, 20, 400) == 0 &&
                   pixelAt(display, window, 580, 400) == 0 &&
                   pixelAt(display, window, 300, 400) != 0;
        },
        30s);
    EXPECT_EQ(pixelAt(display, window, 20, 400), 0u) << "the left bar";
    EXPECT_EQ(pixelAt(display, window, 580, 400), 0u) << "the right bar";
    EXPECT_NE(pixelAt(display, window, 300, 400), 0u) << "the menu between the bars";

    requestClose(display, window);
    const std::optional<int> status = exitWithin(run.pid, 60s);
    ASSERT_TRUE(status) << "the close request did not end the player";
    EXPECT_EQ(*status, 0) << readFile(dir / "err");
    const std::string text = readFile(log);
    EXPECT_NE(text.find("player: window 480x800"), std::string::npos) << text;
    EXPECT_NE(text.find("player: store flushed, exiting"), std::string::npos) << text;
    EXPECT_EQ(text.find("closing:"), std::string::npos) << "nothing to keep on the menu";
    EXPECT_TRUE(std::filesystem::exists(dir / "data/store.sqlite"));
}

// On the colouring screen Ctrl+Z takes a stroke away and Ctrl+Y or Ctrl+Shift+Z bring it back;
// SIGTERM then saves the changed picture before the player exits.
TEST_F(WindowPlayer, UndoKeysOnTheColouringScreenAndTheCloseThatKeepsThePicture) {
    if (!startServer()) GTEST_SKIP() << "Xvfb did not start";
    Display* const display = connect();
    ASSERT_NE(display, nullptr);

    ScratchDir dir("window-undo");
    const std::string log = dir / "run.log";
    const RunningWindow run = startUntilMenu(dir);
    ASSERT_TRUE(run.window) << noMenu(dir);
    const Window window = run.window;
    // The demo's way from the menu into the colouring scene, played with the mouse.
    const std::string demo = demoScript({480, 800});
    const size_t menu = demo.find("menu.png\n") + 9;  // the demo waits for the menu first
    const size_t colouring = demo.find("colouring.png\n");
    playWithMouse(display, window, parseScript(demo.substr(menu, colouring - menu)).commands);
    const bool colouringShown = waitFor([&] { return contains(log, "scene: DrawingScene"); }, 60s);
    std::this_thread::sleep_for(5s);  // the colour hint comes and goes

    // A rub across the middle of the picture (design (167 … 313, 545) on the small profile).
    const unsigned long before = pixelAt(display, window, 240, 255);
    mouseDrag(display, window, {167, 255}, {313, 255}, 0.5);
    waitFor([&] { return pixelAt(display, window, 240, 255) != before; }, 10s);
    const unsigned long rubbed = pixelAt(display, window, 240, 255);

    focus(window);
    pressChord(display, {XK_Control_L, XK_z});
    const bool undone = waitFor([&] { return pixelAt(display, window, 240, 255) == before; }, 10s);
    pressChord(display, {XK_Control_L, XK_y});
    const bool redone = waitFor([&] { return pixelAt(display, window, 240, 255) == rubbed; }, 10s);
    pressChord(display, {XK_Control_L, XK_z});
    waitFor([&] { return pixelAt(display, window, 240, 255) == before; }, 10s);
    pressChord(display, {XK_Control_L, XK_Shift_L, XK_z});
    const bool redoneByShift =
        waitFor([&] { return pixelAt(display, window, 240, 255) == rubbed; }, 10s);

    kill(run.pid, SIGTERM);
    const int status = waitForExit(run.pid);
    const std::string text = readFile(log);
    ASSERT_TRUE(colouringShown) << text;
    ASSERT_NE(rubbed, before) << "the rub showed nothing";
    EXPECT_TRUE(undone);
    EXPECT_TRUE(redone);
    EXPECT_TRUE(redoneByShift);
    EXPECT_EQ(status, 0) << readFile(dir / "err");
    EXPECT_TRUE(contains(log, "closing: the changed picture was saved to the gallery")) << text;
    EXPECT_TRUE(contains(log, "takeScreenShot() [num] : 0")) << text;
    EXPECT_LT(text.find("closing: the changed picture"), text.find("player: store flushed"));
}

// The desktop session ending may hang the player up instead of closing its window: it ends as
// closing does, the store flushed, status 0.
TEST_F(WindowPlayer, AHangUpEndsThePlayerAsClosingDoes) {
    if (!startServer()) GTEST_SKIP() << "Xvfb did not start";
    ScratchDir dir("window-hangup");
    const std::string log = dir / "run.log";
    const int pid = startPlayer(dir);
    ASSERT_GT(pid, 0);
    const bool menuShown = menuLogged(dir);
    kill(pid, SIGHUP);
    const std::optional<int> status = exitWithin(pid, 60s);
    ASSERT_TRUE(menuShown) << readFile(log);
    ASSERT_TRUE(status) << "the hang-up did not end the player";
    EXPECT_EQ(*status, 0) << readFile(dir / "err");
    EXPECT_TRUE(contains(log, "player: store flushed, exiting")) << readFile(log);
}

// F12 asks for the app's test message box. SDL draws its dialog with an X core font; an X server
// with only its built-in fonts has none that fits, so the box cannot appear: the log says so and
// the title bar carries the text for a few seconds. Opening the sound device prints nothing of
// its own; at most one log line says there is none.
TEST_F(WindowPlayer, MessageBoxThatCannotAppearIsLoggedAndShownInTheTitle) {
    if (!startServer({"-fp", "built-ins"})) GTEST_SKIP() << "Xvfb did not start";
    Display* const display = connect();
    ASSERT_NE(display, nullptr);

    ScratchDir dir("window-f12");
    const std::string log = dir / "run.log";
    const int pid = startPlayer(dir, {}, "alsa");
    ASSERT_GT(pid, 0);
    const bool menuShown = menuLogged(dir);
    Window window = findWindowNamed(display, DefaultRootWindow(display), "Dabble");
    bool noted = false;
    std::string title;
    if (menuShown && window) {
        focus(window);
        pressKey(display, XK_F12);
        noted = waitFor([&] { return contains(log, "message box: not shown: "); }, 30s);
        if (noted) waitFor([&] { return (title = titleOf(display, window)) != "Dabble"; }, 10s);
    }
    // Should a dialog have appeared after all, it holds the player until it is closed: end the
    // player outright then, rather than wait for it.
    kill(pid, noted ? SIGTERM : SIGKILL);
    const int status = waitForExit(pid);
    ASSERT_TRUE(menuShown && window) << noMenu(dir);
    if (noted) {
        EXPECT_EQ(status, 0) << "a clean exit after the message box";
    }

    const std::string text = readFile(log);
    EXPECT_TRUE(contains(log, "message box: \"JNI Test\" \"Call me From Java\"")) << text;
    EXPECT_TRUE(noted) << text;
    EXPECT_EQ(title, "Dabble: JNI Test - Call me From Java");

    const std::string errors = readFile(dir / "err");
    EXPECT_EQ(errors.find("ALSA lib"), std::string::npos) << errors;
    size_t noDevice = 0;
    for (const std::string& line : linesOf(text))
        noDevice += line.find("audio: no sound device") != std::string::npos;
    EXPECT_LE(noDevice, 1u) << text;
}

// A data directory where nothing can be written: the parent at the computer reads it in the
// title bar for the whole run, and the log says it once.
TEST_F(WindowPlayer, ADataDirectoryThatCannotKeepPicturesSaysSoInTheTitle) {
    if (!startServer()) GTEST_SKIP() << "Xvfb did not start";
    Display* const display = connect();
    ASSERT_NE(display, nullptr);
    ScratchDir dir("window-unkept");
    const std::string log = dir / "run.log";
    // /proc takes no new files, not even from root.
    const int pid =
        startDabble({"--data-dir", "/proc", "--assets", DABBLE_TEST_ASSETS, "--log", log},
                    {"DISPLAY=" + serverName(), "SDL_AUDIODRIVER=dummy", asanOptions()},
                    dir / "out", dir / "err");
    ASSERT_GT(pid, 0);
    const bool menuShown = menuLogged(dir);
    const Window window =
        findWindow(display, DefaultRootWindow(display),
                   [](const std::string& title) { return title.starts_with("Dabble"); });
    const std::string title = window ? titleOf(display, window) : "";
    kill(pid, SIGTERM);
    waitForExit(pid);
    ASSERT_TRUE(menuShown) << readFile(log);
    EXPECT_TRUE(title.starts_with("Dabble - pictures cannot be saved: ")) << title;
    size_t said = 0;
    for (const std::string& line : linesOf(readFile(log)))
        said += line.find("player: pictures cannot be saved this run") != std::string::npos;
    EXPECT_EQ(said, 1u);
}

// Another Dabble owns the data directory: the window player refuses before it starts the app,
// naming the holder (in a dialog where one can appear; this server has no font for one, so on
// standard error alone) and exits 1.
TEST_F(WindowPlayer, ASecondDabbleOnTheSameDataDirectoryRefuses) {
    if (!startServer({"-fp", "built-ins"})) GTEST_SKIP() << "Xvfb did not start";
    ScratchDir dir("window-second");
    std::filesystem::create_directories(dir / "data");
    std::string holder, problem;
    auto first = easel::DirectoryLock::acquire(dir / "data/dabble.lock", "dabble in a window",
                                               holder, problem);
    ASSERT_TRUE(first) << holder << problem;
    const int pid = startPlayer(dir);
    ASSERT_GT(pid, 0);
    const std::optional<int> status = exitWithin(pid, 60s);
    ASSERT_TRUE(status) << "the second player did not stop";
    EXPECT_EQ(*status, 1);
    const std::string errors = readFile(dir / "err");
    EXPECT_NE(errors.find("another Dabble is using the data directory"), std::string::npos)
        << errors;
    EXPECT_NE(errors.find("(dabble in a window, since"), std::string::npos) << errors;
    EXPECT_FALSE(std::filesystem::exists(dir / "data/store.sqlite"));
}

// Xvfb runs no window manager, and a window asks the window manager for full screen
// (_NET_WM_STATE_FULLSCREEN on the root window). This stand-in grants such requests as a window
// manager does: it sizes the window to the screen, or back to its size before, and sets the
// window's state.
class FullscreenGranter {
  public:
    explicit FullscreenGranter(const std::string& displayName)
        : display_(XOpenDisplay(displayName.c_str())) {
        if (!display_) return;
        state_ = XInternAtom(display_, "_NET_WM_STATE", False);
        fullscreen_ = XInternAtom(display_, "_NET_WM_STATE_FULLSCREEN", False);
        XSelectInput(display_, DefaultRootWindow(display_), SubstructureNotifyMask);
        XSync(display_, False);
        thread_ = std::thread([this] { serve(); });
    }
    ~FullscreenGranter() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        if (display_) XCloseDisplay(display_);
    }

  private:
    struct Geometry {
        int x, y, width, height;
    };

    void serve() {
        while (!stop_) {
            while (XPending(display_)) {
                XEvent event;
                XNextEvent(display_, &event);
                const XClientMessageEvent& message = event.xclient;
                if (event.type == ClientMessage && message.message_type == state_ &&
                    Atom(message.data.l[1]) == fullscreen_)
                    grant(message.window, message.data.l[0]);
            }
            std::this_thread::sleep_for(10ms);
        }
    }

    // action: 0 remove, 1 add, 2 toggle.
    void grant(Window window, long action) {
        const auto saved = saved_.find(window);
        const bool on = action == 1 || (action == 2 && saved == saved_.end());
        if (on && saved == saved_.end()) {
            XWindowAttributes a{};
            XGetWindowAttributes(display_, window, &a);
            saved_[window] = {a.x, a.y, a.width, a.height};
            XChangeProperty(display_, window, state_, XA_ATOM, 32, PropModeReplace,
                            reinterpret_cast<unsigned char*>(&fullscreen_), 1);
            XMoveResizeWindow(display_, window, 0, 0, unsigned(DisplayWidth(display_, 0)),
                              unsigned(DisplayHeight(display_, 0)));
        } else if (!on && saved != saved_.end()) {
            XDeleteProperty(display_, window, state_);
            const Geometry g = saved->second;
            XMoveResizeWindow(display_, window, g.x, g.y, unsigned(g.width), unsigned(g.height));
            saved_.erase(saved);
        }
        XSync(display_, False);
    }

    Display* display_ = nullptr;
    Atom state_ = 0, fullscreen_ = 0;
    std::map<Window, Geometry> saved_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// A read outside a window that has not grown yet is an X error, which must fail the check, not
// end the test (and leave the player running).
void ignoreXErrors() {
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
}

std::pair<int, int> sizeOf(Display* display, Window window) {
    XWindowAttributes attributes{};
    XGetWindowAttributes(display, window, &attributes);
    return {attributes.width, attributes.height};
}

// Kiosk mode fills the screen with the picture letterboxed, turns down the window's close, Alt+F4
// and F11, and ends cleanly on Ctrl+Alt+Q.
TEST_F(WindowPlayer, KioskFillsTheScreenIgnoresClosingAndQuitsOnCtrlAltQ) {
    if (!startServer()) GTEST_SKIP() << "Xvfb did not start";
    Display* const display = connect();
    ASSERT_NE(display, nullptr);
    ignoreXErrors();
    ScratchDir dir("window-kiosk");
    const std::string log = dir / "run.log";
    const RunningWindow run = startUntilMenu(dir, {"--kiosk"});
    ASSERT_TRUE(run.window) << noMenu(dir);
    const Window window = run.window;
    focus(window);
    EXPECT_TRUE(waitFor([&] { return sizeOf(display, window) == std::pair(1280, 1024); }, 30s))
        << sizeOf(display, window).first << "x" << sizeOf(display, window).second;
    EXPECT_TRUE(contains(log, ", full screen, kiosk mode")) << readFile(log);
    EXPECT_TRUE(waitFor([&] { return contains(log, "player: frame 1280x1024"); }, 30s));
    // 1280 x 1024 shows the 480 x 800 layout at 1.28: 614 pixels wide, centred between bars.
    waitFor([&] { return pixelAt(display, window, 640, 512) != 0; }, 30s);
    EXPECT_EQ(pixelAt(display, window, 100, 512), 0u) << "the left bar";
    EXPECT_EQ(pixelAt(display, window, 1180, 512), 0u) << "the right bar";
    EXPECT_NE(pixelAt(display, window, 640, 512), 0u) << "the menu between the bars";

    requestClose(display, window);
    pressChord(display, {XK_Alt_L, XK_F4});
    pressKey(display, XK_F11);
    EXPECT_TRUE(waitFor(
        [&] {
            return contains(log, "player: closing the window ignored in kiosk mode") &&
                   contains(log, "player: Alt+F4 ignored in kiosk mode") &&
                   contains(log, "player: F11 ignored in kiosk mode");
        },
        30s))
        << readFile(log);
    EXPECT_EQ(waitpid(run.pid, nullptr, WNOHANG), 0) << "still running";
    EXPECT_EQ(sizeOf(display, window), std::pair(1280, 1024)) << "still full screen";

    pressChord(display, {XK_Control_L, XK_Alt_L, XK_q});
    const std::optional<int> status = exitWithin(run.pid, 60s);
    ASSERT_TRUE(status) << "Ctrl+Alt+Q did not end the player";
    EXPECT_EQ(*status, 0) << readFile(dir / "err");
    EXPECT_TRUE(contains(log, "player: Ctrl+Alt+Q, exiting"));
    EXPECT_TRUE(contains(log, "player: store flushed, exiting"));
}

// F11 switches full screen on and off, and the frame follows; outside kiosk mode Alt+F4 closes.
// The settings file asks for full screen, the command line's --fullscreen=no wins; its music
// level and narration reach the player, and its malformed effects level is named in the log.
TEST_F(WindowPlayer, F11TogglesFullScreenAndAltF4Closes) {
    if (!startServer()) GTEST_SKIP() << "Xvfb did not start";
    Display* const display = connect();
    ASSERT_NE(display, nullptr);
    ignoreXErrors();
    FullscreenGranter windowManager(serverName());
    ScratchDir dir("window-f11");
    std::filesystem::create_directories(dir / "config/dabble");
    writeFile(dir / "config/dabble/settings.toml",
              "fullscreen = true\nmusic = 50\nnarration = false\neffects = \"loud\"\n");
    const std::string log = dir / "run.log";
    const RunningWindow run = startUntilMenu(dir, {"--fullscreen=no"});
    ASSERT_TRUE(run.window) << noMenu(dir);
    const Window window = run.window;
    focus(window);
    EXPECT_EQ(sizeOf(display, window), std::pair(480, 800));
    EXPECT_TRUE(contains(log, "player: window 480x800\n")) << readFile(log);
    EXPECT_TRUE(contains(log, "audio: a parent's levels: music 50 %, effects 100 %"))
        << "the settings file's music level";
    EXPECT_TRUE(contains(log, "player: narration off")) << "the settings file's narration";
    EXPECT_TRUE(
        contains(log, "settings: " + (dir / "config/dabble/settings.toml") +
                          ": effects wants a whole number from 0 to 100; using the default"))
        << readFile(log);

    pressKey(display, XK_F11);
    EXPECT_TRUE(waitFor([&] { return contains(log, "player: frame 1280x1024"); }, 30s))
        << readFile(log);
    EXPECT_TRUE(contains(log, "player: full screen on"));
    EXPECT_EQ(sizeOf(display, window), std::pair(1280, 1024));
    pressKey(display, XK_F11);
    EXPECT_TRUE(waitFor([&] { return contains(log, "player: full screen off"); }, 30s));
    EXPECT_TRUE(waitFor([&] { return sizeOf(display, window) == std::pair(480, 800); }, 30s));

    pressChord(display, {XK_Alt_L, XK_F4});
    const std::optional<int> status = exitWithin(run.pid, 60s);
    ASSERT_TRUE(status) << "Alt+F4 did not close the window";
    EXPECT_EQ(*status, 0) << readFile(dir / "err");
}

// Processor seconds the process has used so far, all its threads, user and system; -1 when the
// system does not say.
double cpuSeconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t name = text.rfind(')');
    if (name == std::string::npos) return -1;
    // After the name: state (field 3) … utime (14), stime (15).
    std::istringstream fields(text.substr(name + 2));
    std::string field;
    unsigned long long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14) utime = std::stoull(field);
        if (i == 15) stime = std::stoull(field);
    }
    return double(utime + stime) / double(sysconf(_SC_CLK_TCK));
}

// The share of one core the processes use over the next `span`, each.
std::vector<double> coreShares(const std::vector<pid_t>& pids, std::chrono::seconds span) {
    std::vector<double> before;
    for (pid_t pid : pids) before.push_back(cpuSeconds(pid));
    const auto start = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(span);
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::vector<double> shares;
    for (size_t i = 0; i < pids.size(); ++i)
        shares.push_back((cpuSeconds(pids[i]) - before[i]) / wall);
    return shares;
}

// A plain X client that draws a pair of eyes and redraws only when the pointer moves: what an
// idle window costs under this X server (x11-apps). -1 when it is not installed.
pid_t startReferenceClient(const std::string& displayName) {
    const char* program = "/usr/bin/xeyes";
    if (access(program, X_OK) != 0) return -1;
    std::string display = "-display", name = displayName;
    char* argv[] = {const_cast<char*>(program), display.data(), name.data(), nullptr};
    pid_t pid = -1;
    return posix_spawn(&pid, program, nullptr, nullptr, argv, environ) == 0 ? pid : -1;
}

// Still screens sleep: the gallery page, where nothing moves, uses at most 1 % of a core; the
// colouring screen, whose star trail rises every few seconds, at most 3 %. The player and an
// idle reference client are measured side by side over the same ten seconds. F10 then logs the
// run's frame statistics.
TEST_F(WindowPlayer, StillScreensUseAlmostNoProcessorTime) {
    if (!startServer()) GTEST_SKIP() << "Xvfb did not start";
    Display* const display = connect();
    ASSERT_NE(display, nullptr);
    ScratchDir dir("window-idle");
    // The built-in demo leaves saved pictures in the gallery, to open one from there.
    const RunResult demo =
        runDabble({"--headless", "--frame", "480x800", "--data-dir", dir / "data", "--assets",
                   DABBLE_TEST_ASSETS, "--out", dir / "shots", "--log", dir / "demo.log"});
    ASSERT_EQ(demo.exitStatus, 0) << demo.err;

    const std::string log = dir / "run.log";
    const int pid = startPlayer(dir);
    ASSERT_GT(pid, 0);
    const auto reached = [&](const char* scene) {
        return waitFor([&] { return contains(log, std::string("scene: ") + scene); }, 60s);
    };
    bool ok = reached("MenuScene");
    Window window = ok ? findWindowNamed(display, DefaultRootWindow(display), "Dabble") : 0;
    std::vector<double> gallery, colouring;
    if (window) {
        std::this_thread::sleep_for(1s);     // the menu's fade
        clickAt(display, window, 240, 712);  // the gallery button
        ok = reached("SelectGalleryScene");
        std::this_thread::sleep_for(1500ms);
        if (ok) clickAt(display, window, 120, 420);  // the dancing gallery
        ok = ok && reached("GalleryListScene");
        std::this_thread::sleep_for(2s);  // the page's transition and its pictures' entrance
        const pid_t reference = startReferenceClient(serverName());
        std::this_thread::sleep_for(1s);
        std::vector<pid_t> measured{pid};
        if (reference > 0) measured.push_back(reference);
        if (ok) gallery = coreShares(measured, 10s);
        if (reference > 0) {
            kill(reference, SIGTERM);
            waitForExit(reference);
        }
        if (ok) clickAt(display, window, 112, 264);  // the first picture
        ok = ok && reached("DrawingScene");
        std::this_thread::sleep_for(3s);  // it grows out of its corner and the hint comes and goes
        if (ok) colouring = coreShares({pid}, 10s);
    }
    // F10 logs the frame statistics of the run so far.
    bool statsLogged = false;
    if (ok) {
        focus(window);
        pressKey(display, XK_F10);
        statsLogged = waitFor([&] { return contains(log, "frame stats: "); }, 10s);
    }
    kill(pid, SIGTERM);
    const int status = waitForExit(pid);
    ASSERT_TRUE(ok && window) << "did not reach the screens; log:\n" << readFile(log);
    EXPECT_EQ(status, 0) << readFile(dir / "err");
    EXPECT_TRUE(statsLogged) << readFile(log);
    std::printf("processor time, share of one core: gallery page %.2f %%, colouring %.2f %%",
                100 * gallery[0], 100 * colouring[0]);
    if (gallery.size() > 1)
        std::printf(", an idle xeyes beside the gallery page %.2f %%", 100 * gallery[1]);
    std::printf("\n");
#ifndef DABBLE_OPTIMISED_BUILD
    GTEST_SKIP() << "the bounds are for an optimised build; the figures are above";
#endif
    EXPECT_LE(gallery[0], 0.01) << "the still gallery page";
    EXPECT_LE(colouring[0], 0.03) << "the colouring screen";
}

}  // namespace
}  // namespace dabble::player::test
