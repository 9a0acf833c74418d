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

#include "MixerAudio.h"
#include "easel/renderer.h"
#include "easel/touch_router.h"
#include "shell/NativeEntry.h"
#include "shell/ScreenRequests.h"

namespace dabble::player {

namespace {

constexpr easel::Size kLargeProfile{720, 1280};
constexpr double kFrameInterval = 1.0 / 60;
constexpr double kLongestStep = 0.25;  // after a stall, time jumps at most this far
constexpr int kMouseTouchId = 0;
constexpr const char* kTitle = "Dabble";
constexpr Uint64 kTitleNoticeMs = 5000;

// The large profile, scaled down to fit 90 % of the usable screen.
easel::Size fittedFrame() {
    SDL_Rect usable{0, 0, int(kLargeProfile.width), int(kLargeProfile.height)};
    SDL_GetDisplayUsableBounds(0, &usable);
    const float scale = std::min({1.0f, 0.9f * float(usable.w) / kLargeProfile.width,
                                  0.9f * float(usable.h) / kLargeProfile.height});
    return {std::floor(kLargeProfile.width * scale), std::floor(kLargeProfile.height * scale)};
}

enum class WindowStart { Windowed, Fullscreen, Kiosk };

class Window {
  public:
    ~Window() {
        if (texture_) SDL_DestroyTexture(texture_);
        if (renderer_) SDL_DestroyRenderer(renderer_);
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
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
        if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        if (!renderer_) return std::string("cannot draw into the window: ") + SDL_GetError();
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
        SDL_GetRendererOutputSize(renderer_, &w, &h);
        return {float(std::max(w, 1)), float(std::max(h, 1))};
    }

    // Window points (mouse) to frame pixels.
    [[nodiscard]] easel::Vec2 pixelsFromPoints(int x, int y) const {
        int w = 1, h = 1;
        SDL_GetWindowSize(window_, &w, &h);
        const easel::Size pixels = pixelSize();
        return {float(x) * pixels.width / float(std::max(w, 1)),
                float(y) * pixels.height / float(std::max(h, 1))};
    }

    // Shows a frame held bottom row first, premultiplied over black.
    void present(const easel::RenderTarget& frame) {
        if (!ensureTexture(frame.width(), frame.height())) return;
        void* pixels = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(texture_, nullptr, &pixels, &pitch) != 0) return;
        const size_t rowBytes = size_t(frame.width()) * 4;
        for (int y = 0; y < frame.height(); ++y)
            std::memcpy(static_cast<uint8_t*>(pixels) + size_t(y) * pitch,
                        frame.row(frame.height() - 1 - y), rowBytes);
        SDL_UnlockTexture(texture_);
        SDL_RenderClear(renderer_);
        SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
        SDL_RenderPresent(renderer_);
    }

  private:
    bool ensureTexture(int w, int h) {
        if (texture_ && w == textureW_ && h == textureH_) return true;
        if (texture_) SDL_DestroyTexture(texture_);
        texture_ =
            SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, w, h);
        if (!texture_) return false;
        SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
        textureW_ = w;
        textureH_ = h;
        return true;
    }

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    int textureW_ = 0, textureH_ = 0;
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
        fingerIds_.clear();
    }

  private:
    static bool isMouse(Uint32 which) { return which != SDL_TOUCH_MOUSEID; }

    void finger(easel::TouchPhase phase, const SDL_TouchFingerEvent& f) {
        const easel::Size pixels = window_.pixelSize();
        const auto key = std::make_pair(f.touchId, f.fingerId);
        if (phase == easel::TouchPhase::Began && !fingerIds_.count(key))
            fingerIds_[key] = nextFingerId_++;
        const auto it = fingerIds_.find(key);
        if (it == fingerIds_.end()) return;
        const int id = it->second;
        if (phase == easel::TouchPhase::Ended) fingerIds_.erase(it);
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

class WindowLoop {
  public:
    WindowLoop(AppSession& session, Window& window, bool kiosk)
        : session_(session), window_(window), touches_(session.director(), window), kiosk_(kiosk) {}

    void run() {
        Uint64 last = SDL_GetPerformanceCounter();
        const double frequency = double(SDL_GetPerformanceFrequency());
        while (!quit_) {
            for (SDL_Event event; SDL_PollEvent(&event);) handle(event);
            if (g_hangUp) quit_ = true;
            if (quit_) break;
            window_.restoreTitleWhenDue();
            const Uint64 now = SDL_GetPerformanceCounter();
            const double dt = std::min(double(now - last) / frequency, kLongestStep);
            last = now;
            if (session_.isInBackground()) {
                SDL_WaitEventTimeout(nullptr, 100);  // nothing runs while in the background
                continue;
            }
            elapsed_ += dt;
            session_.setTime(elapsed_);
            session_.director().tick(dt);
            window_.present(session_.director().screen());
            const double spent = double(SDL_GetPerformanceCounter() - now) / frequency;
            if (spent < kFrameInterval) SDL_Delay(Uint32((kFrameInterval - spent) * 1000));
        }
    }

  private:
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
                    dabble::pressUndoKey(session_.director().runningScene(), *undo);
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
        if (session_.isInBackground()) return;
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
                const easel::Size frame = window_.pixelSize();
                session_.director().setFrameSize(frame);
                session_.log().print("player: frame %gx%g", frame.width, frame.height);
                break;
            }
            case SDL_WINDOWEVENT_EXPOSED:
                window_.present(session_.director().screen());
                break;
            default:
                break;
        }
    }

    AppSession& session_;
    Window& window_;
    SdlTouchInput touches_;
    double elapsed_ = 0;
    bool quit_ = false;
    bool kiosk_ = false;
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
    return asked && name == asked ? nullptr : driver;
}

}  // namespace

int runWindowPlayer(SessionConfig config, const WindowOptions& options) {
    // Fingers stay fingers and the mouse stays a mouse: no synthetic copies either way.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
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
    session->log().print("player: window %gx%g%s%s", config.frame.width, config.frame.height,
                         window.isFullscreen() ? ", full screen" : "",
                         options.kiosk ? ", kiosk mode" : "");
    if (!session->launch()) {
        std::fprintf(stderr, "dabble: the app did not finish launching\n");
        return 1;
    }
    std::signal(SIGHUP, noteHangUp);
    // SDL turns SIGTERM and SIGINT into a quit request; the window's close is its own event.
    WindowLoop(*session, window, options.kiosk).run();
    session->close();
    session.reset();  // flushes the store before SDL goes
    return 0;
}

}  // namespace dabble::player
