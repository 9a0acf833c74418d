// Transitions: what they show, what advances during them, and what is released afterwards.
#include <gtest/gtest.h>

#include "Harness.h"
#include "easel/action.h"
#include "easel/sprite.h"
#include "easel/transition.h"

namespace {

using namespace easel;
using dabble::test::Harness;
using dabble::test::HarnessOptions;

constexpr Color4B kBlack{0, 0, 0, 255};

// A scene filled with one colour, counting the touches and the ticks its actions see.
class ColourLayer : public Layer {
  public:
    static Ptr<ColourLayer> create(Color3B colour) {
        Ptr<ColourLayer> layer = make<ColourLayer>();
        layer->setTouchEnabled(true);
        // One white pixel takes on exactly the tint it is given, so the screen can be compared
        // with the plain colour.
        Ptr<Sprite> fill = Sprite::create(Texture::create(1, 1, {255, 255, 255, 255}));
        fill->setColor(colour);
        // The sprite is centred on the origin and now reaches 1000 units each way, far beyond the
        // 64 by 96 screen.
        fill->setScale(2000);
        layer->addChild(fill);
        // The callback holds a raw pointer because the layer owns the action. A counted handle
        // would form a cycle, keep the layer alive and upset the reference counts checked below.
        layer->runAction(RepeatForever::create(
            Sequence::create({CallFunc::create([raw = layer.get()] { ++raw->actionSteps; }),
                              DelayTime::create(0)})));
        return layer;
    }
    void touchesBegan(const TouchSet&) override { ++touches; }
    std::string describe() const override { return "ColourLayer"; }
    int touches = 0;
    int actionSteps = 0;
};

struct TwoScenes {
    // Ticks of 1/80 s land exactly on the quarters of a 0.5 s transition.
    TwoScenes() : h(dabble::test::framedAt({64, 96}, 1.0 / 80)) {
        h.setDesignResolution({64, 96});
        red = ColourLayer::create({255, 0, 0});
        blue = ColourLayer::create({0, 0, 255});
        Ptr<Scene> first = Scene::create();
        first->addChild(red);
        h.runScene(first);
        second = Scene::create();
        second->addChild(blue);
        // Set after the first scene has been run, so the list holds later starts only. The
        // callback keeps this, so the fixture must stay where it was built.
        h.director().onSceneStarted = [this](Scene& s) {
            started.push_back(s.children().front()->describe());
        };
    }
    // Declared first and so destroyed last: the handles to the layers and the scene go while the
    // harness still exists.
    Harness h;
    Ptr<ColourLayer> red, blue;
    Ptr<Scene> second;
    std::vector<std::string> started;
};

TEST(TransitionFade, FadesTheOldSceneToBlackThenTheNewOneIn) {
    TwoScenes t;
    t.h.director().replaceScene(TransitionFade::create(0.5, t.second));
    // A replacement takes effect at the next tick, not in the call. This tick shows the transition
    // at time 0, still plain red.
    t.h.tick();  // the transition begins
    EXPECT_EQ(t.h.screenPixel(32, 48), (Color4B{255, 0, 0, 255}));
    t.h.advance(0.125);  // a quarter: red under a half-opaque veil
    const Color4B quarter = t.h.screenPixel(32, 48);
    // Half of 255 is 127.5, and the tolerance covers the rounding of the blend.
    EXPECT_NEAR(quarter.r, 128, 2);
    EXPECT_EQ(quarter.b, 0);
    t.h.advance(0.125);  // the middle: black
    EXPECT_EQ(t.h.screenPixel(32, 48), kBlack);
    t.h.advance(0.125);
    const Color4B threeQuarters = t.h.screenPixel(32, 48);
    EXPECT_NEAR(threeQuarters.b, 128, 2);
    EXPECT_EQ(threeQuarters.r, 0);
    // Only 0.125 s is left, so this runs past the end and the director has moved on to the new
    // scene itself.
    t.h.advance(0.2);
    EXPECT_EQ(t.h.runningScene(), t.second.get());
    EXPECT_EQ(t.h.screenPixel(32, 48), (Color4B{0, 0, 255, 255}));
}

TEST(TransitionFade, BothScenesActThroughoutButNeitherTakesTouches) {
    TwoScenes t;
    t.h.director().replaceScene(TransitionFade::create(0.5, t.second));
    t.h.tick();
    const int redBefore = t.red->actionSteps;
    t.h.advance(0.2);
    EXPECT_GT(t.red->actionSteps, redBefore);
    // At 0.2 s the fade has not reached its middle, so the blue scene is already acting before it
    // can be seen.
    EXPECT_GT(t.blue->actionSteps, 0);
    t.h.tap({10, 10});
    EXPECT_EQ(t.red->touches + t.blue->touches, 0);
    EXPECT_TRUE(t.started.empty());
    // 0.2 + 0.4 s is past the 0.5 s duration, so the next tap reaches the new scene.
    t.h.advance(0.4);
    t.h.tap({10, 10});
    EXPECT_EQ(t.blue->touches, 1);
}

TEST(TransitionFade, TheOldSceneIsReleasedWhenItEnds) {
    TwoScenes t;
    Scene* firstRaw = t.h.runningScene();
    t.h.director().replaceScene(TransitionFade::create(0.5, t.second));
    // Leaves the transition as the owner of the incoming scene, which has to survive without help
    // from the test.
    t.second.reset();
    t.h.advance(0.3);
    // One reference is the fixture's handle, the other the child list of the old scene. After the
    // end only the fixture's is left.
    EXPECT_EQ(t.red->referenceCount(), 2);  // still in the outgoing scene
    EXPECT_TRUE(t.red->isRunning());
    t.h.advance(0.3);
    EXPECT_NE(t.h.runningScene(), firstRaw);
    EXPECT_EQ(t.h.runningScene(), t.blue->parent());
    EXPECT_EQ(t.red->referenceCount(), 1);
    EXPECT_FALSE(t.red->isRunning());
    EXPECT_EQ(t.red->runningActionCount(), 0u);
    EXPECT_EQ(t.started, (std::vector<std::string>{"ColourLayer"}));
}

TEST(TransitionFade, AChangeAskedForDuringATransitionEndsItFirst) {
    TwoScenes t;
    t.h.director().replaceScene(TransitionFade::create(0.5, t.second));
    t.h.advance(0.1);
    Ptr<Scene> third = Scene::create();
    third->addChild(ColourLayer::create({0, 255, 0}));
    t.h.director().replaceScene(third);
    t.h.tick();
    EXPECT_EQ(t.h.runningScene(), third.get());
    EXPECT_FALSE(t.red->isRunning());
    EXPECT_FALSE(t.blue->isRunning());
    EXPECT_EQ(t.blue->runningActionCount(), 0u);
    // Cutting the transition short still starts the blue scene before the third replaces it, so
    // both starts are reported.
    EXPECT_EQ(t.started.size(), 2u);
}

TEST(TransitionFade, ATransitionToNothingIsRefusedAndTheSceneStays) {
    TwoScenes t;
    Scene* before = t.h.runningScene();
    t.h.director().replaceScene(TransitionFade::create(0.5, nullptr));
    // Twice the duration asked for, so a change that was merely late would show up too.
    t.h.advance(1);
    EXPECT_EQ(t.h.runningScene(), before);
    EXPECT_TRUE(t.h.logged("transition without an incoming scene"));
}

TEST(TransitionFade, ShuttingDownMidwayReleasesBothScenes) {
    struct Watched : Layer {
        explicit Watched(int& gone) : gone_(gone) {}
        ~Watched() override { ++gone_; }
        int& gone_;
    };
    // Lives outside the block because the layers write to it while the harness is being torn down.
    int gone = 0;
    {
        Harness h(dabble::test::framedAt({64, 96}));
        Ptr<Scene> first = Scene::create(), second = Scene::create();
        first->addChild(make<Watched>(gone));
        second->addChild(make<Watched>(gone));
        h.runScene(first);
        h.director().replaceScene(TransitionFade::create(0.5, second));
        // With the local handles gone, the scenes belong to the director and its transition alone,
        // so the count of 2 depends on their letting go.
        first.reset();
        second.reset();
        h.advance(0.2);
        EXPECT_EQ(gone, 0);
    }
    EXPECT_EQ(gone, 2);
}

TEST(TransitionPageTurn, UncoversTheNewPageFromTheRightAndEndsOnIt) {
    TwoScenes t;
    t.h.director().replaceScene(TransitionPageTurn::create(0.5, t.second, false));
    t.h.tick();
    EXPECT_EQ(t.h.screenPixel(32, 48), (Color4B{255, 0, 0, 255}));
    // The fold is at x = 32 of 64, so x = 5 samples the turned page and x = 60 the part already
    // uncovered.
    t.h.advance(0.25);  // halfway: the fold stands at the middle
    const Color4B left = t.h.screenPixel(5, 48), right = t.h.screenPixel(60, 48);
    EXPECT_GT(left.r, 100);  // the back of the old page, dimmed
    EXPECT_EQ(left.b, 0);
    EXPECT_EQ(right, (Color4B{0, 0, 255, 255}));
    t.h.advance(0.3);
    EXPECT_EQ(t.h.runningScene(), t.blue->parent());
    EXPECT_EQ(t.h.screenPixel(5, 48), (Color4B{0, 0, 255, 255}));
    EXPECT_FALSE(t.red->isRunning());
}

TEST(TransitionPageTurn, BackwardsLaysTheNewPageDownFromTheLeft) {
    TwoScenes t;
    t.h.director().replaceScene(TransitionPageTurn::create(0.5, t.second, true));
    t.h.tick();
    EXPECT_EQ(t.h.screenPixel(5, 48), (Color4B{255, 0, 0, 255}));
    t.h.advance(0.25);
    // Halfway, the right side still shows the old page while the left is covered by the new one.
    // On the left only the absence of red is checked, not an exact shade.
    EXPECT_EQ(t.h.screenPixel(60, 48), (Color4B{255, 0, 0, 255}));
    EXPECT_EQ(t.h.screenPixel(5, 48).r, 0);
    t.h.advance(0.3);
    EXPECT_EQ(t.h.screenPixel(60, 48), (Color4B{0, 0, 255, 255}));
}

}  // namespace
