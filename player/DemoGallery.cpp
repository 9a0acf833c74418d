/*
 * Composes pictures off screen and puts them into an empty gallery through the artwork store. Each
 * picture is rendered once, and its PNG serves as both images of the save request. Everything is
 * reached through the current easel context, which must therefore exist before the call.
 */
#include "DemoGallery.h"

#include "colouring/SaveLog.h"
#include "easel/context.h"
#include "easel/render_texture.h"
#include "easel/sprite.h"
#include "shell/DeviceProfile.h"
#include "shell/ImageNames.h"
#include "store/ArtworkStore.h"

namespace dabble::player {
namespace {

constexpr int kDancing = 0;

// The picture as the canvas image holds it, encoded as PNG.
std::vector<uint8_t> colouredPicturePng(int picture) {
    const easel::Size design = easel::ctx().director().designSize();
    const Profile& profile = profileFor(design);
    const float W = design.width, H = design.height;

    easel::Ptr<easel::RenderTexture> target = easel::RenderTexture::create(int(W), int(H));
    easel::Ptr<easel::Sprite> white = easel::Sprite::create("recWhite.png");
    white->setPosition(W / 2, H / 2);
    easel::Ptr<easel::Sprite> colours =
        easel::Sprite::create(pictureImage(kDancing, picture, "color"));
    // Design y points up, so subtracting imageDownY moves the picture down from the centre.
    colours->setPosition(W / 2, H / 2 - float(profile.imageDownY));
    colours->setScale(profile.scale);
    {
        // White is drawn first so that the colours land on top, and the drawing scope ends with
        // this block, before the target is encoded.
        auto scope = target->draw();
        white->visit(scope.renderer());
        colours->visit(scope.renderer());
    }
    return target->encodePng();
}

}  // namespace

int seedDemoGallery(int count) {
    ArtworkStore artwork = ArtworkStore::ofContext();
    if (artwork.count(kDancing) > 0) return 0;
    int saved = 0;
    for (int picture = 0; picture < count; ++picture) {
        // Saved as the colouring screen saves, with its log lines; the screen image shows the
        // coloured picture alone.
        SaveRequest request;
        request.theme = kDancing;
        request.pictureNumber = picture;
        request.canvasPng = colouredPicturePng(picture);
        request.screenPng = request.canvasPng;
        request.onStep = saveStepLogger(easel::ctx().log());
        // A failed save is left out of the count and the loop goes on: four pictures with one
        // failure return 3.
        if (artwork.save(request)) ++saved;
    }
    easel::ctx().log().print("runner: the demo's gallery starts with %d saved pictures", saved);
    return saved;
}

}  // namespace dabble::player
