// How a screen is made: every screen is a layer derived from ScreenLayer<itself>, which gives it
// the two ways to make one, so no screen writes them out:
//
//   class MenuScene final : public dabble::ScreenLayer<MenuScene> {
//       friend ScreenLayer;    // it calls createScene
//       void createScene();    // the creation steps, in order
//   };
//
//   MenuScene::scene()   a new scene holding a new menu layer; null when it cannot be made
//   MenuScene::create()  the new layer alone, its creation steps run
#pragma once

#include "easel/ref.h"
#include "easel/scene.h"
#include "shell/SceneChange.h"

namespace dabble {

template <class Screen>
class ScreenLayer : public easel::Layer {
  public:
    // A new scene holding a new layer; null when the layer could not be made.
    static easel::Ptr<easel::Scene> scene() { return sceneHolding(create()); }

    // Makes the layer and runs its creation steps.
    static easel::Ptr<Screen> create() {
        easel::Ptr<Screen> layer = easel::make<Screen>();
        layer->createScene();
        return layer;
    }

  protected:
    ScreenLayer() = default;
};

}  // namespace dabble
