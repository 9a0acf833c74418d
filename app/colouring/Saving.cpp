// Saving a picture from the camera button. Both images are captured as the screen stands at the
// touch, encoded side by side and written atomically; only then does the store commit the entry
// and its decorations, in one transaction, and the white flash run. When an image cannot be
// written the store keeps what it had and no flash runs, so a failed save never looks like a
// saved one and the child can simply press the camera again.
#include "colouring/DrawingScene.h"
#include "easel/action.h"
#include "easel/context.h"
#include "shell/Globals.h"
#include "shell/SceneKit.h"
#include "store/ArtworkStore.h"

namespace {

using easel::Ptr;
using easel::RenderTexture;

constexpr double kFlashFade = 0.5;
constexpr const char* kBackdropImage = "recWhite.png";

easel::Vec2 screenCentre() {
    return {deviceSize.width / 2, deviceSize.height / 2};
}

// A transparent full-screen target placed like the canvas.
Ptr<RenderTexture> makeCaptureTarget() {
    Ptr<RenderTexture> target =
        RenderTexture::create(int(deviceSize.width), int(deviceSize.height));
    target->clear({0, 0, 0, 0});
    target->setAnchorPoint({0, 0});
    target->setPosition(screenCentre());
    return target;
}

// The placed decorations as the store keeps them: element j is the decoration with tag j at its
// place on the screen (the decoration layers sit at the scene origin).
std::vector<dabble::Decoration> decorationsOf(const dabble::DecorationList& list) {
    std::vector<dabble::Decoration> decorations;
    for (int j = 0; j < list.count(); ++j)
        decorations.push_back({list.name(j), list.at(j)->position()});
    return decorations;
}

}  // namespace

// --- the save

bool DrawingScene::takeScreenShot(Flash flash) {
    easel::Context& context = easel::ctx();
    dabble::ArtworkStore store(context.store(), context.files(), context.log());
    dabble::SaveRequest request = saveAcc();
    request.writeImages = [this](const std::string& canvasFile, const std::string& screenFile) {
        return savePic(canvasFile, screenFile);
    };
    if (!store.save(request)) return false;  // the store has logged which image failed
    savedVersion_ = history_.version();
    if (flash == Flash::Yes) flashEffect();
    return true;
}

dabble::SaveRequest DrawingScene::saveAcc() const {
    dabble::SaveRequest request;
    request.theme = g_selectedThemeNum;
    request.pictureNumber = g_selectedPicNum;
    request.accessories = decorationsOf(accDecorations);
    request.bubbles = decorationsOf(bubbleDecorations);
    return request;
}

bool DrawingScene::savePic(const std::string& canvasFile, const std::string& screenFile) {
    // The screen first, so that it shows exactly what was displayed at the touch: the canvas
    // image's backdrop and target never stand in it.
    Ptr<RenderTexture> screenImage = captureScreen();
    Ptr<RenderTexture> canvasImage = takeScreenShot1();
    const bool written = RenderTexture::saveToFiles(
        {{canvasImage.get(), canvasFile}, {screenImage.get(), screenFile}});
    // Once written nothing needs the captures; left behind they would cost a full-screen draw
    // every frame and grow with every save.
    removeChild(canvasImage.get());
    removeChild(screenImage.get());
    if (saveBackdrop) {
        removeChild(saveBackdrop);
        saveBackdrop = nullptr;
    }
    return written;
}

Ptr<RenderTexture> DrawingScene::captureScreen() {
    Ptr<RenderTexture> target = makeCaptureTarget();
    addChild(target, kBackZ);
    easel::Node* root = parent() ? parent() : this;
    auto scope = target->draw();
    // The scene holds the target too; a target never draws itself into itself.
    root->visit(easel::ctx().director().renderer());
    return target;
}

Ptr<RenderTexture> DrawingScene::takeScreenShot1() {
    const float s = g_phoneScale;
    Ptr<RenderTexture> target = makeCaptureTarget();
    addChild(target, kBackZ);

    Ptr<easel::Sprite> colour = easel::Sprite::create(Ptr<easel::Texture>(colorLayer->texture()));
    colour->setScale(s);
    colour->setPosition(screenCentre() - easel::Vec2{0, float(imageDownY)});
    Ptr<easel::Sprite> backdrop = dabble::makeSprite(kBackdropImage, screenCentre(), 1);
    saveBackdrop = backdrop.get();
    addChild(backdrop, kBackdropZ);

    easel::Renderer& renderer = easel::ctx().director().renderer();
    auto scope = target->draw();
    backdrop->visit(renderer);
    colour->visit(renderer);
    paintCanvas->visit(renderer);
    return target;
}

// --- the flash

void DrawingScene::flashEffect() {
    isFlashing = true;
    const easel::Rect screen{0, 0, deviceSize.width, deviceSize.height};
    Ptr<easel::Sprite> flash =
        easel::Sprite::create(easel::ctx().textures().addImage(kBackdropImage), screen);
    flash->setPosition(screenCentre());
    addChild(flash, kFlashZ);
    // The faded flash leaves the scene; otherwise every save would add a sprite drawn every frame.
    flash->runAction(easel::Sequence::create({
        easel::FadeOut::create(kFlashFade),
        easel::CallFunc::create([this, spent = flash.get()] {
            isPictureFalse();
            removeChild(spent);
        }),
    }));
}

void DrawingScene::isPictureFalse() {
    isFlashing = false;
}
