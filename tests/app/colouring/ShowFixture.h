// The colouring scene on the headless harness with the generated asset pack, for the parts that
// show the pack's own art over the picture: play mode and the how-to overlay.
#pragma once

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "Harness.h"
#include "colouring/DrawingScene.h"

namespace dabble::test {

class ShowTest : public ::testing::Test {
  protected:
    // A new colouring scene of the picture, past its opening move, in Korean (0) or English (1).
    void start(int theme, int picture, int language = 0, easel::Size frame = {720, 1280});

    DrawingScene& scene();
    Harness& h() { return *harness_; }

    // A touch that begins and ends at a design point, a tick after each.
    void tap(easel::Vec2 p);
    // Places a decoration as a reopened picture's are placed: scale s, the next tag of its list.
    easel::Sprite* placeAccessory(const std::string& image, easel::Vec2 at);
    easel::Sprite* placeBubble(const std::string& image, easel::Vec2 at);

    // Named places on the large profile.
    static constexpr easel::Vec2 kPlayButton{657, 1210};    // play, then the play-mode back button
    static constexpr easel::Vec2 kCameraButton{522, 1210};  // camera, then the music button
    static constexpr easel::Vec2 kBackButton{70, 1210};
    static constexpr easel::Vec2 kHowToButton{198, 1210};
    static constexpr easel::Vec2 kPicture{360, 700};

  private:
    std::unique_ptr<Harness> harness_;
};

}  // namespace dabble::test
