// Continuing a picture saved in the gallery: the entry is read once while the scene is created
// (its picture number decides which picture's images load), its canvas image is drawn into the
// fresh canvas, and its decorations come back, movable and removable, at their saved places. A
// picture saved on the other profile (a data directory shared by two frame sizes) is scaled from
// that profile's picture to this one's, canvas and decoration positions alike.
#include "colouring/DrawingScene.h"
#include "colouring/SavedPictureArt.h"
#include "easel/context.h"
#include "easel/files.h"
#include "easel/log.h"
#include "easel/png.h"
#include "easel/texture.h"
#include "shell/Globals.h"
#include "shell/Sprites.h"

namespace {

// Rebuilds one kind of decoration in its saved order: sprites at scale s, tags 0 … count − 1.
void rebuild(dabble::DecorationList& list, const std::vector<dabble::Decoration>& saved,
             const dabble::SavedPictureFrame& frame) {
    for (const dabble::Decoration& d : saved)
        list.place(dabble::makeSprite(d.name, frame.map(d.position), g_phoneScale), d.name);
}

}  // namespace

void DrawingScene::readReopenedEntry() {
    easel::Context& context = easel::ctx();
    dabble::ArtworkStore store(context.store(), context.files(), context.log());
    reopened_.entry = store.read(g_selectedThemeNum, g_selectedGalleryPicNum);
    g_selectedPicNum = reopened_.entry.pictureNumber;
    context.log().print("g_selectedPicNum :%d", g_selectedPicNum);
    reopened_.galleryNum = reopened_.entry.galleryNumber;
    context.log().print("h_selectedPicNum :%d", reopened_.galleryNum);
}

void DrawingScene::restoreCanvas() {
    std::string why;
    easel::Ptr<easel::Texture> image =
        dabble::loadSavedCanvasImage(reopened_.entry.canvasImagePath, &why);
    if (!image) {
        easel::ctx().log().print("reopen: %s; the picture goes on from a white canvas",
                                 why.c_str());
        picture_.canvas->clear({1, 1, 1, 1});
        return;
    }
    // The image is the design size of the profile it was saved on. Rescaled, it may fall short
    // of an edge by a line; the canvas there is white, like the image's own backdrop.
    reopened_.frame = dabble::savedPictureFrame(image->size());
    if (reopened_.frame.scale != 1) picture_.canvas->clear({1, 1, 1, 1});
    const easel::Vec2 imageCentre{image->size().width / 2, image->size().height / 2};
    easel::Ptr<easel::Sprite> saved = easel::Sprite::create(image);
    saved->setPosition(reopened_.frame.map(imageCentre));
    saved->setScale(reopened_.frame.scale);
    auto scope = picture_.canvas->draw();
    saved->visit(easel::ctx().director().renderer());
}

void DrawingScene::loadAccBubble() {
    easel::Log& log = easel::ctx().log();
    log.print("LoadAccBubble!~~~~~");
    rebuild(decorations_.accessories, reopened_.entry.accessories, reopened_.frame);
    if (g_selectedThemeNum == 1) {
        for (const dabble::Decoration& d : reopened_.entry.bubbles) {
            log.print("bubbleName = %s", d.name.c_str());
            log.print("bubbleX = %f", double(d.position.x));
        }
    }
    rebuild(decorations_.bubbles, reopened_.entry.bubbles, reopened_.frame);
}
