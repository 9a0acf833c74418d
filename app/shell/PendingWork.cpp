/*
 * Only the direct children of the running scene, or of both scenes of a transition, are asked to
 * finish their work; holders nested deeper are not reached.
 */
#include "shell/PendingWork.h"

#include "easel/transition.h"

namespace dabble {
namespace {

void finishLayersOf(easel::Scene* scene) {
    // A null running scene also ends here.
    if (!scene) return;
    for (const easel::Ptr<easel::Node>& child : scene->children())
        if (auto* holder = dynamic_cast<HoldsPendingWork*>(child.get()))
            holder->finishPendingWork();
}

}  // namespace

void finishPendingWork(easel::Scene* running) {
    if (auto* transition = dynamic_cast<easel::TransitionScene*>(running)) {
        finishLayersOf(transition->outScene());
        finishLayersOf(transition->inScene());
        return;
    }
    finishLayersOf(running);
}

}  // namespace dabble
