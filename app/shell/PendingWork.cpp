/*
 * Visits the direct children of the running scene and passes the request to those that implement
 * HoldsPendingWork, found by a cast. Other children are skipped, and a null scene does nothing.
 */
#include "shell/PendingWork.h"

#include "easel/transition.h"

namespace dabble {
namespace {

void visitLayersOf(easel::Scene* scene, const std::function<void(easel::Node&)>& visit) {
    if (!scene) return;
    for (const easel::Ptr<easel::Node>& child : scene->children()) visit(*child);
}

}  // namespace

void forEachScreenLayer(easel::Scene* running, const std::function<void(easel::Node&)>& visit) {
    // A transition is itself the running scene, and the screens sit in the two scenes it holds;
    // the leaving one is visited first.
    if (auto* transition = dynamic_cast<easel::TransitionScene*>(running)) {
        visitLayersOf(transition->outScene(), visit);
        visitLayersOf(transition->inScene(), visit);
        return;
    }
    visitLayersOf(running, visit);
}

void finishPendingWork(easel::Scene* running) {
    forEachScreen<HoldsPendingWork>(running,
                                    [](HoldsPendingWork& screen) { screen.finishPendingWork(); });
}

bool awaitWorkUnderWay(easel::Scene* running) {
    bool waited = false;
    // The |= does not short-circuit, so a screen is still asked after an earlier one has waited.
    forEachScreen<HoldsPendingWork>(
        running, [&waited](HoldsPendingWork& screen) { waited |= screen.awaitWorkUnderWay(); });
    return waited;
}

}  // namespace dabble
