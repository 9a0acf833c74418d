// The headless harness for engine and app tests: a fresh engine context with a temporary
// writable directory, recording audio and host, a captured log, a manual wall clock that follows
// virtual time, and a seeded random source; touches are injected by view coordinates and time
// advances in fixed ticks, never by sleeping.
#pragma once

#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "easel/context.h"
#include "easel/renderer.h"
#include "easel/scene.h"
#include "easel/touch_router.h"

namespace dabble::test {

class FaultPlan;

// A host bridge that records every call and answers the methods it was given (all by default).
class RecordingHost final : public easel::HostBridge {
  public:
    struct Call {
        std::string method, signature;
        std::vector<easel::HostArg> args;
    };
    explicit RecordingHost(easel::Log& log) : log_(log) {}
    bool call(const std::string& method, const std::string& signature,
              const std::vector<easel::HostArg>& args) override;
    // From now on only these methods exist; an empty list means the host has none.
    void onlyMethods(std::vector<std::string> methods);
    [[nodiscard]] const std::vector<Call>& calls() const { return calls_; }
    [[nodiscard]] std::vector<std::string> methodNames() const;
    void clear() { calls_.clear(); }

  private:
    easel::Log& log_;
    bool restricted_ = false;
    std::vector<std::string> methods_;
    std::vector<Call> calls_;
};

struct HarnessOptions {
    easel::Size frame{720, 1280};
    std::string dataDir;                 // empty: a fresh temporary directory, removed afterwards
    std::vector<std::string> assetDirs;  // empty: $DABBLE_ASSETS, else this build's pack
    uint64_t seed = 1;
    bool sqliteStore = false;  // true: store.sqlite in dataDir; false: in memory
    // When set, the writable directory's and the SQLite store's writes, syncs, renames and
    // removals ask it whether they fail.
    std::shared_ptr<FaultPlan> faults;
    double tick = 1.0 / 60;
    // Off (the default) the director draws only when a test reads the screen, which keeps
    // logic-only tests fast; on, every tick draws as the player does.
    bool drawEveryTick = false;
    // Also copy every log line to stderr (always done when DABBLE_TEST_LOG is set).
    bool echoLog = false;
    std::map<std::string, std::string> hostSettings;  // the host's settings for the app
    // Makes the director's renderer; unset: the software renderer with its defaults.
    std::function<std::unique_ptr<easel::Renderer>()> makeRenderer;
};

// Options for a frame size (and a tick), the rest left at their defaults.
inline HarnessOptions framedAt(easel::Size frame, double tick = 1.0 / 60) {
    HarnessOptions options;
    options.frame = frame;
    options.tick = tick;
    return options;
}

// The cache name of a sprite's texture, "" for a node without one: which image a control shows.
std::string textureName(const easel::Node* node);
// How often an effect was played.
int countEffect(const easel::RecordingAudio& audio, const std::string& file);

class Harness {
  public:
    explicit Harness(HarnessOptions options = {});
    ~Harness();

    easel::Context& context() { return *context_; }
    easel::Director& director() { return context_->director(); }
    easel::RecordingAudio& audio() { return *audio_; }
    RecordingHost& host() { return *host_; }
    easel::CaptureLogSink& log() { return *capture_; }
    easel::KeyValueStore& store() { return context_->store(); }
    easel::ManualClock& clock() { return *clock_; }
    easel::Random& random() { return context_->random(); }
    [[nodiscard]] const std::string& dataDir() const { return dataDir_; }

    // Sets the design resolution from the frame as the app's launch does (for engine tests).
    void setDesignResolution(easel::Size design);
    void runScene(easel::Ptr<easel::Scene> scene);

    // --- time
    void tick();                   // one fixed tick
    void advance(double seconds);  // whole ticks until at least `seconds` have passed
    [[nodiscard]] double now() const;

    // --- touches in view coordinates (frame pixels, origin top-left, y down), through the
    // engine's touch router as every host sends them: several fingers may be down at once; a
    // move or lift of a finger that is not down is dropped.
    void down(int id, easel::Vec2 view);
    void move(int id, easel::Vec2 view);
    void up(int id, easel::Vec2 view);
    void cancel(int id, easel::Vec2 view);
    void touchDown(easel::Vec2 view, int id = 0) { down(id, view); }
    void touchMove(easel::Vec2 view, int id = 0) { move(id, view); }
    void touchUp(easel::Vec2 view, int id = 0) { up(id, view); }
    void tap(easel::Vec2 view);  // finger 0 down and up in the same tick
    // Down at the first point, a move every tick along the path (evenly by distance, ending on
    // the last point), then up at the last point; time passes by whole ticks, at least one.
    void drag(const std::vector<easel::Vec2>& path, double seconds);
    // Scene coordinates (design points, y up) to view coordinates, and touches given that way.
    [[nodiscard]] easel::Vec2 viewFromScene(easel::Vec2 scenePoint) const;
    void tapScene(easel::Vec2 scenePoint) { tap(viewFromScene(scenePoint)); }
    void dragScene(const std::vector<easel::Vec2>& scenePath, double seconds);

    // --- looking at the result
    [[nodiscard]] easel::Scene* runningScene() const;
    // The node reached from the running scene by following child tags; null when absent.
    [[nodiscard]] easel::Node* find(std::initializer_list<int> tagPath) const;
    // The first node of type T under the running scene (depth first).
    template <class T>
    [[nodiscard]] T* findNode() const {
        return static_cast<T*>(
            findIf([](easel::Node* n) { return dynamic_cast<T*>(n) != nullptr; }));
    }
    [[nodiscard]] easel::Node* findIf(bool (*pred)(easel::Node*)) const;
    // A pixel of the current frame, in view coordinates (origin top-left); the frame is drawn
    // first when something changed since the last one. Transparent black outside the frame.
    [[nodiscard]] easel::Color4B screenPixel(int x, int y) const;
    // Draws the current frame now (screenPixel does so by itself).
    void drawFrame() const;
    [[nodiscard]] bool logged(const std::string& text) const { return capture_->contains(text); }

  private:
    HarnessOptions options_;
    std::string dataDir_;
    bool ownsDataDir_ = false;
    std::unique_ptr<easel::Context> context_;
    std::shared_ptr<easel::CaptureLogSink> capture_;
    easel::RecordingAudio* audio_ = nullptr;
    RecordingHost* host_ = nullptr;
    easel::ManualClock* clock_ = nullptr;

    void send(const easel::PointerEvent& event);

    std::unique_ptr<easel::TouchRouter> touches_;
    mutable bool frameStale_ = true;  // something may have changed since the last drawing
};

}  // namespace dabble::test
