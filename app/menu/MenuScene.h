// The title screen: the two themes, the gallery, the information screen with its narration and
// the language switch. It plays the title music and asks the event server once per creation
// whether to show the event page.
//
// Every narration or key sound it starts cuts off the one before (see say()). A title button
// shows its press feedback and changes the scene 0.4 s later; a newer press (another title
// button, the information button, the language button) replaces a pending change, so the
// button pressed last decides where the child goes.
#pragma once

#include <string>
#include <vector>

#include "easel/audio.h"
#include "easel/http.h"
#include "easel/scene.h"
#include "easel/sprite.h"
#include "shell/HitTest.h"
#include "shell/Language.h"
#include "shell/ScreenLayer.h"

class MenuScene final : public dabble::ScreenLayer<MenuScene> {
  public:
    // Tags of the title buttons and the information screen.
    static constexpr int kDanceButtonTag = 701;
    static constexpr int kFairyButtonTag = 702;
    static constexpr int kGalleryButtonTag = 703;
    static constexpr int kInfoScreenTag = 741;

    // The menu's large images in a language: the menu starts decoding them on the texture
    // cache's workers as it is built, and the splash, which always leads to the menu, while it
    // shows its logo, in both languages, since the menu's language button builds the menu anew
    // in the other.
    static std::vector<std::string> largeImages(dabble::Language language);

    [[nodiscard]] std::string describe() const override { return "MenuScene"; }

    void touchesBegan(const easel::TouchSet& touches) override;

    // Starts the title music "scene_bgm1.mp3", looping.
    void playBg();
    // Asks the host for the information narration in the current language.
    void readingFirst();
    // To the picture list of the chosen theme, through a 0.5 s fade.
    void goDancingScene();
    // To the gallery theme selection, through a 0.5 s fade.
    void goSelectGalleryScene();

    // --- event notice (EventNotice.cpp)
    // Sends the question to the event server named by the host setting "eventServer".
    void HTTPClient();
    // The server's answer, on the main thread: 1 opens the event page.
    void EventCallback(easel::HttpRequest& sender, const easel::HttpResponse& response);
    // Hands the address to the host to show.
    void EventView(const std::string& address);

    // --- state a caller may look at
    [[nodiscard]] bool isInfoOpen() const { return isInfoOpen_; }
    // The event page for the language this menu was built in; empty without an event server.
    [[nodiscard]] const std::string& eventPageUrl() const { return eventPageUrl_; }
    [[nodiscard]] easel::Sprite* danceArea() const { return danceArea_; }
    [[nodiscard]] easel::Sprite* fairyArea() const { return fairyArea_; }
    [[nodiscard]] easel::Sprite* galleryArea() const { return galleryArea_; }
    [[nodiscard]] easel::Sprite* langBtn() const { return langBtn_; }
    [[nodiscard]] easel::Sprite* infoBtn() const { return infoBtn_; }
    [[nodiscard]] easel::Sprite* infoCloseArea() const { return infoCloseArea_; }

    MenuScene() = default;

  private:
    friend ScreenLayer;

    // --- creation, in order
    void createScene();
    void createTitle();
    void createHitAreas();
    void createCornerButtons();
    void createSparkles();
    void decodePictureListsAhead();

    // --- touches
    // The touch lies in the node's box: unscaled content size around its position.
    [[nodiscard]] bool isTouchInside1(const easel::Node* node,
                                      const easel::TouchSet& touches) const {
        return dabble::isHit(node, dabble::kHitContent, touches);
    }
    // The same with the node's own scale applied and its parent's position added.
    [[nodiscard]] bool isTouchInside5(const easel::Node* node,
                                      const easel::TouchSet& touches) const {
        return dabble::isHit(node, dabble::kHitOwnScaleInParent, touches);
    }
    void touchInfoScreen(const easel::TouchSet& touches);
    void touchMenu(const easel::TouchSet& touches);

    // --- reactions
    // Stops the last sound this menu started, plays this one and remembers it.
    void say(const std::string& sound);
    void pressTitleButton(int tag, const std::string& glow, easel::Vec2 glowOffset,
                          void (MenuScene::*change)());
    void openInfo();
    void closeInfo();
    void switchLanguage();

    // --- flags and numbers
    bool isInfoOpen_ = false;
    easel::SoundId lastEffectId_ = 0;  // the last sound effect this menu started

    // --- nodes (owned by the scene graph)
    easel::Sprite* danceArea_ = nullptr;  // invisible hit areas of the title buttons
    easel::Sprite* fairyArea_ = nullptr;
    easel::Sprite* galleryArea_ = nullptr;
    easel::Sprite* langBtn_ = nullptr;
    easel::Sprite* infoBtn_ = nullptr;
    easel::Sprite* infoCloseArea_ = nullptr;  // only while the information screen is shown

    std::string eventPageUrl_;
};
