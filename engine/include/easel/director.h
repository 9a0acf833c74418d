// The director: the frame, the design resolution, the running scene, time and the main loop.
//
// tick(dt) advances time by exactly dt: first the work posted to the main-thread queue, then the
// scheduled node updates and the actions, then drawing into the screen target. Tests step time
// with fixed ticks and never sleep. While paused, no action, scheduled update or touch advances
// and posted work waits; drawing goes on.
//
// Show-all design resolution: one uniform scale, the smaller of frame/design per axis; the
// scaled design area is centred and the rest are black bars on two sides. From then on the
// window size is the design size.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "easel/ref.h"
#include "easel/renderer.h"
#include "easel/scene.h"
#include "easel/types.h"

namespace easel {

class FramePainter;
class Log;
class TextureCache;

// Work handed in from other threads; runs on the main thread at the start of the next tick.
class MainThreadQueue {
  public:
    void post(std::function<void()> work);
    // Called on the posting thread after every post, so that a host sleeping until the next due
    // tick wakes for the work (the window player pushes an event). Empty: no call.
    void setWakeUp(std::function<void()> wakeUp);
    // Runs everything posted so far; work posted while running waits for the next call.
    void drain();
    [[nodiscard]] size_t pending() const;

  private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> work_;
    std::shared_ptr<const std::function<void()>> wakeUp_;
};

class Director {
  public:
    Director(Log& log, TextureCache& textures, std::unique_ptr<Renderer> renderer);
    ~Director();

    // --- frame and projection
    void setFrameSize(Size frame);  // the surface in pixels; keeps the current design policy
    [[nodiscard]] Size frameSize() const { return frame_; }
    void setDesignResolution(Size design);  // show-all
    [[nodiscard]] Size designSize() const { return design_; }
    // The design size once set, the frame size before.
    [[nodiscard]] Size windowSize() const;
    [[nodiscard]] float contentScale() const { return scale_; }
    // Where the design area lies in the frame, in frame pixels from the bottom-left.
    [[nodiscard]] Rect viewport() const { return viewport_; }
    // View coordinates (frame pixels, origin top-left, y down) to scene coordinates.
    [[nodiscard]] Vec2 convertToScene(Vec2 viewPoint) const;
    [[nodiscard]] Vec2 convertToView(Vec2 scenePoint) const;

    // How often the app wants a frame while something moves; a host with a clock of its own
    // (the window) ticks this often. Fixed-step hosts (tests, the headless runner) keep their
    // own step.
    void setAnimationInterval(double seconds) { interval_ = seconds; }
    [[nodiscard]] double animationInterval() const { return interval_; }

    // --- scenes
    // Starts the scene at once (replacing any running one).
    void runWithScene(Ptr<Scene> scene);
    // Directly, or through a transition scene that wraps the incoming one. The change happens in
    // the next tick, after its actions, so the code that asked for it finishes undisturbed; the
    // old scene exits, its actions stop, and it is released once nothing else holds it.
    void replaceScene(Ptr<Scene> scene);
    [[nodiscard]] Scene* runningScene() const { return running_.get(); }
    // Called whenever a new scene starts running (not a transition); the runner logs it.
    std::function<void(Scene&)> onSceneStarted;

    // --- time
    void tick(double dt);
    [[nodiscard]] double time() const { return time_; }  // virtual seconds ticked so far
    void pause();
    void resume();
    [[nodiscard]] bool isPaused() const { return paused_; }
    // Seconds from now in which no tick can change anything, so a host may sleep that long (or
    // until input arrives) and then tick once with the whole time slept. 0 while something moves:
    // an action that is not just waiting, a scheduled update (a particle system), a transition,
    // a scene change or posted work; what is left of the shortest delay while every action waits
    // in one; infinity when only input (or work posted later) can change the frame, and while
    // paused. Work started by input takes its first step in the tick after that input.
    [[nodiscard]] double secondsUntilDue() const;
    // Drops cached data nobody holds (unused textures).
    void purgeCachedData();

    // --- touches, routed to the touch-enabled layers of the running scene
    void handleTouchesBegan(const TouchSet& touches);
    void handleTouchesMoved(const TouchSet& touches);
    void handleTouchesEnded(const TouchSet& touches);
    void handleTouchesCancelled(const TouchSet& touches);

    // --- drawing
    [[nodiscard]] Renderer& renderer() { return *renderer_; }
    // The screen: the frame size, show-all projection, black bars.
    [[nodiscard]] RenderTarget& screen() { return *screen_; }
    [[nodiscard]] const RenderTarget& screen() const { return *screen_; }
    void drawScene();  // tick() calls it; exposed for tests that want a frame without time
    // Off: tick() skips drawing (logic-only tests and fast-forwarding); screen() then keeps the
    // last frame drawn until drawScene() is called.
    void setDrawingEnabled(bool on) { drawing_ = on; }
    [[nodiscard]] bool isDrawingEnabled() const { return drawing_; }
    [[nodiscard]] Affine projection() const;  // design points → frame pixels (y up)
    // On (the default): a frame redraws only the pixels whose quads changed since the last one
    // (see render/frame_painter.h), with the same bytes as a full redraw; off: every frame clears
    // and redraws the whole screen. Draw into screen() only through drawScene().
    void setDamageTracking(bool on);
    [[nodiscard]] bool isDamageTracking() const;
    // How many screen pixels the last drawScene() cleared and drew again (all of them for a full
    // redraw, none when nothing changed).
    [[nodiscard]] int64_t lastRedrawnPixels() const { return redrawn_; }
    // The boxes of screen pixels the last drawScene() cleared and drew again, in frame pixels
    // from the bottom-left and not overlapping: the whole screen for a full redraw, none when
    // nothing changed. A host copies only these to its window.
    [[nodiscard]] const std::vector<PixelBox>& lastRedrawnBoxes() const;
    // Bytes damage tracking keeps of past frames besides the renderer's layers: the backdrops of
    // unchanging quads that damaged boxes copy (see render/backdrop.h).
    [[nodiscard]] size_t backdropBytes() const;
    // A full redraw of the running scene into another target of the frame's size, leaving the
    // screen and what damage tracking remembers as they are: the reference damage tracking is
    // checked against.
    void drawWholeFrame(RenderTarget& target);
    // The same with another renderer: the reference rasteriser with no kept layers gives a
    // reference that shares nothing with the screen's renderer.
    void drawWholeFrame(RenderTarget& target, Renderer& renderer);

    [[nodiscard]] MainThreadQueue& mainThreadQueue() { return queue_; }

    // Scheduling of node updates (particles): the director calls update(dt) on every running
    // node that asked for it, before the actions.
    void scheduleUpdate(Node* node);
    void unscheduleUpdate(Node* node);

  private:
    void applyDesignPolicy();
    void forgetLastFrame();  // what damage tracking remembers of the last frame
    void setNextScene();
    void finishTransition();
    void stepNodes(Node& root, double dt);
    void dispatchTouches(const TouchSet& touches, void (Layer::*handler)(const TouchSet&));

    Log& log_;
    TextureCache& textures_;
    std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<RenderTarget> screen_;
    MainThreadQueue queue_;

    Size frame_, design_;
    bool hasDesign_ = false;
    float scale_ = 1;
    Rect viewport_;
    double interval_ = 1.0 / 60;
    bool drawing_ = true;
    int64_t redrawn_ = 0;
    std::unique_ptr<FramePainter> painter_;  // draws the screen's frames with renderer_

    Ptr<Scene> running_, next_;
    bool paused_ = false;
    double time_ = 0;
};

}  // namespace easel
