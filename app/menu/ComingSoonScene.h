// A stand-in for a screen that is not built yet: a backdrop and a home button back to the menu.
#pragma once

#include <string>

#include "easel/scene.h"
#include "easel/sprite.h"

class ComingSoonScene final : public easel::Layer {
  public:
    static easel::Ptr<easel::Scene> scene();
    static easel::Ptr<ComingSoonScene> create();

    [[nodiscard]] std::string describe() const override { return "ComingSoonScene"; }
    void touchesBegan(const easel::TouchSet& touches) override;

    [[nodiscard]] easel::Sprite* homeBtn() const { return homeBtn_; }

    ComingSoonScene() = default;

  private:
    void firstCreate();

    easel::Sprite* homeBtn_ = nullptr;
};
