// The application: what the engine calls at the three moments of the life cycle.
#pragma once

namespace easel {

class Application {
  public:
    virtual ~Application() = default;
    // The frame size is set; fix the design resolution and run the first scene.
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;
};

}  // namespace easel
