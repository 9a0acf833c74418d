// The gallery list: the saved pictures of the theme in g_selectedThemeNum, four to a page in a
// 2 × 2 grid, oldest first. The child pages with two arrows (the page is remembered per theme),
// opens a picture in the colouring scene by touching its thumbnail, goes back to the theme
// selection, and in delete mode removes pictures after a confirmation.
//
// Each page is its own scene: a page arrow stores the new page and turns the page to a new
// GalleryListScene, which reads only that page's entries from the artwork store and decodes its
// screen images together on worker threads; each is drawn at 0.34 with bilinear filtering (a
// picture saved on the other profile is first fitted into the room of one of this size). A
// thumbnail stands by its centre and answers touches where it is drawn, tilted or not.
//
// A confirmed deletion is bound to the entry confirmed, its record index and its gallery number.
// Its store update runs once, at the end of the thumbnail's 0.5 s drop, or earlier when the child
// turns the page or goes back meanwhile (first the deletion, then the scene change), when the app
// goes to the background, or when the scene is left in any other way. Thumbnails do not answer
// until the drop has ended.
//
// The members live in two files: GalleryListScene.cpp (building, paging, opening a picture) and
// Deleting.cpp (delete mode, the confirmation, the drop and the store update).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "easel/scene.h"
#include "easel/sprite.h"
#include "easel/texture.h"
#include "shell/DecodeAhead.h"
#include "shell/PendingWork.h"
#include "shell/ScreenLayer.h"

namespace dabble {
struct GalleryPage;
}

class GalleryListScene final : public dabble::ScreenLayer<GalleryListScene>,
                               public dabble::HoldsPendingWork {
  public:
    static constexpr int kThumbsPerPage = 4;
    static constexpr int kDroppedTag = 99;  // a thumbnail on its way off the screen
    static constexpr int kAlertTag = 297;   // the confirmation overlay
    static constexpr uint8_t kEnabled = 255;
    static constexpr uint8_t kDisabled = 254;  // the opacity that marks a page arrow disabled
    static constexpr float kThumbScale = 0.34f;
    static constexpr float kTilt = -15;

    // The screen images of one page of a theme's gallery, read from the store without a line in
    // the log (the page says what is wrong with an entry when it shows it); none for a page
    // outside the list. The theme screen decodes the stored page's ahead, and each page its
    // neighbours', so that a tap builds the next page without waiting for its decoding.
    static std::vector<std::string> pageImages(int theme, int page);
    // The same of the page the theme's gallery opens at.
    static std::vector<std::string> largeImages(int theme);

    [[nodiscard]] std::string describe() const override { return "GalleryListScene"; }
    void touchesBegan(const easel::TouchSet& touches) override;
    // Leaving the scene in any way carries out a pending deletion.
    void onExit() override;
    void finishPendingWork() override;

    // --- building (GalleryListScene.cpp)
    // Reads the stored page and its entries once, builds the buttons, then calls createPics.
    void firstCreate();
    // Marks the disabled arrows and builds the thumbnails of the page's entries.
    void createPics(const dabble::GalleryPage& page);

    // --- deleting (Deleting.cpp)
    // Tilts or straightens every thumbnail of the page, then switches delete mode.
    void changeDeleteMode();
    // Straightens the thumbnail in 0.2 s when delete mode is on, else tilts it with a spring.
    // A thumbnail turns about its centre, so that tilted cards stay on the screen and clear of
    // the page arrows.
    void rotatePic(easel::Node* thumb);
    // Shows the question with its yes and no areas.
    void alertDelete();
    // Drops the thumbnail of selectedSlot, closes the gap and slides in the next picture.
    void goDelete();
    // Drops a thumbnail off the screen; the store update follows when it lands.
    void moveDown(easel::Node* thumb);
    // Moves the thumbnails after selectedSlot one slot back.
    void rearrayPics();
    // Slides the first picture of the next page into slot 3, if there is one.
    void createOneMorePic();
    // Removes the confirmed entry from the store and its two files, once.
    void removePicFromGlobalData();
    // After a deletion that did not land: the same page, built again from the store.
    void showPageAgain();

    // --- state a caller may look at
    [[nodiscard]] bool isDeleteMode() const { return isDeleteMode_; }
    [[nodiscard]] bool isAlertShown() const { return isAlertShown_; }
    [[nodiscard]] bool isDeletePending() const { return pendingDelete_.has_value(); }
    [[nodiscard]] int pageNum() const { return pageNum_; }
    [[nodiscard]] int picCount() const { return picCount_; }
    [[nodiscard]] int selectedSlot() const { return selectedSlot_; }
    [[nodiscard]] int colStep() const { return colStep_; }
    [[nodiscard]] int rowStep() const { return rowStep_; }
    [[nodiscard]] float gridBaseX() const { return gridBaseX_; }
    [[nodiscard]] float gridBaseY() const { return gridBaseY_; }
    [[nodiscard]] easel::Sprite* backBtn() const { return backBtn_; }
    [[nodiscard]] easel::Sprite* deleteBtn() const { return deleteBtn_; }
    [[nodiscard]] easel::Sprite* prevArrow() const { return prevArrow_; }
    [[nodiscard]] easel::Sprite* nextArrow() const { return nextArrow_; }
    [[nodiscard]] easel::Sprite* yesArea() const { return yesArea_; }
    [[nodiscard]] easel::Sprite* noArea() const { return noArea_; }
    // The thumbnail in a slot 0 … 3, or null.
    [[nodiscard]] easel::Sprite* thumb(int slot) const;
    // Where a thumbnail's centre stands in a slot.
    [[nodiscard]] easel::Vec2 slotPosition(int slot) const;

    GalleryListScene() = default;

  private:
    // The entry the child confirmed for deletion, waiting for its drop to end.
    struct PendingDelete {
        int recordIndex;
        std::string name;  // its gallery number as stored
        int slot;
    };

    friend ScreenLayer;
    void createScene();
    void createButtons();
    // A thumbnail container for a slot position: frame image, picture, frame on top.
    easel::Ptr<easel::Sprite> makeThumb(easel::Ptr<easel::Texture> picture,
                                        easel::Vec2 position) const;
    // Screen images decoded together on the workers, or taken from their decoding ahead.
    static std::vector<easel::Ptr<easel::Texture>> loadPictures(
        const std::vector<std::string>& paths);
    // Thumbnails on this page: the count before any pending deletion, at most four.
    [[nodiscard]] int thumbsOnPage() const;

    // --- touches
    // Box of the content size times the node's scale around the node's position: every button
    // of the screen answers in the box it shows.
    [[nodiscard]] bool isTouchInside2(const easel::Node* node,
                                      const easel::TouchSet& touches) const;
    void touchAlert(const easel::TouchSet& touches);
    void touchThumbs(const easel::TouchSet& touches);
    void turnPage(int page, bool backwards);
    void openPicture(int slot);

    // --- flags and numbers
    bool isDeleteMode_ = false;
    bool isAlertShown_ = false;
    bool isLeaving_ = false;  // a scene change has started
    int pageNum_ = 0;
    int picCount_ = 0;
    int selectedSlot_ = 0;
    int colStep_ = 0, rowStep_ = 0;
    float gridBaseX_ = 0, gridBaseY_ = 0;
    std::optional<PendingDelete> pendingDelete_;
    std::vector<std::string> slotNames_;   // entry name of each slot's thumbnail, as shown
    dabble::ImagesAhead neighboursAhead_;  // the pages before and after, for the arrows

    // --- nodes (owned by the scene graph)
    easel::Sprite* backBtn_ = nullptr;
    easel::Sprite* deleteBtn_ = nullptr;
    easel::Sprite* prevArrow_ = nullptr;
    easel::Sprite* nextArrow_ = nullptr;
    easel::Sprite* yesArea_ = nullptr;  // only while the confirmation is shown
    easel::Sprite* noArea_ = nullptr;
};
