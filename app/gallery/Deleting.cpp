// Deleting saved pictures in the gallery list: delete mode, the confirmation, the drop, closing
// the gap, sliding in the next page's first picture, and the store update.
#include <algorithm>

#include "easel/action.h"
#include "easel/context.h"
#include "easel/log.h"
#include "gallery/GalleryListScene.h"
#include "shell/Globals.h"
#include "shell/ImageNames.h"
#include "shell/Sprites.h"
#include "store/ArtworkStore.h"

namespace {

constexpr double kStraighten = 0.2;
constexpr double kTiltSpring = 1.5;
constexpr double kDrop = 0.5;
constexpr float kDropDistance = 1000;
constexpr float kDropEaseRate = 1.5f;
constexpr double kSlotMove = 0.2;
constexpr uint8_t kOverlayOpacity = 100;
constexpr easel::Rect kAnswerRect{0, 0, 247, 141};
constexpr int kAlertZ = 200;
constexpr int kThumbZ = 1;
// The tilt is the only action rotatePic stops: a thumbnail moving to its new slot keeps moving.
constexpr int kTiltActionTag = 310;

using easel::Ptr;
using easel::Sprite;

// The box in its parent that the node's content covers as drawn, turned or not.
easel::Rect drawnBox(const easel::Node& node) {
    const easel::Affine toParent = node.nodeToParentTransform();
    const easel::Size size = node.contentSize();
    const easel::Vec2 corners[] = {toParent.apply({0, 0}), toParent.apply({size.width, 0}),
                                   toParent.apply({0, size.height}),
                                   toParent.apply({size.width, size.height})};
    easel::Vec2 low = corners[0], high = corners[0];
    for (const easel::Vec2& p : corners) {
        low = {std::min(low.x, p.x), std::min(low.y, p.y)};
        high = {std::max(high.x, p.x), std::max(high.y, p.y)};
    }
    return {low, {high.x - low.x, high.y - low.y}};
}

}  // namespace

// --- delete mode

void GalleryListScene::changeDeleteMode() {
    for (int i = 0; i < thumbsOnPage(); ++i) rotatePic(thumb(i));
    easel::AudioEngine& audio = easel::ctx().audio();
    if (isDeleteMode_) {
        isDeleteMode_ = false;
        deleteBtn_->setTexture("btnDelete.png");
        audio.playEffect("inKey.mp3");
    } else {
        isDeleteMode_ = true;
        deleteBtn_->setTexture("btnDone.png");
        audio.playEffect("outKey.mp3");
    }
}

void GalleryListScene::rotatePic(easel::Node* thumb) {
    if (!thumb) return;
    thumb->stopActionByTag(kTiltActionTag);
    Ptr<easel::Action> turn =
        isDeleteMode_ ? Ptr<easel::Action>(easel::RotateTo::create(kStraighten, 0))
                      : Ptr<easel::Action>(
                            easel::EaseElasticOut(easel::RotateTo::create(kTiltSpring, kTilt)));
    turn->setTag(kTiltActionTag);
    thumb->runAction(turn);
}

// --- the confirmation

void GalleryListScene::alertDelete() {
    const float s = g_phoneScale, sw = g_phoneScaleW;
    const float W = deviceSize.width, H = deviceSize.height;
    isAlertShown_ = true;

    Ptr<Sprite> overlay = dabble::makeSprite("recBlack.png", {0, 0}, 1, {0, 0});
    overlay->setOpacity(kOverlayOpacity);
    overlay->addChild(
        dabble::makeSprite(dabble::localised("isDelete.png"), {W / 2 + 5, H / 2 + 10}, s));
    Ptr<Sprite> yes = dabble::makeHitArea(kAnswerRect, {115 * s, 522 * sw}, s, {0, 0});
    yesArea_ = yes.get();
    overlay->addChild(yes);
    Ptr<Sprite> no = dabble::makeHitArea(kAnswerRect, {365 * s, 522 * sw}, s, {0, 0});
    noArea_ = no.get();
    overlay->addChild(no);
    addChild(overlay, kAlertZ, kAlertTag);
}

void GalleryListScene::touchAlert(const easel::TouchSet& touches) {
    // The answers take their boxes at their own scale: unscaled, the 247-point boxes overlap on
    // the small profile, and yes, tested first, would take the left part of the "no" button.
    const bool yes = isTouchInside2(yesArea_, touches);
    if (!yes && !isTouchInside2(noArea_, touches)) return;
    isAlertShown_ = false;
    yesArea_ = noArea_ = nullptr;
    removeChildByTag(kAlertTag);
    if (yes) goDelete();
}

// --- the deletion on screen

void GalleryListScene::goDelete() {
    Sprite* doomed = thumb(selectedSlot_);
    if (!doomed || selectedSlot_ >= int(slotNames_.size())) return;
    pendingDelete_ = PendingDelete{kThumbsPerPage * pageNum_ + selectedSlot_,
                                   slotNames_[size_t(selectedSlot_)], selectedSlot_};
    moveDown(doomed);
    rearrayPics();
}

void GalleryListScene::moveDown(easel::Node* thumb) {
    // 1000 points take the bottom row off the screen but leave a top-row card of the large
    // profile peeking over the arrows; such a card drops as far as its highest point stands.
    const float distance = std::max(kDropDistance, drawnBox(*thumb).maxY());
    thumb->runAction(easel::Sequence::create({
        easel::EaseIn(easel::MoveBy::create(kDrop, {0, -distance}), kDropEaseRate),
        easel::CallFunc::create([this] { removePicFromGlobalData(); }),
    }));
    thumb->setTag(kDroppedTag);
}

void GalleryListScene::rearrayPics() {
    const int shown = thumbsOnPage();  // the count before the deletion
    for (int i = selectedSlot_ + 1; i < shown; ++i) {
        Sprite* moving = thumb(i);
        if (!moving) continue;
        moving->runAction(easel::MoveTo::create(kSlotMove, slotPosition(i - 1)));
        moving->setTag(i - 1);
    }
    slotNames_.erase(slotNames_.begin() + selectedSlot_);
    createOneMorePic();
}

void GalleryListScene::createOneMorePic() {
    // The store still holds the entry being deleted: the next page starts one entry later than
    // it will once the deletion is done.
    const dabble::GalleryPage nextPage =
        dabble::ArtworkStore::ofContext().page(g_selectedThemeNum, pageNum_ + 1);
    if (nextPage.names.empty()) return;

    const std::string& path = nextPage.screenImagePaths.front();
    std::vector<Ptr<easel::Texture>> picture = loadPictures({path});
    // It starts tilted, one row below the bottom row, just beyond the right edge.
    Ptr<Sprite> arriving = makeThumb(picture.front(), {0, gridBaseY_});
    arriving->setRotation(kTilt);
    arriving->setPosition(deviceSize.width - drawnBox(*arriving).minX(), gridBaseY_);
    addChild(arriving, kThumbZ, kThumbsPerPage - 1);
    easel::ctx().log().print("spriteName : %s", path.c_str());
    arriving->runAction(easel::MoveTo::create(kSlotMove, slotPosition(kThumbsPerPage - 1)));
    slotNames_.push_back(nextPage.names.front());
}

// --- the store

void GalleryListScene::showPageAgain() {
    Ptr<easel::Scene> again = scene();
    if (!again) return;
    isLeaving_ = true;
    easel::ctx().director().replaceScene(again);
}

void GalleryListScene::removePicFromGlobalData() {
    if (!pendingDelete_) return;
    const PendingDelete confirmed = *pendingDelete_;
    pendingDelete_.reset();

    dabble::ArtworkStore artwork = dabble::ArtworkStore::ofContext();
    if (!artwork.remove(g_selectedThemeNum, confirmed.recordIndex, confirmed.name)) {
        // Nothing was deleted (the store has said why): the page is shown again as the store
        // holds it, so the picture the child saw fall is back and the next press tries again.
        if (!isLeaving_) showPageAgain();
        return;
    }
    easel::ctx().log().print("selectedPic : %d", confirmed.slot);
    --picCount_;
    if (kThumbsPerPage * (pageNum_ + 1) == picCount_) {
        nextArrow_->setOpacity(kDisabled);
        nextArrow_->setTexture("btnNext_1.png");  // the disabled look, so no child taps in vain
    }
}
