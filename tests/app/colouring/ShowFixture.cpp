/*
 * Runs the colouring scene on a fresh harness and drives it with touches and directly placed
 * decorations; start comes first, since the other methods reach the scene through the harness it
 * creates.
 */
#include "ShowFixture.h"

#include "AppHarness.h"
#include "shell/DeviceProfile.h"
#include "shell/Globals.h"
#include "shell/Sprites.h"

namespace dabble::test {

void ShowTest::start(int theme, int picture, int language, easel::Size frame) {
    // Ends the old harness before the new one is built; the assignment below alone would construct
    // the second while the first still lived.
    harness_.reset();
    resetAppGlobals();
    harness_ = std::make_unique<Harness>(framedAt(frame));
    harness_->setDesignResolution(designSizeForFrame(frame));
    applyProfileRule();
    g_language = language;
    g_selectedThemeNum = theme;
    g_selectedPicNum = picture;
    harness_->runScene(DrawingScene::scene());
    harness_->advance(1.5);
}

DrawingScene& ShowTest::scene() {
    auto* layer = harness_->findNode<DrawingScene>();
    EXPECT_NE(layer, nullptr);
    return *layer;
}

void ShowTest::tap(easel::Vec2 p) {
    h().touchDown(h().viewFromScene(p));
    h().tick();
    h().touchUp(h().viewFromScene(p));
    h().tick();
}

easel::Sprite* ShowTest::placeAccessory(const std::string& image, easel::Vec2 at) {
    DecorationList& list = scene().accDecorations();
    // The index that place returns is looked up in the same list to get the sprite.
    return list.at(list.place(makeSprite(image, at, g_phoneScale), image));
}

easel::Sprite* ShowTest::placeBubble(const std::string& image, easel::Vec2 at) {
    DecorationList& list = scene().bubbleDecorations();
    return list.at(list.place(makeSprite(image, at, g_phoneScale), image));
}

}  // namespace dabble::test
