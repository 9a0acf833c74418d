// Scene transitions: a transition is a scene that shows the outgoing and the incoming scene
// over a duration, then hands the director the incoming one. Both scenes' actions advance during
// the transition (the director steps them); touches reach neither. When it ends, the outgoing
// scene exits, its actions stop and it is released; the incoming one becomes the running scene.
// A scene change asked for during a transition ends the transition at once.
#pragma once

#include <memory>

#include "easel/renderer.h"
#include "easel/scene.h"

namespace easel {

class TransitionScene : public Scene {
  public:
    [[nodiscard]] Scene* inScene() const { return in_.get(); }
    [[nodiscard]] Scene* outScene() const { return out_.get(); }
    [[nodiscard]] double duration() const { return duration_; }
    [[nodiscard]] double elapsed() const { return elapsed_; }
    [[nodiscard]] bool isFinished() const { return finished_; }

    // Called by the director when the transition starts running in place of outgoing.
    virtual void start(Ptr<Scene> outgoing);
    // Advances the transition's own clock by dt.
    virtual void advance(double dt);
    [[nodiscard]] float progress() const;  // 0 … 1

    // Entering the transition enters the incoming scene; the outgoing one is already running.
    void onEnter() override;
    void onExit() override;

  protected:
    friend class Director;  // hands the scenes over when the transition ends
    TransitionScene(double duration, Ptr<Scene> incoming);
    Ptr<Scene> in_, out_;
    double duration_;
    double elapsed_ = 0;
    bool finished_ = false;
};

// The outgoing scene fades to black, then the incoming one fades in from black.
class TransitionFade : public TransitionScene {
  public:
    static Ptr<TransitionFade> create(double duration, Ptr<Scene> incoming);
    void visit(Renderer& renderer, const Affine& parentToTarget) override;

  protected:
    using TransitionScene::TransitionScene;
};

// The outgoing scene's page turns away to show the incoming one (backwards: the incoming page
// turns in over the outgoing one).
class TransitionPageTurn : public TransitionScene {
  public:
    static Ptr<TransitionPageTurn> create(double duration, Ptr<Scene> incoming, bool backwards);
    void visit(Renderer& renderer, const Affine& parentToTarget) override;

  protected:
    TransitionPageTurn(double duration, Ptr<Scene> incoming, bool backwards)
        : TransitionScene(duration, std::move(incoming)), backwards_(backwards) {}
    bool backwards_;

  private:
    // Each scene is drawn into its own page, one pixel per design point, then shown in strips.
    std::unique_ptr<RenderTarget> inPage_, outPage_;
};

}  // namespace easel
