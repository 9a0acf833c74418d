// The headless harness: a fresh engine context per test, fixed ticks and injected touches.
#include "Harness.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "FaultInjection.h"
#include "TempDirectory.h"
#include "easel/sprite.h"

namespace dabble::test {

namespace {

std::vector<std::string> assetDirsFrom(const HarnessOptions& options) {
    if (!options.assetDirs.empty()) return options.assetDirs;
    // A variable that is set but empty counts as unset.
    if (const char* env = std::getenv("DABBLE_ASSETS"); env && env[0]) return {env};
    // A test program run by hand, outside CTest, finds the pack this build generated.
    return {DABBLE_TEST_ASSET_DIR};
}

// The point at `distance` along a polyline.
easel::Vec2 pointAlong(const std::vector<easel::Vec2>& path, float distance) {
    // Walks the segments, using up the distance: on (0,0), (10,0), (10,20) a distance of 15 leaves
    // 5 after the first segment and gives (10,5). The test for segment > 0 avoids dividing by zero
    // when a point is repeated.
    for (size_t i = 1; i < path.size(); ++i) {
        const float segment = path[i - 1].distance(path[i]);
        if (distance <= segment && segment > 0)
            return path[i - 1] + (path[i] - path[i - 1]) * (distance / segment);
        distance -= segment;
    }
    // Reached when the distance exceeds the path's length, if only by float rounding. The path
    // must not be empty.
    return path.back();
}

}  // namespace

// --- RecordingHost

bool RecordingHost::call(const std::string& method, const std::string& signature,
                         const std::vector<easel::HostArg>& args) {
    // Recorded before the check, so a refused call also shows up in calls() and methodNames().
    calls_.push_back({method, signature, args});
    if (restricted_ && std::find(methods_.begin(), methods_.end(), method) == methods_.end()) {
        log_.print("host: no method %s %s, call skipped", method.c_str(), signature.c_str());
        return false;
    }
    return true;
}

void RecordingHost::onlyMethods(std::vector<std::string> methods) {
    // A separate flag lets an empty list mean "no methods" instead of "no restriction".
    restricted_ = true;
    methods_ = std::move(methods);
}

std::vector<std::string> RecordingHost::methodNames() const {
    std::vector<std::string> names;
    for (const Call& c : calls_) names.push_back(c.method);
    return names;
}

// --- Harness

Harness::Harness(HarnessOptions options) : options_(std::move(options)) {
    // advance() and drag() divide by the tick, so it must be positive.
    if (options_.tick <= 0) options_.tick = 1.0 / 60;
    dataDir_ = options_.dataDir;
    if (dataDir_.empty()) {
        dataDir_ = makeTempDir("dabble-test");
        // Only a directory made here is removed by the destructor; one that was passed in is left
        // for the next harness to reopen.
        ownsDataDir_ = !dataDir_.empty();
    } else {
        std::error_code ignored;
        std::filesystem::create_directories(dataDir_, ignored);
    }

    auto log = std::make_shared<easel::Log>();
    capture_ = std::make_shared<easel::CaptureLogSink>();
    log->addSink(capture_);
    if (options_.echoLog || std::getenv("DABBLE_TEST_LOG"))
        log->addSink(std::make_shared<easel::StderrLogSink>());

    easel::ContextParts parts;
    parts.log = log;
    auto clock = std::make_unique<easel::ManualClock>();
    // The plain pointers to clock, audio and host are taken before ownership moves into the parts;
    // they give tests the concrete types and are valid only as long as the context.
    clock_ = clock.get();
    parts.clock = std::move(clock);
    parts.files = std::make_unique<easel::FileSystem>(*log, assetDirsFrom(options_), dataDir_);
    parts.files->setFaults(options_.faults);
    // The same plan serves the writable directory and the SQLite store, so failNth counts the
    // steps of both together. Asking for the VFS name also installs this plan in place of that of
    // any earlier harness.
    const easel::SqliteOptions sqlite{options_.faults ? faultyVfs(options_.faults) : nullptr};
    parts.store = options_.sqliteStore
                      ? easel::openSqliteStore(dataDir_ + "/store.sqlite", *log, sqlite)
                      : easel::makeMemoryStore();
    auto audio = std::make_unique<easel::RecordingAudio>();
    audio_ = audio.get();
    parts.audio = std::move(audio);
    auto host = std::make_unique<RecordingHost>(*log);
    host_ = host.get();
    parts.host = std::move(host);
    parts.randomSeed = options_.seed;
    parts.settings = options_.hostSettings;
    if (options_.makeRenderer) parts.renderer = options_.makeRenderer();

    context_ = std::make_unique<easel::Context>(std::move(parts));
    context_->makeCurrent();
    director().setFrameSize(options_.frame);
    director().setDrawingEnabled(options_.drawEveryTick);
    // Built last because it works on the director of the finished context.
    touches_ = std::make_unique<easel::TouchRouter>(director());
}

Harness::~Harness() {
    // The order matters: the router refers to the context's director, so it goes first, and the
    // directory is removed only once the context that used its files is gone.
    touches_.reset();
    context_.reset();
    if (ownsDataDir_) removeTree(dataDir_);
}

void Harness::setDesignResolution(easel::Size design) {
    director().setDesignResolution(design);
    frameStale_ = true;
}

void Harness::runScene(easel::Ptr<easel::Scene> scene) {
    director().runWithScene(std::move(scene));
    frameStale_ = true;
}

// --- time

void Harness::tick() {
    // The wall clock moves first so that code running in this tick reads the tick's time.
    clock_->advance(options_.tick);
    director().tick(options_.tick);
    // With drawing enabled the tick has just drawn the frame; otherwise the next screenPixel() has
    // to.
    frameStale_ = !director().isDrawingEnabled();
}

void Harness::advance(double seconds) {
    // A part of a tick counts as a whole one: at 60 ticks a second, 0.11 s is 6.6 and becomes 7.
    // Subtracting 1e-9 keeps a quotient that rounding left a hair above 6 from becoming 7; zero
    // seconds gives no ticks.
    const auto ticks = long(std::ceil(seconds / options_.tick - 1e-9));
    for (long i = 0; i < ticks; ++i) tick();
}

double Harness::now() const {
    // This is the director's virtual time, not the manual wall clock.
    return context_->director().time();
}

// --- touches

void Harness::send(const easel::PointerEvent& event) {
    touches_->handle(event);
    // Set even if the router drops the event, which costs at most one needless drawing.
    frameStale_ = true;
}

void Harness::down(int id, easel::Vec2 view) {
    send({id, view, easel::TouchPhase::Began});
}

void Harness::move(int id, easel::Vec2 view) {
    send({id, view, easel::TouchPhase::Moved});
}

void Harness::up(int id, easel::Vec2 view) {
    send({id, view, easel::TouchPhase::Ended});
}

void Harness::cancel(int id, easel::Vec2 view) {
    send({id, view, easel::TouchPhase::Cancelled});
}

void Harness::tap(easel::Vec2 view) {
    touchDown(view);
    touchUp(view);
}

void Harness::drag(const std::vector<easel::Vec2>& path, double seconds) {
    if (path.empty()) return;
    float length = 0;
    for (size_t i = 1; i < path.size(); ++i) length += path[i - 1].distance(path[i]);
    // Rounds to the nearest tick, unlike advance(): 0.5 s at 60 ticks a second makes 30 moves. A
    // duration of zero still makes one, so the last point is always reached.
    const long steps = std::max(1L, long(std::lround(seconds / options_.tick)));
    touchDown(path.front());
    for (long i = 1; i <= steps; ++i) {
        // Time passes before each move, so the finger rests on the first point for one tick and
        // lifts in the same tick as its last move.
        tick();
        // With a length of 300 and 30 steps, step 10 lies 100 along the path. The last step takes
        // the end point itself, so float rounding cannot leave it short.
        touchMove(i == steps ? path.back() : pointAlong(path, length * float(i) / float(steps)));
    }
    touchUp(path.back());
}

void Harness::dragScene(const std::vector<easel::Vec2>& scenePath, double seconds) {
    std::vector<easel::Vec2> view;
    view.reserve(scenePath.size());
    // The whole path is converted before the first tick, so the even spacing in drag() is measured
    // in view pixels, not design points.
    for (easel::Vec2 p : scenePath) view.push_back(viewFromScene(p));
    drag(view, seconds);
}

easel::Vec2 Harness::viewFromScene(easel::Vec2 scenePoint) const {
    return context_->director().convertToView(scenePoint);
}

// --- looking at the result

easel::Scene* Harness::runningScene() const {
    return context_->director().runningScene();
}

easel::Node* Harness::find(std::initializer_list<int> tagPath) const {
    // An empty tag path returns the running scene itself; without a scene the result is null.
    easel::Node* node = runningScene();
    for (int tag : tagPath) {
        if (!node) return nullptr;
        node = node->childByTag(tag);
    }
    return node;
}

easel::Node* Harness::findIf(bool (*pred)(easel::Node*)) const {
    std::vector<easel::Node*> stack;
    if (easel::Node* root = runningScene()) stack.push_back(root);
    while (!stack.empty()) {
        easel::Node* n = stack.back();
        stack.pop_back();
        if (pred(n)) return n;
        const auto& children = n->children();
        // Children are pushed in reverse so that the first is popped first. For a scene with
        // children A and B, where A has a child C, the order is scene, A, C, B.
        for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(it->get());
    }
    return nullptr;
}

void Harness::drawFrame() const {
    // Draws whether or not the frame is marked stale, so a test that changed nodes itself, without
    // a tick or a touch, can bring the picture up to date.
    context_->director().drawScene();
    frameStale_ = false;
}

easel::Color4B Harness::screenPixel(int x, int y) const {
    easel::Director& d = context_->director();
    // Must come before the bounds check and the read, so that both use the current frame.
    if (frameStale_) drawFrame();
    const easel::RenderTarget& screen = d.screen();
    if (x < 0 || y < 0 || x >= screen.width() || y >= screen.height()) return {};
    // The render target's rows run bottom up while y runs down: at a height of 1280, y = 0 reads
    // row 1279.
    return screen.pixel(x, screen.height() - 1 - y);
}

std::string textureName(const easel::Node* node) {
    // The cast gives null for a null node as well as for one that is not a sprite, so both end in
    // "".
    const auto* sprite = dynamic_cast<const easel::Sprite*>(node);
    if (!sprite || !sprite->texture()) return "";
    return sprite->texture()->name();
}

int countEffect(const easel::RecordingAudio& audio, const std::string& file) {
    const std::vector<std::string> effects = audio.effects();
    // The names are compared whole, so the file must be spelled exactly as it was when played.
    return int(std::count(effects.begin(), effects.end(), file));
}

}  // namespace dabble::test
