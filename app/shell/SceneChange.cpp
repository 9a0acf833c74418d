/*
 * Wraps the next scene in a fade and hands that to the director as the replacement for the running
 * scene.
 */
#include "shell/SceneChange.h"

#include "easel/context.h"
#include "easel/transition.h"

namespace dabble {

constexpr double kFadeDuration = 0.5;

void fadeTo(easel::Ptr<easel::Scene> next) {
    if (!next) return;
    easel::ctx().director().replaceScene(easel::TransitionFade::create(kFadeDuration, next));
}

}  // namespace dabble
