// The splash screen. Making it applies the device profile; it then shows the launch picture,
// fades it out, fades the maker's logo in and hands over to the main menu 2.4 s after it was
// made. It takes no touches and plays no sound.
#pragma once

#include <string>

#include "easel/scene.h"
#include "shell/ScreenLayer.h"

class FirstScene final : public dabble::ScreenLayer<FirstScene> {
  public:
    [[nodiscard]] std::string describe() const override { return "FirstScene"; }

    // Adds the logo and starts its fade in, stand and hand-over.
    void goMovie();
    // Replaces the running scene by the main menu through a 0.5 s fade.
    void goNext();

    FirstScene() = default;

  private:
    friend ScreenLayer;
    void createScene();
};
