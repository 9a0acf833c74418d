// The app launched headless past the splash, with saved pictures made through the artwork store
// the way the colouring scene saves them, and the means to open the gallery screens and look at
// the store and the saved files afterwards.
#pragma once

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "AppHarness.h"
#include "SolidPng.h"
#include "easel/types.h"
#include "gallery/GalleryListScene.h"
#include "store/ArtworkStore.h"

namespace dabble::test {

// The colour of the screen image saved with gallery number n: distinct for every n.
easel::Color4B pictureColour(int n);

class GalleryTest : public ::testing::Test {
  protected:
    explicit GalleryTest(HarnessOptions options = {});
    void SetUp() override;

    [[nodiscard]] ArtworkStore artwork() const { return ArtworkStore::ofContext(); }
    // Saves pictures 0, 1, … of a theme as full-screen images of one colour each; returns their
    // gallery numbers.
    std::vector<int> savePictures(int theme, int count);
    // A full-screen image of one colour, for either image of a save.
    [[nodiscard]] static std::vector<uint8_t> screenPng(easel::Color4B colour);
    // Runs a new gallery list of the theme (the page key as stored) and lets it settle.
    GalleryListScene* openList(int theme);
    // The running gallery list, or null.
    [[nodiscard]] GalleryListScene* list() const { return app_.screen<GalleryListScene>(); }

    void tap(easel::Vec2 designPoint) { app_.tapDesign(designPoint); }
    // The middle of a slot's thumbnail box.
    [[nodiscard]] easel::Vec2 slotCentre(int slot) const;
    // Delete mode on and its tilt settled.
    void enterDeleteMode();
    // The confirmation's answers, from the areas' own positions.
    void answerYes();
    void answerNo();

    // The names of a theme's list, read through the store.
    [[nodiscard]] std::vector<std::string> entryNames(int theme) const;
    // The PNG files of the writable directory.
    [[nodiscard]] std::set<std::string> savedFiles();
    easel::RecordingAudio& audio() { return app_.engine().audio(); }

    AppHarness app_;
};

}  // namespace dabble::test
