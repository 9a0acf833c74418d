// The SDL window loop of the desktop player.
#include "WindowPlayer.h"

#include <SDL.h>

#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <vector>

#include "../FrameStats.h"
#include "MixerAudio.h"
#include "easel/render_target.h"
#include "easel/touch_router.h"
#include "shell/NativeEntry.h"
#include "shell/ScreenRequests.h"

namespace dabble::player {

namespace {

constexpr easel::Size kLargeProfile{720, 1280};
constexpr double kLongestStep = 0.25;  // after a stall, time jumps at most this far
// The longest sleep between two looks at the loop's flags: a hang-up's signal handler only sets
// one, and the wait for events does not end for a signal.
constexpr double kLongestSleep = 0.25;
constexpr int kMouseTouchId = 0;
constexpr const char* kTitle = "Dabble";
constexpr Uint64 kTitleNoticeMs = 5000;

// The large profile, scaled down to fit 90 % of the usable screen.
easel::Size fittedFrame() {
    // Starting from the profile's own size means a query that leaves the rectangle unchanged still
    // yields a usable 648x1152.
    SDL_Rect usable{0, 0, int(kLargeProfile.width), int(kLargeProfile.height)};
    SDL_GetDisplayUsableBounds(0, &usable);
    // The smallest factor wins, so both sides fit and the shape is kept; 1.0 stops enlargement. On
    // a usable 1920x1080 the factors are 1, 2.4 and 0.759, which gives 546x972 after rounding
    // down.
    const float scale = std::min({1.0f, 0.9f * float(usable.w) / kLargeProfile.width,
                                  0.9f * float(usable.h) / kLargeProfile.height});
    return {std::floor(kLargeProfile.width * scale), std::floor(kLargeProfile.height * scale)};
}

enum class WindowStart { Windowed, Fullscreen, Kiosk };

// The SDL window and its framebuffer surface. The engine draws in software, so frames go straight
// into the window's surface and only the boxes that changed are copied and sent to the display.
class Window {
  public:
    ~Window() {
        if (window_) SDL_DestroyWindow(window_);
    }

    // Full screen is the window manager's to grant. A kiosk's window never leaves it, so it is
    // also made at the screen's size: it then fills the screen where no window manager runs at
    // all (a bare X server). Any other window keeps its own size for when full screen ends.
    std::string open(easel::Size size, WindowStart start) {
        Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
        if (start != WindowStart::Windowed) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        SDL_Rect screen{0, 0, int(size.width), int(size.height)};
        if (start == WindowStart::Kiosk && SDL_GetDisplayBounds(0, &screen) == 0)
            size = {float(screen.w), float(screen.h)};
        window_ = SDL_CreateWindow(kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   int(size.width), int(size.height), flags);
        if (!window_) return std::string("cannot open a window: ") + SDL_GetError();
        if (!SDL_GetWindowSurface(window_))
            return std::string("cannot draw into the window: ") + SDL_GetError();
        return "";
    }

    [[nodiscard]] SDL_Window* handle() const { return window_; }

    // Full screen at the desktop's resolution: no mode change, the frame follows the new size.
    bool setFullscreen(bool on) {
        return SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0;
    }
    [[nodiscard]] bool isFullscreen() const {
        return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    }

    // Puts a short text in the title bar for a few seconds, where a dialog could not appear.
    void showInTitle(const std::string& text) {
        SDL_SetWindowTitle(window_, (std::string(kTitle) + ": " + text).c_str());
        titleRestoreAt_ = SDL_GetTicks64() + kTitleNoticeMs;
    }
    [[nodiscard]] Uint64 titleRestoreAt() const { return titleRestoreAt_; }
    void restoreTitleWhenDue() {
        if (titleRestoreAt_ == 0 || SDL_GetTicks64() < titleRestoreAt_) return;
        SDL_SetWindowTitle(window_, title_.c_str());
        titleRestoreAt_ = 0;
    }
    // A notice that stays in the title for the whole run, for the parent at the computer.
    void keepInTitle(const std::string& notice) {
        title_ = std::string(kTitle) + " - " + notice;
        SDL_SetWindowTitle(window_, title_.c_str());
    }

    [[nodiscard]] easel::Size pixelSize() const {
        int w = 0, h = 0;
        SDL_GetWindowSizeInPixels(window_, &w, &h);
        return {float(std::max(w, 1)), float(std::max(h, 1))};
    }

    // Window points (mouse) to frame pixels.
    [[nodiscard]] easel::Vec2 pixelsFromPoints(int x, int y) const {
        int w = 1, h = 1;
        SDL_GetWindowSize(window_, &w, &h);
        const easel::Size pixels = pixelSize();
        // Scales by the ratio of pixels to points: in a 400x800 point window with 800x1600 pixels,
        // a click at (100, 50) becomes (200, 100). The lower bound of 1 prevents a division by
        // zero.
        return {float(x) * pixels.width / float(std::max(w, 1)),
                float(y) * pixels.height / float(std::max(h, 1))};
    }

    // The next present copies the whole frame (the surface is new or lost its contents).
    void copyWholeNext() { whole_ = true; }

    // Shows a frame held bottom row first, premultiplied over black: copies the boxes that
    // changed since the last one shown (frame pixels from the bottom-left), or all of it after
    // copyWholeNext(), and sends just those to the display. With no boxes it shows the last
    // frame again (the window was exposed).
    void present(const easel::RenderTarget& frame, const std::vector<easel::PixelBox>& changed) {
        SDL_Surface* surface = SDL_GetWindowSurface(window_);
        if (!surface) return;
        if (surface != surface_ || surface->w != surfaceW_ || surface->h != surfaceH_) {
            surface_ = surface;
            surfaceW_ = surface->w;
            surfaceH_ = surface->h;
            whole_ = true;
        }
        if (whole_) {
            whole_ = false;
            copy(frame, *surface, {0, 0, frame.width(), frame.height()});
            SDL_UpdateWindowSurface(window_);
            return;
        }
        if (changed.empty()) {
            SDL_UpdateWindowSurface(window_);
            return;
        }
        std::vector<SDL_Rect> rects;
        for (const easel::PixelBox& box : changed)
            if (const auto rect = copy(frame, *surface, box)) rects.push_back(*rect);
        if (!rects.empty()) SDL_UpdateWindowSurfaceRects(window_, rects.data(), int(rects.size()));
    }

  private:
    // Copies one box of the frame into the surface, top row first and in the surface's pixel
    // format; the rectangle it filled, if any part of the box lies on the surface.
    static std::optional<SDL_Rect> copy(const easel::RenderTarget& frame, SDL_Surface& surface,
                                        const easel::PixelBox& box) {
        // Frame row y is surface row height - 1 - y; the surface may briefly differ in size.
        const int top = frame.height();
        const easel::PixelBox inside = box.intersected(
            {0, std::max(0, top - surface.h), std::min(frame.width(), surface.w), frame.height()});
        if (inside.isEmpty()) return std::nullopt;
        const SDL_Rect rect{inside.x0, top - inside.y1, inside.x1 - inside.x0,
                            inside.y1 - inside.y0};
        if (SDL_MUSTLOCK(&surface) && SDL_LockSurface(&surface) != 0) return std::nullopt;
        const Uint32 format = surface.format->format;
        const int bytesPerPixel = surface.format->BytesPerPixel;
        for (int row = 0; row < rect.h; ++row) {
            const uint8_t* source = frame.row(inside.y1 - 1 - row) + size_t(inside.x0) * 4;
            uint8_t* target = static_cast<uint8_t*>(surface.pixels) +
                              size_t(rect.y + row) * surface.pitch + size_t(rect.x) * bytesPerPixel;
            SDL_ConvertPixels(rect.w, 1, SDL_PIXELFORMAT_RGBA32, source, rect.w * 4, format, target,
                              surface.pitch);
        }
        if (SDL_MUSTLOCK(&surface)) SDL_UnlockSurface(&surface);
        return rect;
    }

    SDL_Window* window_ = nullptr;
    SDL_Surface* surface_ = nullptr;  // the surface last drawn into; SDL owns it
    int surfaceW_ = 0, surfaceH_ = 0;
    bool whole_ = true;
    Uint64 titleRestoreAt_ = 0;  // 0: the title is the plain one
    std::string title_ = kTitle;
};

// Turns SDL's mouse and finger events into the engine's pointer events: the left mouse button is
// finger 0, each SDL finger gets its own number from 1 while it is down.
class SdlTouchInput {
  public:
    SdlTouchInput(easel::Director& director, const Window& window)
        : router_(director), window_(window) {}

    void handle(const SDL_Event& event) {
        switch (event.type) {
            case SDL_MOUSEBUTTONDOWN:
                // Only the left button counts as a touch, and mouse events that SDL derives from
                // fingers are left out so that one finger is not reported twice.
                if (isMouse(event.button.which) && event.button.button == SDL_BUTTON_LEFT)
                    router_.down(kMouseTouchId,
                                 window_.pixelsFromPoints(event.button.x, event.button.y));
                break;
            case SDL_MOUSEMOTION:
                if (isMouse(event.motion.which))
                    router_.move(kMouseTouchId,
                                 window_.pixelsFromPoints(event.motion.x, event.motion.y));
                break;
            case SDL_MOUSEBUTTONUP:
                if (isMouse(event.button.which) && event.button.button == SDL_BUTTON_LEFT)
                    router_.up(kMouseTouchId,
                               window_.pixelsFromPoints(event.button.x, event.button.y));
                break;
            case SDL_FINGERDOWN:
                finger(easel::TouchPhase::Began, event.tfinger);
                break;
            case SDL_FINGERMOTION:
                finger(easel::TouchPhase::Moved, event.tfinger);
                break;
            case SDL_FINGERUP:
                finger(easel::TouchPhase::Ended, event.tfinger);
                break;
            default:
                break;
        }
    }

    // Ends every touch still down as cancelled, as a phone does when the app loses the screen;
    // a finger that goes up later in the background is never heard of.
    void cancelAll() {
        router_.cancelAll();
        // Forgetting the fingers makes later motion or release events from them find no entry in
        // finger(), so they are dropped until the finger is put down anew.
        fingerIds_.clear();
    }

  private:
    static bool isMouse(Uint32 which) { return which != SDL_TOUCH_MOUSEID; }

    // SDL names a finger by its device and finger id together, and this pair is mapped to a small
    // number for the router. Numbers count upwards and are not reused after a release, so a new
    // touch is not mistaken for an earlier one.
    void finger(easel::TouchPhase phase, const SDL_TouchFingerEvent& f) {
        const easel::Size pixels = window_.pixelSize();
        const auto key = std::make_pair(f.touchId, f.fingerId);
        // A repeated down event for a finger already known keeps its number.
        if (phase == easel::TouchPhase::Began && !fingerIds_.count(key))
            fingerIds_[key] = nextFingerId_++;
        const auto it = fingerIds_.find(key);
        if (it == fingerIds_.end()) return;
        const int id = it->second;
        // The id was copied out first because erasing the entry invalidates the iterator.
        if (phase == easel::TouchPhase::Ended) fingerIds_.erase(it);
        // SDL gives finger positions as fractions of the window, so 0.5 across a frame 720 pixels
        // wide is 360.
        router_.handle({id, {f.x * pixels.width, f.y * pixels.height}, phase});
    }

    easel::TouchRouter router_;
    const Window& window_;
    std::map<std::pair<SDL_TouchID, SDL_FingerID>, int> fingerIds_;
    int nextFingerId_ = 1;
};

// Ctrl+Z undoes, Ctrl+Shift+Z and Ctrl+Y redo; held down, they repeat.
std::optional<dabble::UndoKey> undoKeyOf(const SDL_Keysym& key) {
    if (!(key.mod & KMOD_CTRL) || (key.mod & KMOD_ALT)) return std::nullopt;
    if (key.sym == SDLK_z)
        return key.mod & KMOD_SHIFT ? dabble::UndoKey::Redo : dabble::UndoKey::Undo;
    if (key.sym == SDLK_y) return dabble::UndoKey::Redo;
    return std::nullopt;
}

// The desktop session ending may hang the terminal up rather than ask SDL to quit.
volatile std::sig_atomic_t g_hangUp = 0;

void noteHangUp(int) {
    g_hangUp = 1;
}

// Ticks the director when something is due and shows only what changed. Between ticks it sleeps
// in SDL_WaitEventTimeout: a frame interval while things move, until the next due timer while
// every action waits, and until input or posted work arrives while nothing is due at all (looking
// at its flags four times a second).
class WindowLoop {
  public:
    WindowLoop(AppSession& session, Window& window, bool kiosk, bool frameStats)
        : session_(session),
          window_(window),
          touches_(session.director(), window),
          kiosk_(kiosk),
          logStatsAtExit_(frameStats) {}

    void run() {
        const Uint32 wakeEvent = SDL_RegisterEvents(1);
        if (wakeEvent != Uint32(-1)) {
            session_.director().mainThreadQueue().setWakeUp([wakeEvent] {
                SDL_Event event{};
                event.type = wakeEvent;
                SDL_PushEvent(&event);
            });
        }
        last_ = SDL_GetPerformanceCounter();
        while (!quit_) {
            handleEvents();
            if (g_hangUp) quit_ = true;
            if (quit_) break;
            window_.restoreTitleWhenDue();
            if (session_.isInBackground()) {
                SDL_WaitEventTimeout(nullptr, 100);  // nothing runs while in the background
                last_ = SDL_GetPerformanceCounter();
                continue;
            }
            // The frame interval the app asked for (its launch sets it).
            const double interval = director().animationInterval();
            const double due =
                tickDue_ ? interval : std::max(interval, director().secondsUntilDue());
            const double waited = secondsSince(last_);
            if (waited < due) {
                idle_ = due > interval;
                idleDue_ = due;
                sleep(due - waited);
                continue;
            }
            tick(waited);
        }
        director().mainThreadQueue().setWakeUp({});
        if (logStatsAtExit_) session_.log().print("%s", stats_.line().c_str());
    }

  private:
    [[nodiscard]] easel::Director& director() { return session_.director(); }

    static double secondsSince(Uint64 counter) {
        return double(SDL_GetPerformanceCounter() - counter) /
               double(SDL_GetPerformanceFrequency());
    }

    // Sleeps until the time is up or an event arrives (which stays queued), waking for the
    // title's notice too.
    void sleep(double seconds) {
        seconds = std::min(seconds, kLongestSleep);
        const Uint64 titleAt = window_.titleRestoreAt();
        if (titleAt != 0) {
            const Uint64 now = SDL_GetTicks64();
            seconds = std::min(seconds, titleAt > now ? double(titleAt - now) / 1000 : 0.0);
        }
        SDL_WaitEventTimeout(nullptr, int(std::ceil(seconds * 1000)));
    }

    void handleEvents() {
        const Uint64 start = SDL_GetPerformanceCounter();
        bool any = false;
        for (SDL_Event event; SDL_PollEvent(&event);) {
            if (!any && idle_) catchUp();
            any = true;
            handle(event);
        }
        if (!any) return;
        tickDue_ = true;
        inputSeconds_ += secondsSince(start);
    }

    // After an idle sleep, the time slept passes in a tick of its own before the input that
    // ended it, so that what the input starts (a particle system) begins with a frame's step,
    // not with the whole pause. Nothing changed while idle, so there is nothing to draw.
    void catchUp() {
        idle_ = false;
        const Uint64 start = SDL_GetPerformanceCounter();
        const double dt = std::min(secondsSince(last_), idleDue_ + kLongestStep);
        last_ = start;
        elapsed_ += dt;
        session_.setTime(elapsed_);
        director().setDrawingEnabled(false);
        director().tick(dt);
        director().setDrawingEnabled(true);
        inputSeconds_ += secondsSince(start);
    }

    void tick(double waited) {
        // After a stall time jumps a little only; after a planned sleep, by the time slept.
        const double longest = idle_ ? idleDue_ + kLongestStep : kLongestStep;
        idle_ = false;
        tickDue_ = false;
        const double dt = std::min(waited, longest);
        const Uint64 start = SDL_GetPerformanceCounter();
        last_ = start;
        elapsed_ += dt;
        session_.setTime(elapsed_);
        director().tick(dt);
        const std::vector<easel::PixelBox>& changed = director().lastRedrawnBoxes();
        if (!changed.empty()) window_.present(director().screen(), changed);
        stats_.record(director().time(), secondsSince(start) + inputSeconds_);
        inputSeconds_ = 0;
    }

    void handle(const SDL_Event& event) {
        switch (event.type) {
            case SDL_QUIT:
                quit_ = true;
                break;
            case SDL_APP_WILLENTERBACKGROUND:
                enterBackground();
                break;
            case SDL_APP_WILLENTERFOREGROUND:
                session_.enterForeground();
                break;
            case SDL_WINDOWEVENT:
                windowEvent(event.window);
                break;
            case SDL_KEYDOWN:
                if (const auto undo = undoKeyOf(event.key.keysym))
                    dabble::pressUndoKey(director().runningScene(), *undo);
                else if (!event.key.repeat)
                    key(event.key.keysym);
                break;
            default:
                if (!session_.isInBackground()) touches_.handle(event);
                break;
        }
    }

    void key(const SDL_Keysym& key) {
        const bool ctrl = (key.mod & KMOD_CTRL) != 0, alt = (key.mod & KMOD_ALT) != 0;
        switch (key.sym) {
            case SDLK_F12:
                Java_com_dabble_app_DabbleActivity_nativeTest(nullptr, nullptr);
                break;
            case SDLK_F10:
                session_.log().print("%s", stats_.line().c_str());
                break;
            case SDLK_F11:
                if (kiosk_) {
                    session_.log().line("player: F11 ignored in kiosk mode");
                } else {
                    toggleFullscreen();
                }
                break;
            case SDLK_q:
                if (!ctrl || !alt) break;
                session_.log().line("player: Ctrl+Alt+Q, exiting");
                quit_ = true;
                break;
            case SDLK_F4:
                // A window manager usually takes Alt+F4 for itself and asks the window to close.
                if (alt) close("Alt+F4");
                break;
            default:
                break;
        }
    }

    void toggleFullscreen() {
        const bool on = !window_.isFullscreen();
        if (!window_.setFullscreen(on)) {
            session_.log().print("player: cannot switch full screen: %s", SDL_GetError());
            return;
        }
        session_.log().print("player: full screen %s", on ? "on" : "off");
    }

    // A request to close the window, which kiosk mode turns down.
    void close(const char* how) {
        if (kiosk_) {
            session_.log().print("player: %s ignored in kiosk mode (Ctrl+Alt+Q quits)", how);
            return;
        }
        quit_ = true;
    }

    void enterBackground() {
        // Minimising a window can report both the minimise and the loss of focus, so the second
        // report must do nothing.
        if (session_.isInBackground()) return;
        // Touches are cancelled while the session is still in the foreground, so the director
        // hears of their end before it is suspended.
        touches_.cancelAll();
        session_.enterBackground();
    }

    void windowEvent(const SDL_WindowEvent& w) {
        switch (w.event) {
            case SDL_WINDOWEVENT_CLOSE:
                close("closing the window");
                break;
            case SDL_WINDOWEVENT_MINIMIZED:
            case SDL_WINDOWEVENT_FOCUS_LOST:
                enterBackground();
                break;
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_FOCUS_GAINED:
                session_.enterForeground();
                break;
            case SDL_WINDOWEVENT_SIZE_CHANGED: {
                window_.copyWholeNext();
                const easel::Size frame = window_.pixelSize();
                director().setFrameSize(frame);
                session_.log().print("player: frame %gx%g", frame.width, frame.height);
                break;
            }
            case SDL_WINDOWEVENT_EXPOSED:
                // Shown again, in the background too, where no tick comes to do it.
                window_.present(director().screen(), {});
                break;
            default:
                break;
        }
    }

    AppSession& session_;
    Window& window_;
    SdlTouchInput touches_;
    bool kiosk_ = false;
    FrameStats stats_;
    bool logStatsAtExit_;
    Uint64 last_ = 0;          // performance counter at the start of the last tick
    double elapsed_ = 0;       // virtual seconds ticked
    double inputSeconds_ = 0;  // wall time of the input handled since the last tick
    bool tickDue_ = false;     // input or a window change arrived: tick at the next frame
    bool idle_ = false;        // sleeping past a frame interval because nothing was due
    double idleDue_ = 0;       // how long that sleep was planned to be at most
    bool quit_ = false;
};

SessionServices windowServices(MixerDevice* device, Window& window, BrowserOpener& browser,
                               AudioLevels levels) {
    SessionServices services;
    if (device) {
        auto bank = std::make_shared<std::shared_ptr<SoundBank>>();
        services.makeAudio = [bank, levels](easel::Log& log, const easel::FileSystem& files) {
            if (!*bank) *bank = std::make_shared<SoundBank>(log, files);
            return std::make_unique<MixerAudio>(*bank, levels);
        };
        services.makeNarrator = [bank](easel::Log& log, const easel::FileSystem& files) {
            if (!*bank) *bank = std::make_shared<SoundBank>(log, files);
            return std::make_unique<MixerNarrator>(*bank);
        };
    }
    services.openPage = [&browser](const std::string& url) { return browser.open(url); };
    services.showMessage = [&window](const std::string& title, const std::string& text) {
        if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title.c_str(), text.c_str(),
                                     window.handle()) == 0)
            return std::string();
        window.showInTitle(title + " - " + text);
        return std::string(SDL_GetError()) + "; shown in the window title instead";
    };
    return services;
}

// SDL for the window's lifetime.
struct SdlVideo {
    bool ok = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
    ~SdlVideo() { SDL_Quit(); }
};

// SDL's drivers that show nothing on any screen. Without a display SDL may fall back to one of
// them by itself, and the player would then run for ever with no window; only someone who
// names one in SDL_VIDEODRIVER gets it.
const char* invisibleDriverInUse() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver) return nullptr;
    const std::string name = driver;
    if (name != "offscreen" && name != "dummy" && name != "evdev") return nullptr;
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    // With SDL_VIDEODRIVER unset, "offscreen" is returned and the player refuses to start; with it
    // set to "dummy" and "dummy" in use, the result is null and the player runs.
    return asked && name == asked ? nullptr : driver;
}

}  // namespace

int runWindowPlayer(SessionConfig config, const WindowOptions& options) {
    // Fingers stay fingers and the mouse stays a mouse: no synthetic copies either way.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // Frames are drawn in software: the window's own framebuffer (shared memory under X11) takes
    // just the changed boxes, where a texture framebuffer would upload and composite the whole
    // window through OpenGL every frame, on the processor where there is no GPU.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // Closing the window is its own event, which kiosk mode ignores; SDL_QUIT is then only a
    // termination signal.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    SdlVideo sdl;
    if (!sdl.ok) {
        std::fprintf(stderr, "dabble: no display (%s); try dabble --headless\n", SDL_GetError());
        return 1;
    }
    if (const char* driver = invisibleDriverInUse()) {
        std::fprintf(stderr,
                     "dabble: no display could be opened (only SDL's \"%s\" video driver, which "
                     "shows nothing); try dabble --headless\n",
                     driver);
        return 1;
    }
    Window window;
    const WindowStart start = options.kiosk        ? WindowStart::Kiosk
                              : options.fullscreen ? WindowStart::Fullscreen
                                                   : WindowStart::Windowed;
    if (const std::string problem = window.open(options.frame.value_or(fittedFrame()), start);
        !problem.empty()) {
        std::fprintf(stderr, "dabble: %s; try dabble --headless\n", problem.c_str());
        return 1;
    }
    std::string audioProblem;
    const auto device = MixerDevice::open(&audioProblem);
    BrowserOpener browser;
    config.frame = window.pixelSize();
    std::string error;
    config.owner = "dabble in a window";
    config.savesInBackground = true;
    auto session = AppSession::open(
        config,
        windowServices(device.get(), window, browser, {options.musicLevel, options.effectsLevel}),
        &error);
    if (!session) {
        std::fprintf(stderr, "dabble: %s\n", error.c_str());
        // Started from a desktop menu, no one reads standard error: the window says it.
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, kTitle, error.c_str(), window.handle());
        return 1;
    }
    if (!session->storageProblem().empty())
        window.keepInTitle("pictures cannot be saved: " + session->storageProblem());
    if (!device)
        session->log().print("audio: no sound device (%s), playing silently", audioProblem.c_str());
    if (options.musicLevel != 1 || options.effectsLevel != 1)
        session->log().print("audio: a parent's levels: music %d %%, effects %d %%",
                             int(std::lround(options.musicLevel * 100)),
                             int(std::lround(options.effectsLevel * 100)));
    session->log().print("player: window %gx%g%s%s", config.frame.width, config.frame.height,
                         window.isFullscreen() ? ", full screen" : "",
                         options.kiosk ? ", kiosk mode" : "");
    if (!session->launch()) {
        std::fprintf(stderr, "dabble: the app did not finish launching\n");
        return 1;
    }
    std::signal(SIGHUP, noteHangUp);
    // SDL turns SIGTERM and SIGINT into a quit request; the window's close is its own event.
    WindowLoop(*session, window, options.kiosk, options.frameStats).run();
    session->close();
    session.reset();  // flushes the store before SDL goes
    return 0;
}

}  // namespace dabble::player
