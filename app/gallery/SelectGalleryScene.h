// The gallery's first screen: the child chooses whose saved pictures to see, the dancing theme's
// (theme 0) or the fairy theme's (theme 1), or goes home to the main menu.
//
// The two theme buttons are pictures only; each answers through an invisible 305 × 639 area at
// the profile's scale, while the small profile's buttons sit 30 points lower. The music started
// here plays on into the gallery list, which stops it. Once a scene change has started, touches are
// ignored.
#pragma once

#include <string>

#include "easel/scene.h"
#include "easel/sprite.h"
#include "shell/DecodeAhead.h"
#include "shell/ScreenLayer.h"

class SelectGalleryScene final : public dabble::ScreenLayer<SelectGalleryScene> {
  public:
    static constexpr int kDanceButtonTag = 801;
    static constexpr int kFairyButtonTag = 802;

    [[nodiscard]] std::string describe() const override { return "SelectGalleryScene"; }
    void touchesBegan(const easel::TouchSet& touches) override;
    // Gives up the pictures decoded ahead that the gallery list did not take.
    void onExit() override;

    // Starts the music "scene_bgm2.mp3", looping.
    void playBg();

    // --- state a caller may look at
    [[nodiscard]] easel::Sprite* danceArea() const { return danceArea_; }
    [[nodiscard]] easel::Sprite* fairyArea() const { return fairyArea_; }
    [[nodiscard]] easel::Sprite* homeBtn() const { return homeBtn_; }

    SelectGalleryScene() = default;

  private:
    friend ScreenLayer;
    void createScene();
    void firstCreate();

    // The touch lies in the node's box around its position: unscaled (…), or times the node's
    // own scale (…2).
    [[nodiscard]] bool isTouchInside(const easel::Node* node, const easel::TouchSet& touches) const;
    [[nodiscard]] bool isTouchInside2(const easel::Node* node,
                                      const easel::TouchSet& touches) const;
    // To the gallery list of a theme, with the theme's narration.
    void openGallery(int theme, const std::string& narration);

    bool isLeaving_ = false;  // a scene change has started
    // Each theme's gallery page as it opens, decoded once the screen has faded in.
    dabble::ImagesAhead galleriesAhead_;

    // --- nodes (owned by the scene graph)
    easel::Sprite* danceArea_ = nullptr;
    easel::Sprite* fairyArea_ = nullptr;
    easel::Sprite* homeBtn_ = nullptr;
};
