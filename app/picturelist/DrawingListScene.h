// The picture list: the ten pictures of the current theme, shown large one at a time on a strip
// the child drags or steps with two arrows, and a drawer at the bottom that slides up to show all
// ten as thumbnails, four to a page on three pages.
//
// The list remembers its position per theme ("dancePage" / "fairyPage"). Choosing a picture sets
// g_selectedPicNum, clears g_isFromGallery and opens the line tracing scene; the home button goes
// back to the main menu. Once a scene change has started, further touches are ignored. The
// pictures follow the finger that began the drag; other fingers are not heard until it lifts.
#pragma once

#include <string>
#include <vector>

#include <string>

#include "easel/finger_tracker.h"
#include "easel/scene.h"
#include "easel/sprite.h"
#include "shell/HitTest.h"
#include "shell/ScreenLayer.h"

class DrawingListScene final : public dabble::ScreenLayer<DrawingListScene> {
  public:
    static constexpr int kPictureCount = 10;
    static constexpr int kThumbPageCount = 3;
    static constexpr int kThumbsPerPage = 4;
    static constexpr int kDrawerOpenerTag = 5887;

    // The list's large images and thumbnails of a theme: the screen starts decoding them on the
    // texture cache's workers as it is built, and the menu, which leads to it, while it shows, so
    // that the screen builds without waiting for them.
    static std::vector<std::string> largeImages(int theme);

    [[nodiscard]] std::string describe() const override { return "DrawingListScene"; }

    void touchesBegan(const easel::TouchSet& touches) override;
    void touchesMoved(const easel::TouchSet& touches) override;
    void touchesEnded(const easel::TouchSet& touches) override;

    // Logs "page2" and starts the music "scene_bgm2.mp3", looping.
    void playBg();
    // Brings the strip to curPic (clamped into 0 … 9) and updates the arrows.
    void moveRightPosition();
    // Brings the thumbnail strip to thumbPage and updates the page buttons.
    void moveDrawingThumb();
    // Slides the drawer to y: 0 is open, panelPeek − H is closed.
    void moveView(float y);
    // Clears g_isFromGallery and fades to the line tracing scene.
    void goDrawingPage();

    // --- state a caller may look at
    [[nodiscard]] int curPic() const { return curPic_; }
    [[nodiscard]] int thumbPage() const { return thumbPage_; }
    [[nodiscard]] bool isPanelOpen() const { return isPanelOpen_; }
    [[nodiscard]] int picSpacing() const { return picSpacing_; }
    [[nodiscard]] int panelPeek() const { return panelPeek_; }
    [[nodiscard]] easel::Sprite* homeBtn() const { return homeBtn_; }
    [[nodiscard]] easel::Sprite* arrowLeft() const { return arrowLeft_; }
    [[nodiscard]] easel::Sprite* arrowRight() const { return arrowRight_; }
    [[nodiscard]] easel::Sprite* whiteBg() const { return whiteBg_; }
    [[nodiscard]] easel::Node* picStrip() const { return picStrip_; }
    [[nodiscard]] easel::Node* panel() const { return panel_; }
    [[nodiscard]] easel::Sprite* panelHandle() const { return panelHandle_; }
    [[nodiscard]] easel::Sprite* panelArrow() const { return panelArrow_; }
    [[nodiscard]] easel::Node* thumbStrip() const { return thumbStrip_; }
    [[nodiscard]] easel::Sprite* prevBtn() const { return prevBtn_; }
    [[nodiscard]] easel::Sprite* nextBtn() const { return nextBtn_; }

    DrawingListScene() = default;

  private:
    friend ScreenLayer;

    // --- creation, in order
    void createScene();
    void firstCreate();
    void createBackground();
    void createButtons();
    void createPics();
    void createDrawer();
    void createThumbs();

    // --- touches
    // Box from the content size times s around the node's own position.
    [[nodiscard]] bool isTouchInside(const easel::Node* node, easel::Vec2 p) const {
        return dabble::isHit(node, dabble::kHitPhoneScaled, p);
    }
    // Box from the content size times the node's scale, around its position plus its parent's.
    [[nodiscard]] bool isTouchInside2(const easel::Node* node, easel::Vec2 p) const {
        return dabble::isHit(node, dabble::kHitOwnScaleInParent, p);
    }
    // As isTouchInside2, but y adds the grandparent's y: thumbnails move sideways with their strip
    // and up and down with the drawer.
    [[nodiscard]] bool isTouchInside3(const easel::Node* node, easel::Vec2 p) const {
        return dabble::isHit(node, dabble::kHitThumbnail, p);
    }
    // A touch on the picture area with the drawer closed starts a drag from where it went down.
    void beginDrag(const easel::TouchSet& touches, easel::Vec2 p);
    // The lower steps of a touch began: page buttons, home, thumbnails, drag start.
    void touchLowerControls(easel::Vec2 p);
    // Where the strip goes when the finger lifts: spring back at the ends, step on a swipe, choose
    // the picture under a tap.
    void settleStrip(easel::Vec2 p);

    // --- reactions
    void choosePicture(int picture);
    void updateArrows();
    void springStripTo(float x);
    void storePage(int picture);
    [[nodiscard]] std::string pageKey() const;

    // --- numbers and flags
    int picSpacing_ = 0;  // distance between neighbouring pictures: int(615·s)
    int curPic_ = 0;      // the strip rests at x = −curPic·picSpacing
    int thumbPage_ = 0;   // the thumbnail strip rests at x = −thumbPage·W
    int panelPeek_ = 0;   // int(310·s): the closed drawer stands at y = panelPeek − H
    bool isPanelOpen_ = false;
    bool isDragTouch_ = false;         // the current touch began on the picture area, on no control
    easel::FingerTracker dragFinger_;  // the finger the pictures follow while isDragTouch_
    bool isLeaving_ = false;           // a scene change is under way
    int stripStartX_ = 0;              // the strip's x and the touch x when the drag began
    int touchStartX_ = 0;

    // --- nodes (owned by the scene graph)
    easel::Sprite* homeBtn_ = nullptr;
    easel::Sprite* arrowLeft_ = nullptr;
    easel::Sprite* arrowRight_ = nullptr;
    easel::Sprite* whiteBg_ = nullptr;  // the picture area
    easel::Node* picStrip_ = nullptr;   // the ten large pictures, tags 0 … 9
    easel::Node* panel_ = nullptr;      // the drawer
    easel::Sprite* panelHandle_ = nullptr;
    easel::Sprite* panelArrow_ = nullptr;
    easel::Node* thumbStrip_ = nullptr;  // thumbnails, tags 0 … 9
    easel::Sprite* prevBtn_ = nullptr;
    easel::Sprite* nextBtn_ = nullptr;
};
