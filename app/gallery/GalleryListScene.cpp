// The gallery list: building a page, turning pages, going back and opening a picture.
#include "gallery/GalleryListScene.h"

#include <algorithm>

#include "easel/action.h"
#include "easel/context.h"
#include "easel/log.h"
#include "easel/transition.h"
#include "shell/DeviceProfile.h"
#include "shell/Globals.h"
#include "shell/HitTest.h"
#include "shell/HostSettings.h"
#include "shell/Screens.h"
#include "shell/Sprites.h"
#include "store/ArtworkStore.h"

namespace {

constexpr double kPageTurn = 0.5;
// The neighbouring pages' pictures decode once the page has turned in, one every 0.1 s, so that
// neither the turn's frames nor the ticks after them share the processor with a page's worth.
constexpr double kNeighboursDelay = kPageTurn + 0.1;
constexpr double kNeighboursGap = 0.1;
constexpr double kGrowOut = 0.5;
constexpr float kGrowOutScale = 3;
constexpr float kGrowOutEaseRate = 2;

// Thumbnails lie over the delete button, which is at 0, but under the arrows, so a dropped one
// falls behind them. An opening picture covers them all at 200.
constexpr int kBackZ = 3;
constexpr int kArrowZ = 2;
constexpr int kThumbZ = 1;
constexpr int kOpeningThumbZ = 200;

// Grid geometry of each profile. The columns stand one step apart, the small one's the large
// one's scaled and truncated, and the pair is centred on the screen by the card's width. The
// small profile's rows stand closer and higher than the large one's scaled: its cards clear the
// page arrows below, even tilted in delete mode, and the top buttons above. The base is the
// centre of a card in the left column one row below the bottom row, where a card arriving in a
// deletion starts from.
struct Grid {
    int colStep, rowStep;
    float baseX, baseY;
};

constexpr const char* kThumbImage = "emptyThumb.png";
constexpr const char* kSmallThumbImage = "emptyThumb_1.png";

const char* thumbImage() {
    return g_whatDevice == 1 ? kThumbImage : kSmallThumbImage;
}

Grid gridForProfile() {
    const bool large = g_whatDevice == 1;
    const int colStep = large ? 332 : int(332 * g_phoneScale);
    const easel::Size card = easel::ctx().textures().addImage(thumbImage())->size();
    // The right edge of the left column, on whole points.
    const int leftColumnRight = int(deviceSize.width - float(colStep) + card.width) / 2;
    const int rowStep = large ? 505 : 306;
    const int belowBottomRowTop = large ? 100 : 104;
    return {colStep, rowStep, float(leftColumnRight) - card.width / 2,
            float(belowBottomRowTop) - card.height / 2};
}

using dabble::makeSprite;
using easel::Ptr;
using easel::Sprite;
using easel::Vec2;

}  // namespace

// --- creation

void GalleryListScene::createScene() {
    setTouchEnabled(true);
    easel::ctx().audio().stopMusic();
    // The grid fields must be filled before firstCreate, since slotPosition reads them while the
    // thumbnails are built; left at 0, they would stack the thumbnails on one point.
    const Grid grid = gridForProfile();
    colStep_ = grid.colStep;
    rowStep_ = grid.rowStep;
    gridBaseX_ = grid.baseX;
    gridBaseY_ = grid.baseY;
    isDeleteMode_ = false;
    isAlertShown_ = false;
    firstCreate();
}

void GalleryListScene::firstCreate() {
    dabble::ArtworkStore artwork = dabble::ArtworkStore::ofContext();
    pageNum_ = artwork.galleryPage(g_selectedThemeNum);
    const dabble::GalleryPage page = artwork.page(g_selectedThemeNum, pageNum_);
    picCount_ = page.count;
    createButtons();
    createPics(page);
    std::vector<std::string> neighbours = pageImages(g_selectedThemeNum, pageNum_ + 1);
    for (std::string& path : pageImages(g_selectedThemeNum, pageNum_ - 1))
        neighbours.push_back(std::move(path));
    neighboursAhead_.decodeGradually(*this, std::move(neighbours), kNeighboursDelay,
                                     kNeighboursGap);
}

std::vector<std::string> GalleryListScene::pageImages(int theme, int page) {
    easel::Context& context = easel::ctx();
    easel::Log quiet;  // no sink
    std::vector<std::string> paths = dabble::ArtworkStore(context.store(), context.files(), quiet)
                                         .page(theme, page)
                                         .screenImagePaths;
    std::erase(paths, std::string());
    return paths;
}

std::vector<std::string> GalleryListScene::largeImages(int theme) {
    easel::Context& context = easel::ctx();
    easel::Log quiet;
    return pageImages(
        theme, dabble::ArtworkStore(context.store(), context.files(), quiet).galleryPage(theme));
}

void GalleryListScene::createButtons() {
    const float s = g_phoneScale, c = g_phoneCircleBtnScale;
    const float W = deviceSize.width, H = deviceSize.height;

    addChild(makeSprite("galleryListBg.png", {W / 2, H / 2}, s), 0);

    Ptr<Sprite> back = makeSprite("btnBack.png", {70 * s, H - 70 * s}, c);
    backBtn_ = back.get();
    addChild(back, kBackZ);

    if (dabble::isDeletingAllowed()) {
        Ptr<Sprite> del = makeSprite("btnDelete.png", {W - 63 * s, H - 70 * s}, c);
        deleteBtn_ = del.get();
        addChild(del, 0);
    }

    const int lastFullPage = (picCount_ - 1) / kThumbsPerPage;  // truncates: 0 when empty
    Ptr<Sprite> prev =
        makeSprite(pageNum_ != 0 ? "btnPrev.png" : "btnPrev_1.png", {W / 2, 64 * s}, c, {1, 0.5f});
    prevArrow_ = prev.get();
    addChild(prev, kArrowZ);

    Ptr<Sprite> next = makeSprite(pageNum_ < lastFullPage ? "btnNext.png" : "btnNext_1.png",
                                  {W / 2, 64 * s}, c, {0, 0.5f});
    nextArrow_ = next.get();
    addChild(next, kArrowZ);
}

void GalleryListScene::createPics(const dabble::GalleryPage& page) {
    // Opacity is the arrow's on/off state: touchesBegan turns a page only at exactly 255, so 254
    // blocks the arrow while looking the same. The image alone blocks nothing.
    if (pageNum_ == 0) prevArrow_->setOpacity(kDisabled);
    if (pageNum_ >= (picCount_ - 1) / kThumbsPerPage) nextArrow_->setOpacity(kDisabled);

    for (const std::string& path : page.screenImagePaths)
        easel::ctx().log().print("spriteName : %s", path.c_str());
    const std::vector<Ptr<easel::Texture>> pictures = loadPictures(page.screenImagePaths);
    // The tag is the slot number, by which thumb() finds the node again; slotNames_ uses the same
    // index, so a deletion has to shift both together.
    for (int k = 0; k < int(pictures.size()); ++k)
        addChild(makeThumb(pictures[size_t(k)], slotPosition(k)), kThumbZ, k);
    slotNames_ = page.names;
}

Ptr<Sprite> GalleryListScene::makeThumb(Ptr<easel::Texture> picture, Vec2 position) const {
    const bool large = g_whatDevice == 1;
    Ptr<Sprite> container = makeSprite(thumbImage(), position, 1);
    const Vec2 centre{container->contentSize().width / 2, container->contentSize().height / 2};
    // A picture saved on the other profile is fitted into the room of one of this size.
    const float fit = dabble::screenImageFit(picture->size());
    Ptr<Sprite> shown = Sprite::create(std::move(picture));
    shown->setPosition(centre);
    shown->setScale(kThumbScale * fit);
    container->addChild(shown);
    container->addChild(makeSprite(large ? "emptyFrame.png" : "emptyFrame_1.png", centre, 1));
    return container;
}

std::vector<Ptr<easel::Texture>> GalleryListScene::loadPictures(
    const std::vector<std::string>& paths) {
    std::vector<std::string> loadable;
    for (const std::string& path : paths)
        if (!path.empty()) loadable.push_back(path);
    std::vector<Ptr<easel::Texture>> loaded = dabble::takePictures(loadable);

    // An entry whose name formed no path keeps an empty frame.
    std::vector<Ptr<easel::Texture>> pictures;
    auto next = loaded.begin();
    for (const std::string& path : paths)
        pictures.push_back(path.empty() ? easel::Texture::createPlaceholder() : *next++);
    return pictures;
}

Vec2 GalleryListScene::slotPosition(int slot) const {
    return {gridBaseX_ + float(colStep_ * (slot % 2)),
            gridBaseY_ + float(rowStep_ * (2 - slot / 2))};
}

Sprite* GalleryListScene::thumb(int slot) const {
    return dynamic_cast<Sprite*>(childByTag(slot));
}

// With 6 pictures, page 0 gives 4 and page 1 gives 2; a page past the end gives 0.
int GalleryListScene::thumbsOnPage() const {
    return std::clamp(picCount_ - kThumbsPerPage * pageNum_, 0, kThumbsPerPage);
}

// --- touches

bool GalleryListScene::isTouchInside2(const easel::Node* node,
                                      const easel::TouchSet& touches) const {
    return dabble::isHit(node, dabble::kHitOwnScale, touches);
}

void GalleryListScene::touchesBegan(const easel::TouchSet& touches) {
    if (touches.empty() || isLeaving_) return;
    if (isAlertShown_) {
        touchAlert(touches);
        return;
    }
    // A page change or the way back first carries out a deletion still dropping, so that the
    // next screen (and the arrows here) see the store as the child left it.
    // The arrows and the top buttons answer in the box they show, times their scale: unscaled,
    // the small profile's boxes reach into the cards below and above them, and a tap on a card
    // would turn the page, leave the gallery or switch delete mode.
    const bool onNext = isTouchInside2(nextArrow_, touches);
    const bool onPrev = isTouchInside2(prevArrow_, touches);
    const bool onBack = isTouchInside2(backBtn_, touches);
    if (onNext || onPrev || onBack) finishPendingWork();

    if (onNext && nextArrow_->opacity() == kEnabled) {
        turnPage(pageNum_ + 1, false);
    } else if (onPrev && prevArrow_->opacity() == kEnabled) {
        turnPage(pageNum_ - 1, true);
    } else if (onBack) {
        easel::ctx().audio().playEffect("outKey.mp3");
        isLeaving_ = true;
        dabble::goTo(dabble::Screen::GalleryThemes);
    } else if (isTouchInside2(deleteBtn_, touches)) {
        changeDeleteMode();
    } else {
        touchThumbs(touches);
    }
}

void GalleryListScene::turnPage(int page, bool backwards) {
    easel::ctx().audio().playEffect("motion_move_page.mp3");
    (void)dabble::ArtworkStore::ofContext().setGalleryPage(g_selectedThemeNum, page);  // logged
    Ptr<easel::Scene> next = scene();
    if (!next) return;
    isLeaving_ = true;
    easel::ctx().director().replaceScene(
        easel::TransitionPageTurn::create(kPageTurn, next, backwards));
}

void GalleryListScene::touchThumbs(const easel::TouchSet& touches) {
    if (pendingDelete_) return;  // the grid settles when the drop ends
    for (int k = 0; k < thumbsOnPage(); ++k) {
        if (!dabble::isHitAsDrawn(thumb(k), touches)) continue;
        selectedSlot_ = k;
        g_selectedGalleryPicNum = kThumbsPerPage * pageNum_ + k;
        if (isDeleteMode_) {
            alertDelete();
        } else {
            openPicture(k);
        }
        return;
    }
}

void GalleryListScene::openPicture(int slot) {
    const float W = deviceSize.width, H = deviceSize.height;
    g_isFromGallery = true;
    Sprite* picture = thumb(slot);
    reorderChild(picture, kOpeningThumbZ);
    // Both act on the anchor, moved to the top-right corner where it stands: the picture grows
    // out of that corner.
    const easel::Size size = picture->contentSize();
    const Vec2 corner = picture->nodeToParentTransform().apply({size.width, size.height});
    picture->setAnchorPoint({1, 1});
    picture->setPosition(corner);
    picture->runAction(easel::Spawn::create({
        easel::EaseOut(easel::ScaleTo::create(kGrowOut, kGrowOutScale), kGrowOutEaseRate),
        easel::MoveTo::create(kGrowOut, {W, H}),
    }));
    isLeaving_ = true;
    dabble::goTo(dabble::Screen::Colouring);
}

// --- leaving

void GalleryListScene::onExit() {
    isLeaving_ = true;
    finishPendingWork();
    neighboursAhead_.drop();
    easel::Layer::onExit();
}

void GalleryListScene::finishPendingWork() {
    // May be called repeatedly: the first call empties pendingDelete_, so a later one, or the end
    // of the drop, removes nothing more. An unanswered question is not yet pending and deletes
    // nothing.
    if (pendingDelete_) removePicFromGlobalData();
}
