/*
 * Drives the launched app for the gallery tests. Pictures go in through the artwork store, a list
 * scene is then run on the engine, and taps at positions read from that scene work it. The tap
 * helpers need openList to have run first, since they look up the running list each time.
 */
#include "GalleryFixture.h"

#include <filesystem>

#include "shell/Globals.h"
#include "store/ArtworkKeys.h"

namespace dabble::test {

// The product is taken before the remainder, so for n = 9 red is 40 + 207 % 200 = 47.
easel::Color4B pictureColour(int n) {
    return {uint8_t(40 + 23 * n % 200), uint8_t(200 - 31 * n % 180), uint8_t(90 + 47 * n % 160),
            255};
}

GalleryTest::GalleryTest(HarnessOptions options) : app_(std::move(options)) {}

void GalleryTest::SetUp() {
    // A fatal failure here makes GoogleTest skip the test body.
    ASSERT_NE(app_.advanceToMenu(), nullptr);
}

std::vector<uint8_t> GalleryTest::screenPng(easel::Color4B colour) {
    return solidPng(int(deviceSize.width), int(deviceSize.height), colour);
}

std::vector<int> GalleryTest::savePictures(int theme, int count) {
    std::vector<int> numbers;
    for (int i = 0; i < count; ++i) {
        // Read before saving, because the save moves this counter on and the colour must match the
        // number the picture gets.
        const int n = easel::ctx().store().integer(keys::galleryPlus(theme), 0);
        SaveRequest request;
        request.theme = theme;
        request.pictureNumber = i % 10;
        request.canvasPng = screenPng(pictureColour(n));
        request.screenPng = request.canvasPng;
        const std::optional<int> saved = artwork().save(request);
        EXPECT_TRUE(saved.has_value());
        // A failed save adds -1, keeping one entry per picture.
        numbers.push_back(saved.value_or(-1));
    }
    return numbers;
}

GalleryListScene* GalleryTest::openList(int theme) {
    // The scene factory takes no argument, so the theme must be set first.
    g_selectedThemeNum = theme;
    app_.engine().runScene(GalleryListScene::scene());
    app_.advance(0.1);
    // Leaves only sounds made after opening for tests to check.
    audio().clear();
    return list();
}

easel::Vec2 GalleryTest::slotCentre(int slot) const {
    const GalleryListScene* scene = list();
    // An empty slot gives a point off the screen.
    return scene && scene->thumb(slot) ? scene->slotPosition(slot) : easel::Vec2{-100, -100};
}

void GalleryTest::enterDeleteMode() {
    ASSERT_NE(list(), nullptr);
    const easel::Sprite* button = list()->deleteBtn();
    tap(button->position());
    app_.advance(1.6);
    // A failure ends only this helper; the calling test runs on.
    ASSERT_TRUE(list()->isDeleteMode());
}

void GalleryTest::answerYes() {
    ASSERT_TRUE(list() && list()->isAlertShown());
    tap(list()->yesArea()->position() + easel::Vec2{10, 10});
}

void GalleryTest::answerNo() {
    ASSERT_TRUE(list() && list()->isAlertShown());
    tap(list()->noArea()->position() + easel::Vec2{10, 10});
}

std::vector<std::string> GalleryTest::entryNames(int theme) const {
    return artwork().list(theme).names;
}

std::set<std::string> GalleryTest::savedFiles() {
    std::set<std::string> names;
    // Subdirectories are not searched.
    for (const auto& entry : std::filesystem::directory_iterator(app_.engine().dataDir()))
        if (entry.path().extension() == ".png") names.insert(entry.path().filename().string());
    return names;
}

}  // namespace dabble::test
