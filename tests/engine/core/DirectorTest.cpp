// The director: show-all projection, touches, pause, the main-thread queue, scene changes and
// the screen it draws.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <limits>
#include <thread>
#include <utility>

#include "Harness.h"
#include "easel/action.h"
#include "easel/sprite.h"
#include "easel/texture.h"
#include "easel/transition.h"

namespace {

using namespace easel;
using dabble::test::Harness;
using dabble::test::HarnessOptions;

// One frame and design size with the projection expected from them. The scale is the smaller of
// the two side ratios, and the viewport is in frame pixels with its origin at the bottom left,
// centred along the side that has room to spare.
struct ShowAllCase {
    Size frame, design;
    float scale;
    Rect viewport;
};

class ShowAll : public testing::TestWithParam<ShowAllCase> {};

TEST_P(ShowAll, FitsTheWholeDesignAreaCentredWithOneScale) {
    const ShowAllCase& c = GetParam();
    Harness h(dabble::test::framedAt(c.frame));
    // Until a design size is given, the window size is the frame size itself.
    EXPECT_EQ(h.director().windowSize(), c.frame);  // before a design size is set
    h.setDesignResolution(c.design);
    Director& d = h.director();
    EXPECT_NEAR(d.contentScale(), c.scale, 1e-4f);
    EXPECT_NEAR(d.viewport().minX(), c.viewport.minX(), 1e-2f);
    EXPECT_NEAR(d.viewport().minY(), c.viewport.minY(), 1e-2f);
    EXPECT_NEAR(d.viewport().width(), c.viewport.width(), 1e-2f);
    EXPECT_NEAR(d.viewport().height(), c.viewport.height(), 1e-2f);
    EXPECT_EQ(d.windowSize(), c.design);

    // The design area's corners in view coordinates (top-left origin) come back as its corners.
    const Rect& vp = d.viewport();
    // View coordinates run down from the top and the viewport runs up from the bottom, so y is
    // flipped by the frame height.
    const Vec2 topLeftView{vp.minX(), c.frame.height - vp.maxY()};
    const Vec2 bottomRightView{vp.maxX(), c.frame.height - vp.minY()};
    const Vec2 topLeft = d.convertToScene(topLeftView),
               bottomRight = d.convertToScene(bottomRightView);
    EXPECT_NEAR(topLeft.x, 0, 1e-2f);
    EXPECT_NEAR(topLeft.y, c.design.height, 1e-2f);
    EXPECT_NEAR(bottomRight.x, c.design.width, 1e-2f);
    EXPECT_NEAR(bottomRight.y, 0, 1e-2f);
    // The round trip must hold outside the design area too: in the 800 × 480 frame x = 123 lies in
    // the left bar, so clamping to the design area would break it.
    const Vec2 back = d.convertToView(d.convertToScene({123, 456}));
    EXPECT_NEAR(back.x, 123, 1e-2f);
    EXPECT_NEAR(back.y, 456, 1e-2f);
}

// For 480 × 854 the ratios are 0.6667 and 0.6672; the smaller makes the picture 853.33 pixels
// high, which leaves a third of a pixel on each side. For 800 × 480 they are 1.11 and 0.375, so
// the width is 270 and each bar is (800 - 270) / 2 = 265.
INSTANTIATE_TEST_SUITE_P(
    Frames, ShowAll,
    testing::Values(ShowAllCase{{480, 800}, {480, 800}, 1, {0, 0, 480, 800}},
                    ShowAllCase{{720, 1280}, {720, 1280}, 1, {0, 0, 720, 1280}},
                    ShowAllCase{{1080, 1920}, {720, 1280}, 1.5f, {0, 0, 1080, 1920}},
                    // Bars top and bottom, a third of a pixel each.
                    ShowAllCase{{480, 854}, {720, 1280}, 2.0f / 3, {0, 1.0f / 3, 480, 853.333f}},
                    // Landscape: bars left and right.
                    ShowAllCase{{800, 480}, {720, 1280}, 0.375f, {265, 0, 270, 480}}),
    [](const auto& info) {
        // The name is built from the frame alone, so two cases with the same frame would clash, as
        // GoogleTest needs unique names.
        return std::to_string(int(info.param.frame.width)) + "x" +
               std::to_string(int(info.param.frame.height));
    });

TEST(Director, ViewPointsInTheBarsLieOutsideTheDesignArea) {
    Harness h(dabble::test::framedAt({800, 480}));
    h.setDesignResolution({720, 1280});
    const Director& d = h.director();
    // The left bar ends at x = 265: the design area's left edge; 265 px further is its right.
    EXPECT_NEAR(d.convertToScene({265, 480}).x, 0, 1e-3f);
    EXPECT_NEAR(d.convertToScene({535, 0}).x, 720, 1e-3f);
    // (100 - 265) / 0.375 = -440: points in a bar are carried on in the same scale and not clamped
    // to the edge, so a layer can tell that they lie outside.
    EXPECT_LT(d.convertToScene({100, 240}).x, 0);
    EXPECT_GT(d.convertToScene({700, 240}).x, 720);
    EXPECT_NEAR(d.convertToScene({400, 240}).y, 640, 1e-3f);
}

TEST(Director, DrawsTheSceneInsideTheDesignAreaAndKeepsTheBarsBlack) {
    Harness h(dabble::test::framedAt({800, 480}));
    h.setDesignResolution({720, 1280});
    Ptr<Scene> scene = Scene::create();
    // A white sprite much larger than the design area, centred on it.
    Ptr<Sprite> white = Sprite::create(Texture::create(1, 1, {255, 255, 255, 255}));
    // One texel scaled to 5000 units reaches far past both bars, so only clipping to the viewport
    // can keep them black.
    white->setScale(5000);
    white->setAnchorPoint({0.5f, 0.5f});
    white->setPosition(360, 640);
    scene->addChild(white);
    h.runScene(scene);
    EXPECT_EQ(h.screenPixel(400, 240), (Color4B{255, 255, 255, 255}));
    // The picture covers the columns 265 to 534, so 265 is its first column, and 264 and 535 are
    // the nearest ones in the bars.
    EXPECT_EQ(h.screenPixel(265, 10), (Color4B{255, 255, 255, 255}));
    EXPECT_EQ(h.screenPixel(264, 10), (Color4B{0, 0, 0, 255}));
    EXPECT_EQ(h.screenPixel(535, 10), (Color4B{0, 0, 0, 255}));
    EXPECT_EQ(h.screenPixel(10, 240), (Color4B{0, 0, 0, 255}));
}

// A touch-enabled layer that records what reaches it, in scene coordinates.
class TouchRecorder : public Layer {
  public:
    static Ptr<TouchRecorder> create() {
        Ptr<TouchRecorder> layer = make<TouchRecorder>();
        layer->setTouchEnabled(true);
        return layer;
    }
    void touchesBegan(const TouchSet& t) override { record("began", t); }
    void touchesMoved(const TouchSet& t) override { record("moved", t); }
    void touchesEnded(const TouchSet& t) override { record("ended", t); }
    std::string describe() const override { return "TouchRecorder"; }

    std::vector<std::string> events;
    std::vector<Vec2> locations;

  private:
    // Notes one entry per call, with the place of the first touch only, so a set of several
    // fingers counts as one event. The set must not be empty.
    void record(const char* what, const TouchSet& t) {
        events.push_back(what);
        locations.push_back(t.front().location());
    }
};

// The layer becomes the scene's first child, which the scene-started call-back further down relies
// on to name the scene.
Ptr<Scene> sceneWith(Ptr<Node> layer) {
    Ptr<Scene> scene = Scene::create();
    scene->addChild(std::move(layer));
    return scene;
}

TEST(Director, TouchesReachTouchEnabledLayersInSceneCoordinates) {
    Harness h(dabble::test::framedAt({1080, 1920}));
    h.setDesignResolution({720, 1280});
    Ptr<TouchRecorder> layer = TouchRecorder::create();
    Ptr<TouchRecorder> deaf = TouchRecorder::create();
    deaf->setTouchEnabled(false);
    Ptr<Scene> scene = sceneWith(layer);
    scene->addChild(deaf);
    h.runScene(scene);
    // The frame is 1.5 times the design size, so 150 view pixels are 100 units. Spread over two
    // ticks they make two moves, to 50 and to 100. The start at the top left of the view is y =
    // 1280 in the scene.
    h.drag({{0, 0}, {150, 0}}, 2.0 / 60);
    EXPECT_EQ(layer->events, (std::vector<std::string>{"began", "moved", "moved", "ended"}));
    EXPECT_NEAR(layer->locations[0].x, 0, 1e-3f);
    EXPECT_NEAR(layer->locations[0].y, 1280, 1e-3f);
    EXPECT_NEAR(layer->locations[1].x, 50, 1e-3f);
    EXPECT_NEAR(layer->locations[2].x, 100, 1e-3f);
    // The second layer is on the same running scene, so only its disabled touch flag keeps the
    // events from it.
    EXPECT_TRUE(deaf->events.empty());
    h.tapScene({360, 640});
    EXPECT_NEAR(layer->locations.back().x, 360, 1e-3f);
    EXPECT_NEAR(layer->locations.back().y, 640, 1e-3f);
}

// Points at infinity or NaN never reach a layer, whichever way they come in; a finite finger in
// the same set still does.
TEST(Director, TouchesAtNonFinitePointsAreDropped) {
    Harness h;
    h.setDesignResolution({720, 1280});
    Ptr<TouchRecorder> layer = TouchRecorder::create();
    h.runScene(sceneWith(layer));
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // These go through the harness; the calls further down hand touches straight to the director,
    // so both ways in are covered.
    h.touchDown({100, inf});
    h.touchMove({nan, 5});
    h.touchUp({inf, inf});
    EXPECT_TRUE(layer->events.empty());

    const Vec2 fine{10, 20};
    // Only the first finger is dropped. The layer gets one call whose set holds the second finger
    // alone, which is why the recorded x is 10.
    h.director().handleTouchesBegan(
        {Touch(1, {inf, 0}, {0, 0}, {0, 0}), Touch(2, fine, fine, fine)});
    // One bad point among a touch's three is enough to drop it. The set is then empty, and the
    // layer must not be called at all: its recorder reads the first touch.
    h.director().handleTouchesMoved({Touch(1, {0, 0}, {nan, 0}, {0, 0})});
    EXPECT_EQ(layer->events, std::vector<std::string>{"began"});
    EXPECT_NEAR(layer->locations[0].x, 10, 1e-3f);
}

TEST(Director, PauseHoldsActionsUpdatesTouchesAndQueuedWork) {
    struct Ticker : Node {
        int updates = 0;
        void update(float) override { ++updates; }
    };
    Harness h;
    h.setDesignResolution({720, 1280});
    Ptr<TouchRecorder> layer = TouchRecorder::create();
    Ptr<Ticker> ticker = make<Ticker>();
    ticker->scheduleUpdate();
    layer->addChild(ticker);
    int calls = 0, posted = 0;
    ticker->runAction(RepeatForever::create(
        Sequence::create({CallFunc::create([&] { ++calls; }), DelayTime::create(0.1)})));
    h.runScene(sceneWith(layer));
    h.advance(0.5);
    // Counts taken just before the pause; everything after is measured against them.
    const int callsBefore = calls, updatesBefore = ticker->updates;
    EXPECT_GT(callsBefore, 0);

    h.director().pause();
    // Posting is still accepted while paused; the work waits in the queue for the first tick after
    // resuming.
    h.director().mainThreadQueue().post([&] { ++posted; });
    h.advance(2);
    h.tap({100, 100});
    EXPECT_EQ(calls, callsBefore);
    EXPECT_EQ(ticker->updates, updatesBefore);
    EXPECT_TRUE(layer->events.empty());
    EXPECT_EQ(posted, 0);

    h.director().resume();
    h.tick();
    EXPECT_EQ(posted, 1);
    // Exactly one more update: the two paused seconds are not made up for afterwards.
    EXPECT_EQ(ticker->updates, updatesBefore + 1);
    h.advance(0.5);
    EXPECT_GT(calls, callsBefore);
    h.tap({100, 100});
    // Began and ended of the second tap only. The tap made during the pause is lost, not delivered
    // late.
    EXPECT_EQ(layer->events.size(), 2u);
}

TEST(Director, WorkPostedFromAnotherThreadRunsAtTheStartOfTheNextTick) {
    Harness h;
    Ptr<Scene> scene = Scene::create();
    h.runScene(scene);
    std::vector<std::string> order;
    // The action is due for its first step on the coming tick, the same one that runs the posted
    // work, so the order of the two can be compared.
    scene->runAction(CallFunc::create([&] { order.push_back("action"); }));
    std::thread worker(
        [&] { h.director().mainThreadQueue().post([&] { order.push_back("posted"); }); });
    // Joining first makes sure that the post has happened before the queue is inspected, so the
    // count of 1 does not depend on thread timing.
    worker.join();
    EXPECT_EQ(h.director().mainThreadQueue().pending(), 1u);
    EXPECT_TRUE(order.empty());
    h.tick();
    EXPECT_EQ(order, (std::vector<std::string>{"posted", "action"}));
}

TEST(Director, ReplacingAtOnceReleasesTheOldSceneAndReportsTheNewOne) {
    Harness h;
    std::vector<std::string> started;
    // Names a started scene by its first child, or "empty" if it has none, so the order of starts
    // can be compared as text.
    h.director().onSceneStarted = [&](Scene& s) {
        started.push_back(s.children().empty() ? "empty" : s.children().front()->describe());
    };
    Ptr<TouchRecorder> oldLayer = TouchRecorder::create();
    int oldRan = 0;
    oldLayer->runAction(RepeatForever::create(
        Sequence::create({CallFunc::create([&] { ++oldRan; }), DelayTime::create(0.1)})));
    Ptr<Scene> first = sceneWith(oldLayer);
    // A raw pointer, used only to compare addresses. A second Ptr would keep the old scene alive,
    // and with it the scene's reference to the layer.
    Node* firstRaw = first.get();
    h.runScene(std::move(first));
    h.advance(0.2);
    // One reference is held by this test and one by the scene.
    EXPECT_EQ(oldLayer->referenceCount(), 2);

    h.director().replaceScene(Scene::create());
    EXPECT_EQ(h.runningScene(), firstRaw);  // takes effect inside the next tick
    h.tick();
    // The new scene was created while the old one was still alive, so it cannot have been given
    // the same address, and the comparison is sound.
    EXPECT_NE(h.runningScene(), firstRaw);
    EXPECT_FALSE(oldLayer->isRunning());
    EXPECT_EQ(oldLayer->runningActionCount(), 0u);
    EXPECT_EQ(oldLayer->referenceCount(), 1);  // the old scene is gone; only this test holds it
    const int ran = oldRan;
    h.advance(1);
    // A second is ten periods of the old loop, so any call still reaching it would show.
    EXPECT_EQ(oldRan, ran);
    EXPECT_EQ(started, (std::vector<std::string>{"TouchRecorder", "empty"}));
}

TEST(Harness, FindsNodesByTagPathAndByType) {
    Harness h;
    Ptr<TouchRecorder> layer = TouchRecorder::create();
    Ptr<Node> menu = Node::create();
    layer->addChild(menu, 0, 200);
    menu->addChild(Node::create(), 0, 3);
    h.runScene(sceneWith(layer));
    layer->setTag(1);
    // A path is followed from the running scene, one tag per level, so an empty path is the scene
    // itself.
    EXPECT_EQ(h.find({}), h.runningScene());
    EXPECT_EQ(h.find({1, 200}), menu.get());
    EXPECT_EQ(h.find({1, 200, 3}), menu->childByTag(3));
    // A tag missing midway ends the search with null, even though the last tag exists under
    // another parent.
    EXPECT_EQ(h.find({1, 201, 3}), nullptr);
    EXPECT_EQ(h.findNode<TouchRecorder>(), layer.get());
    // Outside the screen the pixel reads as a default colour and no memory is touched.
    EXPECT_EQ(h.screenPixel(-1, 0), (Color4B{}));
}

TEST(Director, PurgeDropsTexturesNobodyHolds) {
    Harness h;
    TextureCache& cache = h.context().textures();
    // The returned pointer is discarded, so the cache alone holds this entry, while the next one
    // is also held here. A file that is missing still gets an entry, so no image files are needed.
    cache.addImage("surelyMissing1.png");
    Ptr<Texture> held = cache.addImage("surelyMissing2.png");
    ASSERT_NE(cache.find("surelyMissing1.png"), nullptr);
    h.director().purgeCachedData();
    EXPECT_EQ(cache.find("surelyMissing1.png"), nullptr);
    EXPECT_EQ(cache.find("surelyMissing2.png"), held.get());
}

// --- when the next tick is due

constexpr double kNever = std::numeric_limits<double>::infinity();

TEST(Director, SaysWhenTheNextTickIsDue) {
    Harness h;
    Ptr<Scene> scene = Scene::create();
    h.runScene(scene);
    h.tick();
    EXPECT_EQ(h.director().secondsUntilDue(), kNever) << "a still scene waits for input";

    Ptr<Node> timer = Node::create();
    scene->addChild(timer);
    timer->runAction(Sequence::create({DelayTime::create(2), CallFunc::create([] {})}));
    EXPECT_EQ(h.director().secondsUntilDue(), 0) << "a new action's first step is due at once";
    h.tick();
    // The first step used no time, so the full 2 seconds remain, and a host may sleep through all
    // of them.
    EXPECT_NEAR(h.director().secondsUntilDue(), 2, 1e-9) << "then only the delay's end is";

    Ptr<Node> mover = Node::create();
    scene->addChild(mover);
    mover->runAction(MoveBy::create(1, {10, 0}));
    h.tick();
    EXPECT_EQ(h.director().secondsUntilDue(), 0) << "a move changes every tick";
    mover->removeFromParent();
    // With the mover gone the delay decides again. It has lost one interval, the tick in which the
    // move took its first step.
    EXPECT_NEAR(h.director().secondsUntilDue(), 2 - h.director().animationInterval(), 1e-9);

    mover->scheduleUpdate();
    scene->addChild(mover);
    EXPECT_EQ(h.director().secondsUntilDue(), 0) << "a scheduled update runs every tick";
    // Taken back, since an update due on every tick would hide what the next checks look for.
    mover->unscheduleUpdate();

    h.director().mainThreadQueue().post([] {});
    EXPECT_EQ(h.director().secondsUntilDue(), 0) << "posted work";
    // Runs the posted work, so that the queue is empty before the pause is checked.
    h.tick();

    h.director().pause();
    EXPECT_EQ(h.director().secondsUntilDue(), kNever) << "paused, nothing is due";
    h.director().resume();

    h.director().replaceScene(TransitionFade::create(0.5, Scene::create()));
    EXPECT_EQ(h.director().secondsUntilDue(), 0) << "a scene change";
    h.tick();
    // The fade lasts half a second and one tick has passed, so it is still running and needs every
    // tick.
    EXPECT_EQ(h.director().secondsUntilDue(), 0) << "a transition";
}

// A host that ticks only when something is due, each tick as long as it slept, sees a repeating
// timer fire on the same virtual times as one that ticks sixty times a second.
TEST(Director, TickingOnlyWhenDueKeepsTimersOnTime) {
    Harness h;
    Ptr<Scene> scene = Scene::create();
    h.runScene(scene);
    std::vector<double> fired;
    Director& d = h.director();
    scene->runAction(RepeatForever::create(Sequence::create(
        {DelayTime::create(0.9), CallFunc::create([&] { fired.push_back(d.time()); })})));
    // A tick of no length lets the action take its first step without moving the clock, so the
    // delay counts from exactly this time.
    d.tick(0);  // the first step starts the delay
    const double start = d.time();
    int ticks = 0;
    while (fired.size() < 3 && ticks < 10) {
        const double due = d.secondsUntilDue();
        // A due time of 0 would let the loop tick without the clock advancing.
        ASSERT_GT(due, 0) << "nothing but the timer runs";
        d.tick(due);
        ++ticks;
    }
    ASSERT_EQ(fired.size(), 3u);
    for (size_t i = 0; i < fired.size(); ++i)
        EXPECT_NEAR(fired[i] - start, 0.9 * double(i + 1), 1e-9);
    // Each sleep of 0.9 s lands right on a firing, and the next delay starts in that same tick. A
    // fourth tick would mean waking too early and having to sleep again.
    EXPECT_EQ(ticks, 3);
}

TEST(Director, PostingWakesASleepingHost) {
    Harness h;
    // Atomic because the wake-up is called on the thread that posts, here the worker. No tick is
    // run, so the count must already be 1 once that thread has joined.
    std::atomic<int> wakes = 0;
    h.director().mainThreadQueue().setWakeUp([&] { ++wakes; });
    std::thread worker([&] { h.director().mainThreadQueue().post([] {}); });
    worker.join();
    EXPECT_EQ(wakes, 1);
    // An empty function turns the wake-up off, and posting must cope with that. The counter is
    // declared after the harness and so is destroyed before it; a hook left in place would refer
    // to a dead variable.
    h.director().mainThreadQueue().setWakeUp({});
    h.director().mainThreadQueue().post([] {});
    EXPECT_EQ(wakes, 1);
}

// The boxes a frame redrew cover every pixel that changed since the frame before, and add up to
// the pixels it says it redrew.
TEST(Director, ReportsTheBoxesEachFrameRedrew) {
    HarnessOptions options;
    options.frame = {200, 300};
    options.drawEveryTick = true;
    Harness h(options);
    Ptr<Scene> scene = Scene::create();
    Ptr<Sprite> red = Sprite::create(Texture::create(1, 1, {255, 0, 0, 255}));
    red->setScale(20);
    red->setPosition(50, 50);
    scene->addChild(red);
    h.runScene(scene);
    h.tick();
    Director& d = h.director();
    const std::vector<PixelBox> whole{{0, 0, 200, 300}};
    // The size is the one already in use, yet setting it must still force a full redraw.
    h.director().setFrameSize({200, 300});
    h.tick();
    EXPECT_EQ(d.lastRedrawnBoxes(), whole) << "a new frame size redraws everything";
    h.tick();
    EXPECT_TRUE(d.lastRedrawnBoxes().empty()) << "nothing moved";

    const RenderTarget& screen = std::as_const(d).screen();
    // A copy, since the next tick draws over the same target.
    const std::vector<uint8_t> before = screen.pixels();
    red->setPosition(120, 200);
    h.tick();
    int64_t area = 0;
    for (const PixelBox& box : d.lastRedrawnBoxes()) area += box.area();
    // The sum matches the pixel count only if no pixel is counted in two boxes.
    EXPECT_EQ(area, d.lastRedrawnPixels());
    EXPECT_LT(area, 200 * 300);
    // The upper edges are exclusive, as with the whole frame's box from 0 to 200 and 0 to 300.
    const auto inABox = [&](int x, int y) {
        return std::any_of(
            d.lastRedrawnBoxes().begin(), d.lastRedrawnBoxes().end(),
            [&](const PixelBox& b) { return x >= b.x0 && x < b.x1 && y >= b.y0 && y < b.y1; });
    };
    int changed = 0;
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 200; ++x) {
            // Pixels are four bytes each, row after row, 200 to a row: (5, 2) starts at byte (2 ×
            // 200 + 5) × 4 = 1620.
            const size_t i = (size_t(y) * 200 + x) * 4;
            if (std::equal(before.begin() + i, before.begin() + i + 4, screen.row(y) + x * 4))
                continue;
            ++changed;
            EXPECT_TRUE(inABox(x, y)) << x << "," << y;
        }
    // The square moves 70 pixels across and 150 up, more than its side of 20, so the old and new
    // places do not overlap and all 400 pixels of both change.
    EXPECT_EQ(changed, 2 * 20 * 20) << "the square left one place and arrived at another";
}

}  // namespace
