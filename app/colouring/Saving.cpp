// Saving a picture from the camera button. Both images are captured on the main thread as the
// screen stands at the touch, into two targets the scene keeps for every save; encoding them,
// writing both files and committing the entry then run away from the main thread where the host
// allows (PictureSave), and the white flash comes only once the commit has landed. A save that
// fails stores nothing and shows no flash, so a failed save never looks like a saved one and the
// child can simply press the camera again; while one is under way the camera does nothing.
#include "colouring/DrawingScene.h"
#include "colouring/SaveLog.h"
#include "easel/action.h"
#include "easel/context.h"
#include "shell/Globals.h"
#include "shell/Sprites.h"
#include "store/ArtworkStore.h"

namespace {

using easel::Ptr;
using easel::RenderTexture;

constexpr double kFlashFade = 0.5;
constexpr const char* kWhiteImage = "recWhite.png";  // the white sheet and the flash

easel::Vec2 screenCentre() {
    return {deviceSize.width / 2, deviceSize.height / 2};
}

// The delays after which the screen, once settled, makes its two capture targets, one a tick: made
// at the camera's touch, their fresh pages would hold that tick (the play backdrop is read at 2 s).
constexpr double kScreenTargetAhead = 2.5, kCanvasTargetAhead = 2.6;

// A transparent full-screen target placed like the canvas, made once for every save, so that a
// save neither allocates nor faults in two screens' worth of fresh pages.
RenderTexture& keptTarget(Ptr<RenderTexture>& kept) {
    if (!kept) {
        kept = RenderTexture::create(int(deviceSize.width), int(deviceSize.height));
        kept->setAnchorPoint({0, 0});
        kept->setPosition(screenCentre());
    }
    return *kept;
}

// The kept target cleared for a save.
RenderTexture& captureTarget(Ptr<RenderTexture>& kept) {
    RenderTexture& target = keptTarget(kept);
    target.clear({0, 0, 0, 0});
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

void DrawingScene::makeCaptureTargetsAhead() {
    runAction(easel::Sequence::create({
        easel::DelayTime::create(kScreenTargetAhead),
        easel::CallFunc::create([this] { keptTarget(saving_.screenCapture); }),
        easel::DelayTime::create(kCanvasTargetAhead - kScreenTargetAhead),
        easel::CallFunc::create([this] { keptTarget(saving_.canvasCapture); }),
    }));
}

bool DrawingScene::hasCaptureTargets() const {
    return saving_.screenCapture && saving_.canvasCapture;
}

bool DrawingScene::takeScreenShot(Flash flash, dabble::PictureSave::Where where) {
    if (saving_.pending) return false;  // one save at a time
    // The screen first, so that it shows exactly what was displayed at the touch: the white
    // sheet under the canvas image never stands in it.
    captureScreen();
    takeScreenShot1();
    saving_.pending = PendingSave{dabble::PictureSave::start(saveAcc(), *saving_.canvasCapture,
                                                             *saving_.screenCapture, where),
                                  flash, undo_.history.version()};
    if (where == dabble::PictureSave::Where::Now) return finishSave();
    scheduleUpdate();  // update() looks for the outcome every frame
    return true;
}

bool DrawingScene::isSaving() const {
    return saving_.pending.has_value();
}

bool DrawingScene::finishSave() {
    if (!saving_.pending) return false;
    PendingSave pending = std::move(*saving_.pending);
    saving_.pending.reset();
    unscheduleUpdate();
    if (!pending.save.finish()) return false;  // the store has logged what failed
    undo_.savedVersion = pending.version;
    if (pending.flash == Flash::Yes && isRunning()) flashEffect();
    return true;
}

void DrawingScene::update(float) {
    if (saving_.pending && saving_.pending->save.isDone()) finishSave();
}

void DrawingScene::finishPendingWork() {
    finishSave();
}

bool DrawingScene::awaitWorkUnderWay() {
    if (!saving_.pending || saving_.pending->save.isDone()) return false;
    saving_.pending->save.wait();
    return true;
}

void DrawingScene::onExit() {
    // Leaving the screen while a save is under way finishes it: the child pressed the camera.
    finishSave();
    play_.backdropAhead.drop();  // if play mode did not take it
    easel::Layer::onExit();
}

dabble::SaveRequest DrawingScene::saveAcc() const {
    dabble::SaveRequest request;
    request.theme = g_selectedThemeNum;
    request.pictureNumber = g_selectedPicNum;
    request.accessories = decorationsOf(decorations_.accessories);
    request.bubbles = decorationsOf(decorations_.bubbles);
    request.onStep = dabble::saveStepLogger(easel::ctx().log());
    return request;
}

void DrawingScene::captureScreen() {
    RenderTexture& target = captureTarget(saving_.screenCapture);
    easel::Node* root = parent() ? parent() : this;
    auto scope = target.draw();
    root->visit(easel::ctx().director().renderer());
}

void DrawingScene::takeScreenShot1() {
    const float s = g_phoneScale;
    RenderTexture& target = captureTarget(saving_.canvasCapture);
    Ptr<easel::Sprite> colour =
        easel::Sprite::create(Ptr<easel::Texture>(picture_.colorLayer->texture()));
    colour->setScale(s);
    colour->setPosition(screenCentre() - easel::Vec2{0, float(imageDownY)});
    Ptr<easel::Sprite> sheet = dabble::makeSprite(kWhiteImage, screenCentre(), 1);
    saving_.whiteSheet = sheet.get();
    addChild(sheet, kWhiteSheetZ);
    {
        easel::Renderer& renderer = easel::ctx().director().renderer();
        auto scope = target.draw();
        sheet->visit(renderer);
        colour->visit(renderer);
        picture_.canvas->visit(renderer);
    }
    // Drawn once, the sheet leaves the scene; it would otherwise cost a draw every frame.
    removeChild(saving_.whiteSheet);
    saving_.whiteSheet = nullptr;
}

// --- the flash

void DrawingScene::flashEffect() {
    saving_.isFlashing = true;
    const easel::Rect screen{0, 0, deviceSize.width, deviceSize.height};
    Ptr<easel::Sprite> flash =
        easel::Sprite::create(easel::ctx().textures().addImage(kWhiteImage), screen);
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
    saving_.isFlashing = false;
}
