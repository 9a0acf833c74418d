// Work a screen owes the child before the app may stop: something already asked for and
// confirmed whose store update waits for the end of an animation (a deletion waiting for its
// thumbnail's drop). Once in the background the process may be stopped at any moment, so the app
// has every screen of the running scene finish such work first.
//
// Work running off the main thread (a save being encoded and written) is collected by a later
// tick. A host that plays ticks back to back (the headless runner) waits for it between ticks,
// so that its outcome lands on the same tick however fast the machine.
#pragma once

#include <functional>

#include "easel/scene.h"

namespace dabble {

class HoldsPendingWork {
  public:
    // Carries out at once whatever is still pending; nothing when nothing is.
    virtual void finishPendingWork() = 0;
    // Waits until work of the screen running off the main thread is done, leaving its outcome
    // for the next tick to collect; false, at once, when none is under way or it is done.
    virtual bool awaitWorkUnderWay() { return false; }

  protected:
    ~HoldsPendingWork() = default;
};

// Calls finishPendingWork on every screen layer of the scene (both scenes of a transition).
void finishPendingWork(easel::Scene* running);
// Calls awaitWorkUnderWay on every screen layer of the scene; true when any of them waited.
bool awaitWorkUnderWay(easel::Scene* running);

// The screen layers of the running scene (of both scenes during a transition), one by one.
void forEachScreenLayer(easel::Scene* running, const std::function<void(easel::Node&)>& visit);

// Those of them that are a Screen.
template <class Screen, class Visit>
void forEachScreen(easel::Scene* running, Visit&& visit) {
    forEachScreenLayer(running, [&visit](easel::Node& layer) {
        if (auto* screen = dynamic_cast<Screen*>(&layer)) visit(*screen);
    });
}

}  // namespace dabble
