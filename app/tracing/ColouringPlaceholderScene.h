// Where the open reward box leads for now: the chosen picture in its colours and a back button to
// the picture list. The colouring scene (DrawingScene) replaces this placeholder.
#pragma once

#include <string>

#include "easel/scene.h"
#include "easel/sprite.h"

class ColouringPlaceholderScene final : public easel::Layer {
  public:
    static easel::Ptr<easel::Scene> scene();
    static easel::Ptr<ColouringPlaceholderScene> create();

    [[nodiscard]] std::string describe() const override { return "ColouringPlaceholderScene"; }
    void touchesBegan(const easel::TouchSet& touches) override;

    [[nodiscard]] easel::Sprite* backBtn() const { return backBtn_; }

    ColouringPlaceholderScene() = default;

  private:
    void firstCreate();

    easel::Sprite* backBtn_ = nullptr;
};
