// Moving between screens: the scene that holds a screen's layer, and the 0.5 s fade that brings
// it on.
#pragma once

#include "easel/ref.h"
#include "easel/scene.h"

namespace dabble {

// A new scene holding the layer; null when the layer could not be made.
template <class ScreenLayer>
easel::Ptr<easel::Scene> sceneHolding(easel::Ptr<ScreenLayer> layer) {
    if (!layer) return nullptr;
    easel::Ptr<easel::Scene> scene = easel::Scene::create();
    scene->addChild(layer);
    return scene;
}

// Replaces the running scene through the 0.5 s fade; nothing when next is null.
void fadeTo(easel::Ptr<easel::Scene> next);

}  // namespace dabble
