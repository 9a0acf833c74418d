/*
 * Runs the whole app inside a test and can restart it within one process. Construction resets the
 * app's globals and counters, then builds a Harness and an AppDelegate, but the app does not start
 * until launch(). relaunch() repeats this with the same options, so both runs share one data
 * directory.
 */
#include "AppHarness.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "TempDirectory.h"
#include "menu/MenuScene.h"
#include "shell/Globals.h"
#include "shell/RunCounters.h"

namespace dabble::test {

void resetAppGlobals() {
    deviceSize = {};
    imageDownY = 0;
    g_whatDevice = 0;
    g_phoneScale = 0;
    g_phoneScaleW = 0;
    g_phoneCircleBtnScale = 0;
    g_language = 0;
    g_selectedThemeNum = 0;
    g_selectedPicNum = 0;
    g_selectedGalleryPicNum = 0;
    g_selectedMenu0Num = 0;
    g_selectedMenu1Num = 0;
    g_selectedMenu2Num = 0;
    g_isFromGallery = false;
}

AppHarness::AppHarness(HarnessOptions options) : options_(std::move(options)) {
    if (options_.dataDir.empty()) {
        // Only a directory created here is stored in tempDir_, so the destructor's cleanup does
        // not target a dataDir the caller supplied.
        tempDir_ = makeTempDir("dabble-app");
        options_.dataDir = tempDir_;
    }
    options_.sqliteStore = true;
    boot();
}

AppHarness::~AppHarness() {
    // The app goes before the harness it ran on, and both go before their temporary directory is
    // removed.
    app_.reset();
    harness_.reset();
    removeTree(tempDir_);
}

void AppHarness::boot() {
    // A fresh run of the app, as a new process starts it.
    resetAppGlobals();
    resetRunCounters();
    harness_ = std::make_unique<Harness>(options_);
    app_ = std::make_unique<AppDelegate>();
    launched_ = false;
}

bool AppHarness::launch() {
    harness_->director().setFrameSize(options_.frame);
    launched_ = true;
    return app_->applicationDidFinishLaunching();
}

bool AppHarness::relaunch() {
    // A failed flush marks the test as failed, but the relaunch still goes ahead.
    if (!harness_->store().flush())
        ADD_FAILURE() << "the store could not be flushed before a relaunch";
    // Without these resets, boot() would construct the new Harness while the old one was still
    // alive.
    app_.reset();
    harness_.reset();
    boot();
    return launch();
}

void AppHarness::background(double seconds) {
    app_->applicationDidEnterBackground();
    harness_->advance(seconds);
    app_->applicationWillEnterForeground();
}

MenuScene* AppHarness::advanceToMenu() {
    if (!launched_) launch();
    return advanceUntilScreen<MenuScene>(5.0);
}

easel::Layer* AppHarness::runningLayer() const {
    easel::Scene* scene = harness_->runningScene();
    // Mid-transition there is no settled scene, so the result is null.
    if (!scene || dynamic_cast<easel::TransitionScene*>(scene)) return nullptr;
    for (const easel::Ptr<easel::Node>& child : scene->children()) {
        if (auto* layer = dynamic_cast<easel::Layer*>(child.get())) return layer;
    }
    return nullptr;
}

}  // namespace dabble::test
