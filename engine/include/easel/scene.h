// Scenes, layers and touches.
//
// A Scene is the root of what the director shows. A Layer is a full-screen node that can take
// touches: when touch-enabled and part of the running scene, it receives the touch sets of
// began, moved and ended. Both have their origin at the bottom-left of the design area and the
// design size as their content size.
#pragma once

#include <vector>

#include "easel/node.h"

namespace easel {

// One finger. Its location is in view coordinates (frame pixels, origin top-left, y down);
// location() converts to scene coordinates (design points, origin bottom-left, y up).
class Touch {
  public:
    Touch(int id, Vec2 viewLocation, Vec2 previousViewLocation, Vec2 startViewLocation)
        : id_(id),
          view_(viewLocation),
          previous_(previousViewLocation),
          start_(startViewLocation) {}
    [[nodiscard]] int id() const { return id_; }
    [[nodiscard]] Vec2 locationInView() const { return view_; }
    [[nodiscard]] Vec2 previousLocationInView() const { return previous_; }
    [[nodiscard]] Vec2 startLocationInView() const { return start_; }
    // Scene coordinates through the director's projection.
    [[nodiscard]] Vec2 location() const;
    [[nodiscard]] Vec2 previousLocation() const;

  private:
    int id_;
    Vec2 view_, previous_, start_;
};

using TouchSet = std::vector<Touch>;  // never empty when handed to a layer

class Scene : public Node {
  public:
    static Ptr<Scene> create();
    [[nodiscard]] std::string describe() const override;

  protected:
    Scene();
};

class Layer : public Node {
  public:
    static Ptr<Layer> create();

    [[nodiscard]] bool isTouchEnabled() const { return touchEnabled_; }
    void setTouchEnabled(bool enabled) { touchEnabled_ = enabled; }

    virtual void touchesBegan(const TouchSet& touches);
    virtual void touchesMoved(const TouchSet& touches);
    virtual void touchesEnded(const TouchSet& touches);
    virtual void touchesCancelled(const TouchSet& touches);  // defaults to touchesEnded

    // Screen class name for logs ("MenuScene"); the headless runner prints it when the scene
    // holding this layer starts running.
    [[nodiscard]] std::string describe() const override;

  protected:
    Layer();

  private:
    bool touchEnabled_ = false;
};

}  // namespace easel
