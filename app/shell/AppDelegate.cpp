#include "shell/AppDelegate.h"

#include "easel/context.h"
#include "shell/DeviceProfile.h"
#include "shell/FirstScene.h"
#include "shell/PendingWork.h"
#include "shell/Recovery.h"

bool AppDelegate::applicationDidFinishLaunching() {
    easel::Director& director = easel::ctx().director();
    // Before the design resolution is set, the window size is the surface in pixels.
    director.setDesignResolution(dabble::designSizeForFrame(director.windowSize()));
    director.setAnimationInterval(1.0 / 60);

    // Before any screen reads the galleries: what a crash or a lost store left on disk returns.
    dabble::recoverSavedPictures();

    easel::Ptr<easel::Scene> splash = FirstScene::scene();
    if (!splash) {
        easel::ctx().log().line("the splash scene could not be made");
        return true;
    }
    director.runWithScene(splash);
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    easel::Context& context = easel::ctx();
    // The process may be stopped while in the background: confirmed work is done now.
    dabble::finishPendingWork(context.director().runningScene());
    // Only music that was playing comes back with the foreground.
    musicWasPlaying_ = context.audio().isMusicPlaying();
    context.audio().pauseMusic();
    context.director().purgeCachedData();
    context.director().pause();
}

void AppDelegate::applicationWillEnterForeground() {
    easel::Context& context = easel::ctx();
    context.director().resume();
    if (musicWasPlaying_) context.audio().resumeMusic();
    musicWasPlaying_ = false;
}
