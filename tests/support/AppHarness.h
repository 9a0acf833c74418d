// The app-level test harness: Dabble launched on the headless engine harness, as the host would
// launch it (context built, frame size set, applicationDidFinishLaunching), with helpers to play
// it the way a child does.
//
//     dabble::test::AppHarness app;               // 720 × 1280; HarnessOptions to change it
//     app.launch();
//     MenuScene* menu = app.advanceToMenu();      // past the splash and its fade
//     app.tapDesign({210, 300});                  // design points, y up
//     app.advance(1.0);
//     auto* list = app.screen<DrawingListScene>();
//
// Each AppHarness starts as a fresh process would: every shared global zero. The store is an
// SQLite file in a data directory that lives as long as the AppHarness, so relaunch() is the
// next launch of the same installation.
#pragma once

#include <memory>
#include <string>
#include <type_traits>

#include "Harness.h"
#include "easel/scene.h"
#include "easel/transition.h"
#include "shell/AppDelegate.h"

class MenuScene;

namespace dabble::test {

// Every shared global back to its value at library load (zero, false).
void resetAppGlobals();

class AppHarness {
  public:
    // dataDir empty: a temporary directory, removed with the harness. The store is always the
    // SQLite file in the data directory.
    explicit AppHarness(HarnessOptions options = {});
    ~AppHarness();
    AppHarness(const AppHarness&) = delete;
    AppHarness& operator=(const AppHarness&) = delete;

    // The engine harness underneath: audio, host, log, store, touches in view coordinates.
    [[nodiscard]] Harness& engine() { return *harness_; }
    [[nodiscard]] AppDelegate& app() { return *app_; }

    // --- life cycle
    // Sets the frame size and calls applicationDidFinishLaunching; returns what it returned.
    bool launch();
    // Ends this run (the store is flushed as on a clean exit) and launches again from a fresh
    // process state with the same data directory, frame and settings.
    bool relaunch();
    // Enters the background, lets `seconds` of wall time pass while paused, comes back.
    void background(double seconds);

    // --- time and touches
    void advance(double seconds) { harness_->advance(seconds); }
    void tapDesign(easel::Vec2 designPoint) { harness_->tapScene(designPoint); }
    // Launches if needed and advances until the main menu runs (about 2.9 s); null if it never
    // comes within 5 s.
    MenuScene* advanceToMenu();

    // --- looking at the result
    // The running screen's layer when it is a T; null during a transition or for another screen.
    template <class T>
    [[nodiscard]] T* screen() const {
        static_assert(std::is_base_of_v<easel::Layer, T>);
        return dynamic_cast<T*>(runningLayer());
    }
    // Advances tick by tick until the screen T runs, at most maxSeconds; the screen or null.
    template <class T>
    T* advanceUntilScreen(double maxSeconds) {
        const double end = harness_->now() + maxSeconds;
        while (!screen<T>() && harness_->now() < end) harness_->tick();
        return screen<T>();
    }
    // The same, for a screen T other than the one running now (a menu rebuilt in a new
    // language, a new page of a list).
    template <class T>
    T* advanceUntilNewScreen(double maxSeconds) {
        const easel::Layer* old = runningLayer();
        const double end = harness_->now() + maxSeconds;
        auto fresh = [&]() -> T* {
            T* now = screen<T>();
            return now && now != old ? now : nullptr;
        };
        while (!fresh() && harness_->now() < end) harness_->tick();
        return fresh();
    }
    // The first Layer child of the running scene (what the player logs as the screen's name).
    [[nodiscard]] easel::Layer* runningLayer() const;

  private:
    void boot();

    HarnessOptions options_;
    std::string tempDir_;  // made and removed by this harness when no data directory was given
    std::unique_ptr<Harness> harness_;
    std::unique_ptr<AppDelegate> app_;
    bool launched_ = false;
};

}  // namespace dabble::test
