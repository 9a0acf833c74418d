// The application object the engine calls at the three moments of the life cycle. Launching fixes
// the design resolution (480 × 800 for an exactly 480 × 800 surface, 720 × 1280 for every other)
// and runs the splash scene; background and foreground pause and resume the whole engine.
#pragma once

#include "easel/application.h"

class AppDelegate final : public easel::Application {
  public:
    AppDelegate() = default;

    // The host has built the context and set the director's frame size. Always succeeds.
    bool applicationDidFinishLaunching() override;
    // Finishes the screens' pending work, pauses the background music, purges cached data and
    // pauses the director.
    void applicationDidEnterBackground() override;
    // Resumes the director, then the background music.
    void applicationWillEnterForeground() override;

  private:
    bool musicWasPlaying_ = false;  // the music was playing when the app went to the background
};
